// Facts about the desktop the program runs on.
#pragma once

namespace sys {

// Bits per pixel of the desktop's display mode (after video initialisation), or 0 if unknown.
int DesktopBitsPerPixel();

// True when a display server can be reached (X11 or Wayland).
bool DisplayAvailable();

// Local date of today.
void LocalDate(int* year, int* month, int* day);

}  // namespace sys
