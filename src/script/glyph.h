// The glyph rasteriser shared by the text window and the choice labels: one character at a time
// into a 32 × 32 cell of A4R4G4B4 pixels, from the system font ("ＭＳ ゴシック", 24 pixels,
// medium weight) or, for ① to ⑯, from a custom glyph sheet.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/font.h"

class CPACK;

// The character code of the character at the start of `text`: a first byte that is 32..125 as a
// signed byte is the code itself; otherwise the first byte times 256 plus the second (0 when
// there is none).
int32_t GlyphCode(std::string_view text);

class CGLYPHRASTER {
 public:
  static constexpr int kCellSize = 32;
  static constexpr int kCellPixels = kCellSize * kCellSize;
  // 128 × 128 pixels at 4 bits: 16 glyphs of 32 × 32, four per row, top row first.
  static constexpr std::size_t kSheetBytes = 8192;
  static constexpr int32_t kFirstCustomCode = 0x8740;  // ①
  static constexpr int32_t kLastCustomCode = 0x874F;   // ⑯
  static constexpr int32_t kFullWidthSpace = 0x8140;

  // Opens the font; a missing font leaves every font glyph empty.
  CGLYPHRASTER();
  ~CGLYPHRASTER();
  CGLYPHRASTER(const CGLYPHRASTER&) = delete;
  CGLYPHRASTER& operator=(const CGLYPHRASTER&) = delete;

  // Draws the character at the start of `character` (CP932) into `cell` (32 × 32) with its
  // top-left at (x, y): each covered pixel becomes `color` (0x0RGB) plus the coverage 1..15 in
  // the alpha nibble; other pixels are left alone, and pixels outside the cell are cut off.
  // `custom` (when given) reports whether the glyph came from the custom sheet. Returns 1.
  int32_t RenderGlyph(uint16_t* cell, std::string_view character, uint16_t color, int32_t x, int32_t y,
                      bool* custom = nullptr);

  // Takes the sheet from a 4-bit BMP file's bytes (bit count 4 at byte 28, 8,192 pixel bytes
  // from offset 118, rows bottom-up). A short file or another bit count is refused and the
  // previous sheet stays.
  bool LoadCustomGlyphs(const uint8_t* file, std::size_t size);
  // The same from a package member.
  bool LoadCustomGlyphs(const CPACK& pack, std::string_view memberName);
  void ClearCustomGlyphs() { customGlyphs.reset(); }
  bool HasCustomGlyphs() const { return customGlyphs != nullptr; }
  // The sheet with its rows top-down, or null.
  const uint8_t* CustomGlyphs() const { return customGlyphs ? customGlyphs->data() : nullptr; }

  // The font's ascent (the baseline's row in the cell), 0 without a font.
  int Ascent() const { return Font() ? Font()->Ascent() : 0; }
  bool HasFont() const { return Font() != nullptr; }

  // The face the glyphs are drawn from: opened by the first glyph that needs it, and shared by
  // every raster (opening it early elsewhere and keeping it makes that first glyph quick).
  static std::unique_ptr<font::Face> OpenFont();

  // Maps FreeType's 8-bit coverage to the 17 grey levels 0..16 (rounded to nearest).
  static constexpr int GreyLevel(int coverage) { return (coverage * 16 + 127) / 255; }

 private:
  void DrawFromSheet(uint16_t* cell, int glyph, uint16_t color, int32_t x, int32_t y) const;
  void DrawFromFont(uint16_t* cell, int32_t code, uint16_t color, int32_t x, int32_t y);

  const font::Face* Font() const;
  mutable std::unique_ptr<font::Face> font;
  mutable bool fontTried = false;
  std::unique_ptr<std::array<uint8_t, kSheetBytes>> customGlyphs;
  font::Glyph scratch;  // reused so that rendering does not allocate once warmed up
};
