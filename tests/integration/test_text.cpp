// The story's text window in the real program, headless: its pictures, glyphs and marks on the
// finished frames, the script's hiding and showing, and the voices of each page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "headless_fixture.h"
#include "platform/png.h"

using namespace testing_support;

namespace {

// The opening is skipped at frame 2 and the title's first row taken at frame 4; the story's
// first step runs at frame 36.
constexpr const char* kStartStory = "2 tap X\n4 tap RETURN\n";

// Colours of the test pictures (0xAARRGGBB): each strip of the window has its own.
constexpr uint32_t kStrip0 = 0xFF2040A0, kStrip1 = 0xFF20A040, kStrip2 = 0xFFA02020, kStrip3 = 0xFFC0C020,
                   kPlate = 0xFFA020A0;

class TextWindow : public Headless {
 protected:
  // Packs the window's pictures and the scripts into the copy's system package.
  void Prepare(const std::vector<std::pair<std::string, std::string>>& scripts) {
    const std::string bin = std::string(VELKOR_BIN_DIR) + "/pkdtool";
    const std::string tree = game_ / "system-tree";
    ASSERT_EQ(RunCommand("'" + bin + "' unpack '" + (game_ / "system.pkd") + "' '" + tree + "'"), 0);
    std::filesystem::create_directories(tree + "/textbox");
    std::vector<uint32_t> bg1(256 * 256), bg2(256 * 256, 0), table(256 * 256, 0);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        bg1[y * 256 + x] = y < 128 ? kStrip0 : kStrip1;
        if (y < 128) {
          bg2[y * 256 + x] = kStrip2;
        } else if (x < 32) {
          bg2[y * 256 + x] = kStrip3;
        } else if (x < 256 && y < 176) {
          bg2[y * 256 + x] = kPlate;
        }
      }
    // Click-wait frames in cells 26..39, each an opaque grey of its own.
    for (int f = 0; f < 14; ++f) {
      const int cell = 26 + f, cx = (cell % 8) * 32, cy = (cell / 8) * 32;
      const uint32_t grey = static_cast<uint32_t>(40 + f * 15);
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) table[(cy + y) * 256 + cx + x] = 0xFF000000u | grey << 16 | grey << 8 | grey;
    }
    ASSERT_TRUE(img::WritePng(tree + "/textbox/textbox_bg1.png", bg1.data(), 256, 256, true));
    ASSERT_TRUE(img::WritePng(tree + "/textbox/textbox_bg2.png", bg2.data(), 256, 256, true));
    ASSERT_TRUE(img::WritePng(tree + "/textbox/text_table1.png", table.data(), 256, 256, true));
    for (const auto& [name, text] : scripts) {
      std::string bytes;
      for (char c : Sjis(text)) {
        if (c == '\n') bytes += '\r';
        bytes += c;
      }
      std::filesystem::create_directories(tree + "/SCP");
      WriteBytes(tree + "/SCP/" + name, bytes);
    }
    ASSERT_EQ(RunCommand("'" + bin + "' pack '" + (game_ / "system.pkd") + "' '" + tree + "'"), 0);
  }

  // Runs with the input and the shots ("FRAME:NAME" pairs); returns the log (UTF-8).
  std::string Play(const std::string& input, int frames, const std::vector<std::pair<int, std::string>>& shots = {}) {
    std::string args = "--frames " + std::to_string(frames) + " --log-file log.txt --input '" + InputFile(input) + "'";
    for (const auto& [frame, name] : shots) args += " --shot " + std::to_string(frame) + ":'" + (game_ / name) + "'";
    std::string out;
    EXPECT_EQ(Run(args, &out), 0) << out;
    return ReadBytes(game_ / "log.txt");
  }

  img::PngImage Shot(const std::string& name) {
    img::PngImage shot;
    EXPECT_EQ(img::DecodePngFile(game_ / name, img::PngWant::kColor8, shot), img::PngStatus::kOk) << name;
    return shot;
  }

  static Rgb At(const img::PngImage& s, int x, int y) {
    const uint8_t* p = s.rows.data() + (static_cast<std::size_t>(y) * s.width + x) * s.channels;
    return {p[0], p[1], p[2]};
  }
  // A window colour at 4/5 over black, within rounding.
  static ::testing::AssertionResult Near(Rgb got, uint32_t argb, int percent) {
    const Rgb want{static_cast<int>((argb >> 16 & 0xFF) * percent / 100), static_cast<int>((argb >> 8 & 0xFF) * percent / 100),
                   static_cast<int>((argb & 0xFF) * percent / 100)};
    if (std::abs(got.r - want.r) <= 3 && std::abs(got.g - want.g) <= 3 && std::abs(got.b - want.b) <= 3)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << ") want (" << want.r
                                         << "," << want.g << "," << want.b << ")";
  }
  static bool Black(Rgb c) { return c.r < 4 && c.g < 4 && c.b < 4; }
};

constexpr const char* kNames = "@def_text\n{\n1 ミナ 0FFF on\n}\n";

TEST_F(TextWindow, AMessageShowsTilesGlyphsWithTheirShadowThePlateAndTheAnimatedMark) {
  Prepare({{"startup.scp", std::string(kNames) + "@textwindow_fast show\n@text,1\n{\n「あいう」\n}\n"}});
  std::string log = Play(kStartStory, 90, {{80, "a.png"}, {82, "b.png"}, {84, "c.png"}});
  EXPECT_EQ(log.find("Load failed"), std::string::npos) << log;
  const auto a = Shot("a.png"), b = Shot("b.png"), c = Shot("c.png");
  // The four strips of the window at 4/5 of their colour, the plate above the window's left end.
  EXPECT_TRUE(Near(At(a, 100, 560), kStrip0, 80));
  EXPECT_TRUE(Near(At(a, 300, 560), kStrip1, 80));
  EXPECT_TRUE(Near(At(a, 600, 560), kStrip2, 80));
  EXPECT_TRUE(Near(At(a, 790, 560), kStrip3, 80));
  EXPECT_TRUE(Near(At(a, 6, 400), kPlate, 80));
  EXPECT_TRUE(Black(At(a, 300, 400))) << "nothing of the window above it";

  // Five glyphs from x 28 at y 456: white ink, and the drop shadow darker than the tile.
  int ink = 0, shadow = 0;
  for (int y = 456; y < 488; ++y)
    for (int x = 28; x < 28 + 5 * 24 + 8; ++x) {
      const Rgb p = At(a, x, y);
      ink += p.r > 200 && p.g > 200 && p.b > 200;
      shadow += p.b < 90;
    }
  EXPECT_GT(ink, 60);
  EXPECT_GT(shadow, 30);
  int pastText = 0;
  for (int x = 200; x < 400; ++x) pastText += At(a, x, 470).r > 200;
  EXPECT_EQ(pastText, 0) << "nothing past the typed text but the mark";

  // The name's two glyphs on the plate: (7 - 2) × 24 / 2 + 16 = 76.
  int nameInk = 0;
  for (int y = 407; y < 439; ++y)
    for (int x = 76; x < 76 + 2 * 28; ++x) nameInk += At(a, x, y).r > 200;
  EXPECT_GT(nameInk, 30);

  // The mark after the fifth glyph, at (5 × 24 + 40, 444 + 10), changes every 33 ms.
  const Rgb ma = At(a, 176, 470), mb = At(b, 176, 470), mc = At(c, 176, 470);
  EXPECT_FALSE(Near(ma, kStrip0, 80)) << "the mark covers the tile";
  EXPECT_TRUE(ma.r != mb.r || mb.r != mc.r) << ma.r << " " << mb.r << " " << mc.r;
}

TEST_F(TextWindow, TheScriptHidesAndShowsTheWindowAndTheEffectsEnd) {
  Prepare({{"startup.scp", std::string(kNames) +
                               "@textwindow_fast show\n@text,1\n{\nあ\n},nowait\n@wait 600\n@textwindow hide\n"
                               "@wait 600\n@textwindow show\n@wait 600\n@textwindow_fx2 hide\n$[1]++\n@wait 300\n"
                               "@textwindow_fx1 show\n$[2]++\n@keywait\n"}});
  std::string log = Play(kStartStory, 330, {{60, "shown.png"}, {115, "hidden.png"}, {170, "again.png"}});
  const auto shown = Shot("shown.png"), hidden = Shot("hidden.png"), again = Shot("again.png");
  EXPECT_TRUE(Near(At(shown, 100, 560), kStrip0, 80));
  EXPECT_TRUE(Black(At(hidden, 100, 560)));
  EXPECT_TRUE(Black(At(hidden, 6, 400))) << "the plate goes with the window";
  EXPECT_TRUE(Near(At(again, 100, 560), kStrip0, 80));
  EXPECT_TRUE(Black(At(again, 6, 400))) << "the plate stays hidden after the show";
  int text = 0;
  for (int x = 28; x < 60; ++x) text += At(again, x, 470).r > 200;
  EXPECT_EQ(text, 0) << "the hide cleared the text";
  // Both tile effects end and the script goes on behind each.
  EXPECT_NE(log.find("$[1] (0) -> (1)"), std::string::npos) << log;
  EXPECT_NE(log.find("$[2] (0) -> (1)"), std::string::npos) << log;
}

// A hide effect on a window that is not drawn still runs out, so the story never waits for ever:
// the first window word of a story, after the script hid the window at once, by a fade, or
// behind a covering wipe.
TEST_F(TextWindow, AHideEffectOnAWindowThatIsNotDrawnEnds) {
  const char* const preludes[] = {
      "",
      "@textwindow_fast show\n@textwindow_fast hide\n",
      "@textwindow_fast show\n@textwindow hide\n",
      "@textwindow_fast show\n@effect_wipe3_out 300\n",
  };
  std::vector<std::pair<std::string, std::string>> scripts;
  for (int i = 0; i < 4; ++i) {
    const std::string name = "part" + std::to_string(i);
    scripts.push_back({name + ".scp", std::string(preludes[i]) + (i % 2 ? "@textwindow_fx1 hide\n" : "@textwindow_fx2 hide\n") +
                                          "$[" + std::to_string(i + 1) + "]++\n" +
                                          (i < 3 ? "@load part" + std::to_string(i + 1) + "\n" : "@keywait\n")});
  }
  scripts.push_back({"startup.scp", "@load part0\n"});
  Prepare(scripts);
  const std::string log = Play(kStartStory, 36 + 4 * 80);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NE(log.find("$[" + std::to_string(i + 1) + "] (0) -> (1)"), std::string::npos)
        << "after: " << (*preludes[i] ? preludes[i] : "the story's start") << log;
  }
}

TEST_F(TextWindow, ATileEffectDistortsTheCellsOnItsWay) {
  Prepare({{"startup.scp", "@textwindow_fast show\n@wait 100\n@textwindow_fx1 hide\n@keywait\n"}});
  // The hide starts near frame 44 and goes from the top row down; cells that wait are drawn
  // whole at 2/3 of the window's alpha.
  Play(kStartStory, 60, {{52, "moving.png"}});
  const auto moving = Shot("moving.png");
  int topChanged = 0, bottomWhole = 0, bottomCount = 0;
  for (int x = 0; x < 256; ++x) {
    for (int y = 444; y < 460; ++y) topChanged += !Near(At(moving, x, y), kStrip0, 67);
    for (int y = 540; y < 572; ++y, ++bottomCount) bottomWhole += Near(At(moving, x, y), kStrip0, 67);
  }
  EXPECT_GT(topChanged, 256);
  EXPECT_EQ(bottomWhole, bottomCount);
}

TEST_F(TextWindow, EachPageSpeaksItsVoiceAndTheSkipButtonSilencesThem) {
  const std::string script = std::string(kNames) + "@textwindow_fast show\n@text,1,v0001,v0002\n{\nあ▽い\n}\n@keywait\n";
  Prepare({{"startup.scp", script}});
  std::string log = Play(std::string(kStartStory) + "70 tap RETURN\n", 100);
  const std::size_t first = log.find("voice play : SOUND\\VOICE\\v0001.ogg");
  ASSERT_NE(first, std::string::npos) << log;
  EXPECT_NE(log.find("voice play : SOUND\\VOICE\\v0002.ogg", first), std::string::npos) << log;

  log = Play(std::string(kStartStory) + "30 key LCTRL down\n", 100);
  EXPECT_EQ(log.find("voice play"), std::string::npos) << log;
}

}  // namespace
