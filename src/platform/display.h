// Facts about the desktop the program runs on.
#pragma once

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

// Local date of today.
void LocalDate(int* year, int* month, int* day);

}  // namespace sys
