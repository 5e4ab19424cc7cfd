// Our own rasteriser for the software drawing path: textured, coloured quads into 32-bit
// pictures in memory, with the device's four blend modes and two filters. It draws what the
// OpenGL renderer draws for the same vertices: pixel centres on integer coordinates, the
// top-left fill rule, texture × vertex colour, clamp-to-edge sampling.
#pragma once

#include <cstdint>

#include "platform/gfx.h"

namespace gfx::raster {

// A picture of 0xAARRGGBB words, straight (not premultiplied) alpha; `pitch` in pixels.
struct Image {
  uint32_t* pixels = nullptr;
  int width = 0, height = 0;
  int pitch = 0;
};

// What a quad is drawn with. `texture` null: the vertex colours alone.
struct DrawState {
  const Image* texture = nullptr;
  bool linear = true;
  BlendMode blend = BlendMode::kAlpha;
  // Only target pixels inside this rectangle are drawn (w 0: the whole target).
  Rect clip;
};

// Draws the strip top-left, top-right, bottom-left, bottom-right (two triangles) into `target`,
// whose alpha stays opaque. Vertices that are not finite or lie absurdly far away draw nothing.
void DrawQuad(const Image& target, const DrawState& state, const Vertex v[4]);

}  // namespace gfx::raster
