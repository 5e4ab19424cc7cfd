// Hostile --input files against the real program: refused by line with exit code 2, while
// values at the limits still play.
#include <gtest/gtest.h>

#include <filesystem>

#include "../unit/test_support.h"
#include "headless_fixture.h"

using namespace testing_support;
namespace stdfs = std::filesystem;

namespace {

int RunWithInput(const std::string& gameDir, const std::string& text, std::string* out) {
  const std::string input = gameDir + "/input.txt";
  WriteBytes(input, text);
  return RunCommand("cd '" + gameDir + "' && '" + kVelkor + "' --headless --fixed-step 16 --frames 12 --input '" + input +
                        "' 2>&1",
                    out);
}

TEST(InputFiles, OutOfRangeValuesAreRefusedByLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"9223372036854775807 tap Z\n", "velkor: input file line 1: the line must start with a frame number"},
      {"1 tap Z\n# far away\n9223372036854775806 click 5 5\n", "velkor: input file line 3: the line must start"},
      {"2 wheel 2000000000\n", "velkor: input file line 1: wheel takes"},
      {"2 wheel -2147483648\n", "velkor: input file line 1: wheel takes"},
      {"2 mouse 10 10\n3 mouse 0 -2147483648\n", "velkor: input file line 2: X and Y must lie within"},
  };
  TempDir dir;  // the file is refused before the game folder is read
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(RunWithInput(dir.path(), c.text, &out), 2) << c.text;
    EXPECT_NE(out.find(c.message), std::string::npos) << c.text << out;
  }
}

TEST(InputFiles, ValuesAtTheLimitsPlay) {
  TempDir game;
  for (const auto& e : stdfs::directory_iterator(VELKOR_GAME_DIR)) {
    stdfs::copy(e.path(), stdfs::path(game.path()) / e.path().filename(), stdfs::copy_options::recursive);
  }
  std::string out;
  EXPECT_EQ(RunWithInput(game.path(),
                         "1 mouse -1000000 1000000\n2 mouse 1000000 -1000000\n3 wheel -100000\n4 wheel 100000\n"
                         "5 click 400 300\n2147483647 tap Z\n",
                         &out),
            0)
      << out;
}

// A press and its release in the same frame act as a click (a tap shorter than a frame). The
// opening and the title are passed this way too; the story then waits four times.
class InputFilesStory : public Headless {};

TEST_F(InputFilesStory, ADownAndUpInOneFrameIsAClick) {
  UseScripts({{"startup.scp", "$[1]++\n@keywait\n$[2]++\n@keywait\n$[3]++\n@keywait\n$[4]++\n@keywait\n"}});
  struct Case {
    const char* name;
    const char* down;
    const char* up;
  };
  const Case cases[] = {
      {"mouse button", "button left down", "button left up"},
      {"key", "key RETURN down", "key RETURN up"},
      {"pad button (decide is button 3 in the demo's mapping)", "pad button 2 down", "pad button 2 up"},
  };
  for (const Case& c : cases) {
    std::string input = "1 mouse 400 300\n2 key X down\n2 key X up\n4 key RETURN down\n4 key RETURN up\n";
    for (const char* frame : {"50 ", "60 ", "70 "}) input += std::string(frame) + c.down + "\n" + frame + c.up + "\n";
    std::string out;
    ASSERT_EQ(Run("--frames 80 --log-file log.txt --input '" + InputFile(input) + "'", &out), 0) << out;
    const std::string log = ReadBytes(game_ / "log.txt");
    EXPECT_NE(log.find("Load Script [SCP\\startup.scp]"), std::string::npos) << c.name << ": the title was left\n" << log;
    EXPECT_NE(log.find("$[4] (0) -> (1)"), std::string::npos) << c.name << ": three clicks went through\n" << log;
  }
}

}  // namespace
