// Hostile --input files against the real program: refused by line with exit code 2, while
// values at the limits still play.
#include <gtest/gtest.h>

#include <filesystem>

#include "../unit/test_support.h"

using namespace testing_support;
namespace stdfs = std::filesystem;

namespace {

const std::string kVelkor = std::string(VELKOR_BIN_DIR) + "/velkor";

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

}  // namespace
