// An adventure object on the fake device at its title, with the input, the virtual clock and a
// scratch user folder, for the tests of its screens; the clicks of a frame are used up by it.
#pragma once

#include <gtest/gtest.h>

#include "adv/cadv.h"
#include "core/paths.h"
#include "core/systemdata.h"
#include "fake_device.h"
#include "media/cinput.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "shell/capp.h"
#include "test_support.h"

namespace testing_support {

class AdvScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUserDir(userDir_.path() + "/");
    sys::UseVirtualClock();
    g_app.noSleep = true;
    ASSERT_TRUE(g_app.AttachDevice(&device_, true));
    ASSERT_TRUE(g_input.Create(&events_));
    g_app.windowActive = 1;
    g_app.cursorInside = 1;
    g_app.cursor = {400, 300};
    ResetSystemData();
    BeforeInit();
    adv_.DeviceRestore();
    adv_.Init();
    Frame();  // the title (there is no opening movie here)
  }
  // What a test needs set before the adventure object starts.
  virtual void BeforeInit() {}
  void TearDown() override {
    SetUserDir("");
    adv_.DeviceLost();
    // The global input keeps pointing at its backend after the fixture is gone.
    static in::EventInput idle;
    g_input.Create(&idle);
    g_app.ReleaseDevice();
    g_app.windowed = 1;
    g_app.quitRequest = 0;
    g_app.leftClick = g_app.rightClick = 0;
    ResetSystemData();
  }

 public:
  int Frame() {
    sys::AdvanceVirtualClock(16);
    g_input.PollKeyboard();
    const int result = adv_.Frame(16);
    g_app.leftClick = g_app.rightClick = 0;
    return result;
  }
  // Points at (x, y) for a frame, then clicks there; the result of the clicking frame.
  int Click(int x, int y, bool right = false) {
    g_app.cursor = {x, y};
    Frame();
    (right ? g_app.rightClick : g_app.leftClick) = 1;
    return Frame();
  }
  void Tap(int code) {
    events_.SetKey(code, true);
    Frame();
    events_.SetKey(code, false);
    Frame();
  }

 protected:
  TempDir userDir_;
  FakeDevice device_;
  in::EventInput events_;
  CADV adv_;
};

}  // namespace testing_support
