#include "glyphsheet.h"

#include <algorithm>
#include <cmath>

#include "platform/bytes.h"

namespace demo {
namespace {

constexpr int kSize = 128;
constexpr int kCell = 32;
constexpr int kPixelOffset = 118;  // 14 + 40 + 16 palette entries of 4 bytes
constexpr int kRowBytes = kSize / 2;
constexpr int kSamples = 4;        // per pixel and axis, for smooth edges

// Digits 0..9 as 3 × 5 dots, top row first, bit 2 the left column.
constexpr uint8_t kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

// True when the point (x, y) of a glyph cell (0..32) is ink in the circled number n.
bool Ink(int n, double x, double y) {
  const double r = std::hypot(x - 16.0, y - 16.0);
  if (r >= 13.0 && r <= 15.0) return true;
  // Digits of 2 × 2 dots each: one digit 6 × 10, two digits 6 + 2 + 6 wide.
  const int digits[2] = {n / 10, n % 10};
  const int first = n >= 10 ? 0 : 1;
  const double width = n >= 10 ? 14.0 : 6.0;
  const double left = 16.0 - width / 2, top = 11.0;
  for (int d = first; d < 2; ++d) {
    const double dx = left + (d - first) * 8.0;
    const int col = static_cast<int>(std::floor((x - dx) / 2.0));
    const int row = static_cast<int>(std::floor((y - top) / 2.0));
    if (col < 0 || col > 2 || row < 0 || row > 4) continue;
    if (kDigits[digits[d]][row] & (4 >> col)) return true;
  }
  return false;
}


}  // namespace

std::vector<uint8_t> GlyphSheetBmp() {
  std::vector<uint8_t> bmp(kPixelOffset + kRowBytes * kSize, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  bytes::PutLe32(&bmp[2], static_cast<uint32_t>(bmp.size()));
  bytes::PutLe32(&bmp[10], kPixelOffset);
  bytes::PutLe32(&bmp[14], 40);
  bytes::PutLe32(&bmp[18], kSize);
  bytes::PutLe32(&bmp[22], kSize);  // positive: bottom row first
  bytes::PutLe16(&bmp[26], 1);
  bytes::PutLe16(&bmp[28], 4);
  bytes::PutLe32(&bmp[34], kRowBytes * kSize);
  bytes::PutLe32(&bmp[46], 16);
  for (int i = 0; i < 16; ++i) bytes::PutLe32(&bmp[54 + 4 * i], static_cast<uint32_t>(i * 17) * 0x010101u);

  for (int glyph = 0; glyph < 16; ++glyph) {
    const int ox = (glyph % 4) * kCell, oy = (glyph / 4) * kCell;
    for (int y = 0; y < kCell; ++y) {
      for (int x = 0; x < kCell; ++x) {
        int hits = 0;
        for (int sy = 0; sy < kSamples; ++sy)
          for (int sx = 0; sx < kSamples; ++sx)
            hits += Ink(glyph + 1, x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples);
        const int level = std::min(15, (hits * 15 + kSamples * kSamples / 2) / (kSamples * kSamples));
        const int px = ox + x, py = oy + y;
        uint8_t& byte = bmp[kPixelOffset + (kSize - 1 - py) * kRowBytes + px / 2];
        byte |= static_cast<uint8_t>((px & 1) ? level : level << 4);
      }
    }
  }
  return bmp;
}

}  // namespace demo
