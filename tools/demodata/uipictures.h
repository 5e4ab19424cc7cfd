// The interface pictures of the demo game's adventure screens (dialog pieces, system menu, title
// menu labels), drawn by program and encoded as 8-bit RGBA PNG. Each returns nothing (with a
// message on standard error) when it cannot be drawn, e.g. when no font face can be opened.
#pragma once

#include <cstdint>
#include <vector>

namespace demo {

// "SYSTEM\dialog_base1.png", 256 × 256, to the layout of adv/systemimages.h.
std::vector<uint8_t> DialogPng();
// "SYSTEM\menu.png", 256 × 256, to the layout of adv/systemimages.h.
std::vector<uint8_t> MenuPng();
// "SYSTEM\icon.png", 64 × 64, the window's icon; "SYSTEM\cursor.png", 32 × 32, the mouse
// cursor with its hot spot at the top-left pixel.
std::vector<uint8_t> IconPng();
std::vector<uint8_t> CursorPng();
// "SYSTEM\battle_select.png", 704 × 192: the timed choice's panel.
std::vector<uint8_t> BattlePanelPng();
// "SYSTEM\blank.png": 800 × 600 opaque black.
std::vector<uint8_t> BlankPng();

// The title menu's labels 0..6, "SYSTEM\TITLE\<index>.png", 256 × 48, white on transparency.
inline constexpr int kTitleLabelCount = 7;
std::vector<uint8_t> TitleLabelPng(int index);

}  // namespace demo
