#include "media/buttons.h"

#include "media/cinput.h"
#include "media/padsetting.h"

namespace {

constexpr int kNone = -1;

struct Logical {
  uint8_t keys[3];  // DirectInput codes; 0 ends the list
  int32_t hatAngle; // directions only
  int entry;        // PADSETTING entry of the mapped button, action buttons only
};

constexpr Logical kLogical[kLogicalButtonCount] = {
    {{0x11, 0xC8}, 0, kNone},                           // up: W, Up
    {{0x1F, 0xD0}, 18000, kNone},                       // down: S, Down
    {{0x1E, 0xCB}, 27000, kNone},                       // left: A, Left
    {{0x20, 0xCD}, 9000, kNone},                        // right: D, Right
    {{0x39, 0x1C, 0x2C}, kNone, PADSETTING::kButton1},  // decide: Space, Return, Z
    {{0x2A, 0x36, 0x2D}, kNone, PADSETTING::kButton2},  // cancel: Shift, X
    {{0x1D, 0x9D, 0x2E}, kNone, PADSETTING::kButton3},  // Ctrl, C
    {{0x38, 0xB8, 0x2F}, kNone, PADSETTING::kButton4},  // Alt, V
    {{}, kNone, PADSETTING::kButtonL1},
    {{}, kNone, kNone},
    {{}, kNone, kNone},
    {{}, kNone, PADSETTING::kButtonR1},
};

constexpr int kUp = 0, kDown = 1, kLeft = 2, kRight = 3;

// Button number of the entry mapped to `logical`; −1 when the entry names no pad button (never
// set by the file, or set to an axis or slider) so that it is never pressed.
int MappedButton(const PADSETTING::Record* record, const Logical& l) {
  if (!record || l.entry == kNone) return -1;
  return PadButtonFromSource(record->entries[l.entry].source);
}

bool InDeadZone(int32_t v) { return v > kStickLow && v < kStickHigh; }

// Up and down answer only when the stick enters their side; left and right on every call.
bool StickPressed(int type, int logical, const int32_t (&axes)[3], int32_t (&prev)[3]) {
  const int32_t x = axes[0], y = axes[1];
  if (InDeadZone(y) && !InDeadZone(prev[1])) prev[1] = 32767;
  const bool vertical = type == PADSETTING::kDegital || type == PADSETTING::kAnalog;
  bool hit = false;
  switch (logical) {
    case kUp: hit = vertical && y < kStickLow && prev[1] > kStickLow; break;
    case kDown: hit = vertical && y > kStickHigh && prev[1] < kStickHigh; break;
    case kLeft: hit = type != PADSETTING::kHandle && x < kStickLow; break;
    case kRight: hit = type != PADSETTING::kHandle && x > kStickHigh; break;
    default: return false;
  }
  if (hit) {
    int axis = logical <= kDown ? 1 : 0;
    prev[axis] = axes[axis];
  }
  return hit;
}

// A wheel-type pad (HANDLE) steers with its stick, so the stick gives no direction at all.
bool StickHeld(int type, int logical, const int32_t (&axes)[3], int32_t (&prev)[3]) {
  if (type == PADSETTING::kHandle) return false;
  const int32_t x = axes[0], y = axes[1];
  bool hit = false;
  switch (logical) {
    case kUp: hit = y < kStickLow; break;
    case kDown: hit = y > kStickHigh; break;
    case kLeft: hit = x < kStickLow; break;
    case kRight: hit = x > kStickHigh; break;
    default: return false;
  }
  if (hit) {
    int axis = logical <= kDown ? 1 : 0;
    prev[axis] = axes[axis];
  }
  return hit;
}

}  // namespace

bool LogicalPressed(CINPUT& input, const PADSETTING& setting, int padType, int logical, int pad,
                    const int32_t (&axes)[3], int32_t (&prevAxes)[3]) {
  if (logical < 0 || logical >= kLogicalButtonCount) return false;
  const Logical& l = kLogical[logical];
  const PADSETTING::Record* record = PadRecordFor(setting, padType, input.PadStandard(pad));
  if (record && StickPressed(record->type, logical, axes, prevAxes)) return true;
  for (uint8_t key : l.keys) {
    if (key != 0 && input.KeyPressed(key)) return true;
  }
  if (l.hatAngle != kNone) return input.PadHatPressed(pad, l.hatAngle);
  int button = MappedButton(record, l);
  return button >= 0 && input.PadButtonPressed(pad, button);
}

bool LogicalHeld(CINPUT& input, const PADSETTING& setting, int padType, int logical, int pad,
                 const int32_t (&axes)[3], int32_t (&prevAxes)[3]) {
  if (logical < 0 || logical >= kLogicalButtonCount) return false;
  const Logical& l = kLogical[logical];
  const PADSETTING::Record* record = PadRecordFor(setting, padType, input.PadStandard(pad));
  if (record && StickHeld(record->type, logical, axes, prevAxes)) return true;
  for (uint8_t key : l.keys) {
    if (key != 0 && input.KeyHeld(key)) return true;
  }
  if (l.hatAngle != kNone) return input.PadHatHeld(pad, l.hatAngle);
  int button = MappedButton(record, l);
  return button >= 0 && input.PadButtonHeld(pad, button);
}
