// The capture game's phases on a fake device: the intro, the clear with its sweep and the hand-back
// to the stage's next script, the game over that waits for a button, the time up, and the bomb.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "capture/boss.h"
#include "capture/ccapture.h"
#include "capture/stars.h"
#include "fake_device.h"
#include "test_support.h"

using namespace testing_support;

namespace {

// Copies the string's characters byte for byte, so the stage text below, with its CRLF line ends,
// becomes package file contents.
std::vector<uint8_t> Text(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Holds three stage files. r1 has next and game-over scripts, BOSSHP RESET and one item of kind 9
// at 200,200. r3, which the tests treat as the last round, has BOSSHP CONTINUE. noboss has only
// ROUND and TIME 8.
class GamePackage : public SystemPackage {
 public:
  GamePackage()
      : SystemPackage({
            {"STAGEDATA\\r1.conf",
             Text("STAGE:\r\n1\r\nROUND:\r\n1\r\nBGSET:\r\ncover,reward\r\nNEXTSCP:\r\nnext.scp\r\n"
                  "GAMEOVERSCP:\r\nover.scp\r\nBOSSHP:\r\nRESET\r\nBOSSSET:\r\n0\r\n"
                  "ITEMSET:\r\n9,200,200\r\n:ENDDATA\r\n")},
            {"STAGEDATA\\r3.conf", Text("ROUND:\r\n3\r\nBGSET:\r\ncover,last\r\nNEXTSCP:\r\nend.scp\r\n"
                                        "BOSSHP:\r\nCONTINUE\r\nBOSSSET:\r\n0\r\n")},
            {"STAGEDATA\\noboss.conf", Text("ROUND:\r\n1\r\nTIME:\r\n8\r\n")},
        }) {
    // Checked here so that every test using the package reports it if it did not open.
    EXPECT_TRUE(Opened());
  }
};

// 4608 ms in all. The intro test expects play within 32 ms of this, which is two 16 ms frames.
constexpr int32_t kIntroMs = 1024 + 512 + 512 + 1024 + 512 + 1024;

class CaptureGameRun : public ::testing::Test {
 protected:
  void SetUp() override {
    capture->UseDevice(&device);
    capture->DeviceRestore();
  }
  // Frames of `frame` ms until `done` or `limitMs`; the milliseconds run.
  template <class Done>
  int32_t RunUntil(Done done, int32_t limitMs, CCAPTURE::Input in = {}, int32_t frame = 16) {
    // Checks `done` before each frame, so it returns 0 if done already holds. Time advances in
    // whole frames, so the limit rounds up: a 1000 ms limit at 16 ms runs 63 frames and returns
    // 1008.
    int32_t t = 0;
    while (!done() && t < limitMs) {
      capture->Step(frame, in);
      capture->Draw();
      t += frame;
    }
    return t;
  }
  int32_t Run(int32_t ms, CCAPTURE::Input in = {}) {
    // The predicate never holds, so this always runs the whole span rounded up to full frames.
    return RunUntil([] { return false; }, ms, in);
  }
  void StartAndPlay(const char* stage) {
    capture->StartStage(stage);
    // ASSERT_EQ stops the calling test if play was not reached within 10 s.
    RunUntil([this] { return capture->GamePhase() == CCAPTURE::kPlay; }, 10000);
    ASSERT_EQ(capture->GamePhase(), CCAPTURE::kPlay);
  }

  GamePackage package;
  FakeDevice device;
  std::unique_ptr<CCAPTURE> capture = std::make_unique<CCAPTURE>();
};

TEST_F(CaptureGameRun, TheIntroLastsItsTimeAndTheClockWaitsForIt) {
  capture->StartStage("r1");
  EXPECT_EQ(capture->GamePhase(), CCAPTURE::kIntro);
  EXPECT_EQ(capture->HudOffset(), -512) << "round 1: the display comes down from above";
  EXPECT_TRUE(capture->ThePlayer().enemiesFrozen);
  const int32_t t = RunUntil([this] { return capture->GamePhase() == CCAPTURE::kPlay; }, 10000);
  EXPECT_NEAR(t, kIntroMs, 32);
  // r1 names no TIME, so the round holds 180000 ms. The value is untouched by the intro.
  EXPECT_EQ(capture->World().timeLeftMs, 180000) << "time runs only in play";
  EXPECT_EQ(capture->HudOffset(), 0);
  EXPECT_FALSE(capture->ThePlayer().enemiesFrozen);
  Run(1000);
  // Run(1000) really runs 1008 ms, so 178992 is left, which is within the 16 ms tolerance.
  EXPECT_NEAR(capture->World().timeLeftMs, 179000, 16);
}

TEST_F(CaptureGameRun, ARoundWonHandsBackToTheNextScriptWithTheRewardPicture) {
  StartAndPlay("r1");
  Boss& boss = capture->TheBoss();
  ASSERT_TRUE(boss.Active());
  // Sets the HP straight to the first threshold, so a single step begins the defeat.
  boss.hp = static_cast<int32_t>(Boss::Threshold(1));
  capture->Step(16, CCAPTURE::Input{});
  EXPECT_TRUE(boss.Defeating());
  EXPECT_TRUE(capture->World().clearPending);
  // Less than one frame is left, yet the run below reaches `stopped` instead of a time up, because
  // the clear is already pending.
  capture->World().timeLeftMs = 5;  // running out now changes nothing
  RunUntil([this] { return capture->World().stopped; }, 5000);
  ASSERT_TRUE(capture->World().stopped) << "the defeat sequence ran to its end";
  // The phase is already the sweep in the frame where `stopped` first holds.
  EXPECT_EQ(capture->GamePhase(), CCAPTURE::kClearSweep) << "the clear began in the same frame";
  RunUntil([this] { return capture->HandBacks() > 0; }, 20000);
  ASSERT_EQ(capture->HandBacks(), 1);
  EXPECT_EQ(capture->HandBackScript(), "next.scp");
  EXPECT_EQ(capture->HandBackBackground(), "reward");
  EXPECT_EQ(capture->Stage().round, 1) << "the story shows the display between rounds";
  EXPECT_EQ(capture->HudOffset(), 0);
  EXPECT_EQ(capture->Field().At(200, 150), Playfield::kCaptured) << "the sweep took the whole field";
  // The sweep captured the item's cell, yet the item is gone with no effect. Lives stay at round
  // 1's six instead of seven.
  EXPECT_EQ(capture->Stage().items[0].present, 0);
  EXPECT_EQ(capture->ThePlayer().lives, 6) << "the extra life left on the field was not taken";
  EXPECT_FALSE(capture->Running());
}

TEST_F(CaptureGameRun, TheLastRoundSlidesTheDisplayAwayAndForgetsTheRound) {
  StartAndPlay("r1");
  capture->StartStage("r3");
  RunUntil([this] { return capture->GamePhase() == CCAPTURE::kPlay; }, 10000);
  // Zero HP, with no threshold set, is enough to start the defeat here.
  capture->TheBoss().hp = 0;
  int32_t lowest = 0;
  RunUntil(
      [this, &lowest] {
        // Sampled before the hand-back check, so the offset of every frame up to the hand-back
        // counts. The value starts at 0, so only a slide upward lowers it.
        lowest = std::min(lowest, capture->HudOffset());
        return capture->HandBacks() > 0;
      },
      30000);
  ASSERT_EQ(capture->HandBacks(), 1);
  // The display slid well above its resting offset of 0.
  EXPECT_LT(lowest, -128);
  EXPECT_EQ(capture->HandBackScript(), "end.scp");
  EXPECT_EQ(capture->Stage().round, 0);
}

TEST_F(CaptureGameRun, GameOverWaitsForAButton) {
  StartAndPlay("r1");
  // With no lives, one step moves the game to game over.
  capture->ThePlayer().lives = 0;
  capture->Step(16, CCAPTURE::Input{});
  EXPECT_EQ(capture->GamePhase(), CCAPTURE::kGameOver);
  // Ten seconds pass the letters into the waiting phase, but with no button they never hand back.
  Run(10000);
  EXPECT_EQ(capture->GamePhase(), CCAPTURE::kGameOverWait);
  EXPECT_EQ(capture->HandBacks(), 0) << "without input the letters stay";
  CCAPTURE::Input press;
  press.confirm = true;
  // One frame with confirm is enough for the hand-back.
  capture->Step(16, press);
  ASSERT_EQ(capture->HandBacks(), 1);
  EXPECT_EQ(capture->HandBackScript(), "over.scp");
  EXPECT_EQ(capture->HandBackBackground(), "");
  EXPECT_EQ(capture->Stage().round, 0);
}

TEST_F(CaptureGameRun, TheLastLifeAndTheLastSecondTogetherMeanTimeUp) {
  StartAndPlay("r1");
  capture->ThePlayer().lives = 0;
  // 10 ms is less than one 16 ms frame, so the time and the last life run out in the same step.
  // Time up takes precedence over game over.
  capture->World().timeLeftMs = 10;
  capture->Step(16, CCAPTURE::Input{});
  EXPECT_EQ(capture->GamePhase(), CCAPTURE::kTimeUp);
  const int32_t t = RunUntil([this] { return capture->GamePhase() == CCAPTURE::kGameOverWait; }, 20000);
  EXPECT_NEAR(t, 6000, 64) << "the time-up letters fall, then game over";
}

TEST_F(CaptureGameRun, AStageWithoutABossEndsOnlyByTime) {
  StartAndPlay("noboss");
  EXPECT_FALSE(capture->TheBoss().Active());
  // TIME 8 gives 8000 ms. After 7008 ms the round is still in play, and time up follows within the
  // next 2000 ms.
  Run(7000);
  EXPECT_EQ(capture->GamePhase(), CCAPTURE::kPlay);
  RunUntil([this] { return capture->GamePhase() != CCAPTURE::kPlay; }, 2000);
  EXPECT_EQ(capture->GamePhase(), CCAPTURE::kTimeUp);
}

TEST_F(CaptureGameRun, TheBombShowersTheBossWithStarsAndPlayGoesOn) {
  StartAndPlay("r1");
  // Set directly, as the letters would set it. The next step enters the bomb phase and freezes the
  // enemies.
  capture->World().bombRequested = true;
  capture->Step(16, CCAPTURE::Input{});
  EXPECT_EQ(capture->GamePhase(), CCAPTURE::kBomb);
  EXPECT_TRUE(capture->ThePlayer().enemiesFrozen);
  const int32_t t = RunUntil([this] { return capture->GamePhase() == CCAPTURE::kPlay; }, 10000);
  EXPECT_NEAR(t, 5000, 32);
  // Stars still fly after the bomb phase ends. Over the following 8 s they lower the boss's HP.
  EXPECT_GE(capture->TheStars().ActiveCount(), 600);
  const int32_t hp = capture->TheBoss().hp;
  Run(8000);
  EXPECT_LT(capture->TheBoss().hp, hp);
}

}  // namespace
