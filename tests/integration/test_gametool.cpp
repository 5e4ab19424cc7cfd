// gametool as a new author uses it: a new game's sources, built into a game folder, played
// headless from the title through the story's choice into the capture game and back.
#include <gtest/gtest.h>

#include <string>

#include "../unit/test_support.h"
#include "headless_fixture.h"
#include "media/cpack.h"

using namespace testing_support;

namespace {

const std::string kGametool = std::string(VELKOR_BIN_DIR) + "/gametool";

// Near-white pixels in a rectangle of a screenshot: the glyphs of a message.
int WhitePixels(const Shot& shot, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const Rgb p = shot.At(x, y);
      n += p.r > 220 && p.g > 220 && p.b > 220;
    }
  }
  return n;
}

TEST(Gametool, ANewGameBuildsAndPlaysThroughItsChoiceAndStage) {
  TempDir dir;
  const std::string src = dir / "src", game = dir / "game";
  std::string out;
  ASSERT_EQ(RunCommand("'" + kGametool + "' new '" + src + "' 2>&1", &out), 0) << out;
  // A second new into the same folder would overwrite the author's work.
  EXPECT_EQ(RunCommand("'" + kGametool + "' new '" + src + "' 2>&1", &out), 1);
  EXPECT_NE(out.find("already exists and is not an empty folder"), std::string::npos) << out;

  // The stage's time limit cut to one second, so that the round is lost soon.
  const std::string stagePath = src + "/packages/system/STAGEDATA/stage1.conf";
  std::string stage = ReadBytes(stagePath);
  const std::size_t at = stage.find("TIME:\n120\n");
  ASSERT_NE(at, std::string::npos) << stage;
  stage.replace(at, 10, "TIME:\n1\n");
  WriteBytes(stagePath, stage);

  ASSERT_EQ(RunCommand("'" + kGametool + "' build '" + src + "' '" + game + "' 2>&1", &out), 0) << out;
  EXPECT_EQ(out, "0 errors, 0 warnings in 3 scripts\n");

  // Title, new game; the first message; the second; the choice's first row; the stage; once the
  // time is up, the decide button leaves the game-over screen.
  std::string input = "2 tap X\n4 tap RETURN\n200 tap RETURN\n260 tap RETURN\n320 tap RETURN\n";
  for (int frame = 1050; frame <= 1250; frame += 25) input += std::to_string(frame) + " tap RETURN\n";
  WriteBytes(game + "/input.txt", input);
  ASSERT_EQ(RunCommand("cd '" + game + "' && '" + kVelkor +
                           "' --headless --fixed-step 16 --frames 1350 --log-file log.txt --input input.txt "
                           "--shot 199:first.png 2>&1",
                       &out),
            0)
      << out;
  const std::string log = ReadBytes(game + "/log.txt");
  const char* steps[] = {"Load Script [SCP\\startup.scp]", "JUMP : ラベル *go", "capture: stage stage1 starts (stage 1, round 1, 1 s)",
                         "capture: back to the story with SCP\\gameover.scp", "Load Script [SCP\\gameover.scp]"};
  std::size_t from = 0;
  for (const char* step : steps) {
    from = log.find(step, from);
    ASSERT_NE(from, std::string::npos) << step << "\n" << log;
  }
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;

  // The first message's glyphs at the start of the text window's first line, nothing further right.
  const Shot first(game + "/first.png");
  EXPECT_GT(WhitePixels(first, 28, 455, 240, 482), 150);
  EXPECT_LT(WhitePixels(first, 300, 455, 600, 482), 10);
}

// Text files become CP932 with CR LF, in the packages and beside them; other files stay as
// they are. A character the code page cannot hold stops the build with file, line and character.
TEST(Gametool, BuildConvertsTextAndNamesWhatCannotBeConverted) {
  TempDir dir;
  const std::string src = dir / "src", game = dir / "game";
  const std::string script = src + "/packages/system/SCP/startup.scp";
  WriteBytes(script, "\xEF\xBB\xBF@text,0,\n{\n「あ」\r\n}");
  WriteBytes(src + "/padsetting.txt", "①\n");
  WriteBytes(src + "/SOUND/SE/a.wav", std::string("\n\x80\r", 3));
  std::string out;
  ASSERT_EQ(RunCommand("'" + kGametool + "' build --no-lint '" + src + "' '" + game + "' 2>&1", &out), 0) << out;
  CPACK system;
  ASSERT_TRUE(system.OpenFile(game + "/system.pkd"));
  auto member = system.ReadAll("SCP\\startup.scp");
  ASSERT_TRUE(member);
  member->pop_back();
  EXPECT_EQ(std::string(member->begin(), member->end()), Sjis("@text,0,\r\n{\r\n「あ」\r\n}\r\n"));
  EXPECT_EQ(ReadBytes(game + "/padsetting.txt"), "\x87\x40\r\n");
  EXPECT_EQ(ReadBytes(game + "/SOUND/SE/a.wav"), std::string("\n\x80\r", 3));

  const struct {
    std::string text;
    std::string message;  // after the file's path
  } cases[] = {
      {"@keywait\n@text,0,\n{\n「😀」\n}\n", ":4: the character '😀' (U+1F600) has no Shift-JIS (CP932) form"},
      {"@keywait\n\xC3\x28\n", ":2: byte 0xC3 is not UTF-8 (source text files are UTF-8)"},
  };
  for (const auto& c : cases) {
    WriteBytes(script, c.text);
    EXPECT_EQ(RunCommand("'" + kGametool + "' build '" + src + "' '" + game + "' 2>&1", &out), 1);
    EXPECT_EQ(out, "gametool: " + script + c.message + "\n");
  }
}

}  // namespace
