// Where the four galleries find their pictures and the pieces inside their shared parts picture.
// The demo builder paints its pictures to the same layout.
#pragma once

#include "adv/systemimages.h"

namespace galimg {

using sysimg::Cell;

// Backgrounds in the system package, 800 × 608, drawn in 16 × 16 cells, 50 across and 38 down.
inline constexpr const char* kCgBackground = "CONFIG\\CGMODE.png";
inline constexpr const char* kOmoideBackground = "CONFIG\\OMOIDEMODE.png";
inline constexpr const char* kSoundBackground = "CONFIG\\SOUNDMODE.png";
inline constexpr int kBackgroundColumns = 50;
inline constexpr int kBackgroundRows = 38;

// Thumbnails, 160 × 120: the closed one in the system package, the entries' in thumb.pkd
// ("%02d" counts from 1).
inline constexpr const char* kClosedThumbnail = "CONFIG\\no_release.png";
inline constexpr const char* kCgThumbnail = "THUMB\\CGMODE\\%02d.png";
inline constexpr const char* kOmoideThumbnail = "THUMB\\OMOIDEMODE\\%02d.png";
inline constexpr int kThumbWidth = 160, kThumbHeight = 120;

// "CONFIG\gallery_parts.png", 256 × 256: the return button, a page button (light, for tinting),
// the movie list's background tile and the player controls, each plain and lit.
inline constexpr const char* kPartsImage = "CONFIG\\gallery_parts.png";
inline constexpr Cell kReturn{0, 0, 64, 64};
inline constexpr Cell kReturnLit{64, 0, 64, 64};
inline constexpr Cell kPageButton{128, 0, 32, 32};
inline constexpr Cell kMovieTile{160, 0, 32, 32};
// Controls by button number: previous, play, stop, next; [0] plain, [1] lit.
inline constexpr Cell kPrevious[2] = {{192, 64, 32, 64}, {224, 64, 32, 64}};
inline constexpr Cell kPlay[2] = {{0, 64, 96, 64}, {96, 64, 96, 64}};
inline constexpr Cell kStop[2] = {{0, 128, 96, 64}, {96, 128, 96, 64}};
inline constexpr Cell kNext[2] = {{192, 128, 32, 64}, {224, 128, 32, 64}};

}  // namespace galimg
