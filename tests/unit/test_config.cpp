// The configuration screen on a fake device: clicks on its options, its exits and the reset
// question, with the application object's mouse state set by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "adv/cadv.h"
#include "core/paths.h"
#include "core/systemdata.h"
#include "fake_device.h"
#include "media/cinput.h"
#include "media/soundplayers.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "shell/capp.h"
#include "adv_screen_fixture.h"
#include "test_support.h"

namespace {

// The configuration screen opened from the title, with the user directory from AdvScreen holding
// system.dat.
class Config : public testing_support::AdvScreen {
 protected:
  // All three volumes start at table entry 8 before the application initialises, so a later level
  // change is visible.
  void BeforeInit() override {
    SetMusicVolume(kMusicVolumeTable[8]);
    SetEffectVolume(kEffectVolumeTable[8]);
    SetVoiceVolume(kEffectVolumeTable[8]);
  }
  // A return mode must be set before MODE_CONFIG is entered, and one frame lets the screen take
  // over.
  void SetUp() override {
    AdvScreen::SetUp();
    adv_.configReturnMode = CADV::MODE_TITLE;
    adv_.mode = CADV::MODE_CONFIG;
    Frame();
  }

 public:
  // The right button held down over a frame.
  void HoldRight() {
    // Button 1 is pressed for one frame and released for the next. Each change must be polled
    // before the frame sees it.
    events_.SetMouseButton(1, true);
    g_input.PollMouse();
    Frame();
    events_.SetMouseButton(1, false);
    g_input.PollMouse();
    Frame();
  }

 protected:
  std::filesystem::path SystemDat() const { return std::filesystem::path(userDir_.path()) / "system.dat"; }
};

// The middle of choice j of row r: the rows lie 64 pixels apart from y 64.
struct Box {
  // x is the first choice's left edge, step is the spacing between choices, and width is one
  // choice's width.
  int x, step, width;
};
constexpr Box kPage0Box[8] = {{376, 160, 128}, {56, 80, 48},   {216, 160, 128}, {56, 80, 48},
                              {376, 160, 128}, {376, 160, 128}, {376, 160, 128}, {216, 160, 128}};
constexpr Box kPage1Box[4] = {{56, 71, 40}, {56, 71, 40}, {56, 71, 40}, {216, 160, 128}};
// Example: page 0, row 1, choice 2 gives x = 56 + 2 × 80 + 48 / 2 = 240 and y = 64 × 2 + 6 = 134.
Point ChoiceCentre(int page, int row, int j) {
  const Box& b = page == 0 ? kPage0Box[row] : kPage1Box[row];
  return {b.x + j * b.step + b.width / 2, 64 * (row + 1) + 6};
}

struct ChoiceCase {
  int page, row, choice;
  const char* what;
  std::function<bool(const CADV&)> applied;
};

TEST_F(Config, EveryChoiceTakesEffectAtOnceAndTheFileOnlyOnLeaving) {
  // Screen order and stored value can differ. The effects choices 0, 1 and 2 store 2, 0 and 1.
  // Music level 3 sets the players to 43, voice level 5 to 71, and effects level 0 to 1.
  const ChoiceCase cases[] = {
      {0, 1, 2, "text speed", [](const CADV&) { return g_systemData.textSpeed == 2; }},
      {0, 2, 2, "outlined text, handed to the text window",
       [](const CADV& a) { return g_systemData.textStyle == 2 && a.textBox.style == 2; }},
      {0, 2, 0, "plain text", [](const CADV& a) { return g_systemData.textStyle == 0 && a.textBox.style == 0; }},
      {0, 3, 7, "auto speed", [](const CADV&) { return g_systemData.autoSpeed == 7; }},
      {0, 4, 1, "skip unread", [](const CADV&) { return g_systemData.skipUnread == 1; }},
      {0, 5, 1, "auto goes on at a choice", [](const CADV&) { return g_systemData.autoAtChoice == 1; }},
      {0, 6, 1, "skip goes on at a choice", [](const CADV&) { return g_systemData.skipAtChoice == 1; }},
      {0, 7, 0, "effects: none", [](const CADV&) { return g_systemData.effectSpeed == 2; }},
      {0, 7, 1, "effects: normal", [](const CADV&) { return g_systemData.effectSpeed == 0; }},
      {0, 7, 2, "effects: fast", [](const CADV&) { return g_systemData.effectSpeed == 1; }},
      {1, 0, 3, "music level 3 to both music players",
       [](const CADV&) { return g_systemData.bgmVolume == 3 && g_bgm.Volume() == 43 && g_captureBgm.Volume() == 43; }},
      {1, 1, 0, "effects off on every effect channel",
       [](const CADV&) {
         return g_systemData.seVolume == 0 && g_seSystem[0].Volume() == 1 && g_seScript[15].Volume() == 1 &&
                g_seCaptureSingle[5].Volume() == 1 && g_seCapture[19].Volume() == 1 && g_seCaptureVoice[0].Volume() == 1;
       }},
      {1, 2, 5, "voice level 5 to every voice",
       [](const CADV&) { return g_systemData.voiceVolume == 5 && g_voice[0].Volume() == 71 && g_voice[15].Volume() == 71; }},
      {1, 3, 2, "pad type", [](const CADV&) { return g_systemData.padType == 2; }},
  };
  // The file is removed first, so its later existence proves it was written on leaving and not by
  // a click.
  std::filesystem::remove(SystemDat());
  for (const auto& c : cases) {
    adv_.cfgPage = c.page;
    const Point at = ChoiceCentre(c.page, c.row, c.choice);
    Click(at.x, at.y);
    EXPECT_TRUE(c.applied(adv_)) << c.what;
    EXPECT_EQ(adv_.cfgHoverRow, c.row) << c.what;
    EXPECT_EQ(adv_.mode, CADV::MODE_CONFIG) << c.what;
  }
  EXPECT_FALSE(std::filesystem::exists(SystemDat())) << "written before leaving";
  // The third argument makes this a right click, which leaves for the title return mode and writes
  // the file.
  Click(400, 300, true);
  EXPECT_EQ(adv_.mode, CADV::MODE_TITLE);
  SYSTEMDATA stored{};
  const std::string bytes = testing_support::ReadBytes(SystemDat().string());
  // The file holds the raw SYSTEMDATA bytes, so its size must equal the struct's.
  ASSERT_EQ(bytes.size(), sizeof stored);
  std::memcpy(&stored, bytes.data(), sizeof stored);
  EXPECT_EQ(stored.textSpeed, 2);
  // The value 1 comes from the last effects click, choice 2.
  EXPECT_EQ(stored.effectSpeed, 1);
  EXPECT_EQ(stored.voiceVolume, 5);
  EXPECT_EQ(stored.padType, 2);
}

// "フルスクリーン" while full screen, "ウィンドウモード" in a window: nothing; the other mode is
// asked for once, through the same switch as Alt+Return.
TEST_F(Config, TheWindowRowSwitchesOnlyToTheOtherMode) {
  struct Case {
    uint8_t windowed;
    int choice;
    bool switches;
  };
  // Choice 0 is window mode and choice 1 is full screen. A switch is asked only when the choice
  // differs from the current windowed flag.
  const Case cases[] = {{1, 1, true}, {1, 0, false}, {0, 0, true}, {0, 1, false}};
  for (const auto& c : cases) {
    g_app.windowed = c.windowed;
    const Point at = ChoiceCentre(0, 0, c.choice);
    // Click returns 1 when the click asked for a mode switch. The following zero frames show it
    // was asked only once.
    EXPECT_EQ(Click(at.x, at.y), c.switches ? 1 : 0) << int{c.windowed} << " " << c.choice;
    EXPECT_EQ(Frame(), 0) << "asked once";
    EXPECT_EQ(Frame(), 0);
  }
}

struct LeaveCase {
  const char* how;
  std::function<void(Config&)> leave;
};

TEST_F(Config, LeavingGoesBackWhereTheScreenWasOpenedAndWritesTheFile) {
  for (int32_t from : {CADV::MODE_TITLE, CADV::MODE_SCRIPT}) {
    const LeaveCase cases[] = {
        {"right click", [](Config& t) { t.Click(300, 500, true); }},
        {"cancel key", [](Config& t) { t.Tap(0x2D); }},
        {"return button", [](Config& t) { t.Click(760, 560); }},
    };
    for (const auto& c : cases) {
      // Going through the title and back resets the screen. It is reopened on page 1 with this
      // return mode, and page 1 must survive leaving.
      std::filesystem::remove(SystemDat());
      adv_.mode = CADV::MODE_TITLE;
      Frame();
      adv_.configReturnMode = from;
      adv_.mode = CADV::MODE_CONFIG;
      adv_.cfgPage = 1;
      Frame();
      c.leave(*this);
      EXPECT_EQ(adv_.mode, from) << c.how;
      EXPECT_TRUE(std::filesystem::exists(SystemDat())) << c.how;
      EXPECT_EQ(adv_.cfgPage, 1) << c.how;
    }
  }
}

TEST_F(Config, ATabShowsItsPageAndAClickBesideEverythingDoesNothing) {
  // The tabs share x 740: y 230 opens page 1 and y 100 opens page 0.
  Click(740, 230);
  EXPECT_EQ(adv_.cfgPage, 1);
  Click(740, 100);
  EXPECT_EQ(adv_.cfgPage, 0);
  // A byte snapshot proves the clicks outside every box changed no setting.
  const SYSTEMDATA before = g_systemData;
  Click(30, 580);  // beside the reset box
  Click(600, 40);  // a heading
  EXPECT_EQ(std::memcmp(&before, &g_systemData, sizeof before), 0);
  EXPECT_EQ(adv_.mode, CADV::MODE_CONFIG);
  EXPECT_FALSE(adv_.resetConfirmOpen);
}

// Settings away from their defaults, the reset question opened from its box.
class Reset : public Config {
 protected:
  // The settings are moved off their defaults before the reset box at (68, 575) is clicked, so a
  // reset is visible. "No" is lit first, so an immediate decide keeps the settings.
  void Open() {
    g_systemData.textSpeed = 0;
    g_systemData.autoSpeed = 7;
    g_systemData.textStyle = 2;
    g_systemData.effectSpeed = 1;
    g_systemData.skipAtChoice = 1;
    g_systemData.bgmVolume = 2;
    adv_.textBox.SetStyle(2);
    // The music starts at table entry 2 so the reset's 73 is a visible change.
    SetMusicVolume(kMusicVolumeTable[2]);
    Click(68, 575);
    ASSERT_TRUE(adv_.resetConfirmOpen);
    EXPECT_EQ(adv_.resetChoice, 1) << "no is lit first";
  }
};

TEST_F(Reset, NoOrCancelKeepsTheSettings) {
  const std::function<void(Config&)> answers[] = {
      [](Config& t) { t.Tap(0x1C); },        // decide on the lit "no"
      [](Config& t) { t.Tap(0x2D); },        // cancel
      [](Config& t) { t.Click(480, 348); },  // "no"
      [](Config& t) { t.HoldRight(); },
  };
  for (const auto& answer : answers) {
    Open();
    answer(*this);
    EXPECT_FALSE(adv_.resetConfirmOpen);
    EXPECT_EQ(g_systemData.textSpeed, 0);
    EXPECT_EQ(adv_.textBox.style, 2);
    EXPECT_EQ(adv_.mode, CADV::MODE_CONFIG);
  }
}

TEST_F(Reset, YesBringsTheDefaultsAndAppliesThem) {
  Open();
  // A return of 0 means no switch was asked, since the application is already windowed. The
  // defaults still set windowed to 1.
  EXPECT_EQ(Click(300, 348), 0) << "already in a window";
  EXPECT_FALSE(adv_.resetConfirmOpen);
  EXPECT_EQ(g_systemData.textSpeed, 5);
  EXPECT_EQ(g_systemData.autoSpeed, 3);
  EXPECT_EQ(g_systemData.textStyle, 1);
  EXPECT_EQ(g_systemData.effectSpeed, 0);
  EXPECT_EQ(g_systemData.skipAtChoice, 1) << "a reset leaves it";
  EXPECT_EQ(g_systemData.windowed, 1);
  EXPECT_EQ(adv_.textBox.style, 1) << "the text window shows the default style at once";
  EXPECT_EQ(g_bgm.Volume(), 73);
  EXPECT_EQ(adv_.mode, CADV::MODE_CONFIG);
}

// From full screen the defaults' window comes through the screen-mode switch; until the shell
// has switched, its flag still says full screen.
TEST_F(Reset, YesInFullScreenAsksForTheWindow) {
  // From full screen the reset asks once for the switch. g_app.windowed stays 0 until the shell
  // acts, and the next frame asks nothing more.
  g_app.windowed = 0;
  Open();
  EXPECT_EQ(Click(300, 348), 1);
  EXPECT_EQ(g_app.windowed, 0);
  EXPECT_EQ(Frame(), 0);
}

}  // namespace
