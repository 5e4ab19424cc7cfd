/*
 * Apply first lets go of every key or button whose release frame has come, then rolls percent
 * afresh for each kind of input: about 30 frames in 100 press a key from kKeys, 15 move the
 * cursor, 12 press a mouse button (left 70 times in 100) and 3 turn the wheel one notch. Every
 * draw comes from the one seeded random_, and pending_ carries each press until its release.
 */
#include "shell/inputmonkey.h"

#include <algorithm>
#include <iterator>

#include "platform/input.h"

namespace {

// The keys the game reads: arrows, decide, cancel, skip, the window's hide, the story's menu,
// save/load/skip/auto digits, the history keys, S and W of the log dump.
constexpr int kKeys[] = {0xC8, 0xD0, 0xCB, 0xCD, 0x1C, 0x39, 0x2C, 0x2D, 0x2A, 0x1D, 0x2E, 0x0F,
                         0x0E, 0x02, 0x03, 0x04, 0x05, 0xC9, 0x49, 0x11, 0x1F, 0x1E, 0x20, 0x01};

}  // namespace

void InputMonkey::Apply(int64_t frame, in::EventInput& input) {
  auto due = [frame](const Release& r) { return r.frame <= frame; };
  for (const Release& r : pending_) {
    if (!due(r)) continue;
    if (r.key >= 0) {
      input.SetKey(r.key, false);
    } else {
      input.SetMouseButton(-1 - r.key, false);
    }
  }
  pending_.erase(std::remove_if(pending_.begin(), pending_.end(), due), pending_.end());

  std::uniform_int_distribution<int> percent(0, 99);
  std::uniform_int_distribution<int> hold(1, 6);
  if (percent(random_) < 30) {
    std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(kKeys)) - 1);
    const int key = kKeys[pick(random_)];
    input.SetKey(key, true);
    // Held 1 to 6 frames: a key pressed at frame 10 with a hold of 3 is let go when Apply runs for
    // frame 13.
    pending_.push_back({frame + hold(random_), key});
  }
  if (percent(random_) < 15) {
    std::uniform_int_distribution<int> x(-20, 819), y(-20, 619);
    input.MoveCursor(x(random_), y(random_), true);
  }
  if (percent(random_) < 12) {
    const int button = percent(random_) < 70 ? 0 : 1;
    input.SetMouseButton(button, true);
    pending_.push_back({frame + hold(random_), -1 - button});
  }
  if (percent(random_) < 3) input.AddWheel(percent(random_) < 50 ? 120 : -120);
}
