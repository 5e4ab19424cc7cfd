/*
 * Draws text onto paint canvases with the platform font. Gothic converts the face name to CP932
 * and returns nullptr if that conversion fails. DrawChar blends a glyph's 0–255 coverage bitmap
 * centred on a point. DrawScreenTitle draws each character's shadow before its ink.
 */
#include "canvastext.h"

#include <cmath>

#include "platform/encoding.h"

namespace demo::paint {

std::unique_ptr<font::Face> Gothic(int height) {
  const auto name = enc::Utf8ToCp932("ＭＳ Ｐゴシック");
  return name ? font::Face::Open(*name, height, font::kWeightBold, false) : nullptr;
}

bool DrawChar(Canvas& c, font::Face& face, char32_t ch, float cx, float cy, Colour ink) {
  font::Glyph g;
  if (!face.Render(ch, g) || g.width == 0) return false;
  // Example: a glyph 20 px wide at cx = 100 starts at x0 = 90.
  const int x0 = static_cast<int>(std::lround(cx - static_cast<float>(g.width) / 2));
  const int y0 = static_cast<int>(std::lround(cy - static_cast<float>(g.rows) / 2));
  for (int y = 0; y < g.rows; ++y) {
    for (int x = 0; x < g.width; ++x) {
      c.Over(x0 + x, y0 + y, ink, static_cast<float>(g.coverage[static_cast<std::size_t>(y) * g.width + x]) / 255.0f);
    }
  }
  return true;
}

bool DrawScreenTitle(Canvas& c, std::u32string_view title, Colour ink, Colour shadow) {
  auto face = Gothic(-40);
  if (!face) return false;
  float x = 72;
  for (char32_t ch : title) {
    DrawChar(c, *face, ch, x + 2, 74, shadow);
    DrawChar(c, *face, ch, x, 72, ink);
    // The advance is a fixed 46 px. A character DrawChar cannot draw leaves a gap in the title.
    x += 46;
  }
  return true;
}

}  // namespace demo::paint
