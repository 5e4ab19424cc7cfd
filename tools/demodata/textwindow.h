// The story text window's pictures: the 800 × 128 window kept as strips in two 256 × 256
// pictures with the name plate, and the icon table holding the click-wait mark's frames.
#pragma once

#include <cstdint>
#include <vector>

namespace demo {

// "TEXTBOX\textbox_bg1.png": window x 0..255 in the upper half, x 256..511 in the lower half.
std::vector<uint8_t> TextboxBg1Png();
// "TEXTBOX\textbox_bg2.png": window x 512..767 in the upper half, x 768..799 at (0, 128), the
// 224 × 48 name plate at (32, 128).
std::vector<uint8_t> TextboxBg2Png();
// "TEXTBOX\text_table1.png": 64 cells of 32 × 32, the mark's 14 frames in cells 26..39, the rest
// empty; colours kept to 16 levels per channel, as the engine holds it in 4 bits.
std::vector<uint8_t> TextTablePng();

inline constexpr int kClickMarkFirstCell = 26;
inline constexpr int kClickMarkFrames = 14;

}  // namespace demo
