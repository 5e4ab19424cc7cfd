// The configuration screen's pictures of the demo game, drawn by program to the layout in
// adv/configimages.h and encoded as 8-bit PNG. Each returns nothing (with a message on standard
// error) when it cannot be drawn, e.g. when no font face can be opened.
#pragma once

#include <cstdint>
#include <vector>

namespace demo {

// "CONFIG\OPTION.png", 800 × 600, opaque: the screen's background, a warm lacquered panel.
std::vector<uint8_t> ConfigBackgroundPng();
// "CONFIG\parts.png", 256 × 256: the frame pieces, the two tabs and their captions, the return
// button and the reset box, each plain and lit.
std::vector<uint8_t> ConfigPartsPng();
// "CONFIG\save.png" and "CONFIG\load.png", 800 × 608, opaque: the save/load screen's
// backgrounds with the screen's name; "CONFIG\saveparts.png", 512 × 256: a slot's frame, the
// page buttons, the overwrite-confirm box and the return button, to adv/saveloadimages.h.
std::vector<uint8_t> SaveBackgroundPng();
std::vector<uint8_t> LoadBackgroundPng();
std::vector<uint8_t> SavePartsPng();

}  // namespace demo
