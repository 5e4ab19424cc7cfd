// Random input for soak tests (--monkey SEED): keys, mouse buttons, clicks and wheel moves at
// random places, the same for the same seed. It never presses Alt (no screen-mode switches) and
// never closes the window.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace in {
class EventInput;
}

class InputMonkey {
 public:
  explicit InputMonkey(uint32_t seed) : random_(seed) {}
  // The input of one frame.
  void Apply(int64_t frame, in::EventInput& input);

 private:
  struct Release {
    int64_t frame;
    int key;     // a key code, or -1 - button for a mouse button
  };
  std::mt19937 random_;
  std::vector<Release> pending_;
};
