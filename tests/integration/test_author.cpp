// Author mode: a script changed in the game folder while its message is shown comes up at the
// same message after F5, over the same stage; without --author, F5 does nothing and loose files
// are not read.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "headless_fixture.h"

using namespace testing_support;

namespace {

class AuthorRun : public Headless {
 protected:
  // Runs the program with the log mirrored on standard output; once the story's first script is
  // loaded, writes `loose` as SCP\startup.scp into the game folder (the engine has read its
  // package copy by then). Returns the output.
  std::string RunChanging(const std::string& args, const std::string& loose) {
    const std::string cmd = "cd '" + game_.path() + "' && '" + kVelkor + "' --headless --fixed-step 16 --log-stdout " + args + " 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    if (!pipe) return {};
    std::string out;
    char line[4096];
    bool written = false;
    while (std::fgets(line, sizeof line, pipe)) {
      out += line;
      if (!written && out.find("Load Script [SCP\\startup.scp]") != std::string::npos) {
        WriteBytes(game_ / "SCP/startup.scp", loose);
        written = true;
      }
    }
    EXPECT_EQ(pclose(pipe), 0) << out;
    EXPECT_TRUE(written) << out;
    return out;
  }

  // The demo's first script with its first message's first line replaced.
  std::string ChangedStartup() {
    EXPECT_EQ(RunCommand("'" + std::string(VELKOR_BIN_DIR) + "/pkdtool' extract '" + (game_ / "system.pkd") +
                         "' 'SCP\\startup.scp' '" + (game_ / "startup.orig") + "'"),
              0);
    std::string script = ReadBytes(game_ / "startup.orig");
    const std::string from = Sjis("ここは霧の谷ヴェルコール。"), to = Sjis("書き換えた文です。");
    const std::size_t at = script.find(from);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) script.replace(at, from.size(), to);
    return script;
  }
};

int TextDifference(const Shot& a, const Shot& b) {
  int n = 0;
  for (int y = 455; y < 482; ++y) {
    for (int x = 28; x < 400; ++x) {
      const Rgb p = a.At(x, y), q = b.At(x, y);
      n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60;
    }
  }
  return n;
}

TEST_F(AuthorRun, F5BringsTheChangedMessageUpAtTheSamePlace) {
  const std::string changed = ChangedStartup();
  const std::string input = InputFile("2 tap X\n4 tap RETURN\n300 tap F5\n");
  const std::string out =
      RunChanging("--author --frames 400 --input '" + input + "' --shot 290:before.png --shot 399:after.png", changed);
  EXPECT_NE(out.find("author mode: reloaded [SCP\\startup.scp], message 1"), std::string::npos) << out;
  const Shot before(game_ / "before.png"), after(game_ / "after.png");
  EXPECT_GT(TextDifference(before, after), 200) << "the new text is shown";
  // The stage is the one the message had: the background above the window is unchanged.
  int same = 0;
  for (int y = 40; y < 400; y += 40) same += before.At(60, y).r == after.At(60, y).r && before.At(60, y).g == after.At(60, y).g;
  EXPECT_GE(same, 8);

  // Without author mode the key does nothing and the loose file is not read. (The count of
  // plays in system.dat would change the demo's first message.)
  for (const char* file : {"system.dat", "text.dat", "data.dat"}) std::remove((game_ / file).c_str());
  const std::string plain = RunChanging("--frames 400 --input '" + input + "' --shot 399:plain.png", changed);
  EXPECT_EQ(plain.find("author mode"), std::string::npos) << plain;
  EXPECT_LT(TextDifference(before, Shot(game_ / "plain.png")), 20);
}

// An error that stops the story shows on one line at the top of the screen in author mode.
TEST_F(AuthorRun, AStoryStoppingErrorShowsOnTheScreen) {
  WriteBytes(game_ / "SCP/startup.scp", "@load missing\r\n");
  const std::string input = InputFile("2 tap X\n4 tap RETURN\n");
  auto yellow = [](const Shot& shot) {
    int n = 0;
    for (int y = 4; y < 28; ++y) {
      for (int x = 8; x < 400; ++x) n += shot.At(x, y).r > 200 && shot.At(x, y).g > 180 && shot.At(x, y).b < 120;
    }
    return n;
  };
  std::string out;
  ASSERT_EQ(Run("--author --frames 40 --log-file log.txt --input '" + input + "' --shot 39:error.png", &out), 0) << out;
  EXPECT_NE(ReadBytes(game_ / "log.txt").find("ERROR: Load fail [SCP\\missing.scp]"), std::string::npos);
  EXPECT_GT(yellow(Shot(game_ / "error.png")), 100);
  ASSERT_EQ(Run("--frames 40 --input '" + input + "' --shot 39:plain.png", &out), 0) << out;
  EXPECT_EQ(yellow(Shot(game_ / "plain.png")), 0);
}

}  // namespace
