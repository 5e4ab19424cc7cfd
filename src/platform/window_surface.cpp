/*
 * Copies a software-rendered frame of gfx::kScreenWidth × kScreenHeight pixels into the SDL window
 * surface, letterboxed by mode_, and then tells SDL which rectangles to send to the screen. There
 * are three paths. When the surface is 32-bit RGB888 or ARGB8888 and the box is exactly
 * frame-sized, the changed rows are copied straight in. When the surface has one of those formats
 * but needs scaling that is not smooth, the changed rectangles go through scaler_. Otherwise a
 * cached SDL surface over the frame's own pixels is stretched into the box. A change of window
 * size forces a whole frame, so the black bars are painted again.
 */
#include "platform/window_surface.h"

#include <SDL.h>

#include <cstring>
#include <vector>

namespace sys {

// frameSurface_ is made over the frame's pixels, so freeing it releases only SDL's surface and not
// the frame.
WindowSurfaceSink::~WindowSurfaceSink() {
  if (frameSurface_) SDL_FreeSurface(frameSurface_);
}

bool WindowSurfaceSink::Show(const uint32_t* frame, const gfx::Rect* rects, int count, bool whole) {
  // The surface is made again by SDL after the window's size changed.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface || !frame) return false;
  // The first call also lands here, because lastW_ and lastH_ start at 0.
  if (surface->w != lastW_ || surface->h != lastH_) {
    whole = true;
    lastW_ = surface->w;
    lastH_ = surface->h;
  }
  const gfx::Rect box = gfx::LetterboxRect(surface->w, surface->h, mode_);
  const bool ours = surface->format->format == SDL_PIXELFORMAT_RGB888 || surface->format->format == SDL_PIXELFORMAT_ARGB8888;
  // This path is taken only when no scaling is needed, so each changed row can be copied as it is.
  const bool direct = ours && box.w == gfx::kScreenWidth && box.h == gfx::kScreenHeight;
  const bool nearest = ours && !direct && mode_ != gfx::ScaleMode::kSmooth;
  // The array holds at most one entry per frame row, and the loop below stops when it is full.
  SDL_Rect sent[gfx::kScreenHeight];
  int sentCount = 0;
  // Returning here leaves the surface unlocked and sends nothing.
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  // The bars are cleared only on whole frames and only when the box leaves some of the surface
  // uncovered.
  if (whole && (box.w != surface->w || box.h != surface->h)) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));  // the bars
  }
  if (direct || nearest) {
    const gfx::Rect all{0, 0, gfx::kScreenWidth, gfx::kScreenHeight};
    if (whole) {
      rects = &all;
      count = 1;
    }
    auto* base = static_cast<uint8_t*>(surface->pixels);
    // Fit must see the current box before Scale maps any rectangle into it.
    if (nearest) scaler_.Fit(box);
    for (int i = 0; i < count && sentCount < gfx::kScreenHeight; ++i) {
      const gfx::Rect& r = rects[i];
      if (nearest) {
        // pitch / 4 is the row stride in 32-bit pixels. Scale returns the destination rectangle it
        // wrote, and empty results are not sent.
        const gfx::Rect to = scaler_.Scale(frame, r, reinterpret_cast<uint32_t*>(base), static_cast<std::size_t>(surface->pitch) / 4);
        if (to.w > 0 && to.h > 0) sent[sentCount++] = {to.x, to.y, to.w, to.h};
        continue;
      }
      for (int y = r.y; y < r.y + r.h; ++y) {
        // For example, with box {100, 0} and r.x = 10, frame column 10 of row y lands at surface
        // column 110 of row y.
        auto* dst = reinterpret_cast<uint32_t*>(base + static_cast<std::size_t>(y + box.y) * surface->pitch) + box.x + r.x;
        std::memcpy(dst, frame + static_cast<std::size_t>(y) * gfx::kScreenWidth + r.x, static_cast<std::size_t>(r.w) * 4);
      }
      sent[sentCount++] = {r.x + box.x, r.y + box.y, r.w, r.h};
    }
  } else {
    // A new frame buffer needs a new wrapping surface, because the old one points at the previous
    // pixels.
    if (!frameSurface_ || framePixels_ != frame) {
      if (frameSurface_) SDL_FreeSurface(frameSurface_);
      frameSurface_ = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(frame), gfx::kScreenWidth,
                                                         gfx::kScreenHeight, 32, gfx::kScreenWidth * 4,
                                                         SDL_PIXELFORMAT_RGB888);
      framePixels_ = frame;
    }
    if (!frameSurface_) {
      if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
      return false;
    }
    SDL_Rect dst{box.x, box.y, box.w, box.h};
    // SDL's blit functions must not run on a locked surface, so the lock is dropped around the
    // stretch and taken again afterwards.
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    // Smooth where the formats allow it, SDL's own (nearest) scaling otherwise.
    if (mode_ != gfx::ScaleMode::kSmooth || surface->format->format != SDL_PIXELFORMAT_RGB888 ||
        SDL_SoftStretchLinear(frameSurface_, nullptr, surface, &dst) != 0) {
      SDL_BlitScaled(frameSurface_, nullptr, surface, &dst);
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    // On a whole frame, the bars painted above must reach the screen too, so the full surface is
    // sent.
    sent[sentCount++] = whole ? SDL_Rect{0, 0, surface->w, surface->h} : dst;
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  // The bars lie outside every copied rectangle, so the list collapses to one rectangle covering
  // the full surface.
  if (whole && (direct || nearest) && (box.w != surface->w || box.h != surface->h)) {
    sentCount = 1;
    sent[0] = {0, 0, surface->w, surface->h};
  }
  return SDL_UpdateWindowSurfaceRects(window_, sent, sentCount) == 0;
}

}  // namespace sys
