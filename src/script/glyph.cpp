/*
 * Rasterises one CP932 character into a 32 × 32 A4R4G4B4 cell. RenderGlyph chooses the source:
 * codes ① to ⑯ come from the 4-bit sheet when one is loaded, the full-width space draws nothing,
 * and everything else comes from the font, opened on the first font glyph. Both paths write the
 * colour plus a 4-bit level into the alpha nibble and leave uncovered pixels as they were, so
 * glyphs can be layered in one cell.
 */
#include "script/glyph.h"

#include <algorithm>
#include <cstring>

#include "media/cpack.h"
#include "platform/encoding.h"
#include "core/clog.h"

namespace {

constexpr int kSheetWidth = 128;
constexpr int kSheetRowBytes = kSheetWidth / 2;
// Where a 4-bit BMP's pixels start: 14-byte file header, 40-byte info header and a 64-byte,
// 16-entry palette.
constexpr std::size_t kSheetPixelOffset = 118;
constexpr std::size_t kBitCountOffset = 28;

}  // namespace

int32_t GlyphCode(std::string_view text) {
  if (text.empty()) return 0;
  // Read as signed, so bytes 0x80 and above never take the single-byte path: "A" gives 65, while
  // bytes 0x87 0x40 give 0x8740.
  const auto first = static_cast<signed char>(text[0]);
  if (first >= 32 && first <= 125) return first;
  const int32_t second = text.size() > 1 ? static_cast<unsigned char>(text[1]) : 0;
  return static_cast<unsigned char>(text[0]) * 256 + second;
}

CGLYPHRASTER::CGLYPHRASTER() = default;

std::unique_ptr<font::Face> CGLYPHRASTER::OpenFont() {
  return font::Face::Open(enc::Msg("ＭＳ ゴシック"), 24, font::kWeightMedium, false);
}

const font::Face* CGLYPHRASTER::Font() const {
  if (!fontTried) {
    fontTried = true;
    font = OpenFont();
    if (!font) g_log.Log(2, "CGLYPHRASTER", __LINE__, "no font for the glyphs");
  }
  return font.get();
}

CGLYPHRASTER::~CGLYPHRASTER() = default;

int32_t CGLYPHRASTER::RenderGlyph(uint16_t* cell, std::string_view character, uint16_t color, int32_t x, int32_t y,
                                  bool* custom) {
  if (custom) *custom = false;
  if (!cell) return 1;
  const int32_t code = GlyphCode(character);
  // Without a loaded sheet these codes fall through to the font.
  if (code >= kFirstCustomCode && code <= kLastCustomCode && customGlyphs) {
    DrawFromSheet(cell, code - kFirstCustomCode, color, x, y);
    if (custom) *custom = true;
    return 1;
  }
  // Returns before the font is touched, leaving the cell unchanged.
  if (code == kFullWidthSpace) return 1;
  DrawFromFont(cell, code, color, x, y);
  return 1;
}

void CGLYPHRASTER::DrawFromSheet(uint16_t* cell, int glyph, uint16_t color, int32_t x, int32_t y) const {
  // Four glyphs to a sheet row: glyph 5 sits at column 1, row 1, so sheetX = sheetY = 32.
  const int sheetX = (glyph % 4) * kCellSize;
  const int sheetY = (glyph / 4) * kCellSize;
  for (int row = 0; row < kCellSize; ++row) {
    const int cy = y + row;
    if (cy < 0 || cy >= kCellSize) continue;
    const uint8_t* line = customGlyphs->data() + static_cast<std::size_t>(sheetY + row) * kSheetRowBytes;
    for (int col = 0; col < kCellSize; ++col) {
      const int cx = x + col;
      if (cx < 0 || cx >= kCellSize) continue;
      const int sx = sheetX + col;
      const uint8_t packed = line[sx / 2];
      // Two pixels per byte: sheet x 33 reads byte 16 of the row, low nibble; v * 4096 moves the
      // level into the alpha nibble.
      const int v = (sx & 1) ? (packed & 0x0F) : (packed >> 4);  // left pixel in the high nibble
      if (v != 0) cell[cy * kCellSize + cx] = static_cast<uint16_t>(color + v * 4096);
    }
  }
}

void CGLYPHRASTER::DrawFromFont(uint16_t* cell, int32_t code, uint16_t color, int32_t x, int32_t y) {
  const font::Face* face = Font();
  // An empty text gives code 0 and draws nothing, as does a missing font.
  if (!face || code <= 0) return;
  char bytes[2];
  std::size_t length = 0;
  // Rebuilds the one or two CP932 bytes from the code for the code-point conversion.
  if (code < 256) {
    bytes[length++] = static_cast<char>(code);
  } else {
    bytes[length++] = static_cast<char>(code >> 8);
    bytes[length++] = static_cast<char>(code & 0xFF);
  }
  const char32_t cp = font::Cp932CharToCodePoint(std::string_view(bytes, length));
  // Invalid pairs and control characters leave the cell empty, like a failed outline.
  if (cp < 0x20 || !font->Render(cp, scratch)) return;
  const int originX = x + scratch.left;
  // scratch.top is the bitmap's top above the baseline, and the baseline sits at the ascent row,
  // so this is the row the bitmap's first line lands on.
  const int originY = y + font->Ascent() - scratch.top;
  for (int j = 0; j < scratch.rows; ++j) {
    const int cy = originY + j;
    if (cy < 0 || cy >= kCellSize) continue;
    const uint8_t* src = scratch.coverage.data() + static_cast<std::size_t>(j) * scratch.width;
    for (int k = 0; k < scratch.width; ++k) {
      const int cx = originX + k;
      if (cx < 0 || cx >= kCellSize) continue;
      const int v = GreyLevel(src[k]);
      // GreyLevel reaches 16 but the nibble holds 15: coverage 255 gives 16, capped to 15;
      // coverage 8 gives 1, coverage 7 gives 0 and is skipped.
      if (v != 0) cell[cy * kCellSize + cx] = static_cast<uint16_t>(color + std::min(v, 15) * 4096);
    }
  }
}

bool CGLYPHRASTER::LoadCustomGlyphs(const uint8_t* file, std::size_t size) {
  // Needs the headers and the whole 8,192-byte pixel block, so a file of 8,309 bytes is refused.
  if (!file || size < kSheetPixelOffset + kSheetBytes) return false;
  // Little-endian 16-bit field.
  const int bitCount = file[kBitCountOffset] | (file[kBitCountOffset + 1] << 8);
  if (bitCount != 4) return false;
  auto sheet = std::make_unique<std::array<uint8_t, kSheetBytes>>();
  const uint8_t* pixels = file + kSheetPixelOffset;
  // 8192 / 64 = 128 rows.
  constexpr int kRows = static_cast<int>(kSheetBytes) / kSheetRowBytes;
  // The file stores the bottom row first.
  for (int row = 0; row < kRows; ++row)
    std::memcpy(sheet->data() + static_cast<std::size_t>(row) * kSheetRowBytes,
                pixels + static_cast<std::size_t>(kRows - 1 - row) * kSheetRowBytes, kSheetRowBytes);
  customGlyphs = std::move(sheet);
  return true;
}

bool CGLYPHRASTER::LoadCustomGlyphs(const CPACK& pack, std::string_view memberName) {
  // ReadAll adds a terminating NUL that is not part of the member.
  const auto bytes = pack.ReadAll(memberName);
  // The empty check comes first so that size - 1 cannot wrap; subtracting 1 drops the added NUL.
  return bytes && !bytes->empty() && LoadCustomGlyphs(bytes->data(), bytes->size() - 1);
}
