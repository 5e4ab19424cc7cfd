// The story screen's draw step and its controls: the menu icon, the auto and skip buttons, the
// keys, and the system menu that slides in along the text window's top edge.
#include <algorithm>
#include <cmath>

#include "adv/cadv.h"
#include "adv/systemimages.h"
#include "core/apphost.h"
#include "media/cinput.h"
#include "script/authormode.h"

namespace {

// The icon's spot is also the left edge of menu item 4 in SystemMenu's hit test.
constexpr float kIconX = 752, kIconY = 412;
constexpr ScreenRect kAutoButton{688, 428, 752, 444};
constexpr ScreenRect kSkipButton{624, 428, 688, 444};
constexpr float kMenuY = 412;
// Each item starts off screen, further right the later it is, so the items arrive one after
// another. Item 0 travels from 800 to 240, 560 px at 5.12 px/ms, about 109 ms. Item 3 travels from
// 2600 to 624, about 386 ms.
constexpr float kMenuStart[4] = {800, 1400, 2000, 2600};
constexpr float kSlideIn = 5.12f;   // pixels per millisecond
constexpr float kSlideOut = 2.56f;

// Keyboard codes.
constexpr int kKeyBackspace = 0x0E, kKey1 = 0x02, kKey2 = 0x03, kKey3 = 0x04, kKey4 = 0x05, kKeyPageUp = 0xC9,
              kKeyNumpad9 = 0x49;

// Items come to rest 128 px apart, starting at 240, so item 3 rests at 624, next to the icon's 752
// only after a 128-wide item.
float MenuRest(int item) { return 240.0f + 128.0f * static_cast<float>(item); }

}  // namespace

void CADV::StepDraw() {
  const StageClock clock = Clock();
  stage.DrawBackground(clock);
  DrawStoryMovie();
  stage.DrawCharacters(clock);
  stage.DrawOverlays(clock);
  if (stage.TakeOutEffectEnd()) {
    // A covering wipe or page turn took the text window with it.
    windowHiddenByScript = 1;
    textBox.Advance(CTEXTBOX::kClear);
    textBox.nameShown = false;
  }
  // The text window and the choices draw here; a window the script hid stays away, but its
  // effect runs on, so a hide effect on a hidden window still ends.
  if (!windowHiddenByScript) {
    textBox.Draw(frameMs);
  } else {
    textBox.RunEffectUndrawn(frameMs);
  }
  if (waitState == kChoice) StepSelect();
  if (waitState == kTimedChoice) StepBattleSelect();
  // While the system menu is open or closing, it replaces the story controls.
  if (menuState != 0) {
    SystemMenu();
  } else {
    StoryControls();
  }
  StepTimers();
  if (waitState == kEndingAbort) DrawFade(std::min(endingFade, 255));
  author::DrawError(fonts_.gothic16);
}

int32_t CADV::StillForMs() const {
  // Only the story waiting for a click is known to stand still: no menu, dialog, movie or
  // capture display, and the pointer off the menu icon, which turns under it.
  if (mode != MODE_SCRIPT || menuState != 0 || DialogOpen() || StoryMoviePlaying() || altEnterHeld) return 0;
  // Capture rounds 1 and 2 also count as not standing still.
  if (CursorIn(kMenuButtonArea) || Host().CaptureRound() == 1 || Host().CaptureRound() == 2) return 0;
  return CINTERPRETER::StillForMs(kLongestStillMs);
}

void CADV::StoryControls() {
  const bool inputAllowed = !altEnterHeld && Host().windowActive && !DialogOpen();
  const bool iconHovered = CursorIn(kMenuButtonArea);
  // The icon turns 0.36° per ms, a full turn per second, only while hovered. fmod keeps the angle
  // under 360.
  if (iconHovered) menuIconAngle = std::fmod(menuIconAngle + 0.36f * static_cast<float>(elapsedMs), 360.0f);
  const bool autoHovered = StrictlyInside(kAutoButton, cursor);
  const bool skipHovered = StrictlyInside(kSkipButton, cursor);

  if (!windowHiddenByUser && !windowHiddenByScript) {
    const auto& icon = sysimg::kMenuIcon;
    DrawCell(menuTexture_, icon.x, icon.y, icon.w, icon.h, kIconX, kIconY, 32, 32, 0xFFFFFF, iconHovered ? 255 : 128,
             menuIconAngle);
    const auto& autoCell = autoMode ? sysimg::kAutoOn : sysimg::kAutoOff;
    const auto& skipCell = skipMode ? sysimg::kSkipOn : sysimg::kSkipOff;
    DrawCell(menuTexture_, autoCell.x, autoCell.y, autoCell.w, autoCell.h, 688, 428, 64, 16, 0xFFFFFF,
             autoHovered ? 255 : 170);
    DrawCell(menuTexture_, skipCell.x, skipCell.y, skipCell.w, skipCell.h, 624, 428, 64, 16, 0xFFFFFF,
             skipHovered ? 255 : 170);
  }
  // The controls are drawn even when input is refused; only the handling below is skipped.
  if (!inputAllowed) return;

  const ScreenRect iconRect{752, 412, 784, 444};
  // Returning here keeps the same frame from also reading auto, skip, save or history input.
  if ((iconHovered && CheckClick(0, &iconRect)) || g_input.KeyPressed(kKeyBackspace) ||
      g_input.StandardButtonPressed(0, in::kPadStart)) {
    OpenSystemMenu();
    return;
  }
  if ((autoHovered && CheckClick(0, &kAutoButton)) || g_input.KeyPressed(kKey4)) {
    // Toggling auto restarts its timer.
    autoMode = autoMode ? 0 : 1;
    autoElapsed = 0;
  }
  if ((skipHovered && CheckClick(0, &kSkipButton)) || g_input.KeyPressed(kKey3)) {
    skipMode = skipMode ? 0 : 1;
    // Toggling skip, either way, always switches auto off.
    autoMode = 0;
  }
  const bool saveKey = g_input.KeyPressed(kKey1), loadKey = g_input.KeyPressed(kKey2);
  // If keys 1 and 2 are both pressed, the save screen opens, since saveKey is passed as true.
  if (saveAllowed && (saveKey || loadKey)) {
    SaveLoad_Open(saveKey);
    return;
  }
  const bool historyAsked = g_input.Wheel() > 0 || g_input.KeyPressed(kKeyPageUp) || g_input.KeyPressed(kKeyNumpad9);
  // The history opens only with more than one entry, and only in wait states below 10 other than
  // kStageEffect.
  if (historyAsked && history.Count() > 1 && waitState < 10 && waitState != kStageEffect) {
    BACKLOG_Open();
  }
}

void CADV::OpenSystemMenu() {
  // menuState 1 means open, 2 means sliding out and 0 means closed. Choice 4 is the icon.
  menuState = 1;
  menuChoice = 4;
  std::copy(std::begin(kMenuStart), std::end(kMenuStart), menuX);
  // The window's visibility is remembered so that closing the menu restores it as it was.
  menuTextBoxWasShown = textBox.visible;
  textBox.visible = false;
}

void CADV::SystemMenu() {
  const float ms = static_cast<float>(elapsedMs);
  if (menuState == 2) {
    bool allOut = true;
    for (float& x : menuX) {
      // Closing slides each item right at half the slide-in speed. The menu ends only once every
      // item has reached 800.
      x = std::min(800.0f, x + kSlideOut * ms);
      allOut = allOut && x >= 800.0f;
    }
    DrawSystemMenu();
    if (allOut) {
      menuState = 0;
      textBox.visible = menuTextBoxWasShown;
    }
    return;
  }
  // Opening slides each item left until it stops at its rest position.
  for (int i = 0; i < 4; ++i) menuX[i] = std::max(MenuRest(i), menuX[i] - kSlideIn * ms);

  // Without saving allowed, items 0 and 1 (save and load in MenuAction) are neither drawn nor
  // choosable.
  const int first = saveAllowed ? 0 : 2;
  const bool inputAllowed = !altEnterHeld && Host().windowActive && !DialogOpen();
  bool hovered = false;
  if (inputAllowed) {
    // Moving back from the first item wraps to the icon, and from the icon to item 3. Moving
    // forward from the icon wraps to the first item, so the choice cycles first..3, then 4.
    if (Host().IsPressed(2, 0)) menuChoice = menuChoice == first ? 4 : menuChoice == 4 ? 3 : menuChoice - 1;
    if (Host().IsPressed(3, 0)) menuChoice = menuChoice == 4 ? first : menuChoice + 1;
    for (int item = first; item < kMenuItems; ++item) {
      const float left = item == 4 ? kIconX : menuX[item];
      const float width = item == 4 ? 32 : 128;
      // Hits count in the band y 413..443, strictly inside horizontally. Item 4 uses the icon's 32
      // px instead of an item's 128.
      if (cursor.y >= 413 && cursor.y <= 443 && left < cursor.x && cursor.x < left + width) {
        menuChoice = item;
        hovered = true;
      }
    }
  }
  if (menuChoice == 4) menuIconAngle = std::fmod(menuIconAngle + 0.36f * ms, 360.0f);
  DrawSystemMenu();
  if (!inputAllowed) return;

  // Backspace, Start or a right click selects the icon and starts the closing slide.
  if (g_input.KeyPressed(kKeyBackspace) || g_input.StandardButtonPressed(0, in::kPadStart) || CheckClick(1, nullptr)) {
    menuChoice = 4;
    MenuAction(4);
    return;
  }
  // A left click acts only when the pointer is over an item, while IsPressed(4, 0) acts on the
  // current choice.
  if ((hovered && cursorInside && leftClick) || Host().IsPressed(4, 0)) MenuAction(menuChoice);
}

void CADV::DrawSystemMenu() {
  const int first = saveAllowed ? 0 : 2;
  for (int item = first; item < 4; ++item) {
    const auto& cell = sysimg::kMenuItems[item];
    DrawCell(menuTexture_, cell.x, cell.y, cell.w, cell.h, menuX[item], kMenuY, 128, 32, 0xFFFFFF,
             menuChoice == item ? 255 : 160);
  }
  const auto& icon = sysimg::kMenuIcon;
  DrawCell(menuTexture_, icon.x, icon.y, icon.w, icon.h, kIconX, kIconY, 32, 32, 0xFFFFFF, menuChoice == 4 ? 255 : 128,
           menuIconAngle);
}

void CADV::MenuAction(int item) {
  // closeAtOnce puts every item back off screen without the slide, for actions that leave the
  // story screen.
  auto closeAtOnce = [this] {
    menuState = 0;
    std::fill(std::begin(menuX), std::end(menuX), 800.0f);
    textBox.visible = menuTextBoxWasShown;
  };
  switch (item) {
    case 0:
    case 1:
      closeAtOnce();
      SaveLoad_Open(item == 0);
      break;
    case 2:
      closeAtOnce();
      configReturnMode = MODE_SCRIPT;
      mode = MODE_CONFIG;
      break;
    case 3:
      // The quit-to-title confirm opens only if no confirm is already open, with choice 1
      // preselected.
      if (!confirmOpen && !resetConfirmOpen) {
        confirmOpen = true;
        confirmToTitle = true;
        confirmChoice = 1;
      }
      break;
    default:
      // The icon, and any item number not listed, starts the closing slide.
      menuState = 2;
      break;
  }
}
