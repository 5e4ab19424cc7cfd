// Where the save/load screen finds its pictures and their pieces. The demo builder paints its
// pictures to the same layout.
#pragma once

#include "adv/systemimages.h"

namespace slimg {

using sysimg::Cell;

// The screen's backgrounds, drawn in 16 × 16 cells, 50 across and 38 down.
inline constexpr const char* kSaveBackground = "CONFIG\\save.png";
inline constexpr const char* kLoadBackground = "CONFIG\\load.png";
inline constexpr int kBackgroundColumns = 50;
inline constexpr int kBackgroundRows = 38;

// "CONFIG\saveparts.png", 512 × 256.
inline constexpr const char* kPartsImage = "CONFIG\\saveparts.png";
// A slot's frame, light grey so that the screen's tint colours it.
inline constexpr Cell kSlotFrame{0, 0, 340, 120};
// The page buttons 1 to 5, light grey for the tint.
inline constexpr Cell kPageButtons[5] = {{0, 128, 32, 32}, {32, 128, 32, 32}, {64, 128, 32, 32}, {96, 128, 32, 32},
                                         {128, 128, 32, 32}};
// The overwrite-confirm box, plain and ticked.
inline constexpr Cell kTickBox{160, 128, 32, 32};
inline constexpr Cell kTickBoxOn{192, 128, 32, 32};
inline constexpr Cell kReturn{384, 0, 64, 64};
inline constexpr Cell kReturnLit{448, 0, 64, 64};

}  // namespace slimg
