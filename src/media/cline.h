// Antialiased polylines with an animated dash pattern (selection frames and highlight outlines).
// Built from untextured quads: a solid core with a one-pixel fringe on each side whose outer
// edge is transparent.
#pragma once

#include <cstdint>

#include "platform/gfx.h"

class CLINE {
 public:
  struct Point {
    float x;
    float y;
  };

  // 32-bit patterns, one bit per pattern step of `patternScale` pixels, bit 0 first.
  static constexpr uint32_t kPatterns[4][8] = {
      {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
      {0xF0F0F0F0, 0x0F0F0F0F, 0xF0F0F0F0, 0x0F0F0F0F, 0xF0F0F0F0, 0x0F0F0F0F, 0xF0F0F0F0, 0x0F0F0F0F},
      {0xFFFF0000, 0xFFF0000F, 0xFF0000FF, 0xF0000FFF, 0x0000FFFF, 0x000FFFF0, 0x00FFFF00, 0x0FFFF000},
      {0xFFFF0FF0, 0xFFF0FF0F, 0xFF0FF0FF, 0xF0FF0FFF, 0x0FF0FFFF, 0xFF0FFFF0, 0xF0FFFF0F, 0x0FFFF0FF},
  };
  static constexpr int32_t kCycleMs = 700;
  static constexpr int32_t kPhaseMs = 100;

  CLINE() = default;

  // Width in pixels and the length of one pattern step; `clock` starts at 0. False for a
  // missing device or a width or scale that is not positive.
  bool Create(float width, float patternScale, gfx::Device* device);
  // Draws the polyline through `count` points in the ARGB colour with the pattern of `style` and
  // `phase`. Unbinds texture stage 0 and clears the sprites' bound texture. Nothing without Create.
  void Draw(gfx::Device* device, const Point* points, int32_t count, uint32_t color);
  // Moves the clock on by `elapsedMs` (wrapping past 700), takes the phase from it, then draws.
  void DrawAnimated(gfx::Device* device, const Point* points, int32_t count, uint32_t color, int32_t elapsedMs);
  void Release() { created = false; }

  bool Created() const { return created; }

  int32_t clock = 0;  // 0..700
  int32_t phase = 0;  // 0..7
  int32_t style = 0;  // 0..3

 private:
  // One straight piece between `a` and `b` (distance > 0).
  void DrawPiece(gfx::Device* device, Point a, Point b, uint32_t color);

  bool created = false;
  float width = 1;
  float patternScale = 1;
};
