// The adventure object's mode machinery on a fake device, with the application object's mouse
// state set by hand and keys fed through an input backend.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "adv/cadv.h"
#include "core/paths.h"
#include "core/systemdata.h"
#include "fake_device.h"
#include "media/cinput.h"
#include "platform/clock.h"
#include "platform/encoding.h"
#include "platform/input.h"
#include "shell/capp.h"
#include "test_support.h"

namespace {

// Unlike a full frame loop, SetUp runs no frame, so each test starts in the opening mode; g_app,
// g_input and the user folder are globals shared with the code under test, which is why TearDown
// puts them back.
class Adv : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUserDir(userDir_.path() + "/");  // the progress and flag files go there
    sys::UseVirtualClock();
    // Frames do not wait on real time; with the virtual clock the tests run at full speed.
    g_app.noSleep = true;
    ASSERT_TRUE(g_app.AttachDevice(&device_, true));
    ASSERT_TRUE(g_input.Create(&events_));
    g_app.windowActive = 1;
    g_app.cursorInside = 1;
    g_app.cursor = {400, 300};
    adv_.DeviceRestore();
    adv_.Init();  // no opening movie here: the title comes at once
  }
  void TearDown() override {
    // Restored first so a later test or fixture cannot write into this test's scratch folder.
    SetUserDir("");
    adv_.DeviceLost();
    // The global input keeps pointing at its backend after the fixture is gone.
    static in::EventInput idle;
    // `events_` dies with the fixture, so the global input is moved to a backend that outlives
    // every test.
    g_input.Create(&idle);
    g_app.ReleaseDevice();
    g_app.quitRequest = 0;
    g_app.leftClick = g_app.rightClick = 0;
  }
  // Key state as the frame loop polls it.
  void Key(int code, bool down) {
    events_.SetKey(code, down);
    g_input.PollKeyboard();
  }
  // The clock advances by the same 16 ms the frame is told about, keeping timed states in step;
  // clicks set on g_app are not cleared here and stay set into the next frame.
  int Frame() {
    sys::AdvanceVirtualClock(16);
    g_input.PollKeyboard();
    return adv_.Frame(16);
  }

  testing_support::TempDir userDir_;
  testing_support::FakeDevice device_;
  in::EventInput events_;
  CADV adv_;
};

// Init leaves the mode at the opening with the movie already marked ended, and the first frame
// moves straight to the title at state 21.
TEST_F(Adv, WithoutTheOpeningMovieTheTitleComesInTheFirstFrame) {
  EXPECT_EQ(adv_.mode, CADV::MODE_OPENING);
  EXPECT_TRUE(adv_.movieEnded);
  EXPECT_EQ(Frame(), 0);
  EXPECT_EQ(adv_.mode, CADV::MODE_TITLE);
  EXPECT_EQ(adv_.titleState, 21);
}

// For modes 7 and 10, three frames each return 0, the mode is unchanged and no quad is drawn.
TEST_F(Adv, ModesWithoutAScreenDrawNothingAndStay) {
  for (int32_t mode : {7, 10}) {
    adv_.mode = mode;
    device_.quads.clear();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(adv_.mode, mode);
    EXPECT_TRUE(device_.quads.empty());
  }
}

// `which` 0 asks for decide and 1 for cancel; with `useRect` false, CheckClick gets a null
// rectangle.
struct ClickCase {
  const char* what;
  int which;
  ScreenRect rect;
  bool useRect;
  Point cursor;
  bool inside, left, right, decideKey, cancelKey;
  bool expected;
};

// A button counts a click only strictly inside, so x 100 on its left edge fails; {0, 0, -1, -1}
// takes the mouse anywhere but no key; {-1, -1, 0, 0} takes keys only; a null rectangle takes a
// click anywhere while the cursor is in the window, and keys when it is not.
TEST_F(Adv, CheckClickFollowsItsThreeRectangleConventions) {
  const ScreenRect button{100, 100, 200, 140};
  const ScreenRect anywhere{0, 0, -1, -1};
  const ScreenRect keysOnly{-1, -1, 0, 0};
  const ClickCase cases[] = {
      {"click strictly inside the button", 0, button, true, {150, 120}, true, true, false, false, false, true},
      {"click on the button's edge", 0, button, true, {100, 120}, true, true, false, false, false, false},
      {"click outside the button", 0, button, true, {300, 120}, true, true, false, false, false, false},
      {"decide key outside the button", 0, button, true, {300, 120}, true, false, false, true, false, true},
      {"right click for cancel", 1, button, true, {150, 120}, true, false, true, false, false, true},
      {"left click is no cancel", 1, button, true, {150, 120}, true, true, false, false, false, false},
      {"anywhere: the click counts", 0, anywhere, true, {700, 500}, true, true, false, false, false, true},
      {"anywhere: the mouse only", 0, anywhere, true, {700, 500}, true, false, false, true, false, false},
      {"keys only: a click does not count", 0, keysOnly, true, {150, 120}, true, true, false, false, false, false},
      {"keys only: the decide key", 0, keysOnly, true, {150, 120}, true, false, false, true, false, true},
      {"no rectangle: a click anywhere", 0, {}, false, {5, 5}, true, true, false, false, false, true},
      {"cursor outside the window: keys only", 0, {}, false, {5, 5}, false, true, false, false, false, false},
      {"cursor outside the window: cancel key", 1, {}, false, {5, 5}, false, false, false, false, true, true},
  };
  for (const auto& c : cases) {
    adv_.cursor = c.cursor;
    adv_.cursorInside = c.inside;
    adv_.leftClick = c.left;
    adv_.rightClick = c.right;
    // Keys 0x1C and 0x2D are the decide and cancel keys in these cases; after the check both are
    // released and polled again, so the next case starts with no key held or newly pressed.
    Key(0x1C, c.decideKey);
    Key(0x2D, c.cancelKey);
    EXPECT_EQ(adv_.CheckClick(c.which, c.useRect ? &c.rect : nullptr), c.expected) << c.what;
    Key(0x1C, false);
    Key(0x2D, false);
    g_input.PollKeyboard();
  }
}

// The first check uses up the press: the second returns false although the key is still held.
TEST_F(Adv, ADecidePressIsTakenOnce) {
  adv_.cursorInside = false;
  Key(0x1C, true);
  EXPECT_TRUE(adv_.CheckClick(0, nullptr));
  EXPECT_FALSE(adv_.CheckClick(0, nullptr));
}

// An open dialog refuses callers with `which` ≥ 0 but lets its own test at -1 through; an inactive
// window and a held Alt+Return refuse even that one.
TEST_F(Adv, DialogsInactiveWindowsAndAltReturnHoldClicksBack) {
  adv_.cursorInside = true;
  adv_.leftClick = true;
  adv_.confirmOpen = true;
  EXPECT_FALSE(adv_.CheckClick(0, nullptr));
  EXPECT_TRUE(adv_.CheckClick(-1, nullptr)) << "the dialog's own test";
  adv_.confirmOpen = false;
  g_app.windowActive = 0;
  EXPECT_FALSE(adv_.CheckClick(0, nullptr));
  g_app.windowActive = 1;
  adv_.altEnterHeld = true;
  EXPECT_FALSE(adv_.CheckClick(-1, nullptr));
}

// Alt (0x38) with Return (0x1C) makes the frame return 1 and flips the windowed setting once; the
// click and Return given with the chord choose nothing, holding it does not repeat, and releasing
// clears `altEnterHeld`. The setting is put back because g_systemData outlives the test.
TEST_F(Adv, AltReturnAsksForTheSwitchOnceAndBlocksClicksWhileHeld) {
  Frame();
  const uint8_t windowed = g_systemData.windowed;
  events_.SetKey(0x38, true);
  events_.SetKey(0x1C, true);
  g_app.leftClick = 1;
  g_app.cursor = {60, 240};  // over the title's first row
  EXPECT_EQ(Frame(), 1);
  EXPECT_TRUE(adv_.altEnterHeld);
  EXPECT_NE(g_systemData.windowed, windowed);
  EXPECT_EQ(adv_.titleState, 21) << "the click and the held Return chose nothing";
  EXPECT_EQ(Frame(), 0) << "once per press of the chord";
  EXPECT_EQ(adv_.titleState, 21);
  events_.SetKey(0x38, false);
  events_.SetKey(0x1C, false);
  g_app.leftClick = 0;
  Frame();
  EXPECT_FALSE(adv_.altEnterHeld);
  g_systemData.windowed = windowed;
}

// Shared area is needed: rectangles that only meet along the line x 20 or y 20 do not overlap,
// while {19, 19, 30, 30} shares a 1 × 1 area with `a`.
TEST_F(Adv, RectsOverlapOnlyWhenTheyShareArea) {
  const ScreenRect a{10, 10, 20, 20};
  EXPECT_TRUE(CADV::RectsOverlap(a, {19, 19, 30, 30}));
  EXPECT_FALSE(CADV::RectsOverlap(a, {20, 10, 30, 20}));
  EXPECT_FALSE(CADV::RectsOverlap(a, {10, 20, 20, 30}));
  EXPECT_TRUE(CADV::RectsOverlap(a, {0, 0, 100, 100}));
}

// The dialog opens with "no" lit, so decide closes it without quitting and stays on the title; the
// second time a left click at (300, 348) on "yes" sets the quit request.
TEST_F(Adv, TheQuitQuestionSetsTheQuitRequestOnYesOnly) {
  Frame();
  adv_.OpenQuitConfirm();
  EXPECT_TRUE(adv_.confirmOpen);
  EXPECT_EQ(adv_.confirmChoice, 1) << "no is lit first";
  Key(0x1C, true);  // decide on "no"
  Frame();
  Key(0x1C, false);
  EXPECT_FALSE(adv_.confirmOpen);
  EXPECT_EQ(g_app.quitRequest, 0);
  EXPECT_EQ(adv_.mode, CADV::MODE_TITLE);

  adv_.OpenQuitConfirm();
  Frame();
  g_app.cursor = {300, 348};  // over "yes"
  g_app.leftClick = 1;
  Frame();
  EXPECT_EQ(g_app.quitRequest, 1);
}

// Cancel closes the question and the story keeps going; left (0xCB) lights "yes" and Return then
// goes to the title at state 20, not the 21 of the first title frame.
TEST_F(Adv, TheReturnToTitleQuestionFromTheStory) {
  adv_.mode = CADV::MODE_SCRIPT;
  adv_.confirmOpen = true;
  adv_.confirmToTitle = true;
  adv_.confirmChoice = 1;
  Key(0x2D, true);  // cancel: nothing changes
  Frame();
  Key(0x2D, false);
  EXPECT_FALSE(adv_.confirmOpen);
  EXPECT_EQ(adv_.mode, CADV::MODE_SCRIPT);
  adv_.confirmOpen = adv_.confirmToTitle = true;
  Key(0xCB, true);  // left: yes
  Key(0x1C, true);
  Frame();
  EXPECT_EQ(adv_.mode, CADV::MODE_TITLE);
  EXPECT_EQ(adv_.titleState, 20);
  EXPECT_FALSE(adv_.confirmOpen);
}

// A story waiting for a click stands still until the click mark's next frame, so the loop may
// sleep that long; whatever else may move makes it say nothing.
TEST_F(Adv, AStoryWaitingForAClickSaysHowLongItsScreenStandsStill) {
  // Built as the engine reads it, CP932 with CR LF, and loaded from memory without going through a
  // pack.
  const std::string text = "@textwindow_fast show\r\n@text,0\r\n{\r\n" + enc::Utf8ToCp932("こんにちは。").value_or("") +
                           "\r\n}\r\n@QUIT_TO_OP\r\n";
  adv_.mode = CADV::MODE_SCRIPT;
  adv_.script.LoadFromMemory("SCP\\still.scp", reinterpret_cast<const uint8_t*>(text.data()), text.size());
  adv_.waitState = CINTERPRETER::kRun;
  // Typing may last up to 200 frames; while it runs, something moves every frame, so the still
  // time must stay 0.
  for (int i = 0; i < 200 && adv_.waitState != CINTERPRETER::kMessageShown; ++i) {
    EXPECT_EQ(adv_.StillForMs(), 0) << "typing";
    Frame();
  }
  ASSERT_EQ(adv_.waitState, CINTERPRETER::kMessageShown);
  ASSERT_TRUE(adv_.textBox.IconTable().Valid());
  // The mark turns every 33 ms: nothing changes before the time said, the mark at it.
  for (int round = 0; round < 20; ++round) {
    const int32_t still = adv_.StillForMs();
    ASSERT_GT(still, 0);
    ASSERT_LE(still, CTEXTBOX::kClickFrameMs);
    const int32_t frame = adv_.textBox.clickFrame;
    // Example: still 20 and early 1 step 18 ms with the mark unchanged, then 2 ms that turn it; if
    // still is no more than early, the whole wait is stepped at once.
    const int32_t early = round % 3;  // a frame or two woken early by input changes nothing
    if (still > early) {
      sys::AdvanceVirtualClock(static_cast<uint32_t>(still - early - 1));
      adv_.Frame(still - early - 1);
      ASSERT_EQ(adv_.textBox.clickFrame, frame);
      sys::AdvanceVirtualClock(static_cast<uint32_t>(early + 1));
      adv_.Frame(early + 1);
    } else {
      sys::AdvanceVirtualClock(static_cast<uint32_t>(still));
      adv_.Frame(still);
    }
    ASSERT_NE(adv_.textBox.clickFrame, frame);
  }
  // Each case makes something move, so the still time must be 0 while it holds and above 0 again
  // after its undo, which also proves the undo restores the waiting state.
  struct Case {
    const char* what;
    std::function<void()> set, undo;
  } cases[] = {
      {"auto mode", [&] { adv_.autoMode = 1; }, [&] { adv_.autoMode = 0; }},
      {"skip mode", [&] { adv_.skipMode = 1; }, [&] { adv_.skipMode = 0; }},
      {"the system menu", [&] { adv_.menuState = 1; }, [&] { adv_.menuState = 0; }},
      {"a dialog", [&] { adv_.confirmOpen = true; }, [&] { adv_.confirmOpen = false; }},
      {"the pointer on the turning menu icon", [&] { adv_.cursor = {760, 420}; }, [&] { adv_.cursor = {400, 300}; }},
      {"a quake", [&] { adv_.stage.effects.StartQuake(8, 500); }, [&] { adv_.stage.StopAnimations(); }},
      {"another screen", [&] { adv_.mode = CADV::MODE_TITLE; }, [&] { adv_.mode = CADV::MODE_SCRIPT; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set();
    EXPECT_EQ(adv_.StillForMs(), 0);
    c.undo();
    EXPECT_GT(adv_.StillForMs(), 0);
  }
  // Without the mark (the player hid the window) nothing moves: the longest wait.
  adv_.textBox.ShowClickMark(false);
  EXPECT_EQ(adv_.StillForMs(), CADV::kLongestStillMs);
}

}  // namespace
