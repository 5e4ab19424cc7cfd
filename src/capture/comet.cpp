#include "capture/comet.h"

#include <algorithm>

bool Comet::Start(const Playfield::Walker& path) {
  running_ = path.pathCount >= 2;
  if (!running_) return false;
  path_ = &path;
  length_ = std::clamp(path.steps / 10, 3, kMaxLength);
  at_ = path.path[0];
  next_ = 1;
  return true;
}

int Comet::Advance(CellPoint cells[kMaxLength]) {
  if (!running_) return 0;
  int n = 0;
  while (n < length_) {
    // Skip the legs of length 0 (a walker turns where it stands).
    while (next_ < path_->pathCount && path_->path[next_] == at_) ++next_;
    if (next_ >= path_->pathCount) {
      running_ = false;
      break;
    }
    const CellPoint target = path_->path[next_];
    at_.x += (target.x > at_.x) - (target.x < at_.x);
    at_.y += (target.y > at_.y) - (target.y < at_.y);
    cells[n++] = at_;
  }
  // Reaching S ends the run in this frame: the capture follows at once.
  if (at_ == path_->path[path_->pathCount - 1]) running_ = false;
  return n;
}
