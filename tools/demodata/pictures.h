// Pictures of the demo game, drawn by program so that nothing in the demo comes from elsewhere.
#pragma once

#include <cstdint>
#include <vector>

namespace demo {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, top row first
};

// The title screen's background: a night sky over hills with a moon, 800 × 600, opaque.
Picture TitlePicture();

}  // namespace demo
