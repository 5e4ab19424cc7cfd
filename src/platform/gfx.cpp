/*
 * Gives the pixel sizes of texture formats and maps between a window drawable and the letterboxed
 * 800 × 600 screen. LetterboxRect places the screen, and DrawableToScreen turns a drawable
 * position back into screen pixels through that box.
 */
#include "platform/gfx.h"

#include <algorithm>
#include <cstdint>

namespace gfx {

int BytesPerPixel(Format format) {
  switch (format) {
    case Format::ARGB8888:
    case Format::XRGB8888:
      return 4;
    case Format::ARGB4444:
    case Format::ARGB1555:
    case Format::RGB565:
    case Format::A8P8:
      return 2;
    case Format::P8:
      return 1;
  }
  return 0;
}

Rect LetterboxRect(int width, int height, ScaleMode mode) {
  // A drawable with no area gets the plain 800 × 600 rect at the origin.
  if (width <= 0 || height <= 0) return {0, 0, kScreenWidth, kScreenHeight};
  const int64_t w = width, h = height;
  Rect r;
  // With n 0 (drawable smaller than 800 × 600), kInteger falls through to the shape-keeping
  // branches.
  if (const int n = std::min(width / kScreenWidth, height / kScreenHeight); mode == ScaleMode::kInteger && n >= 1) {
    r.w = n * kScreenWidth;
    r.h = n * kScreenHeight;
  } else if (w * kScreenHeight > h * kScreenWidth) {
    // Wider than 4:3: bars left and right.
    r.h = height;
    // Rounded to nearest: a 1920 × 1080 drawable gives h 1080 and w (864000 + 300) / 600 = 1440,
    // placed at x 240.
    r.w = static_cast<int>((h * kScreenWidth + kScreenHeight / 2) / kScreenHeight);
  } else {
    r.w = width;
    r.h = static_cast<int>((w * kScreenHeight + kScreenWidth / 2) / kScreenWidth);
  }
  r.x = (width - r.w) / 2;
  r.y = (height - r.h) / 2;
  return r;
}

namespace {
// Rounds toward minus infinity, so that a position left of or above the box stays outside.
int FloorDiv(int64_t a, int64_t b) { return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b)); }
}  // namespace

void DrawableToScreen(const Rect& box, int x, int y, int* screenX, int* screenY) {
  // An empty box divides by 1 rather than by zero.
  const int64_t bw = box.w > 0 ? box.w : 1, bh = box.h > 0 ? box.h : 1;
  *screenX = FloorDiv((int64_t{x} - box.x) * kScreenWidth, bw);
  *screenY = FloorDiv((int64_t{y} - box.y) * kScreenHeight, bh);
}

}  // namespace gfx
