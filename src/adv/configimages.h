// Where the configuration screen finds its pictures and their pieces. The demo builder paints
// its pictures to the same layout.
#pragma once

#include "adv/systemimages.h"

namespace cfgimg {

using sysimg::Cell;

// "CONFIG\OPTION.png": the screen's background, drawn in 16 × 16 cells, 50 across and 38 down
// (the last row hangs below the screen).
inline constexpr const char* kBackgroundImage = "CONFIG\\OPTION.png";
inline constexpr int kBackgroundColumns = 50;
inline constexpr int kBackgroundRows = 38;

// "CONFIG\parts.png", 256 × 256: the frame round the settings, the page tabs, the return button
// and the reset box.
inline constexpr const char* kPartsImage = "CONFIG\\parts.png";
// The frame is 22 × 17 cells of 32 × 32: a corner at each end, edges between, the inside clear.
inline constexpr int kFrameColumns = 22;
inline constexpr int kFrameRows = 17;
inline constexpr int kFramePiece = 32;
// Pieces by [row][column]: 0 the first (top or left), 1 the run between, 2 the last.
inline constexpr Cell kFramePieces[3][3] = {
    {{0, 0, 32, 32}, {32, 0, 32, 32}, {64, 0, 32, 32}},
    {{0, 32, 32, 32}, {32, 32, 32, 32}, {64, 32, 32, 32}},
    {{0, 64, 32, 32}, {32, 64, 32, 32}, {64, 64, 32, 32}},
};
// A tab: five 32 × 32 pieces stacked, top first; the shown page's tab and the other one.
inline constexpr int kTabPieces = 5;
inline constexpr Cell kTabSelected{96, 0, 32, 160};
inline constexpr Cell kTabPlain{128, 0, 32, 160};
// The tabs' captions, written downwards: page 0 (text) and page 1 (sound).
inline constexpr Cell kTabLabels[2] = {{160, 0, 16, 96}, {176, 0, 16, 96}};
inline constexpr Cell kReturn{192, 0, 64, 64};
inline constexpr Cell kReturnLit{192, 64, 64, 64};
inline constexpr Cell kReset{0, 96, 32, 32};
inline constexpr Cell kResetLit{32, 96, 32, 32};

}  // namespace cfgimg
