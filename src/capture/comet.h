// The comet that runs along the chosen border arc from the cut's end to its start before the
// capture is applied. It advances L cells per frame, L = steps / 10 clamped to 3..30.
#pragma once

#include <cstdint>

#include "capture/playfield.h"

class Comet {
 public:
  static constexpr int kMaxLength = 30;

  // Starts on the walker's path; false (and not running) for a path without two points.
  bool Start(const Playfield::Walker& path);
  void Stop() { running_ = false; }
  bool Running() const { return running_; }
  int Length() const { return length_; }

  // Advances one frame: writes the cells passed (at most kMaxLength) into `cells` and returns
  // their count. When the end of the path is passed the comet stops; Running() is then false.
  int Advance(CellPoint cells[kMaxLength]);

 private:
  const Playfield::Walker* path_ = nullptr;
  int next_ = 0;  // the path point the comet heads for
  CellPoint at_;
  int length_ = 3;
  bool running_ = false;
};
