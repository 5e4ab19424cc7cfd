// The command line as people use it: help and version for the program and its tools, paths of
// options taken from the folder the program was started in, and a start where there is no game.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "headless_fixture.h"

using namespace testing_support;

namespace {

const std::string kBin = VELKOR_BIN_DIR;

TEST(CommandLine, HelpAndVersionPrintAndEndWell) {
  struct Case {
    std::string command;
    std::vector<std::string> wanted;
  };
  const Case cases[] = {
      {kBin + "/velkor --help",
       {"-window", "-full", "-low_movie", "-gallery NAME", "--game-dir", "--user-dir", "--headless", "--fixed-step", "--seed",
        "--frames", "--input", "--monkey", "--shot", "--log-file", "--log-stdout", "--audio-out", "--audio-float", "--version"}},
      {kBin + "/velkor -h", {"--game-dir", "-gallery"}},
      {kBin + "/velkor --version", {"velkor 1."}},
      {kBin + "/pkdtool --help", {"pkdtool pack", "pkdtool extract"}},
      {kBin + "/scptool --help", {"scptool tokens", "scptool lint"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    TempDir empty;
    std::string out;
    // From a folder without a game: help never looks for one.
    EXPECT_EQ(RunCommand("cd '" + empty.path() + "' && " + c.command + " 2>/dev/null", &out), 0);
    for (const std::string& w : c.wanted) EXPECT_NE(out.find(w), std::string::npos) << w << " in\n" << out;
  }
}

class StartFolder : public Headless {};

// Every path of an option is taken from where the program was started, not from the game folder.
TEST_F(StartFolder, PathsOfOptionsAreTakenFromTheStartingFolder) {
  TempDir start;
  WriteBytes(start / "in.txt", "2 tap X\n");
  std::string out;
  const int code = RunCommand("cd '" + start.path() + "' && '" + kVelkor + "' --game-dir '" + game_.path() +
                                  "' --headless --fixed-step 16 --frames 6 --input in.txt --shot 5:shot.png --log-file log.txt"
                                  " --user-dir user --audio-out sound.wav 2>&1",
                              &out);
  EXPECT_EQ(code, 0) << out << "(an input file that is not found ends the run with 2)";
  for (const char* name : {"shot.png", "log.txt", "sound.wav", "user/system.dat"}) {
    EXPECT_TRUE(std::filesystem::exists(start / name)) << name;
    EXPECT_FALSE(std::filesystem::exists(game_ / name)) << name;
  }
}

// Where there is no game the program says in one line where it looked and how to name a game.
TEST(CommandLine, WithoutAGameOneLineSaysWhatToDo) {
  TempDir empty;
  std::string out;
  const int code = RunCommand("cd '" + empty.path() + "' && '" + kBin + "/velkor' --headless --frames 2 2>&1", &out);
  EXPECT_NE(code, 0);
  const std::size_t at = out.find("velkor: no game here");
  ASSERT_NE(at, std::string::npos) << out;
  const std::string line = out.substr(at, out.find('\n', at) - at);
  EXPECT_NE(line.find(std::filesystem::canonical(empty.path()).string()), std::string::npos) << line;
  EXPECT_NE(line.find("system.pkd"), std::string::npos) << line;
  EXPECT_NE(line.find("--game-dir"), std::string::npos) << line;
}

}  // namespace
