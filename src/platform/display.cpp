/*
 * Reads display facts from SDL: the desktop pixel depth, a display's refresh rate, each display's
 * usable area, and, on X11, the window's real size through an Xlib call looked up at run time. It
 * also fits a wanted window placement onto a list of display areas, tells whether an X11 or
 * Wayland display is named in the environment, and gives the local calendar date.
 */
#include "platform/display.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace sys {

int DesktopBitsPerPixel() {
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
  return SDL_BITSPERPIXEL(mode.format);
}

int DisplayRefreshRate(int displayIndex) {
  SDL_DisplayMode mode;
  // 0 stands for an unknown rate, which FrameLimiter::SetRate turns into 60.
  if (displayIndex < 0 || SDL_GetCurrentDisplayMode(displayIndex, &mode) != 0) return 0;
  return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
using GetGeometryFn = Status (*)(Display*, Drawable, ::Window*, int*, int*, unsigned*, unsigned*, unsigned*, unsigned*);

// Xlib is loaded by SDL already when it runs on X11; taking the one call from it keeps the
// program free of a link-time X11 dependency.
GetGeometryFn XGetGeometryCall() {
  // The lookup runs once, with the thread-safe static initialisation of C++. The result is null if
  // the library or the symbol is not found, and the library is never unloaded.
  static const GetGeometryFn fn = [] {
    void* lib = SDL_LoadObject("libX11.so.6");
    return lib ? reinterpret_cast<GetGeometryFn>(SDL_LoadFunction(lib, "XGetGeometry")) : nullptr;
  }();
  return fn;
}
#endif

}  // namespace

bool RealWindowSize(SDL_Window* window, int* width, int* height) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  // False unless the window is an X11 one, so the caller can fall back to SDL's own size.
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  const GetGeometryFn getGeometry = XGetGeometryCall();
  if (!getGeometry) return false;
  ::Window root = 0;
  int x = 0, y = 0;
  unsigned w = 0, h = 0, border = 0, depth = 0;
  if (!getGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &w, &h, &border, &depth)) return false;
  // A zero size is treated as a failed query.
  if (w == 0 || h == 0) return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
#else
  (void)window;
  (void)width;
  (void)height;
  return false;
#endif
}

WindowPlacement FitPlacement(WindowPlacement wanted, const std::vector<gfx::Rect>& displays) {
  if (displays.empty()) return wanted;
  const auto count = static_cast<int>(displays.size());
  // A fullscreen display that is out of range becomes -1.
  if (wanted.fullscreenDisplay >= count) wanted.fullscreenDisplay = -1;
  int on = 0;
  if (wanted.positioned) {
    // 64-bit sums keep a large x plus half the width from overflowing int.
    const int64_t cx = int64_t{wanted.x} + wanted.width / 2, cy = int64_t{wanted.y} + wanted.height / 2;
    on = -1;
    for (int i = 0; i < count && on < 0; ++i) {
      const gfx::Rect& d = displays[static_cast<std::size_t>(i)];
      if (cx >= d.x && cx < int64_t{d.x} + d.w && cy >= d.y && cy < int64_t{d.y} + d.h) on = i;
    }
    // If the centre lies on no display, the position is dropped and display 0 is used.
    if (on < 0) {
      wanted.positioned = false;
      on = 0;
    }
  }
  const gfx::Rect& d = displays[static_cast<std::size_t>(on)];
  // std::max keeps the upper bound at least the minimum, as std::clamp needs, so a display smaller
  // than the minimum still gets the minimum size.
  wanted.width = std::clamp(wanted.width, kMinimumWindowWidth, std::max(d.w, kMinimumWindowWidth));
  wanted.height = std::clamp(wanted.height, kMinimumWindowHeight, std::max(d.h, kMinimumWindowHeight));
  if (wanted.positioned) {
    // On a display at x 0 and 1920 wide, a window 800 wide at x 1500 moves to 1120.
    wanted.x = std::clamp(wanted.x, d.x, std::max(d.x, d.x + d.w - wanted.width));
    wanted.y = std::clamp(wanted.y, d.y, std::max(d.y, d.y + d.h - wanted.height));
  }
  return wanted;
}

std::vector<gfx::Rect> DisplayAreas() {
  std::vector<gfx::Rect> areas;
  const int n = SDL_GetNumVideoDisplays();
  for (int i = 0; i < n; ++i) {
    SDL_Rect r{};
    // The usable bounds are tried first, then the full bounds, then an empty rect, so that entry i
    // always belongs to display i.
    if (SDL_GetDisplayUsableBounds(i, &r) != 0 && SDL_GetDisplayBounds(i, &r) != 0) r = SDL_Rect{0, 0, 0, 0};
    areas.push_back({r.x, r.y, r.w, r.h});
  }
  return areas;
}

bool DisplayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  // A variable counts only if it is set and non-empty.
  return (x && *x) || (w && *w);
}

void LocalDate(int* year, int* month, int* day) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r is the reentrant POSIX form; tm_year counts from 1900 and tm_mon from 0, which is
  // why the lines below add 1900 and 1.
  localtime_r(&now, &local);
  *year = local.tm_year + 1900;
  *month = local.tm_mon + 1;
  *day = local.tm_mday;
}

}  // namespace sys
