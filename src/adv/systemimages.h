// Where the adventure screens find their pieces inside the shared system pictures, and which
// interface channel holds which system sound. The demo builder draws its pictures to the same
// layout.
#pragma once

#include <cstdint>

namespace sysimg {

struct Cell {
  int32_t x, y, w, h;
};

// "SYSTEM\dialog_base1.png", 256 × 256: the rounded box of the dialogs and the yes/no buttons.
inline constexpr const char* kDialogImage = "SYSTEM\\dialog_base1.png";
inline constexpr Cell kBoxCorner{0, 0, 8, 8};       // top-left quarter of a rounded box, white
inline constexpr Cell kBoxFiller{8, 0, 8, 8};       // plain white
inline constexpr Cell kBorderCorner{16, 0, 8, 8};   // top-left quarter of the 3-pixel border ring
inline constexpr Cell kBorderStrip{24, 0, 8, 8};    // plain white, stretched into the border's sides
inline constexpr Cell kYes{0, 32, 128, 32};
inline constexpr Cell kYesLit{128, 32, 128, 32};
inline constexpr Cell kNo{0, 64, 128, 32};
inline constexpr Cell kNoLit{128, 64, 128, 32};

// "SYSTEM\menu.png", 256 × 256: the in-story system menu, its icon, the auto/skip buttons and
// the message history's buttons and scroll bar parts.
inline constexpr const char* kMenuImage = "SYSTEM\\menu.png";
inline constexpr Cell kMenuItems[4] = {{0, 0, 128, 32}, {128, 0, 128, 32}, {0, 32, 128, 32}, {128, 32, 128, 32}};
inline constexpr Cell kMenuIcon{0, 64, 32, 32};
inline constexpr Cell kAutoOff{32, 64, 64, 16};
inline constexpr Cell kAutoOn{96, 64, 64, 16};
inline constexpr Cell kSkipOff{32, 80, 64, 16};
inline constexpr Cell kSkipOn{96, 80, 64, 16};
// The message history: the jump-back and close buttons with their lit versions, the scroll
// bar's arrow (pointing up; turned for the lower one) and its thumb, both light for tinting.
inline constexpr Cell kJumpBack{0, 96, 128, 16};
inline constexpr Cell kJumpBackLit{128, 96, 128, 16};
inline constexpr Cell kClose{0, 112, 64, 16};
inline constexpr Cell kCloseLit{64, 112, 64, 16};
inline constexpr Cell kScrollArrow{128, 112, 16, 16};
inline constexpr Cell kScrollThumb{144, 112, 16, 16};

// The system sounds, loaded by the title into the interface channels of the same number.
enum SystemSound { kSoundOk, kSoundCancel, kSoundLogo, kSoundTest, kSoundWatch, kSoundBeep1, kSoundBeep2 };
inline constexpr const char* kSystemSounds[] = {
    "SOUND\\SE\\SYSTEM\\ok.wav",      "SOUND\\SE\\SYSTEM\\cancel.wav", "SOUND\\SE\\SYSTEM\\logo.wav",
    "SOUND\\SE\\SYSTEM\\test.wav",    "SOUND\\SE\\SYSTEM\\watch01.wav", "SOUND\\SE\\SYSTEM\\beep01.wav",
    "SOUND\\SE\\SYSTEM\\beep02.wav"};

}  // namespace sysimg
