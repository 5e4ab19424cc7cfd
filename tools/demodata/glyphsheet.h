// The demo's custom glyph sheet for ① to ⑯, drawn by program.
#pragma once

#include <cstdint>
#include <vector>

namespace demo {

// A 4-bit BMP of 128 × 128 pixels: 16 glyphs of 32 × 32, four per row.
std::vector<uint8_t> GlyphSheetBmp();

}  // namespace demo
