#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "fake_device.h"
#include "platform/clock.h"
#include "shell/capp.h"
#include "core/systemdata.h"
#include "test_support.h"

namespace {

class LosableDevice : public testing_support::FakeDevice {
 public:
  gfx::DeviceState state = gfx::DeviceState::kUsable;
  int resets = 0;
  gfx::DeviceState TestCooperativeLevel() override { return state; }
  gfx::Result Reset() override {
    ++resets;
    state = gfx::DeviceState::kUsable;
    return gfx::kOk;
  }
};

// Runs frames of the global application object on a fake device, with a virtual clock.
class AppFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    sys::UseVirtualClock();
    g_app.noSleep = true;
    ASSERT_TRUE(g_app.AttachDevice(&device_, true));
  }
  void TearDown() override {
    g_app.ReleaseDevice();
    g_app.engine = 0;
    g_app.quitRequest = 0;
    g_app.quitPosted = false;
  }
  int Frame(uint32_t ms = 16) {
    sys::AdvanceVirtualClock(ms);
    return g_app.Frame();
  }
  LosableDevice device_;
};

TEST_F(AppFrames, AnUnknownEngineShowsBlackFramesAndKeepsPresenting) {
  g_app.engine = 2;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Frame(), 0);
  EXPECT_EQ(device_.presents, 3);
  EXPECT_TRUE(device_.quads.empty());
  std::vector<uint32_t> pixels(800 * 600);
  ASSERT_TRUE(device_.ReadBackBuffer(pixels.data()));
  for (uint32_t p : pixels) ASSERT_EQ(p, 0xFF000000u);
}

TEST_F(AppFrames, ALostDeviceSkipsFramesAndTheTimeCatchesUpAfterwards) {
  g_app.engine = 2;
  Frame();
  device_.state = gfx::DeviceState::kLost;
  for (int i = 0; i < 5; ++i) Frame(20);
  EXPECT_EQ(device_.presents, 1);
  device_.state = gfx::DeviceState::kNeedsReset;
  Frame(20);  // resets and skips
  EXPECT_EQ(device_.resets, 1);
  EXPECT_EQ(device_.presents, 1);
  EXPECT_EQ(g_app.captureRebuild, 1);
  Frame(20);
  EXPECT_EQ(device_.presents, 2);
  EXPECT_EQ(g_app.elapsedMs, 20);
  EXPECT_EQ(g_app.captureRebuild, 0);
}

// On the real clock, frames are held to the limiter's rate; a run on a virtual clock is not
// held at all. Only bounds a busy machine cannot break are checked.
TEST_F(AppFrames, RealClockFramesAreHeldToTheRateAndVirtualOnesAreNot) {
  g_app.engine = 2;
  sys::FrameLimiter& limiter = sys::TheFrameLimiter();
  limiter.SetRate(60);
  g_app.noSleep = false;
  g_app.Frame();  // starts the limiter's count
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 10; ++i) g_app.Frame();
  auto spent = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_GE(spent.count(), 9 * limiter.PeriodMicros());

  g_app.noSleep = true;
  start = std::chrono::steady_clock::now();
  for (int i = 0; i < 60; ++i) Frame();
  spent = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_LT(spent.count(), 60 * limiter.PeriodMicros());
  EXPECT_EQ(device_.presents, 71);
}

TEST_F(AppFrames, NoFramesRunWithoutADevice) {
  g_app.ReleaseDevice();
  EXPECT_EQ(Frame(), -1);
  EXPECT_EQ(device_.presents, 0);
}

TEST(SystemData, ResetWritesTheDefaultsAndKeepsTheRest) {
  SYSTEMDATA& d = g_systemData;
  std::memset(&d, 0xAB, sizeof d);
  ResetSystemData();
  EXPECT_EQ(d.windowed, 1);
  EXPECT_EQ(d.textSpeed, 5);
  EXPECT_EQ(d.autoSpeed, 3);
  EXPECT_EQ(d.textStyle, 1);
  EXPECT_EQ(d.effectSpeed, 0);
  EXPECT_EQ(d.bgmOn, 1);
  EXPECT_EQ(d.voiceVolume, 8);
  EXPECT_EQ(d.charVoiceOn[8], 1);
  EXPECT_EQ(d.charVoiceVolume[8], 8);
  EXPECT_EQ(d.movieVolume, 8);
  EXPECT_EQ(d.confirmOverwrite, 1);
  EXPECT_EQ(d.configFlag, 1);
  EXPECT_EQ(d.configValue, 0);
  EXPECT_EQ(d.padType, 0);
  EXPECT_EQ(d.sys[7], 0);
  // Not touched by a reset: skip at choice, $SYS[8] on, and the offsets without a meaning here.
  EXPECT_EQ(d.skipAtChoice, 0xAB);
  EXPECT_EQ(static_cast<uint32_t>(d.sys[8]), 0xABABABABu);
  EXPECT_EQ(d.reserved260[0], 0xAB);
  EXPECT_EQ(g_app.windowed, 1);
}

}  // namespace
