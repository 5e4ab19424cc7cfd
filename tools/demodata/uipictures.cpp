#include "uipictures.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "adv/systemimages.h"
#include "paint.h"
#include "pictures.h"
#include "platform/encoding.h"
#include "platform/font.h"
#include "platform/png.h"

namespace demo {
namespace {

// ---- Painting ------------------------------------------------------------------------------

struct Colour {
  float r, g, b, a;  // straight (not premultiplied), 0..1
};

constexpr Colour Rgb(uint32_t rgb, float a = 1.0f) {
  return {static_cast<float>((rgb >> 16) & 255) / 255.0f, static_cast<float>((rgb >> 8) & 255) / 255.0f,
          static_cast<float>(rgb & 255) / 255.0f, a};
}

Colour Mix(Colour x, Colour y, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

constexpr Colour kWhite = Rgb(0xFFFFFF);
constexpr Colour kNight = Rgb(0x0A0C1E);       // outlines and shadows
constexpr Colour kNavyTop = Rgb(0x2A3766);     // plates, top of the gradient
constexpr Colour kNavyBottom = Rgb(0x111833);  // plates, bottom
constexpr Colour kGoldTop = Rgb(0xFFE9A8);
constexpr Colour kGoldBottom = Rgb(0xD9A441);
constexpr Colour kGoldLine = Rgb(0xE8C872);
constexpr Colour kCream = Rgb(0xFFF6DC);
constexpr Colour kBrown = Rgb(0x3A2408);       // text on gold

// RGBA canvas, premultiplied, composited with "over".
class Canvas {
 public:
  Canvas(int width, int height) : w_(width), h_(height), px_(static_cast<std::size_t>(width) * height * 4, 0.0f) {}

  void Over(int x, int y, Colour c, float cover) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    const float a = c.a * std::clamp(cover, 0.0f, 1.0f);
    if (a <= 0.0f) return;
    float* p = &px_[(static_cast<std::size_t>(y) * w_ + x) * 4];
    p[0] = c.r * a + p[0] * (1.0f - a);
    p[1] = c.g * a + p[1] * (1.0f - a);
    p[2] = c.b * a + p[2] * (1.0f - a);
    p[3] = a + p[3] * (1.0f - a);
  }

  // Copies the pixel (fromX, fromY) to (x, y).
  void Copy(int fromX, int fromY, int x, int y) {
    for (int i = 0; i < 4; ++i) {
      px_[(static_cast<std::size_t>(y) * w_ + x) * 4 + i] = px_[(static_cast<std::size_t>(fromY) * w_ + fromX) * 4 + i];
    }
  }

  // Two rings of neighbours' colour round the drawn pixels keep filtered edges clean.
  Picture ToPicture() const { return paint::FromPremultiplied(w_, h_, px_, 2); }

 private:
  int w_, h_;
  std::vector<float> px_;
};

// Paints the pixels of [x0, x1) × [y0, y1) with `paint(px, py)` at `cover(px, py)`, both asked
// at the pixel's centre.
template <class Cover, class Paint>
void Fill(Canvas& c, int x0, int y0, int x1, int y1, Cover cover, Paint paint) {
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      const float k = cover(px, py);
      if (k > 0.0f) c.Over(x, y, paint(px, py), k);
    }
  }
}

auto Solid(Colour c) {
  return [c](float, float) { return c; };
}
auto Vertical(Colour top, Colour bottom, float y0, float y1) {
  return [=](float, float y) { return Mix(top, bottom, (y - y0) / (y1 - y0)); };
}

// Share of the pixel centred at (px, py) where `inside(x, y)` holds, from n × n samples.
template <class Inside>
float Supersample(Inside inside, float px, float py, int n) {
  int hits = 0;
  for (int sy = 0; sy < n; ++sy) {
    for (int sx = 0; sx < n; ++sx) {
      hits += inside(px - 0.5f + (static_cast<float>(sx) + 0.5f) / static_cast<float>(n),
                     py - 0.5f + (static_cast<float>(sy) + 0.5f) / static_cast<float>(n));
    }
  }
  return static_cast<float>(hits) / static_cast<float>(n * n);
}

// Signed distance from (px, py) to a rounded rectangle (negative inside).
float RoundRect(float px, float py, float left, float top, float right, float bottom, float radius) {
  const float qx = std::abs(px - (left + right) / 2) - ((right - left) / 2 - radius);
  const float qy = std::abs(py - (top + bottom) / 2) - ((bottom - top) / 2 - radius);
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Signed distance to a parallelogram whose top edge is shifted `slant` pixels right of its
// bottom edge (close enough at the corners for antialiasing).
float Slanted(float px, float py, float left, float top, float right, float bottom, float slant) {
  const float height = bottom - top;
  const float shift = slant * (bottom - py) / height;
  const float across = std::max(left + shift - px, px - right - shift) * height / std::hypot(height, slant);
  return std::max(across, std::max(top - py, py - bottom));
}

float Inside(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }
// The band `width` pixels wide along the inside of the edge.
float Band(float distance, float width) { return Inside(distance) - Inside(distance + width); }

// ---- Text ----------------------------------------------------------------------------------

struct FontMissing : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Coverage 0..1, `w` × `h`, top row first.
struct Mask {
  int w = 0, h = 0;
  std::vector<float> v;
  float At(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h ? v[static_cast<std::size_t>(y) * w + x] : 0.0f; }
};

// A line of text: its ink with `pad` empty pixels all round, and where the pen started.
struct Text {
  Mask mask;
  int pad = 0;
  int originX = 0, baseline = 0;  // inside the mask
  int InkWidth() const { return mask.w - 2 * pad; }
  int InkHeight() const { return mask.h - 2 * pad; }
};

constexpr std::string_view kGothicP = "ＭＳ Ｐゴシック";
constexpr std::string_view kSans = "Arial";

Text RenderText(std::u32string_view text, std::string_view faceUtf8, int height, int weight, int tracking, int pad) {
  const auto name = enc::Utf8ToCp932(faceUtf8);
  std::unique_ptr<font::Face> face = name ? font::Face::Open(*name, height, weight, false) : nullptr;
  if (!face) throw FontMissing("no font face for " + std::string(faceUtf8));
  struct Placed {
    font::Glyph glyph;
    int x, y;  // top-left, from the pen start and the baseline
  };
  std::vector<Placed> placed;
  int pen = 0, left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  for (char32_t c : text) {
    Placed p{};
    if (!face->Render(c, p.glyph)) throw FontMissing("no glyph U+" + std::to_string(static_cast<uint32_t>(c)));
    p.x = pen + p.glyph.left;
    p.y = -p.glyph.top;
    if (p.glyph.width > 0 && p.glyph.rows > 0) {
      left = std::min(left, p.x);
      top = std::min(top, p.y);
      right = std::max(right, p.x + p.glyph.width);
      bottom = std::max(bottom, p.y + p.glyph.rows);
    }
    pen += p.glyph.advance + tracking;
    placed.push_back(std::move(p));
  }
  if (left > right) throw FontMissing("text without ink");
  Text t;
  t.pad = pad;
  t.originX = pad - left;
  t.baseline = pad - top;
  t.mask.w = right - left + 2 * pad;
  t.mask.h = bottom - top + 2 * pad;
  t.mask.v.assign(static_cast<std::size_t>(t.mask.w) * t.mask.h, 0.0f);
  for (const Placed& p : placed) {
    for (int y = 0; y < p.glyph.rows; ++y) {
      for (int x = 0; x < p.glyph.width; ++x) {
        float& dst = t.mask.v[static_cast<std::size_t>(t.baseline + p.y + y) * t.mask.w + t.originX + p.x + x];
        dst = std::max(dst, static_cast<float>(p.glyph.coverage[static_cast<std::size_t>(y) * p.glyph.width + x]) / 255.0f);
      }
    }
  }
  return t;
}

// The ink grown by `radius` pixels with a soft rim, for outlines.
Mask Grow(const Mask& m, float radius) {
  const int r = static_cast<int>(std::ceil(radius + 0.5f));
  Mask out{m.w, m.h, std::vector<float>(m.v.size(), 0.0f)};
  for (int y = 0; y < m.h; ++y) {
    for (int x = 0; x < m.w; ++x) {
      float best = 0.0f;
      for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
          const float reach = std::clamp(radius + 0.5f - std::hypot(static_cast<float>(dx), static_cast<float>(dy)), 0.0f, 1.0f);
          best = std::max(best, m.At(x + dx, y + dy) * reach);
        }
      }
      out.v[static_cast<std::size_t>(y) * m.w + x] = best;
    }
  }
  return out;
}

// Two passes of a (2r + 1)-wide box blur across and down: close to a Gaussian.
Mask Blur(Mask m, int r) {
  for (int pass = 0; pass < 4; ++pass) {
    const bool across = pass % 2 == 0;
    Mask out{m.w, m.h, std::vector<float>(m.v.size(), 0.0f)};
    for (int y = 0; y < m.h; ++y) {
      for (int x = 0; x < m.w; ++x) {
        float sum = 0.0f;
        for (int k = -r; k <= r; ++k) sum += across ? m.At(x + k, y) : m.At(x, y + k);
        out.v[static_cast<std::size_t>(y) * m.w + x] = sum / static_cast<float>(2 * r + 1);
      }
    }
    m = std::move(out);
  }
  return m;
}

// Draws the mask with its top-left corner at (x, y).
template <class Paint>
void DrawMask(Canvas& c, const Mask& m, int x, int y, float opacity, Paint paint) {
  for (int my = 0; my < m.h; ++my) {
    for (int mx = 0; mx < m.w; ++mx) {
      const float k = m.v[static_cast<std::size_t>(my) * m.w + mx] * opacity;
      if (k > 0.0f) c.Over(x + mx, y + my, paint(static_cast<float>(x + mx) + 0.5f, static_cast<float>(y + my) + 0.5f), k);
    }
  }
}

// Text with a soft dark halo: `grow` pixels of outline, blurred by `blur`.
void DrawHaloText(Canvas& c, const Text& t, int x, int y, Colour ink, Colour halo, float grow, int blur) {
  Mask outline = Grow(t.mask, grow);
  if (blur > 0) outline = Blur(std::move(outline), blur);
  DrawMask(c, outline, x, y, halo.a, Solid(Colour{halo.r, halo.g, halo.b, 1.0f}));
  DrawMask(c, t.mask, x, y, 1.0f, Solid(ink));
}

// Top-left corner of the mask that centres the ink of `t` in the box.
int CentreX(const Text& t, float left, float right) {
  return static_cast<int>(std::lround((left + right - static_cast<float>(t.InkWidth())) / 2)) - t.pad;
}
int CentreY(const Text& t, float top, float bottom) {
  return static_cast<int>(std::lround((top + bottom - static_cast<float>(t.InkHeight())) / 2)) - t.pad;
}

std::vector<uint8_t> Encode(const Canvas& c) {
  const Picture p = c.ToPicture();
  return img::EncodePng(p.pixels.data(), p.width, p.height, true).value_or(std::vector<uint8_t>{});
}

// Runs a drawing, turning a missing font into an empty result with a message.
template <class Draw>
std::vector<uint8_t> Guarded(const char* what, Draw draw) {
  try {
    return draw();
  } catch (const FontMissing& e) {
    std::fprintf(stderr, "demobuild: %s: %s\n", what, e.what());
    return {};
  }
}

// ---- Dialog pieces -------------------------------------------------------------------------

// A yes/no button in the 128 × 32 cell at (x, y): a dark translucent plate, or a gold one when lit.
void DrawDialogButton(Canvas& c, int x, int y, std::u32string_view label, bool lit) {
  const float l = static_cast<float>(x) + 4, t = static_cast<float>(y) + 3;
  const float r = static_cast<float>(x) + 124, b = static_cast<float>(y) + 29;
  auto shape = [=](float px, float py) { return RoundRect(px, py, l, t, r, b, 7.0f); };
  const int x0 = x, y0 = y, x1 = x + 128, y1 = y + 32;
  if (lit) {
    // A soft gold glow round the plate.
    Fill(c, x0, y0, x1, y1, [&](float px, float py) { return 0.5f * std::clamp(1.0f - shape(px, py) / 2.5f, 0.0f, 1.0f) * (shape(px, py) > 0); },
         Solid(kGoldLine));
    Fill(c, x0, y0, x1, y1, [&](float px, float py) { return Inside(shape(px, py)); }, Vertical(kGoldTop, kGoldBottom, t, b));
    Fill(c, x0, y0, x1, y1, [&](float px, float py) { return Band(shape(px, py), 1.0f); }, Solid(kCream));
    Fill(c, x0, y0, x1, y1, [&](float px, float py) { return 0.5f * Band(shape(px, py) + 1.0f, 1.0f) * (py < t + 6); }, Solid(kWhite));
  } else {
    Fill(c, x0, y0, x1, y1, [&](float px, float py) { return Inside(shape(px, py)); },
         Vertical(Colour{kNavyTop.r, kNavyTop.g, kNavyTop.b, 0.82f}, Colour{kNavyBottom.r, kNavyBottom.g, kNavyBottom.b, 0.88f}, t, b));
    Fill(c, x0, y0, x1, y1, [&](float px, float py) { return Band(shape(px, py), 1.0f); }, Solid(Rgb(0xB8C4E8, 0.55f)));
    Fill(c, x0, y0, x1, y1, [&](float px, float py) { return Band(shape(px, py) + 1.0f, 1.0f) * (py < t + 6); }, Solid(Rgb(0xFFFFFF, 0.12f)));
  }
  const Text text = RenderText(label, kGothicP, -17, font::kWeightBold, 1, 3);
  const int tx = CentreX(text, l, r), ty = CentreY(text, t, b);
  if (lit) {
    DrawHaloText(c, text, tx, ty, kBrown, Rgb(0xFFF8E0, 0.55f), 1.0f, 1);
  } else {
    DrawHaloText(c, text, tx, ty, Rgb(0xEEF1FA), Rgb(0x05060F, 0.7f), 1.0f, 1);
  }
}

std::vector<uint8_t> DrawDialog() {
  Canvas c(256, 256);
  // The box corner: the quarter disc of radius 8 about the cell's bottom-right corner.
  Fill(c, 0, 0, 8, 8, [](float px, float py) {
    return Supersample([](float x, float y) { return std::hypot(x - 8.0f, y - 8.0f) <= 8.0f; }, px, py, 16);
  }, Solid(kWhite));
  Fill(c, 8, 0, 16, 8, [](float, float) { return 1.0f; }, Solid(kWhite));
  // The border corner: a quarter ring between radius 5 and 8, meeting the 3-pixel strips along
  // the cell's top and left edges.
  Fill(c, 16, 0, 24, 8, [](float px, float py) {
    return Supersample([](float x, float y) {
      const float d = std::hypot(x - 24.0f, y - 8.0f);
      return d >= 5.0f && d <= 8.0f;
    }, px, py, 16);
  }, Solid(kWhite));
  Fill(c, 24, 0, 32, 8, [](float, float) { return 1.0f; }, Solid(kWhite));
  // The plain cells are stretched; a filtered stretch reads half a pixel past their free
  // edges, so those edges are repeated outward.
  for (int x = 8; x < 16; ++x) c.Copy(x, 7, x, 8);
  for (int x = 24; x < 32; ++x) c.Copy(x, 7, x, 8);
  for (int y = 0; y <= 8; ++y) c.Copy(31, y, 32, y);

  DrawDialogButton(c, 0, 32, U"はい", false);
  DrawDialogButton(c, 128, 32, U"はい", true);
  DrawDialogButton(c, 0, 64, U"いいえ", false);
  DrawDialogButton(c, 128, 64, U"いいえ", true);
  return Encode(c);
}

// ---- System menu ---------------------------------------------------------------------------

// One in-story menu item in the 128 × 32 cell at (x, y): a slanted translucent plate with a gold
// rule along its foot and the label in white.
void DrawMenuItem(Canvas& c, int x, int y, std::u32string_view label) {
  const float l = static_cast<float>(x) + 2, t = static_cast<float>(y) + 3;
  const float r = static_cast<float>(x) + 119, b = static_cast<float>(y) + 29;
  const float slant = 7.0f;
  auto shape = [=](float px, float py) { return Slanted(px, py, l, t, r, b, slant); };
  const int x0 = x, y0 = y, x1 = x + 128, y1 = y + 32;
  // A faint drop shadow, then the plate.
  Fill(c, x0, y0, x1, y1, [&](float px, float py) { return 0.35f * Inside(shape(px - 2.0f, py - 2.0f)); }, Solid(kNight));
  Fill(c, x0, y0, x1, y1, [&](float px, float py) { return Inside(shape(px, py)); },
       Vertical(Colour{kNavyTop.r, kNavyTop.g, kNavyTop.b, 0.78f}, Colour{kNavyBottom.r, kNavyBottom.g, kNavyBottom.b, 0.86f}, t, b));
  // A sheen over the upper half and a light rim.
  Fill(c, x0, y0, x1, y1, [&](float px, float py) { return Inside(shape(px, py)) * (py < t + 11); }, Solid(Rgb(0xFFFFFF, 0.07f)));
  Fill(c, x0, y0, x1, y1, [&](float px, float py) { return Band(shape(px, py), 1.0f); }, Solid(Rgb(0xC8D2F0, 0.45f)));
  // The gold rule and a small diamond at the left.
  Fill(c, x0, y0, x1, y1, [&](float px, float py) { return Inside(shape(px, py)) * std::clamp(py - (b - 3.0f), 0.0f, 1.0f); }, Solid(kGoldLine));
  const float dx = l + 13.0f, dy = (t + b) / 2 - 1.0f;
  Fill(c, x0, y0, x1, y1, [&](float px, float py) { return Inside(std::abs(px - dx) + std::abs(py - dy) - 3.5f); }, Solid(kGoldLine));

  const Text text = RenderText(label, kGothicP, -17, font::kWeightBold, 1, 3);
  const int tx = CentreX(text, l + 22.0f, r + 2.0f), ty = CentreY(text, t, b - 2.0f);
  DrawHaloText(c, text, tx, ty, kWhite, Rgb(0x05060F, 0.75f), 1.0f, 1);
}

// The menu icon in the 32 × 32 cell at (x, y): a gear centred on the cell, so it turns in place.
void DrawMenuIcon(Canvas& c, int x, int y) {
  const float cx = static_cast<float>(x) + 16.0f, cy = static_cast<float>(y) + 16.0f;
  constexpr float kPi = 3.14159265358979f;
  constexpr int kTeeth = 8;
  // Radius of the gear's rim at angle `a`: teeth with sloped flanks between root and tip.
  auto rim = [=](float a) {
    float f = a * kTeeth / (2 * kPi);
    f -= std::floor(f);
    const float e = std::abs(f - 0.5f);  // 0 in the middle of a tooth, 0.5 between teeth
    const float tooth = std::clamp((0.36f - e) / 0.1f, 0.0f, 1.0f);
    return 10.0f + 4.0f * tooth;  // the outline still ends inside the inscribed circle
  };
  auto gear = [=](float px, float py, float grow) {
    return Supersample([=](float sx, float sy) {
      const float d = std::hypot(sx - cx, sy - cy);
      return d <= rim(std::atan2(sy - cy, sx - cx)) + grow && d >= 4.0f - grow;
    }, px, py, 8);
  };
  const int x0 = x, y0 = y, x1 = x + 32, y1 = y + 32;
  Fill(c, x0, y0, x1, y1, [&](float px, float py) { return 0.85f * gear(px, py, 1.2f); }, Solid(kNight));
  Fill(c, x0, y0, x1, y1, [&](float px, float py) { return gear(px, py, 0.0f); }, [=](float px, float py) {
    const float d = std::hypot(px - cx, py - cy);
    return Mix(kCream, kGoldBottom, (d - 5.0f) / 9.0f);
  });
  // An engraved ring and the hub.
  Fill(c, x0, y0, x1, y1, [&](float px, float py) { return 0.7f * Band(std::abs(std::hypot(px - cx, py - cy) - 7.5f) - 0.6f, 1.2f); },
       Solid(Rgb(0x6B4A14)));
}

// An AUTO or SKIP button in the 64 × 16 cell at (x, y): a pill with play marks and the word,
// dim when off and gold when on.
void DrawModeButton(Canvas& c, int x, int y, std::u32string_view word, int arrows, bool on) {
  const float l = static_cast<float>(x) + 1, t = static_cast<float>(y) + 1;
  const float r = static_cast<float>(x) + 63, b = static_cast<float>(y) + 15;
  auto shape = [=](float px, float py) { return RoundRect(px, py, l, t, r, b, 7.0f); };
  const int x0 = x, y0 = y, x1 = x + 64, y1 = y + 16;
  Colour ink;
  if (on) {
    Fill(c, x0, y0, x1, y1, [&](float px, float py) { return Inside(shape(px, py)); }, Vertical(kGoldTop, kGoldBottom, t, b));
    Fill(c, x0, y0, x1, y1, [&](float px, float py) { return Band(shape(px, py), 1.0f); }, Solid(kCream));
    ink = kBrown;
  } else {
    Fill(c, x0, y0, x1, y1, [&](float px, float py) { return Inside(shape(px, py)); },
         Vertical(Colour{kNavyTop.r, kNavyTop.g, kNavyTop.b, 0.6f}, Colour{kNavyBottom.r, kNavyBottom.g, kNavyBottom.b, 0.7f}, t, b));
    Fill(c, x0, y0, x1, y1, [&](float px, float py) { return Band(shape(px, py), 1.0f); }, Solid(Rgb(0x9AA4BE, 0.6f)));
    ink = Rgb(0xA9B2C8);
  }
  // Play marks: one triangle for auto, two for skip.
  const float my = static_cast<float>(y) + 8.0f;
  for (int i = 0; i < arrows; ++i) {
    const float ax = static_cast<float>(x) + 8.0f + 4.5f * static_cast<float>(i);
    Fill(c, x0, y0, x1, y1, [&](float px, float py) {
      return Supersample([&](float sx, float sy) { return sx >= ax && sy >= my - 3.5f + (sx - ax) * 0.6f && sy <= my + 3.5f - (sx - ax) * 0.6f; }, px, py, 8);
    }, Solid(ink));
  }
  const Text text = RenderText(word, kSans, -10, font::kWeightBold, 1, 1);
  const int tx = CentreX(text, l + 14.0f, r - 2.0f), ty = CentreY(text, t, b);
  DrawMask(c, text.mask, tx, ty, 1.0f, Solid(ink));
}

// A message history button in the w × 16 cell at (x, y): a navy pill with a gold rim, or all
// gold when lit; `back` puts a return mark before the word.
void DrawHistoryButton(Canvas& c, int x, int y, int w, std::u32string_view word, bool back, bool lit) {
  const float l = static_cast<float>(x) + 1, t = static_cast<float>(y) + 1;
  const float r = static_cast<float>(x + w) - 1, b = static_cast<float>(y) + 15;
  auto shape = [=](float px, float py) { return RoundRect(px, py, l, t, r, b, 7.0f); };
  const int x0 = x, y0 = y, x1 = x + w, y1 = y + 16;
  Colour ink;
  if (lit) {
    Fill(c, x0, y0, x1, y1, [&](float px, float py) { return Inside(shape(px, py)); }, Vertical(kGoldTop, kGoldBottom, t, b));
    Fill(c, x0, y0, x1, y1, [&](float px, float py) { return Band(shape(px, py), 1.0f); }, Solid(kCream));
    ink = kBrown;
  } else {
    Fill(c, x0, y0, x1, y1, [&](float px, float py) { return Inside(shape(px, py)); },
         Vertical(Colour{kNavyTop.r, kNavyTop.g, kNavyTop.b, 0.85f}, Colour{kNavyBottom.r, kNavyBottom.g, kNavyBottom.b, 0.9f}, t, b));
    Fill(c, x0, y0, x1, y1, [&](float px, float py) { return Band(shape(px, py), 1.0f); }, Solid(Rgb(0xE8C872, 0.8f)));
    ink = kWhite;
  }
  float textLeft = l + 4.0f;
  if (back) {
    // A hooked arrow bending back to the left.
    const float cx = l + 12.0f, cy = static_cast<float>(y) + 8.0f;
    Fill(c, x0, y0, x1, y1, [&](float px, float py) {
      return Supersample([&](float sx, float sy) {
        const float d = std::hypot(sx - cx, sy - cy);
        const bool hook = d >= 2.6f && d <= 4.4f && (sx >= cx || sy >= cy);
        const bool head = sx >= cx - 6.5f && sx <= cx - 1.0f && std::abs(sy - (cy - 3.5f)) <= (sx - (cx - 6.5f)) * 0.7f;
        return hook || head;
      }, px, py, 8);
    }, Solid(ink));
    textLeft = l + 20.0f;
  }
  const Text text = RenderText(word, kGothicP, -12, font::kWeightBold, 1, 1);
  const int tx = CentreX(text, textLeft, r - 4.0f), ty = CentreY(text, t, b);
  DrawMask(c, text.mask, tx, ty, 1.0f, Solid(ink));
}

// The history's scroll arrow (pointing up) and thumb, light so that the screen tints them.
void DrawScrollParts(Canvas& c, const sysimg::Cell& arrow, const sysimg::Cell& thumb) {
  {
    const float cx = static_cast<float>(arrow.x) + 8.0f, top = static_cast<float>(arrow.y) + 3.0f;
    const float bottom = static_cast<float>(arrow.y) + 12.5f;
    auto tri = [=](float sx, float sy, float grow) {
      return sy >= top - grow && sy <= bottom + grow && std::abs(sx - cx) <= (sy - top) * 0.65f + grow;
    };
    const int x0 = arrow.x, y0 = arrow.y, x1 = arrow.x + 16, y1 = arrow.y + 16;
    Fill(c, x0, y0, x1, y1, [&](float px, float py) { return Supersample([&](float sx, float sy) { return tri(sx, sy, 1.2f); }, px, py, 8); },
         Solid(Rgb(0x0A0C1E, 0.85f)));
    Fill(c, x0, y0, x1, y1, [&](float px, float py) { return Supersample([&](float sx, float sy) { return tri(sx, sy, 0.0f); }, px, py, 8); },
         Vertical(kWhite, Rgb(0xE6E6E6), top, bottom));
  }
  {
    const float cx = static_cast<float>(thumb.x) + 8.0f, cy = static_cast<float>(thumb.y) + 8.0f;
    auto gem = [=](float px, float py) { return (std::abs(px - cx) + std::abs(py - cy)) * 0.7071f - 4.2f; };
    const int x0 = thumb.x, y0 = thumb.y, x1 = thumb.x + 16, y1 = thumb.y + 16;
    Fill(c, x0, y0, x1, y1, [&](float px, float py) { return Inside(gem(px, py) - 1.2f); }, Solid(Rgb(0x0A0C1E, 0.85f)));
    Fill(c, x0, y0, x1, y1, [&](float px, float py) { return Inside(gem(px, py)); }, Vertical(kWhite, Rgb(0xDADADA), cy - 6, cy + 6));
  }
}

std::vector<uint8_t> DrawMenu() {
  Canvas c(256, 256);
  const std::u32string_view items[4] = {U"セーブ", U"ロード", U"コンフィグ", U"タイトル"};
  const int cells[4][2] = {{0, 0}, {128, 0}, {0, 32}, {128, 32}};
  for (int i = 0; i < 4; ++i) DrawMenuItem(c, cells[i][0], cells[i][1], items[i]);
  DrawMenuIcon(c, 0, 64);
  DrawModeButton(c, 32, 64, U"AUTO", 1, false);
  DrawModeButton(c, 96, 64, U"AUTO", 1, true);
  DrawModeButton(c, 32, 80, U"SKIP", 2, false);
  DrawModeButton(c, 96, 80, U"SKIP", 2, true);
  const auto& jump = sysimg::kJumpBack;
  const auto& jumpLit = sysimg::kJumpBackLit;
  const auto& close = sysimg::kClose;
  const auto& closeLit = sysimg::kCloseLit;
  DrawHistoryButton(c, jump.x, jump.y, jump.w, U"ここへ戻る", true, false);
  DrawHistoryButton(c, jumpLit.x, jumpLit.y, jumpLit.w, U"ここへ戻る", true, true);
  DrawHistoryButton(c, close.x, close.y, close.w, U"閉じる", false, false);
  DrawHistoryButton(c, closeLit.x, closeLit.y, closeLit.w, U"閉じる", false, true);
  DrawScrollParts(c, sysimg::kScrollArrow, sysimg::kScrollThumb);
  return Encode(c);
}

// ---- Title labels --------------------------------------------------------------------------

constexpr std::u32string_view kTitleLabels[kTitleLabelCount] = {
    U"はじめから", U"つづきから", U"ＣＧモード", U"回想モード", U"サウンド＆ムービー", U"コンフィグ", U"ゲーム終了",
};

// Row 4 opens the sound player from the left half of its label and the movie player from the
// right half (x 128 on), so its two words stand one in each half.
constexpr std::u32string_view kSoundMovieHalves[2] = {U"サウンド", U"ムービー"};
constexpr int kSoundMovieRow = 4;

std::vector<uint8_t> DrawTitleLabel(int index) {
  Canvas c(256, 48);
  const Colour halo = Rgb(0x05060F, 0.8f);
  if (index == kSoundMovieRow) {
    for (int half = 0; half < 2; ++half) {
      const Text text = RenderText(kSoundMovieHalves[half], kGothicP, -28, font::kWeightBold, 1, 4);
      DrawHaloText(c, text, 128 * half + 4 - text.pad, 28 - text.baseline, kWhite, halo, 1.6f, 1);
    }
    return Encode(c);
  }
  const Text text = RenderText(kTitleLabels[index], kGothicP, -28, font::kWeightBold, 1, 4);
  // The same baseline for every label, the ink's left edge 4 pixels in.
  DrawHaloText(c, text, 4 - text.pad, 28 - text.baseline, kWhite, halo, 1.6f, 1);
  return Encode(c);
}

// ---- Window icon and mouse cursor ----------------------------------------------------------

// Signed distance to a four-pointed star centred at (cx, cy): the shape |x|^p + |y|^p <= r^p with
// p below 1 gives concave sides between the points.
float StarShape(float px, float py, float cx, float cy, float radius) {
  const float x = std::abs(px - cx) / radius, y = std::abs(py - cy) / radius;
  const float v = std::pow(x, 0.55f) + std::pow(y, 0.55f);
  return (v - 1.0f) * radius * 0.5f;
}

// The window icon, 64 × 64: a shard of starlight in a gold ring on a night-blue disc.
std::vector<uint8_t> DrawIcon() {
  Canvas c(64, 64);
  const float cx = 32, cy = 32;
  auto disc = [=](float px, float py) { return std::hypot(px - cx, py - cy) - 30.0f; };
  Fill(c, 0, 0, 64, 64, [&](float px, float py) { return Inside(disc(px, py)); }, [=](float px, float py) {
    return Mix(Rgb(0x2A3766), Rgb(0x0A0C1E), std::hypot(px - cx, py - cy - 8.0f) / 34.0f);
  });
  Fill(c, 0, 0, 64, 64, [&](float px, float py) { return Band(disc(px, py), 3.0f); }, Vertical(kGoldTop, kGoldBottom, 2, 62));
  Fill(c, 0, 0, 64, 64, [&](float px, float py) { return 0.6f * Inside(StarShape(px, py, cx, cy, 24.0f) - 2.0f); },
       Solid(Rgb(0x9FD8FF, 0.5f)));
  Fill(c, 0, 0, 64, 64, [&](float px, float py) { return Inside(StarShape(px, py, cx, cy, 21.0f)); }, [=](float px, float py) {
    return Mix(kWhite, Rgb(0xBFE6FF), std::hypot(px - cx, py - cy) / 16.0f);
  });
  return Encode(c);
}

// The mouse cursor, 32 × 32: a gold arrow with a dark edge, its tip at the top-left pixel.
std::vector<uint8_t> DrawCursor() {
  Canvas c(32, 32);
  // The arrow: tip at (0.5, 0.5), edges down to (0.5, 20) and across to (14, 14), a short tail.
  auto arrow = [](float x, float y, float grow) {
    const bool body = x >= 0.5f - grow && y >= x - 0.5f * 0.0f - grow && x <= 0.5f + (y - 0.5f) * 0.68f + grow && y <= 20.0f + grow - (x - 0.5f) * 0.42f;
    const bool tail = std::abs((x - 4.5f) - (y - 14.0f) * 0.42f) <= 1.8f + grow && y >= 13.0f && y <= 24.0f + grow;
    return body || tail;
  };
  Fill(c, 0, 0, 32, 32, [&](float px, float py) { return Supersample([&](float x, float y) { return arrow(x, y, 1.2f); }, px, py, 8); },
       Solid(kNight));
  Fill(c, 0, 0, 32, 32, [&](float px, float py) { return Supersample([&](float x, float y) { return arrow(x, y, 0.0f); }, px, py, 8); },
       Vertical(kGoldTop, kGoldBottom, 0, 24));
  return Encode(c);
}

// The timed choice's panel, 704 × 192, laid over the screen from (48, 172): a caption left of
// the clock's groove (the clock's segments are drawn at run time from (138, 19)) and four rows
// for the choices from y 48, 32 high.
std::vector<uint8_t> DrawBattlePanel() {
  constexpr int kW = 704, kH = 192;
  Canvas c(kW, kH);
  auto panel = [](float px, float py) { return RoundRect(px, py, 3, 3, kW - 3, kH - 3, 12.0f); };
  Fill(c, 0, 0, kW, kH, [&](float px, float py) { return Inside(panel(px, py)); },
       Vertical(Colour{kNavyTop.r, kNavyTop.g, kNavyTop.b, 0.84f}, Colour{kNavyBottom.r, kNavyBottom.g, kNavyBottom.b, 0.9f}, 3, kH - 3));
  Fill(c, 0, 0, kW, kH, [&](float px, float py) { return Band(panel(px, py), 1.5f); }, Solid(kGoldLine));
  Fill(c, 0, 0, kW, kH, [&](float px, float py) { return 0.35f * Band(panel(px, py) + 3.0f, 1.0f); }, Solid(kGoldLine));

  // The clock's groove, a little wider than its 30 overlapping segments.
  auto groove = [](float px, float py) { return RoundRect(px, py, 132, 14, 450, 40, 5.0f); };
  Fill(c, 120, 8, 460, 48, [&](float px, float py) { return Inside(groove(px, py)); }, Solid(Rgb(0x05060F, 0.7f)));
  Fill(c, 120, 8, 460, 48, [&](float px, float py) { return Band(groove(px, py), 1.0f); }, Solid(Rgb(0xB8C4E8, 0.45f)));
  const Text caption = RenderText(U"のこり時間", kGothicP, -16, font::kWeightBold, 1, 3);
  DrawHaloText(c, caption, CentreX(caption, 18, 126), CentreY(caption, 14, 40), kGoldTop, Rgb(0x05060F, 0.7f), 1.0f, 1);
  const Text hint = RenderText(U"急いで選べ！", kGothicP, -14, font::kWeightBold, 1, 3);
  DrawHaloText(c, hint, CentreX(hint, 462, 690), CentreY(hint, 14, 40), Rgb(0xFFB0A0), Rgb(0x05060F, 0.7f), 1.0f, 1);

  // The choice rows: faint plates with a line between them.
  for (int row = 0; row < 4; ++row) {
    const float top = 48.0f + 32.0f * static_cast<float>(row);
    auto plate = [top](float px, float py) { return RoundRect(px, py, 18, top + 2, 686, top + 30, 6.0f); };
    Fill(c, 12, static_cast<int>(top), 692, static_cast<int>(top) + 32, [&](float px, float py) { return Inside(plate(px, py)); },
         Solid(Rgb(0x3A4A86, 0.35f)));
    Fill(c, 12, static_cast<int>(top), 692, static_cast<int>(top) + 32, [&](float px, float py) { return Band(plate(px, py), 1.0f); },
         Solid(Rgb(0xB8C4E8, 0.25f)));
  }
  return Encode(c);
}

}  // namespace

std::vector<uint8_t> BattlePanelPng() { return Guarded("battle_select.png", DrawBattlePanel); }

std::vector<uint8_t> IconPng() { return Guarded("icon.png", DrawIcon); }
std::vector<uint8_t> CursorPng() { return Guarded("cursor.png", DrawCursor); }

std::vector<uint8_t> DialogPng() { return Guarded("dialog_base1.png", DrawDialog); }
std::vector<uint8_t> MenuPng() { return Guarded("menu.png", DrawMenu); }

std::vector<uint8_t> BlankPng() {
  const std::vector<uint32_t> black(800 * 600, 0xFF000000u);
  return img::EncodePng(black.data(), 800, 600, true).value_or(std::vector<uint8_t>{});
}

std::vector<uint8_t> TitleLabelPng(int index) {
  if (index < 0 || index >= kTitleLabelCount) return {};
  return Guarded("title label", [index] { return DrawTitleLabel(index); });
}

}  // namespace demo
