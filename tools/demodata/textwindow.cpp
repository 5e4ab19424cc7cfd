#include "textwindow.h"

#include "paint.h"
#include "platform/png.h"

namespace demo {
namespace {

using namespace paint;

constexpr int kWindowW = 800, kWindowH = 128;
constexpr int kPlateW = 224, kPlateH = 48;

constexpr Colour kGlassTop = Hex(0x22305E, 0.86f);
constexpr Colour kGlassBottom = Hex(0x0B1030, 0.94f);
constexpr Colour kInnerGlow = Hex(0x7D98E6, 0.30f);
constexpr Colour kGoldTop = Hex(0xFFEDB5);
constexpr Colour kGoldBottom = Hex(0xC99A45);
constexpr Colour kRim = Hex(0x070915, 0.55f);

// A glass panel: dark navy body, inner glow, top sheen, a dark hairline outside, a gold line
// just inside the edge and a faint cream line further in.
void DrawPanel(Canvas& c, const Shape& panel, float top, float bottom) {
  const Box b = panel.box;
  c.ForEach({b.x0 - 2, b.y0 - 2, b.x1 + 2, b.y1 + 2}, [&](int x, int y, float px, float py) {
    const float d = panel(px, py);
    // Hairline outside, for contrast on bright scenes.
    c.Over(x, y, kRim, Cover(d - 1.2f) - Cover(d));
    const float inside = Cover(d);
    if (inside <= 0.0f) return;
    const float t = (py - top) / (bottom - top);
    c.Over(x, y, Mix(kGlassTop, kGlassBottom, t), inside);
    // Soft light gathered along the inside of the edge.
    c.Over(x, y, kInnerGlow, inside * (1.0f - Smooth(0.0f, 14.0f, -d)) * 0.9f);
    // Sheen over the upper part, as on curved glass.
    c.Over(x, y, Hex(0xFFFFFF, 0.07f), inside * (1.0f - Smooth(0.0f, 0.45f, t)));
    // The gold line, 1.6 pixels wide, 1.6 pixels in.
    const float gold = Cover(d + 1.6f) - Cover(d + 3.2f);
    if (gold > 0.0f) c.Over(x, y, Mix(kGoldTop, kGoldBottom, t), gold);
    // A faint cream line further in.
    const float cream = Cover(d + 6.0f) - Cover(d + 6.8f);
    if (cream > 0.0f) c.Over(x, y, Hex(0xFFF3D6, 0.22f), cream);
  });
}

// A small gold diamond with a light centre, for the frames' ornaments.
void Diamond(Canvas& c, float cx, float cy, float r) {
  const Shape outer = Polygon({{cx, cy - r - 1.2f}, {cx + r + 1.2f, cy}, {cx, cy + r + 1.2f}, {cx - r - 1.2f, cy}});
  const Shape inner = Polygon({{cx, cy - r}, {cx + r, cy}, {cx, cy + r}, {cx - r, cy}});
  Fill(c, outer, kRim);
  Fill(c, inner, Linear({cx, cy - r}, kGoldTop, {cx, cy + r}, kGoldBottom));
  Fill(c, Circle(cx, cy - r * 0.25f, r * 0.3f), Hex(0xFFFFFF, 0.8f));
}

Picture WindowPicture() {
  Canvas c(kWindowW, kWindowH);
  const float l = 6, t = 4, r = kWindowW - 6, b = kWindowH - 3;
  // A soft shadow under the panel.
  Soft(c, Rect(l + 2, t + 3, r - 2, b + 1, 14), Hex(0x000000, 0.35f), 3.0f);
  DrawPanel(c, Rect(l, t, r, b, 14), t, b);
  // Ornaments: a diamond at the top centre with short rules either side.
  const float cx = kWindowW / 2.0f, ly = t + 2.4f;
  for (float side : {-1.0f, 1.0f}) {
    Fill(c, Stroke({{cx + side * 10, ly + 3.5f}, {cx + side * 60, ly + 3.5f}}, 0.7f, 0.2f), Alpha(kGoldTop, 0.8f));
  }
  Diamond(c, cx, ly, 4.0f);
  return c.ToPicture();
}

Picture PlatePicture() {
  Canvas c(kPlateW, kPlateH);
  const float l = 8, t = 5, r = kPlateW - 8, b = kPlateH - 3;
  Soft(c, Rect(l + 1, t + 2, r - 1, b + 1, 11), Hex(0x000000, 0.35f), 2.5f);
  DrawPanel(c, Rect(l, t, r, b, 11), t, b);
  Diamond(c, l + 0.5f, (t + b) / 2, 3.5f);
  Diamond(c, r - 0.5f, (t + b) / 2, 3.5f);
  return c.ToPicture();
}

// Copies the w × h block at (sx, sy) of `from` to (dx, dy) of `to`.
void Blit(const Picture& from, int sx, int sy, int w, int h, Picture& to, int dx, int dy) {
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      to.pixels[static_cast<std::size_t>(dy + y) * to.width + dx + x] = from.pixels[static_cast<std::size_t>(sy + y) * from.width + sx + x];
    }
  }
}

std::vector<uint8_t> Encode(const Picture& p) {
  return img::EncodePng(p.pixels.data(), p.width, p.height, true).value_or(std::vector<uint8_t>{});
}

// One frame of the click-wait mark in the 32 × 32 cell at (x, y): a cream triangle pointing
// down that bobs and breathes over the 14 frames, with a soft gold halo.
void DrawClickMark(Canvas& c, int x, int y, int frame) {
  constexpr float kPi = 3.14159265358979f;
  const float phase = 2 * kPi * static_cast<float>(frame) / kClickMarkFrames;
  const float bob = 2.0f * std::sin(phase);
  const float pulse = 0.5f + 0.5f * std::cos(phase);
  const float cx = static_cast<float>(x) + 10.0f, cy = static_cast<float>(y) + 15.5f + bob;
  const Shape tri = Polygon({{cx - 6.0f, cy - 4.0f}, {cx + 6.0f, cy - 4.0f}, {cx, cy + 5.0f}});
  // The halo, kept 3 pixels inside the cell.
  c.ForEach({cx - 8, cy - 8, cx + 8, cy + 8}, [&](int px, int py, float fx, float fy) {
    const float k = 1.0f - Smooth(0.0f, 8.0f, std::hypot(fx - cx, fy - cy + 0.5f));
    c.Over(px, py, Hex(0xFFD277), k * (0.3f + 0.35f * pulse));
  });
  Outlined(c, tri, Linear({cx, cy - 4}, Hex(0xFFFFFF), {cx, cy + 5}, Hex(0xFFD98A)), Hex(0x3A2A10, 0.7f), 1.0f);
}

// 8-bit values that survive the cut to 4 bits unchanged (multiples of 17).
void Quantise(Picture& p) {
  for (uint32_t& px : p.pixels) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const uint32_t v = (px >> shift) & 255;
      out |= ((v + 8) / 17 * 17) << shift;
    }
    px = out;
  }
}

}  // namespace

std::vector<uint8_t> TextboxBg1Png() {
  const Picture window = WindowPicture();
  Picture sheet{256, 256, std::vector<uint32_t>(256 * 256, 0)};
  Blit(window, 0, 0, 256, kWindowH, sheet, 0, 0);
  Blit(window, 256, 0, 256, kWindowH, sheet, 0, 128);
  return Encode(sheet);
}

std::vector<uint8_t> TextboxBg2Png() {
  const Picture window = WindowPicture();
  const Picture plate = PlatePicture();
  Picture sheet{256, 256, std::vector<uint32_t>(256 * 256, 0)};
  Blit(window, 512, 0, 256, kWindowH, sheet, 0, 0);
  Blit(window, 768, 0, 32, kWindowH, sheet, 0, 128);
  Blit(plate, 0, 0, kPlateW, kPlateH, sheet, 32, 128);
  return Encode(sheet);
}

std::vector<uint8_t> TextTablePng() {
  // Each frame is drawn and finished on its own so nothing spills into the cells beside it.
  Picture sheet{256, 256, std::vector<uint32_t>(256 * 256, 0)};
  for (int f = 0; f < kClickMarkFrames; ++f) {
    Canvas cell(32, 32);
    DrawClickMark(cell, 0, 0, f);
    Picture p = cell.ToPicture();
    Quantise(p);
    const int index = kClickMarkFirstCell + f;
    Blit(p, 0, 0, 32, 32, sheet, index % 8 * 32, index / 8 * 32);
  }
  return Encode(sheet);
}

}  // namespace demo
