// The title menu with the game's switch TITLE_MENU on: row 1 continues a saved game through the
// load screen, rows 2 to 4 open the galleries and leaving them comes back to the menu. Without
// the switch the same clicks do nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless_fixture.h"

using namespace testing_support;

namespace {

// Skips the opening at frame 2: the title's menu takes input from frame 4.
constexpr const char* kSkipOpening = "2 tap X\n";
constexpr const char* kOpenAppData = "APP_TITLE ヴェルコール体験版\nLOG_PREFIX velkor\nSTORY_SAVE ON\nTITLE_MENU ON\n";
constexpr const char* kClosedAppData = "APP_TITLE ヴェルコール体験版\nLOG_PREFIX velkor\nSTORY_SAVE ON\n";
// A message to save at, with variables set before and after it; a fresh story sets $[1].
constexpr const char* kScene =
    "$[1] = 5\n@bg_load bg02.png\n@bg_change 0\n$[5] = 9\n@text,0,\n{\n\"ここでセーブする。\"\n}\n$[6] = 1\n@keywait\n";
// Points on the title's rows (row r's label covers y 224 + 36 r to + 32, x 32 to 288).
constexpr const char* kRow0 = "100 236";
constexpr const char* kRow1 = "100 272";
// The first and second slot of the save/load screen.
constexpr const char* kSlot0 = "120 200";
constexpr const char* kSlot1 = "480 200";

class Title : public Headless {
 protected:
  void UseAppData(const char* text) { UseTexts("CONFIG", {{"APPDATA.TXT", text}}); }

  std::string Play(const std::string& input, int frames, const std::string& extra = "") {
    std::string out;
    EXPECT_EQ(Run("--frames " + std::to_string(frames) + " --log-file log.txt --input '" + InputFile(input) + "' " + extra, &out), 0)
        << out;
    return ReadBytes(game_ / "log.txt");
  }

  std::string ShotPath(const std::string& name) { return game_ / (name + ".png"); }

  // Frames 4 to 40: a story from row 0, its message saved into slot 0 with key 1.
  void SaveIntoSlot0() {
    Play(std::string(kSkipOpening) + "4 tap RETURN\n70 tap 1\n74 mouse " + kSlot0 + "\n76 click " + kSlot0 + " left\n", 90);
    ASSERT_TRUE(std::filesystem::exists(game_ / "SAVE/0.dat"));
  }

  static std::string Click(int frame, const std::string& at) {
    return std::to_string(frame) + " mouse " + at + "\n" + std::to_string(frame + 2) + " click " + at + " left\n";
  }

  // The colours of a square of a screenshot.
  static std::vector<int> Patch(const std::string& path, int x0, int y0, int size) {
    const Shot shot(path);
    std::vector<int> values;
    for (int y = y0; y < y0 + size; y += 2) {
      for (int x = x0; x < x0 + size; x += 2) {
        const Rgb c = shot.At(x, y);
        values.insert(values.end(), {c.r, c.g, c.b});
      }
    }
    return values;
  }
};

TEST_F(Title, ContinueLoadsASlotIntoTheStoryWhichMayThenBeSaved) {
  UseScripts({{"startup.scp", kScene}});
  UseAppData(kOpenAppData);
  SaveIntoSlot0();
  std::filesystem::remove(game_ / "log.txt");
  // Row 1 opens the load screen over the title; slot 0 loads; key 1 then opens the save screen
  // (STORY_SAVE ON) and slot 1 takes the loaded story; decide goes on past the message.
  const std::string log = Play(std::string(kSkipOpening) + Click(6, kRow1) + Click(14, kSlot0) + "40 tap 1\n" + Click(44, kSlot1) +
                                   "60 click 400 300 right\n70 tap RETURN\n",
                               90, "--shot 12:'" + ShotPath("load") + "'");
  const std::size_t restored = log.find("restore: [SCP\\startup.scp]");
  ASSERT_NE(restored, std::string::npos) << log;
  EXPECT_EQ(log.find("Load Script [SCP\\startup.scp]"), std::string::npos) << "no new story was begun";
  EXPECT_EQ(log.find("$[1] (0) -> (5)"), std::string::npos) << "no new story was begun";
  EXPECT_NE(log.find("ローカル変数 : $[6] (0) -> (1)", restored), std::string::npos) << "the story goes on from the message\n" << log;
  ASSERT_TRUE(std::filesystem::exists(game_ / "SAVE/1.dat")) << "saving is allowed after a continue";
  EXPECT_EQ(ReadBytes(game_ / "SAVE/1.dat"), ReadBytes(game_ / "SAVE/0.dat")) << "the same place of the same story";
}

TEST_F(Title, CancellingTheLoadScreenComesBackToTheMenu) {
  UseScripts({{"startup.scp", kScene}});
  UseAppData(kOpenAppData);
  // Cancelled with the right button, then row 0 starts a new story.
  const std::string log = Play(std::string(kSkipOpening) + Click(6, kRow1) + "14 click 400 300 right\n" + Click(18, kRow0), 70,
                               "--shot 12:'" + ShotPath("load") + "' --shot 17:'" + ShotPath("back") + "'");
  EXPECT_NE(log.find("$[1] (0) -> (5)"), std::string::npos) << log;
  EXPECT_NE(Patch(ShotPath("load"), 8, 8, 32), Patch(ShotPath("back"), 8, 8, 32)) << "the load screen was shown, then the title";
}

// Each gallery row opens the gallery the -gallery switch opens (the same screen, compared on the
// background and the return button), and cancel leaves it for the title, whose row 0 then starts.
TEST_F(Title, GalleryRowsOpenTheirGalleriesAndComeBack) {
  UseScripts({{"startup.scp", kScene}});
  UseAppData(kOpenAppData);
  struct Case {
    const char* gallery;
    const char* point;
  };
  const Case cases[] = {{"cg", "100 308"}, {"omoide", "100 344"}, {"sound", "100 380"}, {"movie", "220 380"}};
  std::vector<std::vector<int>> reference;
  for (const Case& c : cases) {
    Play(std::string(kSkipOpening), 20, std::string("-gallery ") + c.gallery + " --shot 18:'" + ShotPath(c.gallery) + "'");
    std::vector<int> patch = Patch(ShotPath(c.gallery), 8, 8, 32);
    const std::vector<int> button = Patch(ShotPath(c.gallery), 728, 528, 64);
    patch.insert(patch.end(), button.begin(), button.end());
    reference.push_back(std::move(patch));
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gallery);
    const std::string shot = ShotPath(std::string("row-") + c.gallery);
    const std::string log = Play(std::string(kSkipOpening) + Click(6, c.point) + "30 click 400 300 right\n" + Click(36, kRow0), 90,
                                 "--shot 20:'" + shot + "'");
    std::vector<int> patch = Patch(shot, 8, 8, 32);
    const std::vector<int> button = Patch(shot, 728, 528, 64);
    patch.insert(patch.end(), button.begin(), button.end());
    for (std::size_t k = 0; k < reference.size(); ++k) {
      EXPECT_EQ(patch == reference[k], cases[k].gallery == c.gallery) << "compared with " << cases[k].gallery;
    }
    EXPECT_NE(log.find("$[1] (0) -> (5)"), std::string::npos) << "back at the menu, row 0 starts the story\n" << log;
  }
}

// Without the switch, clicks on rows 1 to 4 leave the title as it is; with it, every row is lit
// and row 4 lights the half under the pointer.
TEST_F(Title, TheSwitchDecidesWhetherRowsOneToFourOpen) {
  UseScripts({{"startup.scp", kScene}});
  UseAppData(kClosedAppData);
  std::string input = kSkipOpening;
  int frame = 6;
  for (const char* point : {kRow1, "100 308", "100 344", "100 380", "220 380"}) {
    input += Click(frame, point);
    frame += 6;
  }
  const std::string log = Play(input, frame + 4, "--shot 5:'" + ShotPath("before") + "' --shot " + std::to_string(frame + 2) + ":'" +
                                                    ShotPath("after") + "'");
  EXPECT_EQ(log.find("restore: ["), std::string::npos);
  EXPECT_EQ(log.find("$[1] (0) -> (5)"), std::string::npos);
  EXPECT_EQ(Patch(ShotPath("before"), 8, 8, 32), Patch(ShotPath("after"), 8, 8, 32)) << "still the title";
  EXPECT_EQ(Patch(ShotPath("before"), 32, 260, 256), Patch(ShotPath("after"), 32, 260, 256)) << "rows 1 to 4 stay dark";

  UseAppData(kOpenAppData);
  for (const char* point : {"100 380", "220 380"}) {
    SCOPED_TRACE(point);
    Play(std::string(kSkipOpening) + "6 mouse " + point + "\n", 10, "--shot 9:'" + ShotPath("lit") + "'");
    const Shot shot(ShotPath("lit"));
    auto count = [&](int x0, int x1, int top, auto test) {
      int n = 0;
      for (int y = top; y < top + 32; ++y) {
        for (int x = x0; x < x1; ++x) n += test(shot.At(x, y));
      }
      return n;
    };
    auto white = [](Rgb p) { return p.r > 230 && p.g > 230 && p.b > 230; };
    auto yellow = [](Rgb p) { return p.r > 180 && p.g > 180 && p.b < 120; };
    for (int top : {260, 296, 332}) EXPECT_GT(count(32, 288, top, yellow), 100) << "row at y " << top << " is open";
    const bool right = point[0] == '2';
    EXPECT_GT(count(right ? 160 : 32, right ? 288 : 160, 368, white), 100) << "the hovered half is lit";
    EXPECT_EQ(count(right ? 160 : 32, right ? 288 : 160, 368, yellow), 0);
    EXPECT_GT(count(right ? 32 : 160, right ? 160 : 288, 368, yellow), 100) << "the other half is not";
  }
}

}  // namespace
