// Enlarges parts of the 800 × 600 frame into a box of another size with nearest sampling, each
// target pixel taking the frame pixel under its centre: whole multiples give exact n × n blocks.
// Only the target pixels whose samples lie in the part are written, so a changed rectangle of
// the frame is shown by writing its own place alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gfx.h"

namespace gfx {

class NearestScaler {
 public:
  // The box (in target pixels) the frame fills; the sampling tables are made again only when
  // it changes.
  void Fit(const Rect& box);
  // Writes the target pixels of the frame's `part` (clipped to the frame) into `target`
  // (`pitch` words a row, the box's coordinates) and returns where they lie; empty when none.
  Rect Scale(const uint32_t* frame, const Rect& part, uint32_t* target, std::size_t pitch) const;

 private:
  Rect box_{0, 0, 0, 0};
  std::vector<uint16_t> columns_, rows_;  // the frame column and row each target one samples
};

}  // namespace gfx
