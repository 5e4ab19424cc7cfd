// Facts about the desktop the program runs on.
#pragma once

#include <vector>

#include "platform/gfx.h"

struct SDL_Window;

namespace sys {

// Bits per pixel of the desktop's display mode (after video initialisation), or 0 if unknown.
int DesktopBitsPerPixel();

// Refresh rate in Hz of the display `displayIndex` (after video initialisation), or 0 if the
// display does not say (virtual X servers, the offscreen driver).
int DisplayRefreshRate(int displayIndex);

// True when a display server can be reached (X11 or Wayland).
bool DisplayAvailable();

// The size the window system really gives `window`, asked of the X server where SDL runs on
// X11 (SDL keeps the size it asked for when a window manager refuses a change). False where it
// cannot be asked; SDL's own sizes are right there.
bool RealWindowSize(SDL_Window* window, int* width, int* height);

// Where the window was, to put it back there in the next run.
struct WindowPlacement {
  int width = gfx::kScreenWidth, height = gfx::kScreenHeight;  // windowed, in desktop units
  bool positioned = false;                                      // x and y hold a place
  int x = 0, y = 0;                                             // windowed, on the desktop
  int fullscreenDisplay = -1;                                   // the display of full screen; -1: the window's own
};

inline constexpr int kMinimumWindowWidth = 320, kMinimumWindowHeight = 240;

// `wanted` made to fit the displays there are now (their usable areas, in desktop units): the
// size is kept within the minimum and the display under the window's centre (the first display
// for a window without a place); a place whose centre is on no display is dropped (the window
// is centred), any other moves the window wholly onto that display; a full-screen display that
// is gone is forgotten. No displays: `wanted` unchanged.
WindowPlacement FitPlacement(WindowPlacement wanted, const std::vector<gfx::Rect>& displays);

// The usable areas of the displays, in SDL's order.
std::vector<gfx::Rect> DisplayAreas();

// Local date of today.
void LocalDate(int* year, int* month, int* day);

}  // namespace sys
