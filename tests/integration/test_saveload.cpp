// Saving and loading through the real program: the save screen writes the record and its
// picture, a later run loads it back into the story with its looping sound, and foreign or
// overwritten slots behave as the screen says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "headless_fixture.h"
#include "script/savedata.h"

using namespace testing_support;

namespace {

// The story's first step runs at frame 36 (see test_story.cpp).
constexpr const char* kStartStory = "2 tap X\n4 tap RETURN\n";
// A message with a looping and a one-shot effect behind it, variables set before and after it.
constexpr const char* kScene =
    "@bg_load bg02.png\n@bg_change 0\n@se_load 0,se02.wav\n@se_loop 0\n@se_load 1,se01.wav\n@se_play 1\n"
    "$[5] = 9\n@SET_COMMENT \"森の入り口\"\n@text,0,\n{\n\"ここでセーブする。\"\n}\n$[6] = 1\n@keywait\n";
// The first slot of the page, and the screen's ways out.
constexpr const char* kSlot0 = "120 200";

class SaveLoad : public Headless {
 protected:
  void SetUp() override {
    Headless::SetUp();
    UseScripts({{"startup.scp", kScene}});
  }
  std::string Play(const std::string& input, int frames, const std::string& extra = "") {
    std::string out;
    EXPECT_EQ(Run("--frames " + std::to_string(frames) + " --log-file log.txt --input '" +
                      InputFile(kStartStory + input) + "' " + extra,
                  &out),
              0)
        << out;
    return ReadBytes(game_ / "log.txt");
  }
  SAVEDATA Record(int slot) {
    SAVEDATA r{};
    const std::string bytes = ReadBytes(game_ / ("SAVE/" + std::to_string(slot) + ".dat"));
    EXPECT_EQ(bytes.size(), sizeof r);
    std::memcpy(&r, bytes.data(), std::min(bytes.size(), sizeof r));
    return r;
  }
  bool SlotExists(int slot) { return std::filesystem::exists(game_ / ("SAVE/" + std::to_string(slot) + ".dat")); }
  // Opens the save screen with key 1 at frame 70 and clicks the first slot.
  static std::string SaveInput(int at = 70) {
    return std::to_string(at) + " tap 1\n" + std::to_string(at + 4) + " mouse " + kSlot0 + "\n" + std::to_string(at + 6) +
           " click " + kSlot0 + " left\n";
  }
};

TEST_F(SaveLoad, ASaveComesBackInTheNextRunWithItsLoopingSound) {
  Play(SaveInput() + "90 click 400 300 right\n", 100);
  ASSERT_TRUE(SlotExists(0));
  const SAVEDATA r = Record(0);
  EXPECT_EQ(r.version, 1000);
  EXPECT_EQ(SAVEDATA::Name(r.scriptName, sizeof r.scriptName), "SCP\\startup.scp");
  EXPECT_EQ(r.seActive[0], 1);
  EXPECT_EQ(r.seLoop[0], 1);
  EXPECT_EQ(r.seLoop[1], 0);
  EXPECT_EQ(SAVEDATA::Name(r.bgFiles[r.bgFront], sizeof r.bgFiles[0]), "bg02.png");
  EXPECT_EQ(r.vars[5], 9) << "the live variables are saved";
  // The picture is there from the first save, taken from the story behind the screen.
  const std::string bmp = ReadBytes(game_ / "SAVE/0.bmp");
  ASSERT_EQ(bmp.size(), 76857u);
  const auto* p = reinterpret_cast<const uint8_t*>(bmp.data()) + 57 + (60 * 160 + 80) * 4;
  EXPECT_GT(p[0] + p[1] + p[2], 60) << "not a black picture";

  // A new run loads it from a story that has not reached the message yet.
  UseScripts({{"startup.scp", "@wait 5000\n" + std::string(kScene)}});
  std::string log = Play("60 tap 2\n64 mouse 120 200\n66 click 120 200 left\n100 tap RETURN\n", 110);
  EXPECT_NE(log.find("restore: [SCP\\startup.scp]"), std::string::npos) << log;
  EXPECT_NE(log.find("restore: @se_loop SOUND\\SE\\se02.wav"), std::string::npos) << log;
  EXPECT_EQ(log.find("restore: @se_loop SOUND\\SE\\se01.wav"), std::string::npos) << "a one-shot stays silent";
  // The message that was on screen types again, and the story goes on from it long before the
  // new run's wait would have let it.
  const std::size_t restored = log.find("restore: [");
  EXPECT_NE(log.find("ローカル変数 : $[6] (0) -> (1)", restored), std::string::npos) << log;
}

TEST_F(SaveLoad, AForeignRecordIsNeverLoaded) {
  Play(SaveInput() + "90 click 400 300 right\n", 100);
  std::string bytes = ReadBytes(game_ / "SAVE/0.dat");
  ASSERT_EQ(bytes.size(), sizeof(SAVEDATA));
  // The capture game's values are copied in: no stage yet, so its boss's full HP and six lives.
  SAVEDATA saved;
  std::memcpy(&saved, bytes.data(), sizeof saved);
  EXPECT_EQ(saved.captureBossHp, 36720);
  EXPECT_EQ(saved.captureLives, 6);
  EXPECT_EQ(saved.captureRound, 0);
  const int32_t v999 = 999;
  std::memcpy(bytes.data(), &v999, 4);
  WriteBytes(game_ / "SAVE/0.dat", bytes);
  const std::string log = Play("70 tap 2\n74 mouse 120 200\n76 click 120 200 left\n", 90);
  EXPECT_NE(log.find("Savedata version info is Different this version."), std::string::npos) << log;
  EXPECT_EQ(log.find("restore: ["), std::string::npos);
}

TEST_F(SaveLoad, TheOverwriteQuestionComesOnlyWhileItsOptionIsOn) {
  Play(SaveInput() + "90 click 400 300 right\n", 100);
  ASSERT_TRUE(SlotExists(0));
  const auto first = std::filesystem::last_write_time(game_ / "SAVE/0.dat");
  // Option on (the default): the second save asks first.
  Play(SaveInput() + "84 mouse 400 100\n", 90, "--shot 88:ask.png");
  EXPECT_EQ(std::filesystem::last_write_time(game_ / "SAVE/0.dat"), first) << "nothing written while it asks";
  // Option off (the box at the bottom left): saved at once.
  Play("70 tap 1\n74 mouse 60 570\n76 click 60 570 left\n78 mouse " + std::string(kSlot0) + "\n80 click " + kSlot0 +
           " left\n84 mouse 400 100\n",
       90, "--shot 88:direct.png");
  EXPECT_NE(std::filesystem::last_write_time(game_ / "SAVE/0.dat"), first);
  // The question's dark box darkens the slot behind it; without the question the slot shows.
  const Rgb asked = ShotPixel(game_ / "ask.png", 300, 250), none = ShotPixel(game_ / "direct.png", 300, 250);
  EXPECT_LT(3 * (asked.r + asked.g + asked.b), none.r + none.g + none.b);
}

TEST_F(SaveLoad, DecideAwayFromEveryItemRepeatsTheLastHoveredOne) {
  // The third cell of the page (slot 2), then the mouse away and Return.
  Play("70 tap 1\n74 mouse 120 330\n78 mouse 760 60\n80 tap RETURN\n90 click 400 300 right\n", 100);
  EXPECT_TRUE(SlotExists(2));
  EXPECT_FALSE(SlotExists(0));
}

// A story saved before its first message resumes from its start, and a save at a message names
// that message's line from the first log line after the load.
TEST_F(SaveLoad, ASaveBeforeTheFirstMessageLoadsAndLoadsNameTheirLine) {
  const std::string script =
      "@bg_load bg02.png\n@bg_change 0\n$[3] = 4\n@keywait\n@text,0,\n{\n\"ここ\"\n}\n@keywait\n";
  UseScripts({{"startup.scp", script}});
  // Slot 0 at the first @keywait (line 4), slot 1 at the message of line 5.
  Play(SaveInput(70) + "84 click 400 300 right\n90 click 400 300 left\n110 tap 1\n114 mouse 500 200\n"
                       "116 click 500 200 left\n124 click 400 300 right\n",
       130);
  ASSERT_TRUE(SlotExists(0));
  ASSERT_TRUE(SlotExists(1));
  const SAVEDATA early = Record(0);
  EXPECT_EQ(SAVEDATA::Name(early.scriptName, sizeof early.scriptName), "SCP\\startup.scp");
  EXPECT_EQ(early.scriptPos, 0);

  struct Case {
    const char* slot;
    const char* restored;  // the restore's log line, with the line it names
    const char* after;     // what the story then does, if it logs anything
  };
  const Case cases[] = {
      {"120 200", "[SCP\\startup.scp : 1] restore: [SCP\\startup.scp] at token 0", "ローカル変数 : $[3] (4) -> (4)"},
      {"500 200", "[SCP\\startup.scp : 5] restore: [SCP\\startup.scp] at token ", ""},
  };
  for (const Case& c : cases) {
    // The story stands at line 4 when the load comes.
    const std::string log = Play(std::string("60 tap 2\n64 mouse ") + c.slot + "\n66 click " + c.slot + " left\n", 100);
    const std::size_t at = log.find(c.restored);
    EXPECT_NE(at, std::string::npos) << c.slot << "\n" << log;
    EXPECT_EQ(log.find("Load fail"), std::string::npos) << log;
    if (at != std::string::npos && *c.after) {
      EXPECT_NE(log.find(c.after, at), std::string::npos) << c.slot << "\n" << log;
    }
  }
}

// A slot that cannot be loaded says so on the load screen and leaves the story as it was; slot
// files that are not records are reported when the list is built.
TEST_F(SaveLoad, AFailedLoadSaysSoAndLeavesThePlayerWhereTheyWere) {
  Play(SaveInput() + "90 click 400 300 right\n", 100);
  SAVEDATA record = Record(0);
  SAVEDATA::SetName(record.scriptName, sizeof record.scriptName, "SCP\\gone.scp");
  WriteBytes(game_ / "SAVE/0.dat", std::string(reinterpret_cast<const char*>(&record), sizeof record));
  std::filesystem::create_directories(game_ / "SAVE/1.dat");
  WriteBytes(game_ / "SAVE/2.dat", std::string(sizeof(SAVEDATA) + 100, '\0'));
  UseScripts({{"startup.scp", "@keywait\n$[9]++\n@keywait\n"}});
  const std::string log = Play("56 tap 2\n58 mouse 120 200\n66 click 120 200 left\n80 click 400 300 right\n"
                               "90 click 400 300 left\n",
                               100, "--shot 64:before.png --shot 70:after.png");
  EXPECT_NE(log.find("ERROR: Load fail [SCP\\gone.scp]"), std::string::npos) << log;
  EXPECT_EQ(log.find("restore: ["), std::string::npos) << log;
  EXPECT_NE(log.find("ローカル変数 : $[9] (0) -> (1)"), std::string::npos) << "the story goes on\n" << log;
  EXPECT_NE(log.find("SAVE/1.dat: a folder, not a save record"), std::string::npos) << log;
  EXPECT_NE(log.find("SAVE/2.dat: cannot be read or larger than a save record"), std::string::npos) << log;
  // The notice in the box at the bottom left.
  const Shot before(game_ / "before.png"), after(game_ / "after.png");
  int changed = 0;
  for (int y = 566; y < 590; y += 2) {
    for (int x = 101; x < 357; x += 4) {
      const Rgb a = before.At(x, y), b = after.At(x, y);
      changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30;
    }
  }
  EXPECT_GT(changed, 100) << "the notice shows";
}

// A save whose record cannot be written leaves the slot's record and never a picture of the new
// save beside it.
TEST_F(SaveLoad, ASlotNeverShowsThePictureOfAnotherSave) {
  Play(SaveInput() + "90 click 400 300 right\n", 100);
  const std::string oldRecord = ReadBytes(game_ / "SAVE/0.dat");
  const std::string oldPicture = ReadBytes(game_ / "SAVE/0.bmp");
  ASSERT_EQ(oldPicture.size(), 76857u);
  // Another picture behind the second save, whose record cannot be replaced.
  std::string scene = kScene;
  scene.replace(scene.find("bg02.png"), 8, "bg03.png");
  UseScripts({{"startup.scp", scene}});
  std::filesystem::create_directories(game_ / "SAVE/0.dat.tmp");
  const std::string log = Play("70 tap 1\n74 mouse 60 570\n76 click 60 570 left\n78 mouse " + std::string(kSlot0) +
                                   "\n80 click " + kSlot0 + " left\n90 click 400 300 right\n",
                               100);
  EXPECT_NE(log.find("セーブデーターの保存に失敗しました。"), std::string::npos) << log;
  EXPECT_EQ(ReadBytes(game_ / "SAVE/0.dat"), oldRecord);
  if (std::filesystem::exists(game_ / "SAVE/0.bmp")) {
    EXPECT_TRUE(ReadBytes(game_ / "SAVE/0.bmp") == oldPicture) << "the picture belongs to another save than the record";
  }
}

}  // namespace

namespace {

// The program saves into the first slot every other frame and is killed at a random moment;
// afterwards the slot holds a whole record and a whole picture, or nothing yet. The moments are
// measured from how long this machine takes to the first save (a loaded machine or a sanitizer
// build is slower). The runs can be raised with VELKOR_KILL_RUNS.
TEST_F(SaveLoad, AKilledSaveNeverLeavesAHalfFile) {
  std::string input = std::string(kStartStory) + "60 tap 1\n64 mouse 60 570\n66 click 60 570 left\n68 mouse 120 200\n";
  for (int frame = 70; frame < 4000; frame += 2) input += std::to_string(frame) + " click 120 200 left\n";
  const std::string inputPath = InputFile(input);
  const std::string play = "'" + kVelkor + "' --headless --fixed-step 16 --frames 4000 --input '" + inputPath + "' >/dev/null 2>&1";
  // How long the first save takes here: the program is watched until the slot's record appears.
  ASSERT_EQ(RunCommand("cd '" + game_.path() + "' && start=$(date +%s%N) && { " + play + " & } && pid=$! && "
                       "while kill -0 $pid 2>/dev/null && [ ! -f SAVE/0.dat ]; do sleep 0.02; done; "
                       "echo $(( ($(date +%s%N) - start) / 1000000 )) > first-save.txt; kill -KILL $pid 2>/dev/null; wait $pid; "
                       "rm -rf SAVE; true"),
            0);
  const int firstSaveMs = std::atoi(ReadBytes(game_ / "first-save.txt").c_str());
  ASSERT_GT(firstSaveMs, 0);
  const char* env = std::getenv("VELKOR_KILL_RUNS");
  const int lowMs = firstSaveMs * 3 / 4, highMs = lowMs + std::max(2100, firstSaveMs);
  // 200 runs where the first save comes within a second; fewer on a slow machine, so that the
  // whole fits the test's five minutes.
  const int runs = env ? std::max(1, std::atoi(env)) : std::clamp((290000 - firstSaveMs) / ((lowMs + highMs) / 2), 20, 200);
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> delayMs(lowMs, highMs);
  int sawRecord = 0;
  for (int run = 0; run < runs; ++run) {
    const double seconds = delayMs(random) / 1000.0;
    RunCommand("cd '" + game_.path() + "' && timeout -s KILL " + std::to_string(seconds) + " " + play);
    const auto record = game_ / "SAVE/0.dat";
    if (std::filesystem::exists(record)) {
      ++sawRecord;
      const std::string bytes = ReadBytes(record);
      ASSERT_EQ(bytes.size(), sizeof(SAVEDATA)) << "run " << run << " after " << seconds << " s";
      int32_t version;
      std::memcpy(&version, bytes.data(), 4);
      ASSERT_EQ(version, 1000) << "run " << run;
    }
    const auto picture = game_ / "SAVE/0.bmp";
    if (std::filesystem::exists(picture)) {
      const std::string bytes = ReadBytes(picture);
      ASSERT_EQ(bytes.size(), 76857u) << "run " << run << " after " << seconds << " s";
      ASSERT_EQ(bytes.substr(0, 2), "BM");
    }
  }
  EXPECT_GT(sawRecord, runs / 4) << "the runs should mostly get as far as saving";
}

}  // namespace
