#include "hudpictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "output.h"
#include "paint.h"
#include "platform/png.h"

namespace demo {

namespace {

using namespace paint;

constexpr float kPi = 3.14159265f;

// ---- A 5 × 7 block font for the letters and digits ---------------------------------------------

struct Glyph {
  char ch;
  std::array<const char*, 7> rows;
};

constexpr Glyph kFont[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "##..#", "##..#", "#.#.#", "#..##", "#..##", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
    {'s', {".....", ".....", ".####", "#....", ".###.", "....#", "####."}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."}},
};

const Glyph* FindGlyph(char ch) {
  for (const Glyph& g : kFont) {
    if (g.ch == ch) return &g;
  }
  return nullptr;
}

bool Lit(const Glyph& g, int col, int row) {
  return col >= 0 && col < 5 && row >= 0 && row < 7 && g.rows[static_cast<std::size_t>(row)][col] == '#';
}

float BoxDistance(float x, float y, float cx, float cy, float hw, float hh, float radius) {
  const float qx = std::abs(x - cx) - (hw - radius), qy = std::abs(y - cy) - (hh - radius);
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}

struct GlyphStyle {
  Colour top, bottom;  // the fill, lighter at the top
  Colour line;         // the outline that keeps the letter readable over any picture
  float outline;       // its width in pixels
};

// A letter made of rounded blocks: each lit cell a rounded square, joined to its lit neighbours
// by a bridge so a stroke reads as one bar; the strokes are bevelled (lit along their top and
// left edges, shaded along the others) and the whole glyph has a gloss on its upper half.
void DrawGlyph(Canvas& c, char ch, Box area, const GlyphStyle& style) {
  const Glyph* g = FindGlyph(ch);
  if (!g) return;
  const float cw = (area.x1 - area.x0) / 5, chh = (area.y1 - area.y0) / 7;
  const float radius = std::min(cw, chh) * 0.35f;
  auto distance = [&](float x, float y) {
    float d = 1e9f;
    for (int row = 0; row < 7; ++row) {
      for (int col = 0; col < 5; ++col) {
        if (!Lit(*g, col, row)) continue;
        const float cx = area.x0 + cw * (col + 0.5f), cy = area.y0 + chh * (row + 0.5f);
        d = std::min(d, BoxDistance(x, y, cx, cy, cw / 2, chh / 2, radius));
        if (Lit(*g, col + 1, row)) d = std::min(d, BoxDistance(x, y, cx + cw / 2, cy, cw / 2, chh / 2, 0));
        if (Lit(*g, col, row + 1)) d = std::min(d, BoxDistance(x, y, cx, cy + chh / 2, cw / 2, chh / 2, 0));
      }
    }
    return d;
  };
  const Box box{area.x0 - style.outline, area.y0 - style.outline, area.x1 + style.outline, area.y1 + style.outline};
  c.ForEach(box, [&](int x, int y, float px, float py) {
    const float d = distance(px, py);
    const float outer = Cover(d - style.outline);
    if (outer <= 0.0f) return;
    c.Over(x, y, style.line, outer);
    const float inner = Cover(d);
    if (inner <= 0.0f) return;
    const float v = (py - area.y0) / (area.y1 - area.y0);
    Colour fill = Mix(style.top, style.bottom, v);
    // The bevel: lit along a stroke's top and left edges, shaded along its bottom and right.
    const float fx = std::max(px - area.x0, 0.0f) / cw, fy = std::max(py - area.y0, 0.0f) / chh;
    const int col = std::min(4, static_cast<int>(fx)), row = std::min(6, static_cast<int>(fy));
    const float u = fx - static_cast<float>(col), w = fy - static_cast<float>(row);
    float bevel = 1.0f;
    if (!Lit(*g, col, row - 1)) bevel += 0.22f * Smooth(0.4f, 0.0f, w);
    if (!Lit(*g, col - 1, row)) bevel += 0.12f * Smooth(0.4f, 0.0f, u);
    if (!Lit(*g, col, row + 1)) bevel -= 0.25f * Smooth(0.6f, 1.0f, w);
    if (!Lit(*g, col + 1, row)) bevel -= 0.18f * Smooth(0.6f, 1.0f, u);
    fill = Shade(fill, bevel);
    if (v < 0.45f) fill = Mix(fill, Colour{1, 1, 1, 1}, 0.25f * (1.0f - v / 0.45f));
    c.Over(x, y, fill, inner);
  });
}

std::vector<uint8_t> Png(const Canvas& c) { return EncodeCanvas(c, false); }

// Pictures drawn additively and tinted by the game: white light whose alpha is its strength.
template <class Fn>
std::vector<uint8_t> LightPng(int w, int h, Fn strength) {
  std::vector<uint32_t> px(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float grey = 1.0f;
      const float a = std::clamp(strength(x + 0.5f, y + 0.5f, grey), 0.0f, 1.0f);
      const auto v = static_cast<uint32_t>(std::clamp(grey, 0.0f, 1.0f) * 255.0f + 0.5f);
      px[static_cast<std::size_t>(y) * w + x] = static_cast<uint32_t>(a * 255.0f + 0.5f) << 24 | v << 16 | v << 8 | v;
    }
  }
  return img::EncodePng(px.data(), w, h, true).value_or(std::vector<uint8_t>{});
}

// A star of `points` points: distance to its outline (negative inside), outer radius r1, inner r0.
float StarDistance(float x, float y, float cx, float cy, int points, float r0, float r1, float turn) {
  const float a = std::atan2(y - cy, x - cx) - turn;
  const float sector = 2 * kPi / static_cast<float>(points);
  float f = std::fmod(a, sector);
  if (f < 0) f += sector;
  const float t = std::abs(f / sector - 0.5f) * 2;  // 1 at a point, 0 between two
  return (std::hypot(x - cx, y - cy) - (r0 + (r1 - r0) * t * t)) * 0.8f;
}

// ---- Boss frames, 128 × 128 ---------------------------------------------------------------------

constexpr int kBossSize = 128;
constexpr float kMid = 64.0f;

Vec Polar(float r, float degrees) {
  const float a = degrees * kPi / 180.0f;
  return {kMid + r * std::sin(a), kMid - r * std::cos(a)};
}

// Set b0, seven frames of one cycle: a sentinel of six curved blades round a golden hull with a
// single eye, the blades turning a sixth of a turn per cycle and the eye flaring in the last three.
std::vector<uint8_t> Sentinel(int frame) {
  Canvas c(kBossSize, kBossSize);
  const float turn = 60.0f * static_cast<float>(frame) / 7.0f;
  const float flare = frame >= 4 ? std::sin(kPi * static_cast<float>(frame - 3) / 4.0f) : 0.0f;
  for (int k = 0; k < 6; ++k) {
    const float base = turn + 60.0f * static_cast<float>(k);
    std::vector<Vec> blade;
    for (int i = 0; i <= 8; ++i) blade.push_back(Polar(30.0f + 3.4f * static_cast<float>(i), base + 4.0f * static_cast<float>(i)));
    for (int i = 8; i >= 0; --i) blade.push_back(Polar(30.0f + 1.6f * static_cast<float>(i), base + 28.0f + 1.5f * static_cast<float>(i)));
    const Shape s = Polygon(blade);
    Outlined(c, s, Linear({kMid, 10}, Hex(0xFFFFFF), {kMid, 118}, Hex(0xB8C8E0)), Hex(0x3A4660), 1.6f);
  }
  const Shape hull = Circle(kMid, kMid, 34);
  Outlined(c, hull, Radial({54, 52}, 44, Hex(0xFFF2B0), Hex(0xE0A030)), Hex(0x6A4010), 2.0f);
  for (int k = 0; k < 6; ++k) {
    const Vec p = Polar(27, turn + 30.0f + 60.0f * static_cast<float>(k));
    Outlined(c, Circle(p.x, p.y, 2.6f), Solid(Hex(0xFFFFFF)), Hex(0x8A5A20), 1.0f);
  }
  const float eye = 13.0f + 1.5f * std::sin(2 * kPi * static_cast<float>(frame) / 7.0f);
  Outlined(c, Circle(kMid, kMid, eye), Radial({kMid, kMid}, eye, Hex(0xFFFFFF), Hex(0x60E8FF)), Hex(0x205060), 1.8f);
  Fill(c, Circle(kMid, kMid, eye * 0.42f), Hex(0x1860A0));
  Fill(c, Circle(kMid - eye * 0.3f, kMid - eye * 0.35f, eye * 0.2f), Hex(0xFFFFFF), 0.9f);
  if (flare > 0) Glow(c, kMid, kMid, 40, Hex(0xC0F8FF), 0.8f * flare);
  return Png(c);
}

// Set b1: a round squid seen from above, four tentacles waving out from under its mantle; it is
// turned by the game, so it looks alike from every side.
std::vector<uint8_t> Squid(int frame) {
  Canvas c(kBossSize, kBossSize);
  const float phase = 2 * kPi * static_cast<float>(frame) / 8.0f;
  for (int k = 0; k < 4; ++k) {
    const float base = 45.0f + 90.0f * static_cast<float>(k);
    std::vector<Vec> arm;
    for (int i = 0; i <= 10; ++i) {
      const float t = static_cast<float>(i) / 10.0f;
      arm.push_back(Polar(22.0f + 38.0f * t, base + 22.0f * t * std::sin(phase + 3.0f * t + static_cast<float>(k))));
    }
    Outlined(c, Stroke(arm, 8.5f, 2.5f), Solid(Hex(0xFFB8E4)), Hex(0x802060), 1.6f);
    for (int i = 2; i <= 8; i += 2) {
      const Vec p = arm[static_cast<std::size_t>(i)];
      Fill(c, Circle(p.x, p.y, 2.2f - 0.15f * static_cast<float>(i)), Hex(0xFFFFFF), 0.8f);
    }
  }
  const float breathe = 1.0f + 0.04f * std::sin(phase);
  const Shape mantle = Ellipse(kMid, kMid, 30 * breathe, 30 / breathe);
  Outlined(c, mantle, Radial({56, 54}, 40, Hex(0xFFE0F2), Hex(0xFF70B8)), Hex(0x802060), 2.0f);
  for (int k = 0; k < 8; ++k) {
    const Vec p = Polar(21, 22.5f + 45.0f * static_cast<float>(k));
    Fill(c, Circle(p.x, p.y, 3.0f), Hex(0xFFF4FA), 0.7f);
  }
  for (float side : {-1.0f, 1.0f}) {
    Outlined(c, Circle(kMid + 10 * side, kMid - 4, 6.5f), Solid(Hex(0xFFFFFF)), Hex(0x802060), 1.4f);
    Fill(c, Circle(kMid + 10 * side + 1.5f * std::sin(phase), kMid - 3, 3.0f), Hex(0x401030));
  }
  Fill(c, Ellipse(kMid, kMid + 12, 5, 2.5f + 1.5f * std::abs(std::sin(phase))), Hex(0xA03070));
  return Png(c);
}

// Set b2: the head of a long armoured crawler, facing up; its body is this picture again,
// smaller, so the legs at its sides make the trail read as a centipede.
std::vector<uint8_t> Crawler(int frame) {
  Canvas c(kBossSize, kBossSize);
  const float phase = 2 * kPi * static_cast<float>(frame) / 8.0f;
  for (float side : {-1.0f, 1.0f}) {
    for (int leg = 0; leg < 3; ++leg) {
      const float y = 54.0f + 14.0f * static_cast<float>(leg);
      const float swing = 6.0f * std::sin(phase + static_cast<float>(leg) * 2.1f + (side > 0 ? kPi : 0.0f));
      const std::vector<Vec> path{{kMid + 30 * side, y}, {kMid + 46 * side, y - 4 + swing}, {kMid + 54 * side, y + 8 + swing}};
      Outlined(c, Stroke(path, 3.5f, 2.0f), Solid(Hex(0xB8F0C8)), Hex(0x1E5A38), 1.4f);
    }
  }
  const float open = 6.0f + 6.0f * std::sin(phase);
  for (float side : {-1.0f, 1.0f}) {
    const auto jaw = Bezier({kMid + 10 * side, 36}, {kMid + (18 + open) * side, 24}, {kMid + (14 + open) * side, 10},
                            {kMid + (4 + open * 0.5f) * side, 6}, 10);
    Outlined(c, Stroke(jaw, 5.0f, 1.5f), Solid(Hex(0xFFF0A0)), Hex(0x6A5010), 1.4f);
    const auto feeler = Bezier({kMid + 8 * side, 34}, {kMid + 20 * side, 20}, {kMid + 34 * side, 16 + open}, {kMid + 40 * side, 4 + open}, 10);
    Fill(c, Stroke(feeler, 1.6f, 0.8f), Hex(0x2E7A50));
  }
  const Shape shell = Ellipse(kMid, 66, 34, 36);
  Outlined(c, shell, Radial({56, 52}, 48, Hex(0xD8FFE4), Hex(0x40C070)), Hex(0x1E5A38), 2.2f);
  for (int plate = 0; plate < 3; ++plate) {
    const float y = 62.0f + 12.0f * static_cast<float>(plate);
    const auto arc = Bezier({kMid - 30, y}, {kMid - 14, y + 8}, {kMid + 14, y + 8}, {kMid + 30, y}, 12);
    Fill(c, Stroke(arc, 1.4f, 1.4f), Hex(0x2A8050), 0.8f);
  }
  for (float side : {-1.0f, 1.0f}) {
    Outlined(c, Ellipse(kMid + 13 * side, 46, 7, 5.5f), Radial({kMid + 13 * side, 45}, 7, Hex(0xFFFFE0), Hex(0xFFD020)),
             Hex(0x5A4000), 1.2f);
    Fill(c, Ellipse(kMid + 13 * side, 47, 2.2f, 3.5f), Hex(0x302000));
  }
  return Png(c);
}

// Set b3: shown by no boss; a small pulsing orb.
std::vector<uint8_t> Orb(int frame) {
  Canvas c(kBossSize, kBossSize);
  const float r = 12.0f + 2.0f * std::sin(2 * kPi * static_cast<float>(frame) / 8.0f);
  Outlined(c, Circle(kMid, kMid, r), Radial({60, 60}, r * 1.6f, Hex(0xFFFFFF), Hex(0x80A0FF)), Hex(0x203080), 1.5f);
  return Png(c);
}

// Set b4: a ray gliding upward, its wings beating over the eight frames.
std::vector<uint8_t> Ray(int frame) {
  Canvas c(kBossSize, kBossSize);
  const float beat = std::sin(2 * kPi * static_cast<float>(frame) / 8.0f);
  const float tipY = 62.0f + 16.0f * beat, span = 58.0f - 4.0f * std::abs(beat);
  std::vector<Vec> right = Bezier({kMid, 22}, {kMid + 22, 26}, {kMid + span - 8, tipY - 20}, {kMid + span, tipY}, 14);
  Append(right, Bezier({kMid + span, tipY}, {kMid + span - 14, tipY + 10}, {kMid + 24, 84}, {kMid + 8, 96}, 14));
  std::vector<Vec> outline = right;
  Append(outline, Mirrored(right, kMid));
  const Shape wings = Polygon(outline);
  const std::vector<Vec> tail{{kMid, 92}, {kMid + 3 * beat, 108}, {kMid - 2 * beat, 124}};
  Outlined(c, Stroke(tail, 3.0f, 1.0f), Solid(Hex(0xA8D8FF)), Hex(0x183A68), 1.2f);
  Outlined(c, wings, Linear({kMid, 20}, Hex(0xE8F6FF), {kMid, 100}, Hex(0x58A8F0)), Hex(0x183A68), 2.0f);
  for (float side : {-1.0f, 1.0f}) {
    for (int k = 0; k < 3; ++k) {
      const float x = kMid + side * (18.0f + 11.0f * static_cast<float>(k));
      const float y = 52.0f + (tipY - 62.0f) * 0.2f * static_cast<float>(k + 1) + 4.0f * static_cast<float>(k);
      Fill(c, Circle(x, y, 3.2f - 0.5f * static_cast<float>(k)), Hex(0xFFFFFF), 0.85f);
    }
    Outlined(c, Ellipse(kMid + 9 * side, 36, 4, 5), Solid(Hex(0xFFFFFF)), Hex(0x183A68), 1.2f);
    Fill(c, Circle(kMid + 9 * side, 37, 2.0f), Hex(0x10305A));
  }
  Fill(c, Ellipse(kMid, 60, 9, 22), Linear({kMid, 40}, Hex(0xFFFFFF), {kMid, 80}, Hex(0xB8E0FF)), 0.7f);
  return Png(c);
}

// ---- Star and explosions -------------------------------------------------------------------------

std::vector<uint8_t> StarPng() {
  return LightPng(32, 32, [](float x, float y, float& grey) {
    const float r = std::hypot(x - 16, y - 16);
    const float star = Cover(StarDistance(x, y, 16, 16, 5, 4.5f, 13.0f, -kPi / 2));
    const float halo = std::exp(-r * r / 60.0f) * 0.6f;
    grey = 0.8f + 0.2f * std::clamp(1.0f - r / 8.0f, 0.0f, 1.0f);
    return std::max(star * 0.95f, halo);
  });
}

// Frame 0..3: a fireball growing and breaking up into drifting puffs.
std::vector<uint8_t> ExplosionPng(int frame) {
  const float radius[4] = {26, 40, 52, 60};
  const float r0 = radius[frame];
  return LightPng(128, 128, [&](float x, float y, float& grey) {
    const float r = std::hypot(x - 64, y - 64);
    const float n = Fbm(x, y, 24.0f, 0xB0A0u + static_cast<uint32_t>(frame) * 31u, 4);
    const float edge = r0 * (0.8f + 0.4f * n);
    float body = Smooth(edge, edge - 10.0f, r);
    if (frame >= 2) {
      // Holes open from the middle outwards as the fire burns out.
      const float burn = frame == 2 ? 0.42f : 0.55f;
      body *= Smooth(burn - 0.08f, burn + 0.12f, Fbm(x, y, 14.0f, 0x5EEDu + static_cast<uint32_t>(frame), 3) +
                                                      (frame == 3 ? 0.1f : 0.25f) * r / r0);
    }
    const float core = frame <= 1 ? Smooth(r0 * 0.7f, 0.0f, r) : 0.0f;
    grey = 0.72f + 0.28f * std::max(core, 1.0f - r / (r0 * 1.2f));
    // Billows: the fire is uneven inside, brightest in the middle.
    const float billow = 0.7f + 0.3f * Fbm(x, y, 10.0f, 0xF12Eu + static_cast<uint32_t>(frame), 3);
    const float strength = frame == 3 ? 0.6f : 1.0f;
    return std::max(body * billow * strength, core);
  });
}

// ---- The system sheet: 32 × 32 cells, a row of eight over a row of six -------------------------

constexpr Colour kInk = Hex(0x202838);

// The three letter items held, in the colours of their gems.
constexpr struct {
  char ch;
  uint32_t top, bottom;
} kHeldLetters[3] = {{'V', 0xFFB0E0, 0xE03090}, {'E', 0xB0D8FF, 0x3070E0}, {'L', 0xFFF0A0, 0xE0A010}};

std::vector<uint8_t> SystemSheetPng() {
  Canvas c(256, 64);
  auto cell = [](int n) { return Vec{static_cast<float>(32 * (n % 8)), static_cast<float>(32 * (n / 8))}; };
  // 0: a soft round glow with a bright middle.
  c.ForEach({0, 0, 32, 32}, [&](int x, int y, float px, float py) {
    const float r = std::hypot(px - 16, py - 16);
    const float a = std::clamp(1.0f - r / 15.5f, 0.0f, 1.0f);
    c.Over(x, y, Mix(Hex(0xFFFFFF), Hex(0xC8C8C8), r / 16.0f), a * a * (3.0f - 2.0f * a));
  });
  // 1: a ring point.
  {
    const Vec o = cell(1);
    c.ForEach({o.x, o.y, o.x + 32, o.y + 32}, [&](int x, int y, float px, float py) {
      const float r = std::hypot(px - o.x - 16, py - o.y - 16);
      const float ring = Cover(std::abs(r - 9.0f) - 2.5f);
      const float glow = std::clamp(1.0f - r / 15.0f, 0.0f, 1.0f) * 0.45f;
      c.Over(x, y, Hex(0xFFFFFF), std::max(ring, glow));
    });
  }
  // 2: a life, the player's star in small.
  {
    const Vec o = cell(2);
    c.ForEach({o.x, o.y, o.x + 32, o.y + 32}, [&](int x, int y, float px, float py) {
      const float d = StarDistance(px, py, o.x + 16, o.y + 16, 4, 5.0f, 14.0f, kPi / 4);
      const float line = Cover(d - 1.5f);
      if (line <= 0) return;
      c.Over(x, y, Hex(0x603010), line);
      const float r = std::hypot(px - o.x - 16, py - o.y - 16);
      c.Over(x, y, Mix(Hex(0xFFFFF0), Hex(0xFFB020), r / 11.0f), Cover(d));
    });
  }
  // 3: "×", 8: "+", white on a dark outline.
  for (const int n : {3, 8}) {
    const Vec o = cell(n);
    const float k = n == 3 ? 8.0f : 10.0f;
    const std::vector<Vec> a = n == 3 ? std::vector<Vec>{{o.x + 16 - k, o.y + 16 - k}, {o.x + 16 + k, o.y + 16 + k}}
                                      : std::vector<Vec>{{o.x + 16 - k, o.y + 16}, {o.x + 16 + k, o.y + 16}};
    const std::vector<Vec> b = n == 3 ? std::vector<Vec>{{o.x + 16 + k, o.y + 16 - k}, {o.x + 16 - k, o.y + 16 + k}}
                                      : std::vector<Vec>{{o.x + 16, o.y + 16 - k}, {o.x + 16, o.y + 16 + k}};
    const float w = n == 3 ? 2.6f : 3.4f;
    const Shape sign = Union(Stroke(a, w, w), Stroke(b, w, w));
    Outlined(c, sign, Linear({0, o.y + 6}, Hex(0xFFFFFF), {0, o.y + 26}, Hex(0xD0D8E8)), kInk, 2.0f);
  }
  // 4, 5, 6: the letters held.
  for (int i = 0; i < 3; ++i) {
    const Vec o = cell(4 + i);
    const GlyphStyle style{Hex(kHeldLetters[i].top), Hex(kHeldLetters[i].bottom), kInk, 2.0f};
    DrawGlyph(c, kHeldLetters[i].ch, {o.x + 5, o.y + 3, o.x + 27, o.y + 29}, style);
  }
  // 7: a sparkle, four thin rays round a bright point.
  {
    const Vec o = cell(7);
    c.ForEach({o.x, o.y, o.x + 32, o.y + 32}, [&](int x, int y, float px, float py) {
      const float dx = std::abs(px - o.x - 16), dy = std::abs(py - o.y - 16);
      const float ray = std::max(std::clamp(1.0f - dx / 15.0f, 0.0f, 1.0f) * std::clamp(1.0f - dy / 1.8f, 0.0f, 1.0f),
                                 std::clamp(1.0f - dy / 15.0f, 0.0f, 1.0f) * std::clamp(1.0f - dx / 1.8f, 0.0f, 1.0f));
      const float r = std::hypot(dx, dy);
      const float core = std::clamp(1.0f - r / 7.0f, 0.0f, 1.0f);
      c.Over(x, y, Hex(0xFFFFFF), std::max(ray, core * core));
    });
  }
  return Png(c);
}

// ---- The heads-up display --------------------------------------------------------------------------

constexpr Colour kBandTop = Hex(0x2A3458), kBandBottom = Hex(0x121830), kTrim = Hex(0x8CB4FF);

void Label(Canvas& c, std::string_view text, float x, float y, float cw, float ch, Colour top, Colour bottom) {
  const GlyphStyle style{top, bottom, Hex(0x080C18), 1.2f};
  for (std::size_t i = 0; i < text.size(); ++i) {
    const float left = x + static_cast<float>(i) * cw * 6;
    DrawGlyph(c, text[i], {left, y, left + cw * 5, y + ch * 7}, style);
  }
}

// The top band, 800 × 160: an opaque strip over the top 60 rows holding the HP bar's slot, the
// score and the time, a tab under the time's larger digits, and a holder at the right edge for
// the letters held; the rest is clear so the playfield shows.
std::vector<uint8_t> BandPng() {
  Canvas c(800, 160);
  const Shape strip = Union(Rect(0, 0, 800, 60), Rect(470, 20, 662, 84, 14));
  Fill(c, strip, Linear({0, 0}, kBandTop, {0, 84}, kBandBottom));
  // A fine line pattern across the strip.
  c.ForEach({0, 0, 800, 84}, [&](int x, int y, float px, float py) {
    if (c.CoverAt(x, y) <= 0 || (x + y) % 6 != 0) return;
    c.Over(x, y, Hex(0x5060A0), 0.25f * Cover(strip(px, py)));
  });
  // The trim along the strip's lower edge.
  c.ForEach({0, 56, 800, 86}, [&](int x, int y, float px, float py) {
    const float d = strip(px, py);
    const float line = Cover(std::abs(d + 1.5f) - 1.0f);
    if (line > 0) c.Over(x, y, kTrim, line);
  });
  // Recesses for the HP bar, the score and the time.
  Fill(c, Rect(126, 0, 674, 34, 4), Hex(0x05070E), 0.9f);
  Fill(c, Rect(188, 35, 412, 59, 5), Hex(0x070A16), 0.85f);
  Fill(c, Rect(482, 24, 650, 80, 10), Hex(0x070A16), 0.7f);
  // Holder for the three letters at the right edge.
  const Shape holder = Rect(762, 56, 798, 136, 8);
  Fill(c, holder, Linear({0, 56}, Alpha(kBandBottom, 0.85f), {0, 136}, Alpha(kBandBottom, 0.6f)));
  c.ForEach({760, 54, 800, 138}, [&](int x, int y, float px, float py) {
    const float line = Cover(std::abs(holder(px, py) + 1.0f) - 0.8f);
    if (line > 0) c.Over(x, y, kTrim, line);
  });
  Label(c, "BOSS", 20, 9, 3.0f, 2.4f, Hex(0xFFD0C0), Hex(0xFF6040));
  Label(c, "SCORE", 96, 38, 2.6f, 2.4f, Hex(0xFFF4C0), Hex(0xFFC040));
  return Png(c);
}

// The frame over the boss's HP bar, 544 × 32: a rim round a clear window at x 5..527, notches at
// the thirds (the rounds' thresholds) and a rounded cap on the right.
std::vector<uint8_t> BarFramePng() {
  Canvas c(544, 32);
  const Shape outer = Rect(0, 0, 544, 32, 6), window = Rect(5, 4, 527, 28, 2);
  const Shape rim = Subtract(outer, window);
  Fill(c, rim, Linear({0, 0}, Hex(0xD8E4FF), {0, 32}, Hex(0x5868A0)));
  Fill(c, Subtract(Rect(527, 4, 541, 28, 4), window), Linear({527, 0}, Hex(0x8090C8), {541, 0}, Hex(0x2A3460)));
  for (const float x : {5.0f + 522.0f / 3, 5.0f + 522.0f * 2 / 3}) {
    Fill(c, Rect(x - 1.5f, 4, x + 1.5f, 9), Hex(0xD8E4FF));
    Fill(c, Rect(x - 1.5f, 23, x + 1.5f, 28), Hex(0xD8E4FF));
  }
  return Png(c);
}

// The lives panel, 128 × 48: a rounded plate under the icons.
std::vector<uint8_t> LivesPanelPng() {
  Canvas c(128, 48);
  const Shape plate = Rect(1, 1, 127, 47, 10);
  Outlined(c, plate, Linear({0, 0}, Alpha(Hex(0x34406C), 0.92f), {0, 48}, Alpha(Hex(0x141A34), 0.92f)), kTrim, 1.5f);
  Fill(c, Rect(6, 4, 122, 10, 3), Hex(0xFFFFFF), 0.12f);
  return Png(c);
}

// The two labels beside the time, 64 × 32: a clock on the left, "s" on the right.
std::vector<uint8_t> LabelsPng() {
  Canvas c(64, 32);
  Outlined(c, Circle(16, 16, 11.5f), Radial({13, 12}, 14, Hex(0xFFFFFF), Hex(0xC8D8F0)), kInk, 2.0f);
  for (int k = 0; k < 12; ++k) {
    const float a = static_cast<float>(k) * kPi / 6;
    Fill(c, Circle(16 + 9 * std::sin(a), 16 - 9 * std::cos(a), k % 3 == 0 ? 1.2f : 0.7f), kInk);
  }
  Fill(c, Stroke({{16, 16}, {16, 9}}, 1.3f, 1.0f), kInk);
  Fill(c, Stroke({{16, 16}, {21, 18}}, 1.3f, 1.0f), Hex(0xC02020));
  DrawGlyph(c, 's', {37, 2, 59, 30}, {Hex(0xFFFFFF), Hex(0xC8D8F0), kInk, 2.0f});
  return Png(c);
}

// Digit styles: A the score, B the time (white), C the lives count, D the stage and round number.
// The glyph's box inside the picture keeps each style clear of what it is drawn beside: the
// score and the time sit under the HP bar's row, so their ink starts below it.
struct DigitStyle {
  int width, height;
  Box glyph;
  float outline;
  uint32_t top, bottom;
};
constexpr DigitStyle kDigitStyles[4] = {
    {24, 32, {2.5f, 5.5f, 21.5f, 31.0f}, 1.5f, 0xFFF6C8, 0xFFB030},
    {32, 64, {3.0f, 19.0f, 29.0f, 62.0f}, 2.0f, 0xFFFFFF, 0xD0D8E4},
    {24, 32, {2.5f, 2.5f, 21.5f, 29.5f}, 1.5f, 0xD8FFF0, 0x40D8A0},
    {64, 64, {12.0f, 7.0f, 52.0f, 57.0f}, 3.0f, 0xFFFFFF, 0x70B0FF},  // the letters' proportions
};

std::vector<uint8_t> DigitPng(int style, int digit) {
  const DigitStyle& s = kDigitStyles[style];
  Canvas c(s.width, s.height);
  DrawGlyph(c, static_cast<char>('0' + digit), s.glyph, {Hex(s.top), Hex(s.bottom), kInk, s.outline});
  return Png(c);
}

// ---- Phase letters, 64 × 64 ---------------------------------------------------------------------

struct Word {
  const char* folder;
  const char* file;
  const char* text;
  uint32_t top, bottom;
};
constexpr Word kWords[] = {
    {"STAGE", "stage", "STAGE", 0xFFFFFF, 0x70B0FF},    {"ROUND", "round", "ROUND", 0xF0FFF0, 0x50D070},
    {"CLEAR", "clear", "CLEAR!", 0xFFFFE0, 0xFFB820},   {"GAMEOVER", "gameover", "GAMEOVER", 0xFFE0E0, 0xE03040},
    {"TIMEUP", "timeup", "TIMEUP", 0xFFF0D0, 0xFF8020},
};

std::vector<uint8_t> LetterPng(char ch, uint32_t top, uint32_t bottom) {
  Canvas c(64, 64);
  DrawGlyph(c, ch, {12, 7, 52, 57}, {Hex(top), Hex(bottom), kInk, 3.0f});
  return Png(c);
}

}  // namespace

std::vector<NamedPicture> HudPictures() {
  std::vector<NamedPicture> out;
  char name[64];
  for (int f = 0; f < 7; ++f) {
    if (f < 4) {
      std::snprintf(name, sizeof name, "BOSS/b0_n%02d.png", f);
    } else {
      std::snprintf(name, sizeof name, "BOSS/b0_a%02d.png", f - 4);
    }
    out.push_back({name, Sentinel(f)});
  }
  for (int set = 1; set <= 4; ++set) {
    for (int f = 0; f < 8; ++f) {
      std::snprintf(name, sizeof name, "BOSS/b%d_n%02d.png", set, f);
      switch (set) {
        case 1: out.push_back({name, Squid(f)}); break;
        case 2: out.push_back({name, Crawler(f)}); break;
        case 3: out.push_back({name, Orb(f)}); break;
        default: out.push_back({name, Ray(f)}); break;
      }
    }
  }
  out.push_back({"star.png", StarPng()});
  for (int f = 0; f < 4; ++f) {
    std::snprintf(name, sizeof name, "bakuhatu%d.png", f);
    out.push_back({name, ExplosionPng(f)});
  }
  out.push_back({"stage_sys1.png", SystemSheetPng()});
  out.push_back({"HP-BAR-BASE.png", BandPng()});
  out.push_back({"HP-BAR-BLACK.png", BarFramePng()});
  out.push_back({"ZANKI.png", LivesPanelPng()});
  out.push_back({"STRINGS.png", LabelsPng()});
  for (int style = 0; style < 4; ++style) {
    for (int d = 0; d < 10; ++d) {
      std::snprintf(name, sizeof name, "DIGIT/%c%d.png", 'A' + style, d);
      out.push_back({name, DigitPng(style, d)});
    }
  }
  for (const Word& w : kWords) {
    for (int i = 0; w.text[i]; ++i) {
      std::snprintf(name, sizeof name, "%s/%s%d.png", w.folder, w.file, i);
      out.push_back({name, LetterPng(w.text[i], w.top, w.bottom)});
    }
  }
  return out;
}

bool WriteHudPictures(const std::string& stage) {
  for (const NamedPicture& p : HudPictures()) {
    if (!WriteGenerated(stage + "/system/STAGEDATA/" + p.path, p.png)) return false;
  }
  return true;
}

}  // namespace demo
