/*
 * Paints the title background straight into an 800 × 600 array of opaque pixels, in layers that
 * each overwrite or blend over the last: a vertical gradient sky, 400 stars from a fixed-seed
 * generator so every run gives the same picture, an antialiased moon, then a far and a near range
 * of hills, the near one drawn second so it covers the far one where they overlap.
 */
#include "pictures.h"

#include <algorithm>
#include <cmath>

#include "output.h"

namespace demo {
namespace {

// Each channel is clamped before shifting, so an overshoot cannot spill into the next channel;
// alpha is always opaque.
uint32_t Rgb(int r, int g, int b) {
  auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
  return 0xFF000000u | c(r) << 16 | c(g) << 8 | c(b);
}

}  // namespace

Picture TitlePicture() {
  Picture p{800, 600, std::vector<uint32_t>(800 * 600)};
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      // The bottom row, y = 599, gives t ≈ 0.998 and the colour (69, 53, 137).
      double t = y / 600.0;
      p.pixels[y * 800 + x] = Rgb(static_cast<int>(10 + 60 * t), static_cast<int>(14 + 40 * t), static_cast<int>(48 + 90 * t));
    }
  }
  Random rng{0x5EED1234u};
  for (int i = 0; i < 400; ++i) {
    // Stars fall only in the top 420 rows; any that land below the hill line are painted over by
    // the hills.
    int x = static_cast<int>(rng.Next() % 800), y = static_cast<int>(rng.Next() % 420);
    int v = 150 + static_cast<int>(rng.Next() % 106);
    p.pixels[y * 800 + x] = Rgb(v, v, std::min(255, v + 20));
  }
  // The moon, with a soft rim.
  const double mx = 610, my = 140, mr = 58;
  for (int y = 60; y < 220; ++y) {
    for (int x = 530; x < 690; ++x) {
      double d = std::hypot(x - mx, y - my);
      if (d < mr + 1.5) {
        // Full moon colour up to d = mr + 0.5, fading to none at mr + 1.5, which gives a one-pixel
        // antialiased rim.
        double a = std::clamp(mr + 1.5 - d, 0.0, 1.0);
        uint32_t& px = p.pixels[y * 800 + x];
        int r = (px >> 16) & 255, g = (px >> 8) & 255, b = px & 255;
        px = Rgb(static_cast<int>(r + (246 - r) * a), static_cast<int>(g + (238 - g) * a), static_cast<int>(b + (200 - b) * a));
      }
    }
  }
  // Two ranges of hills.
  for (int x = 0; x < 800; ++x) {
    int far = static_cast<int>(430 + 40 * std::sin(x * 0.011) + 18 * std::sin(x * 0.037 + 1.0));
    int near = static_cast<int>(500 + 30 * std::sin(x * 0.008 + 2.0) + 12 * std::sin(x * 0.051));
    for (int y = far; y < 600; ++y) p.pixels[y * 800 + x] = Rgb(28, 36, 62);
    for (int y = near; y < 600; ++y) p.pixels[y * 800 + x] = Rgb(14 + (y - near) / 8, 20 + (y - near) / 10, 30);
  }
  return p;
}

}  // namespace demo
