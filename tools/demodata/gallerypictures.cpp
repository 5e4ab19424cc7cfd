/*
 * Draws the gallery screens' images with the paint library and writes them below the stage folder.
 * Screen backgrounds, a closed thumbnail, a 256 × 256 parts sheet laid out by the galimg cell
 * constants and two event pictures are each painted on a Canvas and encoded with EncodeCanvas.
 * WriteGalleryPictures writes these first. It then makes each thumbnail by decoding a picture that
 * is already in the stage folder and box-averaging it. ev01.png and ev02.png must therefore be
 * written before the thumbnails that read them, and bg01..bg03 must already be there.
 */
#include "gallerypictures.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "adv/galleryimages.h"
#include "output.h"
#include "canvastext.h"
#include "paint.h"
#include "platform/file.h"
#include "platform/png.h"

namespace demo {
namespace {

using namespace paint;

constexpr Colour kNight = Hex(0x0E1230);
constexpr Colour kDeep = Hex(0x05060F);
constexpr Colour kSilver = Hex(0xD8E0FF);
constexpr Colour kInk = Hex(0x06070C);

// ---- Backgrounds ----------------------------------------------------------------------------

// Deep night blue with a faint starfield, a glow in the accent colour and the screen's name.
std::vector<uint8_t> Background(std::u32string_view title, Colour accent, uint32_t seed) {
  Canvas c(800, 608);
  c.ForEach({0, 0, 800, 608}, [&](int x, int y, float px, float py) {
    // Vertical gradient from kNight at the top to kDeep at the bottom, before noise shading.
    Colour base = Mix(kNight, kDeep, py / 608.0f);
    base = Shade(base, 0.85f + 0.3f * Fbm(px, py, 90.0f, seed, 3));
    // Sparse stars: a hash of the pixel decides.
    const uint32_t h = (static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(y) * 19349663u) ^ seed;
    // About one pixel in 997 becomes a star; the seed differs per screen, so each screen's stars
    // fall elsewhere.
    if ((h % 997u) == 0) base = Mix(base, kSilver, 0.7f);
    c.Over(x, y, base, 1.0f);
  });
  Glow(c, 640, 70, 480, accent, 0.28f);
  // A thin rule under the title that fades in from transparent at x = 40 to the full accent at x =
  // 400.
  Fill(c, Rect(40, 112, 760, 114), Linear({40, 0}, Alpha(accent, 0.0f), {400, 0}, accent));
  // Without a font face, an empty picture is returned after the message.
  if (!DrawScreenTitle(c, title, kSilver, Alpha(kInk, 0.9f))) {
    std::fprintf(stderr, "demobuild: gallery background: no font face\n");
    return {};
  }
  return EncodeCanvas(c, true);
}

// The closed thumbnail: a dark plate with a padlock.
std::vector<uint8_t> ClosedThumbnail() {
  Canvas c(galimg::kThumbWidth, galimg::kThumbHeight);
  // The coordinates assume a 160 × 120 thumbnail.
  Fill(c, Rect(0, 0, 160, 120), Linear({0, 0}, Hex(0x2A2E44), {0, 120}, Hex(0x14162A)));
  // Subtracting an inset rectangle leaves a 2-pixel border frame.
  Fill(c, Subtract(Rect(1, 1, 159, 119, 4), Rect(3, 3, 157, 117, 3)), Hex(0x5A6090));
  const Colour metal = Hex(0x9AA2C8);
  // The shackle is an annulus whose lower half is hidden by the lock body drawn next.
  Fill(c, Subtract(Circle(80, 50, 17), Circle(80, 50, 11)), metal);
  Fill(c, Rect(60, 52, 100, 84, 4), Linear({0, 52}, Hex(0xB8C0E8), {0, 84}, Hex(0x6870A0)));
  Fill(c, Circle(80, 64, 4), kInk);
  Fill(c, Rect(78.5f, 64, 81.5f, 75), kInk);
  return EncodeCanvas(c, true);
}

// ---- Parts ----------------------------------------------------------------------------------

void DrawReturn(Canvas& c, const sysimg::Cell& cell, bool lit) {
  // The button is centred in a 64-pixel square from the cell's top-left corner, with a radius-27
  // face.
  const float cx = static_cast<float>(cell.x) + 32, cy = static_cast<float>(cell.y) + 32;
  // A soft shadow, offset down and right, goes under the face.
  Soft(c, Circle(cx + 1, cy + 2, 27), Alpha(kInk, 0.6f), 3.0f);
  Fill(c, Circle(cx, cy, 27), Radial({cx - 8, cy - 10}, 36, lit ? Hex(0x5460B0) : Hex(0x283060), lit ? Hex(0x1C2250) : Hex(0x0C1028)));
  Fill(c, Subtract(Circle(cx, cy, 27), Circle(cx, cy, 24.5f)), Solid(lit ? Hex(0xFFFFFF) : kSilver));
  const Colour arrow = lit ? Hex(0xFFFFFF) : kSilver;
  // A curved shaft ending at the left, where the triangle below forms the arrow's head.
  Fill(c, Stroke(Bezier({cx + 13, cy + 12}, {cx + 14, cy - 6}, {cx + 4, cy - 8}, {cx - 6, cy - 8}), 2.6f, 2.6f), arrow);
  Fill(c, Polygon({{cx - 16, cy - 8}, {cx - 5, cy - 17}, {cx - 5, cy + 1}}), arrow);
  // The glow goes on last so it lies over the finished lit button.
  if (lit) Glow(c, cx, cy, 28, Hex(0xA0B0FF), 0.35f);
}

// A light plate the screens tint: the page number is written over it by the engine.
void DrawPageButton(Canvas& c, const sysimg::Cell& cell) {
  const float x = static_cast<float>(cell.x), y = static_cast<float>(cell.y);
  const Shape plate = Rect(x + 2, y + 2, x + 30, y + 30, 6);
  Fill(c, plate, Linear({x, y}, Hex(0xFFFFFF), {x, y + 32}, Hex(0xB8B8B8)));
  // Subtracting the plate shrunk by 1.5 leaves a 1.5-pixel rim.
  Fill(c, Subtract(plate, Grow(plate, -1.5f)), Solid(Hex(0x606060)), 1.0f);
}

// The movie list's tile: a quiet diagonal weave.
void DrawTile(Canvas& c, const sysimg::Cell& cell) {
  const float x0 = static_cast<float>(cell.x), y0 = static_cast<float>(cell.y);
  c.ForEach({x0, y0, x0 + 32, y0 + 32}, [&](int x, int y, float px, float py) {
    // Skips pixel centres outside the 32 × 32 cell, so the weave does not spill into neighbouring
    // cells.
    if (px < x0 || py < y0 || px > x0 + 32 || py > y0 + 32) return;
    const float u = std::fmod(px - x0 + py - y0, 16.0f);
    // u is the position across 16-pixel diagonal stripes. Strength is full within 0.5 pixel of a
    // stripe, so u = 1 gives 0.5 and u = 8 gives nothing.
    const float line = std::clamp(1.5f - std::min(u, 16.0f - u), 0.0f, 1.0f);
    c.Over(x, y, Mix(Hex(0x101428), Hex(0x242C58), line * 0.8f), 1.0f);
  });
}

enum class Symbol { kPrevious, kPlay, kStop, kNext };

// A control key: a rounded plate with its symbol, lighter and glowing when lit.
void DrawControl(Canvas& c, const sysimg::Cell& cell, Symbol symbol, bool lit) {
  const float x = static_cast<float>(cell.x), y = static_cast<float>(cell.y);
  const float w = static_cast<float>(cell.w), h = static_cast<float>(cell.h);
  // The plate is inset 2 pixels at the sides and 4 at top and bottom, with corners of radius 7.
  const Shape plate = Rect(x + 2, y + 4, x + w - 2, y + h - 4, 7);
  Fill(c, plate, Linear({x, y}, lit ? Hex(0xFFF0E0) : Hex(0xF2F2F2), {x, y + h}, lit ? Hex(0xE09060) : Hex(0xA8A8A8)));
  Fill(c, Subtract(plate, Grow(plate, -1.5f)), Solid(Hex(0x505050)));
  const float cx = x + w / 2, cy = y + h / 2;
  const Colour ink = lit ? Hex(0x802000) : Hex(0x303030);
  switch (symbol) {
    case Symbol::kPrevious: Fill(c, Polygon({{cx + 6, cy - 10}, {cx + 6, cy + 10}, {cx - 8, cy}}), ink); break;
    case Symbol::kNext: Fill(c, Polygon({{cx - 6, cy - 10}, {cx - 6, cy + 10}, {cx + 8, cy}}), ink); break;
    // Play is larger than the other symbols.
    case Symbol::kPlay: Fill(c, Polygon({{cx - 9, cy - 13}, {cx - 9, cy + 13}, {cx + 13, cy}}), ink); break;
    case Symbol::kStop: Fill(c, Rect(cx - 11, cy - 11, cx + 11, cy + 11, 2), ink); break;
  }
}

std::vector<uint8_t> Parts() {
  Canvas c(256, 256);
  DrawReturn(c, galimg::kReturn, false);
  DrawReturn(c, galimg::kReturnLit, true);
  DrawPageButton(c, galimg::kPageButton);
  DrawTile(c, galimg::kMovieTile);
  // Index 0 of each control's cell pair is the plain key and index 1 is the lit one.
  for (int lit = 0; lit < 2; ++lit) {
    DrawControl(c, galimg::kPrevious[lit], Symbol::kPrevious, lit != 0);
    DrawControl(c, galimg::kPlay[lit], Symbol::kPlay, lit != 0);
    DrawControl(c, galimg::kStop[lit], Symbol::kStop, lit != 0);
    DrawControl(c, galimg::kNext[lit], Symbol::kNext, lit != 0);
  }
  return EncodeCanvas(c, false);
}

// ---- Event pictures -------------------------------------------------------------------------

// "ev01.png": a campfire under the stars among the ruins' stones.
std::vector<uint8_t> Campfire() {
  Canvas c(800, 600);
  Fill(c, Rect(0, 0, 800, 600), Linear({0, 0}, Hex(0x0A0C24), {0, 420}, Hex(0x2A1C3A)));
  for (int i = 0; i < 140; ++i) {
    // Multiples of 137.5 and 61.3 wrapped by fmod scatter the 140 stars the same way each run,
    // within the top 380 rows.
    const float sx = std::fmod(static_cast<float>(i) * 137.5f, 800.0f), sy = std::fmod(static_cast<float>(i) * 61.3f, 380.0f);
    Fill(c, Circle(sx, sy, 0.8f + static_cast<float>(i % 3) * 0.4f), kSilver, 0.8f);
  }
  // The ground silhouette, drawn over the lower sky.
  Fill(c, Polygon({{0, 430}, {180, 380}, {420, 410}, {640, 370}, {800, 400}, {800, 600}, {0, 600}}), Hex(0x120E18));
  for (float sx : {150.0f, 560.0f, 660.0f}) Fill(c, Rect(sx, 300, sx + 40, 430, 4), Hex(0x2A2838));
  Glow(c, 400, 470, 260, Hex(0xFF9040), 0.6f);
  Fill(c, Polygon({{370, 500}, {400, 400}, {430, 500}}), Linear({0, 400}, Hex(0xFFF0A0), {0, 500}, Hex(0xFF5010)));
  Fill(c, Rect(350, 496, 450, 508, 5), Hex(0x3A2414));
  return EncodeCanvas(c, true);
}

// "ev02.png": sunrise over the sea, the first light on the water.
std::vector<uint8_t> Sunrise() {
  Canvas c(800, 600);
  Fill(c, Rect(0, 0, 800, 340), Linear({0, 0}, Hex(0x304A90), {0, 340}, Hex(0xFFB070)));
  Fill(c, Rect(0, 340, 800, 600), Linear({0, 340}, Hex(0x2A4068), {0, 600}, Hex(0x0C1830)));
  Fill(c, Circle(400, 340, 60), Hex(0xFFE8A0));
  Glow(c, 400, 340, 300, Hex(0xFFC080), 0.5f);
  for (int k = 0; k < 14; ++k) {
    // The k² spacing pushes streaks further apart with distance: y runs from 352 to about 572
    // while the half width shrinks from 70 to 24.5.
    const float y = 352.0f + static_cast<float>(k * k) * 1.3f, half = 70.0f - static_cast<float>(k) * 3.5f;
    Fill(c, Rect(400 - half, y, 400 + half, y + 2), Hex(0xFFE0A0), 0.7f);
  }
  return EncodeCanvas(c, true);
}

// ---- Thumbnails -----------------------------------------------------------------------------

// A picture of the stage made five times smaller (800 × 600 to 160 × 120) by averaging.
std::vector<uint8_t> Thumbnail(const std::string& sourcePath) {
  img::PngImage big;
  // Pictures with fewer than three channels are refused.
  if (img::DecodePngFile(sourcePath, img::PngWant::kColor8, big) != img::PngStatus::kOk || big.channels < 3) {
    std::fprintf(stderr, "demobuild: cannot read %s for its thumbnail\n", sourcePath.c_str());
    return {};
  }
  const int w = galimg::kThumbWidth, h = galimg::kThumbHeight;
  // Integer factors: 800 × 600 gives 5 × 5. A 1024 × 768 source gives 6 × 6 and only its top-left
  // 960 × 720 is read. A source smaller than the thumbnail yields an empty picture.
  const int sx = big.width / w, sy = big.height / h;
  if (sx < 1 || sy < 1) return {};
  std::vector<uint32_t> pixels(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint32_t sum[3] = {};
      for (int j = 0; j < sy; ++j) {
        for (int i = 0; i < sx; ++i) {
          // Row-major interleaved bytes; only the first three channels are added, so any fourth
          // channel is ignored.
          const std::size_t at = (static_cast<std::size_t>(y * sy + j) * big.width + (x * sx + i)) * big.channels;
          for (int k = 0; k < 3; ++k) sum[k] += big.rows[at + k];
        }
      }
      const uint32_t n = static_cast<uint32_t>(sx * sy);
      // Each channel is the block's mean, and alpha is fully opaque.
      pixels[static_cast<std::size_t>(y) * w + x] = 0xFF000000u | (sum[0] / n) << 16 | (sum[1] / n) << 8 | sum[2] / n;
    }
  }
  return img::EncodePng(pixels.data(), w, h, false).value_or(std::vector<uint8_t>{});
}

bool Write(const std::string& stage, const std::string& path, const std::vector<uint8_t>& data) {
  return WriteGenerated(fs::Join(stage, path), data);
}

}  // namespace

bool WriteGalleryPictures(const std::string& stage) {
  // && stops at the first failure. The order matters because the thumbnails below read ev01.png
  // and ev02.png back from the stage folder.
  const bool written = Write(stage, "system/CONFIG/CGMODE.png", Background(U"ＣＧモード", Hex(0xB080FF), 21u)) &&
                       Write(stage, "system/CONFIG/OMOIDEMODE.png", Background(U"思い出", Hex(0xFF8080), 22u)) &&
                       Write(stage, "system/CONFIG/SOUNDMODE.png", Background(U"サウンド", Hex(0x80C0FF), 23u)) &&
                       Write(stage, "system/CONFIG/no_release.png", ClosedThumbnail()) &&
                       Write(stage, "system/CONFIG/gallery_parts.png", Parts()) &&
                       Write(stage, "bg/BG/ev01.png", Campfire()) && Write(stage, "bg/BG/ev02.png", Sunrise());
  if (!written) return false;
  // The CG entries' first pictures, and the scenes the recollections replay.
  struct Thumb {
    const char* out;
    const char* from;
  };
  const Thumb thumbs[] = {
      {"thumb/THUMB/CGMODE/01.png", "bg/BG/bg01.png"},     {"thumb/THUMB/CGMODE/02.png", "bg/BG/bg03.png"},
      {"thumb/THUMB/CGMODE/03.png", "bg/BG/ev02.png"},     {"thumb/THUMB/OMOIDEMODE/01.png", "bg/BG/bg02.png"},
      {"thumb/THUMB/OMOIDEMODE/02.png", "bg/BG/bg03.png"}, {"thumb/THUMB/OMOIDEMODE/03.png", "bg/BG/ev01.png"},
  };
  for (const Thumb& t : thumbs) {
    // Each source is read from the stage folder, so it must have been written there already.
    if (!Write(stage, t.out, Thumbnail(fs::Join(stage, t.from)))) return false;
  }
  return true;
}

}  // namespace demo
