// The capture game in the real program: a script starts the demo's first round, the intro runs, the player walks
// the border, cuts down to the far side, and the enclosed side turns from the cover picture to
// the reward picture after the comet has run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "headless_fixture.h"

namespace {

using testing_support::Headless;
using testing_support::NearRgb;
using testing_support::Rgb;
using testing_support::Shot;

constexpr Rgb kCut{204, 204, 85}, kBorder{204, 51, 0};

int Distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// The first column of row `y` whose colour is near `want` inside the play area, or -1.
int FindColumn(const Shot& shot, int y, Rgb want) {
  for (int x = 40; x < 760; ++x) {
    if (NearRgb(shot.At(x, y), want, 8)) return x;
  }
  return -1;
}

class CaptureRun : public Headless {};

TEST_F(CaptureRun, ACutFromTheTopToTheBottomUncoversTheRewardOnItsShorterSide) {
  UseScripts({{"startup.scp", "@CALL_VELKOR stage1_1\n"}});
  // Skip the opening, start the story (the script switches to the stage at once), wait out the
  // stage's intro (4.6 s), walk right along the top border, then cut straight down holding Z.
  const std::string input =
      "2 tap X\n4 tap RETURN\n"
      "330 key RIGHT down\n355 key RIGHT up\n"
      "357 key Z down\n357 key DOWN down\n";
  std::string out;
  ASSERT_EQ(Run("--frames 600 --log-file log.txt --input '" + InputFile(input) + "' --shot 120:intro.png --shot 329:before.png --shot 435:cutting.png --shot 599:after.png", &out), 0)
      << out;
  const Shot before(game_ / "before.png"), cutting(game_ / "cutting.png"), after(game_ / "after.png");

  // The border frames the play area from the first frame of the stage.
  EXPECT_TRUE(NearRgb(before.At(33, 300), kBorder, 8)) << "left border at cell 17";
  EXPECT_TRUE(NearRgb(before.At(400, 65), kBorder, 8)) << "top border at cell 33";

  // Half way down the cut shows at once, over the picture.
  const int cutX = FindColumn(cutting, 200, kCut);
  ASSERT_GT(cutX, 60) << "no cut line in row 200";
  ASSERT_LT(cutX, 400);
  EXPECT_TRUE(NearRgb(cutting.At(cutX, 560), before.At(cutX, 560), 0)) << "the cut has not reached row 280 yet";

  // After the capture the cut is border, the left side shows the reward and the right side
  // still the cover.
  EXPECT_TRUE(NearRgb(after.At(cutX, 300), kBorder, 8));
  const int leftX = cutX / 2, rightX = (cutX + 760) / 2;
  int changedLeft = 0, changedRight = 0;
  for (int y = 80; y < 580; y += 20) {
    changedLeft += Distance(before.At(leftX, y), after.At(leftX, y)) > 30;
    changedRight += Distance(before.At(rightX, y), after.At(rightX, y)) > 0;
  }
  EXPECT_GE(changedLeft, 20) << "the captured side shows the reward picture";
  EXPECT_LE(changedRight, 5) << "the other side keeps the cover (enemies and the boss move over it)";
  const std::string log = testing_support::ReadBytes(game_ / "log.txt");
  EXPECT_EQ(log.find("cannot be read"), std::string::npos) << log;
}

// A stage file without a round number leaves the round at 0, whose share is the boss's whole HP:
// the boss placed with full HP is beaten at once, the round is cleared and the story goes on with
// the stage's next script over the reward picture.
TEST_F(CaptureRun, AClearedRoundHandsBackToTheNextScriptOverTheRewardPicture) {
  UseTexts("STAGEDATA", {{"quick.conf", "BGSET:\ncover01,reward01\nNEXTSCP:\nafter.scp\nBOSSHP:\nRESET\nBOSSSET:\n0\n"}});
  UseScripts({{"startup.scp", "@CALL_VELKOR quick\n"}, {"after.scp", "@keywait\n"}});
  std::string out;
  ASSERT_EQ(Run("--frames 900 --log-file log.txt --input '" + InputFile("2 tap X\n4 tap RETURN\n") + "' --shot 899:after.png", &out), 0)
      << out;
  const std::string log = testing_support::ReadBytes(game_ / "log.txt");
  const std::size_t back = log.find("capture: back to the story with SCP\\after.scp");
  ASSERT_NE(back, std::string::npos) << log;
  EXPECT_NE(log.find("Load Script [SCP\\after.scp]", back), std::string::npos) << log;
  // The reward picture is the story's background now: the same picture the stage uncovered.
  const Shot after(game_ / "after.png");
  int dark = 0;
  for (int y = 100; y < 500; y += 50) dark += after.At(400, y).r + after.At(400, y).g + after.At(400, y).b < 30;
  EXPECT_LT(dark, 3) << "a picture, not the blank background";
}

}  // namespace
