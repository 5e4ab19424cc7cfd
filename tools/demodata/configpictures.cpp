#include "configpictures.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string_view>

#include "adv/configimages.h"
#include "adv/saveloadimages.h"
#include "canvastext.h"
#include "paint.h"
#include "platform/font.h"

namespace demo {
namespace {

using namespace paint;

constexpr Colour kLacquerTop = Hex(0x4A2A16);
constexpr Colour kLacquerBottom = Hex(0x1C0E07);
constexpr Colour kGold = Hex(0xF2C46E);
constexpr Colour kGoldDeep = Hex(0xA8742C);
constexpr Colour kCream = Hex(0xFFF1D2);
constexpr Colour kInk = Hex(0x140A04);

// ---- Background -----------------------------------------------------------------------------

// Dark warm lacquer with a grain, a faint lattice of diamonds and light from the upper left.
std::vector<uint8_t> DrawBackground() {
  Canvas c(800, 600);
  c.ForEach({0, 0, 800, 600}, [&](int x, int y, float px, float py) {
    Colour base = Mix(kLacquerTop, kLacquerBottom, py / 600.0f);
    const float grain = Fbm(px * 0.35f, py * 2.5f, 40.0f, 7u, 4);
    base = Shade(base, 0.82f + 0.36f * grain);
    // A lattice of diamonds 48 pixels apart, drawn as thin bright lines.
    const float u = std::fmod(px + py + 4800.0f, 48.0f), v = std::fmod(px - py + 4800.0f, 48.0f);
    const float edge = std::min(std::min(u, 48.0f - u), std::min(v, 48.0f - v));
    const float lattice = std::clamp(1.2f - edge, 0.0f, 1.0f) * 0.10f;
    base = Mix(base, kGold, lattice);
    c.Over(x, y, base, 1.0f);
  });
  Glow(c, 140, 60, 520, Hex(0xFFB766), 0.22f);
  // A darker band along the foot where the reset box sits.
  Fill(c, Rect(-10, 552, 810, 610), Linear({0, 552}, Alpha(kInk, 0.0f), {0, 600}, Alpha(kInk, 0.55f)));
  return EncodeCanvas(c, true);
}

// ---- Text ---------------------------------------------------------------------------------

// ---- Parts --------------------------------------------------------------------------------

// A frame piece in the 32 × 32 cell (x, y): a double gold rule along the outer sides named by
// `left`, `top`, `right`, `bottom`, and a small diamond where two rules meet.
void DrawFramePiece(Canvas& c, float x, float y, bool left, bool top, bool right, bool bottom) {
  const float x1 = x + 32, y1 = y + 32;
  auto rule = [&](Shape s, float opacity) { Fill(c, s, Linear({x, y}, kGold, {x1, y1}, kGoldDeep), opacity); };
  // Outer rule 3 pixels in, a thin inner one 8 pixels in.
  const float o = 3, i = 8;
  if (top) {
    rule(Rect(left ? x + o : x - 1, y + o, right ? x1 - o : x1 + 1, y + o + 2), 1.0f);
    rule(Rect(left ? x + i : x - 1, y + i, right ? x1 - i : x1 + 1, y + i + 1), 0.7f);
  }
  if (bottom) {
    rule(Rect(left ? x + o : x - 1, y1 - o - 2, right ? x1 - o : x1 + 1, y1 - o), 1.0f);
    rule(Rect(left ? x + i : x - 1, y1 - i - 1, right ? x1 - i : x1 + 1, y1 - i), 0.7f);
  }
  if (left) {
    rule(Rect(x + o, top ? y + o : y - 1, x + o + 2, bottom ? y1 - o : y1 + 1), 1.0f);
    rule(Rect(x + i, top ? y + i : y - 1, x + i + 1, bottom ? y1 - i : y1 + 1), 0.7f);
  }
  if (right) {
    rule(Rect(x1 - o - 2, top ? y + o : y - 1, x1 - o, bottom ? y1 - o : y1 + 1), 1.0f);
    rule(Rect(x1 - i - 1, top ? y + i : y - 1, x1 - i, bottom ? y1 - i : y1 + 1), 0.7f);
  }
  if ((left || right) && (top || bottom)) {
    const float cx = left ? x + 14 : x1 - 14, cy = top ? y + 14 : y1 - 14;
    const Shape diamond = Polygon({{cx, cy - 5}, {cx + 5, cy}, {cx, cy + 5}, {cx - 5, cy}});
    Outlined(c, diamond, Solid(kGold), Alpha(kInk, 0.8f), 1.0f);
  }
}

// A tab in the 32 × 160 cell (x, y): a rounded plate whose left side runs under the frame.
void DrawTab(Canvas& c, float x, float y, bool selected) {
  const Shape plate = Rect(x - 12, y + 2, x + 30, y + 158, 9);
  const Shape inside = Rect(x, y, x + 32, y + 160);
  const Colour top = selected ? Hex(0x6B3B1C) : Hex(0x34190B), bottom = selected ? Hex(0x3A1D0C) : Hex(0x1E0F07);
  FillClipped(c, plate, inside, Linear({x, y}, top, {x + 32, y}, bottom));
  const Shape rim = Subtract(plate, Grow(plate, -1.5f));
  FillClipped(c, rim, inside, Solid(selected ? kGold : Hex(0x8A6A44)), 1.0f);
}

// A caption written downwards, one character under the other, in the 16 × 96 cell (x, y).
void DrawCaption(Canvas& c, font::Face& face, float x, float y, std::u32string_view text) {
  const float step = 96.0f / static_cast<float>(text.size());
  for (std::size_t k = 0; k < text.size(); ++k) {
    const float cy = y + step * (static_cast<float>(k) + 0.5f);
    DrawChar(c, face, text[k], x + 8.5f, cy + 1.0f, Alpha(kInk, 0.9f));
    DrawChar(c, face, text[k], x + 8.0f, cy, kCream);
  }
}

// The return button in the 64 × 64 cell (x, y): a round medallion with a bent arrow pointing back.
void DrawReturn(Canvas& c, float x, float y, bool lit) {
  const float cx = x + 32, cy = y + 32;
  Soft(c, Circle(cx + 1, cy + 2, 27), Alpha(kInk, 0.6f), 3.0f);
  Fill(c, Circle(cx, cy, 27), Radial({cx - 8, cy - 10}, 36, lit ? Hex(0x8C5224) : Hex(0x4E2A12), lit ? Hex(0x3E1F0B) : Hex(0x22100A)));
  Fill(c, Subtract(Circle(cx, cy, 27), Circle(cx, cy, 24.5f)), Solid(lit ? kCream : kGold));
  const Colour arrow = lit ? Hex(0xFFE2A0) : kGold;
  // The shaft bends from the right round to the left, the head points left.
  Fill(c, Stroke(Bezier({cx + 13, cy + 12}, {cx + 14, cy - 6}, {cx + 4, cy - 8}, {cx - 6, cy - 8}), 2.6f, 2.6f), arrow);
  Fill(c, Polygon({{cx - 16, cy - 8}, {cx - 5, cy - 17}, {cx - 5, cy + 1}}), arrow);
  if (lit) Glow(c, cx, cy, 28, Hex(0xFFC070), 0.35f);
}

// The reset box in the 32 × 32 cell (x, y): a square button with a circular arrow.
void DrawReset(Canvas& c, float x, float y, bool lit) {
  const float cx = x + 16, cy = y + 16;
  Fill(c, Rect(x + 1, y + 1, x + 31, y + 31, 5), Linear({x, y}, lit ? Hex(0x8C5224) : Hex(0x4E2A12), {x, y + 32}, lit ? Hex(0x3E1F0B) : Hex(0x22100A)));
  Fill(c, Subtract(Rect(x + 1, y + 1, x + 31, y + 31, 5), Rect(x + 2.5f, y + 2.5f, x + 29.5f, y + 29.5f, 4)),
       Solid(lit ? kCream : kGold));
  const Colour ink = lit ? Hex(0xFFE2A0) : kGold;
  // Three quarters of a ring, open at the upper right, with its head there.
  const Shape ring = Subtract(Circle(cx, cy, 9), Circle(cx, cy, 6.5f));
  const Shape gap = Polygon({{cx, cy}, {cx + 14, cy - 14}, {cx + 14, cy + 1}});
  Fill(c, Subtract(ring, gap), ink);
  Fill(c, Polygon({{cx + 5, cy - 12}, {cx + 12, cy - 4}, {cx + 3, cy - 3}}), ink);
}

std::vector<uint8_t> DrawParts() {
  using namespace cfgimg;
  Canvas c(256, 256);
  for (int r = 0; r < 3; ++r) {
    for (int col = 0; col < 3; ++col) {
      const auto& p = kFramePieces[r][col];
      DrawFramePiece(c, static_cast<float>(p.x), static_cast<float>(p.y), col == 0, r == 0, col == 2, r == 2);
    }
  }
  DrawTab(c, static_cast<float>(kTabSelected.x), static_cast<float>(kTabSelected.y), true);
  DrawTab(c, static_cast<float>(kTabPlain.x), static_cast<float>(kTabPlain.y), false);
  auto face = Gothic(-14);
  if (!face) {
    std::fprintf(stderr, "demobuild: config parts: no font face\n");
    return {};
  }
  DrawCaption(c, *face, static_cast<float>(kTabLabels[0].x), static_cast<float>(kTabLabels[0].y), U"テキスト");
  DrawCaption(c, *face, static_cast<float>(kTabLabels[1].x), static_cast<float>(kTabLabels[1].y), U"サウンド");
  DrawReturn(c, static_cast<float>(kReturn.x), static_cast<float>(kReturn.y), false);
  DrawReturn(c, static_cast<float>(kReturnLit.x), static_cast<float>(kReturnLit.y), true);
  DrawReset(c, static_cast<float>(kReset.x), static_cast<float>(kReset.y), false);
  DrawReset(c, static_cast<float>(kResetLit.x), static_cast<float>(kResetLit.y), true);
  return EncodeCanvas(c, false);
}

// ---- Save and load ---------------------------------------------------------------------------

// The lacquer of the settings screen with the screen's title written large at the top left and
// a gold rule under it; `accent` warms or cools the light.
std::vector<uint8_t> DrawSaveLoadBackground(std::u32string_view title, Colour accent) {
  Canvas c(800, 608);
  c.ForEach({0, 0, 800, 608}, [&](int x, int y, float px, float py) {
    Colour base = Mix(kLacquerTop, kLacquerBottom, py / 600.0f);
    const float grain = Fbm(px * 0.35f, py * 2.5f, 40.0f, 11u, 4);
    base = Shade(base, 0.82f + 0.36f * grain);
    c.Over(x, y, base, 1.0f);
  });
  Glow(c, 620, 80, 520, accent, 0.25f);
  Fill(c, Rect(40, 112, 760, 114), Linear({40, 0}, Alpha(kGold, 0.0f), {400, 0}, kGold), 1.0f);
  if (!DrawScreenTitle(c, title, kCream, Alpha(kInk, 0.9f))) {
    std::fprintf(stderr, "demobuild: save/load background: no font face\n");
    return {};
  }
  return EncodeCanvas(c, true);
}

// A slot's frame: a light plate whose left part frames the picture and whose right part holds
// the date; the screen tints it.
void DrawSlotFrame(Canvas& c, float x, float y) {
  const Shape plate = Rect(x + 1, y + 1, x + 339, y + 119, 8);
  Fill(c, plate, Linear({x, y}, Hex(0xF4F4F4), {x, y + 120}, Hex(0xC8C8C8)));
  Fill(c, Subtract(plate, Grow(plate, -2.0f)), Solid(Hex(0xFFFFFF)), 1.0f);
  // The picture's well, dark so that an empty slot reads as empty.
  Fill(c, Rect(x + 1, y + 1, x + 162, y + 119, 6), Solid(Hex(0x303030)));
}

// A page button with its number, light grey for the tint.
void DrawPageButton(Canvas& c, font::Face& face, float x, float y, char32_t digit) {
  const Shape plate = Rect(x + 2, y + 2, x + 30, y + 30, 6);
  Fill(c, plate, Linear({x, y}, Hex(0xFFFFFF), {x, y + 32}, Hex(0xB0B0B0)));
  Fill(c, Subtract(plate, Grow(plate, -1.5f)), Solid(Hex(0x606060)), 1.0f);
  DrawChar(c, face, digit, x + 16, y + 16, Hex(0x202020));
}

// The overwrite-confirm box, with or without its tick.
void DrawTickBox(Canvas& c, float x, float y, bool ticked) {
  const Shape box = Rect(x + 5, y + 5, x + 27, y + 27, 4);
  Fill(c, box, Linear({x, y}, Hex(0x4E2A12), {x, y + 32}, Hex(0x22100A)));
  Fill(c, Subtract(box, Grow(box, -1.5f)), Solid(kGold), 1.0f);
  if (ticked) Fill(c, Stroke({{x + 10, y + 16}, {x + 15, y + 22}, {x + 24, y + 9}}, 2.2f, 2.2f), Hex(0xFFE2A0));
}

std::vector<uint8_t> DrawSaveParts() {
  using namespace slimg;
  Canvas c(512, 256);
  DrawSlotFrame(c, static_cast<float>(kSlotFrame.x), static_cast<float>(kSlotFrame.y));
  auto face = Gothic(-18);
  if (!face) {
    std::fprintf(stderr, "demobuild: save parts: no font face\n");
    return {};
  }
  for (int k = 0; k < 5; ++k) {
    DrawPageButton(c, *face, static_cast<float>(kPageButtons[k].x), static_cast<float>(kPageButtons[k].y),
                   static_cast<char32_t>(U'1' + k));
  }
  DrawTickBox(c, static_cast<float>(kTickBox.x), static_cast<float>(kTickBox.y), false);
  DrawTickBox(c, static_cast<float>(kTickBoxOn.x), static_cast<float>(kTickBoxOn.y), true);
  DrawReturn(c, static_cast<float>(kReturn.x), static_cast<float>(kReturn.y), false);
  DrawReturn(c, static_cast<float>(kReturnLit.x), static_cast<float>(kReturnLit.y), true);
  return EncodeCanvas(c, false);
}

}  // namespace

std::vector<uint8_t> SaveBackgroundPng() { return DrawSaveLoadBackground(U"セーブ", Hex(0xFF8A6A)); }
std::vector<uint8_t> LoadBackgroundPng() { return DrawSaveLoadBackground(U"ロード", Hex(0x8AA8FF)); }
std::vector<uint8_t> SavePartsPng() { return DrawSaveParts(); }

std::vector<uint8_t> ConfigBackgroundPng() { return DrawBackground(); }
std::vector<uint8_t> ConfigPartsPng() { return DrawParts(); }

}  // namespace demo
