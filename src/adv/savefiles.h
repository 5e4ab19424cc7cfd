// The save slots' files: the record "SAVE\<n>.dat" and its 160 × 120 picture "SAVE\<n>.bmp"
// (the game's own bitmap canvas), in the user folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "script/savedata.h"

class CDIB;

namespace savefile {

inline constexpr int kSlots = 25;
inline constexpr int kThumbWidth = 160, kThumbHeight = 120;

// Native paths of the folder and of slot n's record; the picture's path as the canvas takes it
// (below the user folder).
std::string Folder();
std::string RecordPath(int slot);
std::string PictureName(int slot);

// The picture of an 800 × 600 frame (0xAARRGGBB, top row first) on a 160 × 120 canvas: pixel
// (x, k) is the frame's (5x, 5k), and stored row k is frame row 5k.
bool TakeThumbnail(const uint32_t* frame, CDIB& canvas);

// A record read from bytes: false unless it is exactly one record of the current version.
bool DecodeRecord(const std::vector<uint8_t>& bytes, SAVEDATA& out);

}  // namespace savefile
