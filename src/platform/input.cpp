/*
 * Holds the input state that events set and the engine polls. Every member takes the one mutex, so
 * setters and reads may come from different threads. Each setter writes the current state and also
 * a latch of presses. Each Read* ORs that latch into the copy it returns and then clears it, so a
 * press released before the next read still shows once. Mouse movement and wheel gather as
 * saturating deltas that ReadMouse hands out and zeroes. Pads live in three parallel vectors that
 * share one index, and callers outside address them by the id AddPad assigns.
 */
#include "platform/input.h"

#include <algorithm>
#include <limits>

namespace in {

namespace {

// Cap on attached pads, checked by AddPad.
constexpr int kMaxPads = 16;
// Bit 7, the down flag of a key or button byte; a released byte is 0.
constexpr uint8_t kDown = 0x80;

int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Adds in 64 bits and then clamps, e.g. INT32_MAX plus 10 stays INT32_MAX instead of wrapping
// negative.
int32_t SaturatingAdd(int32_t a, int32_t b) { return Saturate(int64_t{a} + b); }

// A hat reads centred when the low word is 0xFFFF.
bool IsCentred(uint32_t pov) { return (pov & 0xFFFF) == 0xFFFF; }

}  // namespace

bool EventInput::ReadKeyboard(uint8_t state[kKeyCount]) {
  std::lock_guard lock(mutex_);
  // A key tapped between two reads has keys_ 0 but keyPresses_ 0x80, so this read shows it down;
  // clearing the latch makes the next read show it up.
  for (int code = 0; code < kKeyCount; ++code) state[code] = keys_[code] | keyPresses_[code];
  keyPresses_.fill(0);
  return true;
}

bool EventInput::ReadMouse(MouseState& state) {
  std::lock_guard lock(mutex_);
  state = mouse_;
  // Buttons pressed since the last read are ORed into the copy, as keys are.
  for (std::size_t b = 0; b < sizeof state.buttons; ++b) state.buttons[b] |= buttonPresses_[b];
  std::fill(std::begin(buttonPresses_), std::end(buttonPresses_), uint8_t{0});
  // Movement and wheel are deltas: each read takes what has gathered since the last one.
  mouse_.dx = mouse_.dy = mouse_.wheel = 0;
  return true;
}

int EventInput::PadCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(pads_.size());
}

PadInfo EventInput::Pad(int index) const {
  std::lock_guard lock(mutex_);
  // An out-of-range index yields a default PadInfo, whose id 0 is below the first id AddPad hands
  // out.
  if (index < 0 || index >= static_cast<int>(padInfo_.size())) return {};
  return padInfo_[index];
}

bool EventInput::ReadPad(int index, JoyState& state) {
  std::lock_guard lock(mutex_);
  if (index < 0 || index >= static_cast<int>(pads_.size())) return false;
  state = pads_[index];
  PadPresses& presses = padPresses_[index];
  for (int b = 0; b < 32; ++b) state.buttons[b] |= presses.buttons[b];
  for (int h = 0; h < 4; ++h) {
    // A hat that is centred now but was pushed since the last read reports the latched direction;
    // a hat still held reports where it is now.
    if (IsCentred(state.pov[h]) && !IsCentred(presses.pov[h])) state.pov[h] = presses.pov[h];
  }
  // Only this pad's latch is cleared; other pads keep theirs until they are read.
  presses = PadPresses{};
  return true;
}

uint32_t EventInput::PadListVersion() const {
  std::lock_guard lock(mutex_);
  return padListVersion_;
}

void EventInput::Cursor(int* x, int* y, bool* insideWindow) const {
  std::lock_guard lock(mutex_);
  // Each out-pointer may be null to skip that value.
  if (x) *x = cursorX_;
  if (y) *y = cursorY_;
  if (insideWindow) *insideWindow = cursorInside_;
}

void EventInput::SetKey(int code, bool down) {
  if (code <= 0 || code >= kKeyCount) return;  // 0 is "no key" from the scancode table
  std::lock_guard lock(mutex_);
  keys_[code] = down ? kDown : 0;
  if (down) keyPresses_[code] = kDown;
}

void EventInput::SetMouseButton(int button, bool down) {
  if (button < 0 || button >= static_cast<int>(sizeof mouse_.buttons)) return;
  std::lock_guard lock(mutex_);
  mouse_.buttons[button] = down ? kDown : 0;
  if (down) buttonPresses_[button] = kDown;
}

void EventInput::AddWheel(int32_t amount) {
  std::lock_guard lock(mutex_);
  mouse_.wheel = SaturatingAdd(mouse_.wheel, amount);
}

void EventInput::MoveCursor(int x, int y, bool insideWindow) {
  std::lock_guard lock(mutex_);
  // Positions may be anywhere in int range; their difference is taken in 64 bits.
  mouse_.dx = Saturate(int64_t{mouse_.dx} + (int64_t{x} - cursorX_));
  mouse_.dy = Saturate(int64_t{mouse_.dy} + (int64_t{y} - cursorY_));
  cursorX_ = x;
  cursorY_ = y;
  cursorInside_ = insideWindow;
}

int EventInput::AddPad(const PadInfo& info) {
  std::lock_guard lock(mutex_);
  if (pads_.size() >= kMaxPads) return -1;
  padInfo_.push_back(info);
  // Each call takes the next id, so a removed pad's id matches no later pad.
  padInfo_.back().id = nextPadId_++;
  pads_.emplace_back();
  padPresses_.emplace_back();
  // Bumped on every add or remove, so pollers see the list change even when the count stays the
  // same.
  ++padListVersion_;
  return static_cast<int>(pads_.size()) - 1;
}

void EventInput::RemovePad(uint32_t id) {
  std::lock_guard lock(mutex_);
  // The three vectors are erased at the same index to stay parallel; an unknown id changes
  // nothing, not even the version.
  for (std::size_t i = 0; i < padInfo_.size(); ++i) {
    if (padInfo_[i].id != id) continue;
    padInfo_.erase(padInfo_.begin() + static_cast<std::ptrdiff_t>(i));
    pads_.erase(pads_.begin() + static_cast<std::ptrdiff_t>(i));
    padPresses_.erase(padPresses_.begin() + static_cast<std::ptrdiff_t>(i));
    ++padListVersion_;
    return;
  }
}

int EventInput::PadIndexOf(uint32_t id) const {
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < padInfo_.size(); ++i) {
    if (padInfo_[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

void EventInput::SetPadAxis(int pad, int axis, int32_t value) {
  std::lock_guard lock(mutex_);
  // Also rejects the -1 that PadIndexOf returns for a pad that is gone.
  if (pad < 0 || pad >= static_cast<int>(pads_.size())) return;
  JoyState& s = pads_[pad];
  switch (axis) {
    case 0: s.x = value; break;
    case 1: s.y = value; break;
    case 2: s.z = value; break;
    case 3: s.rx = value; break;
    case 4: s.ry = value; break;
    case 5: s.rz = value; break;
    case 6: s.slider[0] = value; break;
    case 7: s.slider[1] = value; break;
    // Axis numbers past 7 are ignored.
    default: break;
  }
}

void EventInput::SetPadHat(int pad, int hat, uint32_t value) {
  std::lock_guard lock(mutex_);
  if (pad < 0 || pad >= static_cast<int>(pads_.size()) || hat < 0 || hat >= 4) return;
  pads_[pad].pov[hat] = value;
  // Only a non-centred value is latched, so returning to centre keeps an unread direction.
  if (!IsCentred(value)) padPresses_[pad].pov[hat] = value;
}

void EventInput::SetPadButton(int pad, int button, bool down) {
  std::lock_guard lock(mutex_);
  if (pad < 0 || pad >= static_cast<int>(pads_.size()) || button < 0 || button >= 32) return;
  pads_[pad].buttons[button] = down ? kDown : 0;
  if (down) padPresses_[pad].buttons[button] = kDown;
}

void EventInput::ReleaseAll() {
  std::lock_guard lock(mutex_);
  // Presses made just before the focus left are dropped with the rest.
  keys_.fill(0);
  keyPresses_.fill(0);
  std::fill(std::begin(mouse_.buttons), std::end(mouse_.buttons), uint8_t{0});
  std::fill(std::begin(buttonPresses_), std::end(buttonPresses_), uint8_t{0});
  // Unread pad presses are dropped along with key and mouse presses.
  std::fill(padPresses_.begin(), padPresses_.end(), PadPresses{});
  // Hats are direction buttons and are let go too; stick positions stay where they are.
  for (JoyState& s : pads_) {
    std::fill(std::begin(s.buttons), std::end(s.buttons), uint8_t{0});
    std::fill(std::begin(s.pov), std::end(s.pov), 0xFFFFFFFFu);
  }
}

}  // namespace in
