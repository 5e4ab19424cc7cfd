// The choices on the story screen: the rows of `@select`, and the timed panel of
// `@battle_select` with its clock, both drawn and read each frame until a target is taken.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "adv/cadv.h"
#include "adv/systemimages.h"
#include "core/apphost.h"
#include "media/cinput.h"
#include "media/soundplayers.h"

namespace {

constexpr int kKeyUp = 0xC8, kKeyDown = 0xD0;
constexpr float kRowWidth = 512, kRowHeight = 28;
// Row offsets from choiceY by number of choices.
constexpr int32_t kRowOffset[4][4] = {{90}, {60, 120}, {30, 90, 150}, {0, 60, 120, 180}};

// The timed choice's panel, bar, labels and clock.
constexpr float kPanelX = 48, kPanelY = 172;
// Timed row i spans y 220 + 32i to 252 + 32i between x 64 and 734.
constexpr int32_t kBarLeft = 64, kBarRight = 734, kRowTop = 220, kRowStep = 32;
constexpr float kClockX = 186, kClockY = 191, kClockStep = 10;
// Clock segments 0–14 are green, 15–20 yellow and 21 onward red.
constexpr int kFirstYellow = 15, kFirstRed = 21;
// Keeps negative values in range: Wrap(−1, 3) is 2.
int32_t Wrap(int32_t value, int32_t count) { return (value % count + count) % count; }

}  // namespace

// Choices take input only with no dialog, the menu closed, no mode switch pending and the window
// active.
bool CADV::ChoiceInputAllowed() const { return !DialogOpen() && menuState == 0 && !altEnterHeld && Host().windowActive; }

void CADV::DrawRect(float x, float y, float w, float h, uint32_t colour, int32_t alpha) {
  rectSprite_.SetupRect(x, y, w, h);
  rectSprite_.SetColor(colour);
  rectSprite_.SetAlpha(alpha);
  rectSprite_.Draw(Host().Device(), x, y, w, h);
}

void CADV::StepSelect() {
  // Clamped to 1..kChoices so that kRowOffset[count − 1] stays inside the table.
  const int32_t count = std::clamp(choiceCount, 1, kChoices);
  const bool input = ChoiceInputAllowed();
  bool pointed = false;
  ScreenRect rows[kChoices];
  for (int i = 0; i < count; ++i) {
    // Example: three choices put the rows at choiceY + 30, + 90 and + 150.
    const int32_t top = choiceY + kRowOffset[count - 1][i];
    rows[i] = {choiceX, top, choiceX + static_cast<int32_t>(kRowWidth), top + static_cast<int32_t>(kRowHeight)};
    // A row counts only when the cursor is strictly inside it. The last row hit wins.
    if (input && StrictlyInside(rows[i], cursor)) {
      choiceSel = i;
      pointed = true;
    }
  }
  for (int i = 0; i < count; ++i) {
    const bool lit = i == choiceSel;
    const float x = static_cast<float>(choiceX), y = static_cast<float>(rows[i].top);
    DrawFramedBox(x, y, kRowWidth, kRowHeight, lit ? 0x0040A0 : 0x000000, lit ? 0xFFFFFF : 0x0040A0);
    CGLYPHLINE& label = choiceLabel[i];
    label.SetAlpha(lit ? 255 : 160);
    label.SetPosition(x + (kRowWidth - static_cast<float>(label.Width())) / 2, y);
    label.Draw();
  }
  if (!input) return;
  if (g_input.KeyPressed(kKeyUp) || g_input.StandardDirectionPressed(0, 0)) choiceSel = Wrap(choiceSel - 1, count);
  if (g_input.KeyPressed(kKeyDown) || g_input.StandardDirectionPressed(0, 1)) choiceSel = Wrap(choiceSel + 1, count);
  // Wraps again so that a selection that came in out of range still indexes a row.
  choiceSel = Wrap(choiceSel, count);
  // With the pointer on a row, the click must land on the selected row. Otherwise only
  // kButtonsOnly is checked.
  if (!CheckClick(0, pointed ? &rows[choiceSel] : &kButtonsOnly)) return;
  TakeTarget(choiceTarget[choiceSel]);
  waitState = kRun;
}

void CADV::StepBattleSelect() {
  const int32_t count = std::clamp(choiceCount, 1, kChoices);
  const int32_t limit = LocalVar(99);
  // A row is available only if it exists and its choiceNeed is at least local variable 99.
  auto available = [&](int i) { return i < choiceCount && choiceNeed[i] >= limit; };
  const bool input = ChoiceInputAllowed();
  bool pointed = false;
  ScreenRect rows[kChoices];
  for (int i = 0; i < kChoices; ++i) {
    rows[i] = {kBarLeft, kRowTop + kRowStep * i, kBarRight, kRowTop + kRowStep * (i + 1)};
    if (input && available(i) && StrictlyInside(rows[i], cursor)) {
      choiceSel = i;
      pointed = true;
    }
  }

  gfx::Device* device = Host().Device();
  for (CSPRITE& cell : battlePanelCells) cell.Draw(device, kPanelX + cell.X(), kPanelY + cell.Y(), 16, 16);
  // The phase moves 0.3 degrees per millisecond, one cycle every 1200 ms. This makes the bar's
  // alpha swing between 32 and 96.
  barPhase = std::fmod(barPhase + 0.3f * static_cast<float>(elapsedMs), 360.0f);
  const float pulse = (128.0f + 64.0f * std::sin(barPhase * std::numbers::pi_v<float> / 180.0f)) / 2.0f;
  if (choiceSel < kChoices) {
    // The bar starts 2 pixels above the row's top and is 30 pixels tall.
    DrawRect(kBarLeft, static_cast<float>(choiceSel * kRowStep + 218), kBarRight - kBarLeft, 30, 0xFF6060,
             static_cast<int32_t>(pulse));
  }
  for (int i = 0; i < kChoices; ++i) {
    if (!available(i)) continue;
    CGLYPHLINE& label = choiceLabel[i];
    label.SetAlpha(255);
    label.SetPosition(384.0f - static_cast<float>(label.Width()) / 2, static_cast<float>(kRowTop + kRowStep * i));
    label.Draw();
  }

  for (int i = 0; i < kClockSegments; ++i) {
    // Segment i lights once the elapsed time passes i / kClockSegments of the limit. The 64-bit
    // product keeps battleLimit · i from overflowing.
    const bool lit = static_cast<int64_t>(i) * battleLimit / kClockSegments < battleElapsed;
    const uint32_t colour = i < kFirstYellow ? 0x55CC66 : i < kFirstRed ? 0xCCCC55 : 0xCC3300;
    DrawRect(kClockX + kClockStep * static_cast<float>(i), kClockY, 16, 16, colour, lit ? 255 : 128);
    // Each red segment beeps once, when it first lights.
    if (lit && i >= kFirstRed && i > battleLastBeep) {
      battleLastBeep = i;
      g_seSystem[sysimg::kSoundBeep1].Play(false);
    }
  }

  // The elapsed time stops at the int32 maximum instead of wrapping.
  battleElapsed = static_cast<int32_t>(std::min<int64_t>(int64_t{battleElapsed} + elapsedMs, std::numeric_limits<int32_t>::max()));
  bool taken = false;
  if (input) {
    if (g_input.KeyPressed(kKeyUp) || g_input.StandardDirectionPressed(0, 0)) choiceSel = Wrap(choiceSel - 1, count);
    if (g_input.KeyPressed(kKeyDown) || g_input.StandardDirectionPressed(0, 1)) choiceSel = Wrap(choiceSel + 1, count);
    // The bar may rest on a row the story does not allow; that row cannot be taken.
    taken = choiceSel < kChoices && available(choiceSel) && CheckClick(0, pointed ? &rows[choiceSel] : &kButtonsOnly);
  }
  // A timeout takes the extra target kChoices with the second beep, even over a click made in the
  // same frame.
  if (battleElapsed > battleLimit) {
    choiceSel = kChoices;
  } else if (!taken) {
    return;
  }

  ChoiceClockSound(false);
  if (choiceSel == kChoices) g_seSystem[sysimg::kSoundBeep2].Play(false);
  TakeTarget(choiceTarget[choiceSel]);
  waitState = kRun;
}

void CADV::ChoiceClockSound(bool on) {
  CSECHANNEL& ticking = g_seSystem[sysimg::kSoundWatch];
  // Stopping first means turning the sound on restarts the loop rather than adding a second one.
  ticking.Stop();
  if (on) ticking.Play(true);
}
