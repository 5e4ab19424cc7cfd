// Offered by a device whose back buffer still holds the frame last shown when the next frame
// begins (the software one): drawing into the back buffer, quads and clears, may be limited to a
// rectangle, so that a frame which differs from the last only there is drawn only there.
#pragma once

#include "platform/gfx.h"

namespace gfx {

class BackBufferClip {
 public:
  virtual ~BackBufferClip() = default;
  // Limits drawing into the back buffer to `clip`; null draws everywhere again.
  virtual void SetBackBufferClip(const Rect* clip) = 0;
};

}  // namespace gfx
