// The frame time as the stage's animations see it, with the effect-speed setting and the held
// skip button.
#pragma once

#include <algorithm>
#include <cstdint>

struct StageClock {
  int32_t frameMs = 0;      // plain frame time
  int32_t effectSpeed = 0;  // setting: 0 normal, 1 fast, 2 none
  bool skipHeld = false;    // the skip button is held
  bool ending = false;      // the ending runs: plain frame time

  // More than any animation lasts: the animation completes in this frame.
  static constexpr int32_t kAtOnce = INT32_MAX / 2;

  int32_t Plain() const { return std::max(frameMs, 0); }
  // Background changes and the characters' changes, fades, slides, moves and turns: twice the
  // time when fast, complete at once with no effects or the skip button held.
  int32_t Change() const {
    if (ending) return Plain();
    if (effectSpeed == 2 || skipHeld) return kAtOnce;
    return effectSpeed == 1 ? 2 * Plain() : Plain();
  }
  // White, black, wipe3 and page overlays are never cut short, only doubled when fast.
  int32_t Screen() const { return effectSpeed == 1 ? 2 * Plain() : Plain(); }
};

// elapsed + step, held at `limit`, without overflow.
inline int32_t Advanced(int32_t elapsed, int32_t step, int32_t limit) {
  return static_cast<int32_t>(std::min<int64_t>(int64_t{elapsed} + step, limit));
}
