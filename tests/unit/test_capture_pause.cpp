// The capture game's pause through its frame entry: the window losing the focus stops the round's
// time, the boss and the phase clock until a click after the focus is back; the player's setting
// turns the automatic part off.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "capture/boss.h"
#include "capture/ccapture.h"
#include "core/apphost.h"
#include "core/paths.h"
#include "core/playersettings.h"
#include "fake_device.h"
#include "test_support.h"

using namespace testing_support;

namespace {

std::vector<uint8_t> Text(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

class CapturePause : public ::testing::Test {
 protected:
  CapturePause()
      : package({{"STAGEDATA\\p1.conf", Text("STAGE:\r\n1\r\nROUND:\r\n1\r\nTIME:\r\n60\r\nBOSSHP:\r\nRESET\r\n"
                                             "BOSSSET:\r\n0\r\n:ENDDATA\r\n")}}) {}
  void SetUp() override {
    SetUserDir(dir_.path() + "/");
    capture->UseDevice(&device);
    capture->DeviceRestore();
    capture->StartStage("p1");
    capture->SkipIntro();
    Host().windowActive = 1;
    Host().leftClick = 0;
  }
  void TearDown() override {
    Host().windowActive = 0;
    Host().leftClick = 0;
    // The defaults again for the tests after this one (written here, not in the working folder).
    std::filesystem::remove(dir_ / "velkor.ini");
    player_settings::Load();
    SetUserDir("");
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) capture->Frame(16);
  }
  int32_t TimeLeft() { return capture->World().timeLeftMs; }

  TempDir dir_;
  SystemPackage package;
  FakeDevice device;
  std::unique_ptr<CCAPTURE> capture = std::make_unique<CCAPTURE>();
};

TEST_F(CapturePause, ARoundThatLosesTheFocusKeepsItsTimeUntilAClickAfterItComesBack) {
  player_settings::Load();  // the defaults: pause on focus loss
  Frames(30);
  ASSERT_FALSE(capture->Paused());
  ASSERT_EQ(capture->GamePhase(), CCAPTURE::kPlay);
  ASSERT_EQ(TimeLeft(), 60000 - 30 * 16) << "the round runs";

  const int32_t before = TimeLeft();
  const float bossX = capture->TheBoss().X(), bossY = capture->TheBoss().Y();
  Host().windowActive = 0;
  Frames(200);  // over three seconds away
  EXPECT_TRUE(capture->Paused());
  EXPECT_EQ(TimeLeft(), before);
  EXPECT_EQ(capture->TheBoss().X(), bossX);
  EXPECT_EQ(capture->TheBoss().Y(), bossY);

  Host().windowActive = 1;
  Frames(20);
  EXPECT_TRUE(capture->Paused()) << "the focus alone does not go on";
  EXPECT_EQ(TimeLeft(), before);

  Host().leftClick = 1;
  Frames(1);
  Host().leftClick = 0;
  EXPECT_FALSE(capture->Paused());
  Frames(9);
  EXPECT_EQ(TimeLeft(), before - 10 * 16) << "the time runs on from where it stood";
}

TEST_F(CapturePause, TheSettingTurnsOffOnlyThePauseOnFocusLoss) {
  WriteBytes(dir_ / "velkor.ini", "pause_on_focus_loss = off\n");
  player_settings::Load();
  Frames(10);
  const int32_t before = TimeLeft();
  Host().windowActive = 0;
  Frames(10);
  EXPECT_FALSE(capture->Paused());
  EXPECT_EQ(TimeLeft(), before - 10 * 16);

  capture->Pause();  // Escape or Start
  Frames(10);
  EXPECT_TRUE(capture->Paused());
  EXPECT_EQ(TimeLeft(), before - 10 * 16);
}

}  // namespace
