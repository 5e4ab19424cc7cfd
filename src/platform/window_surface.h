// Shows the software device's frames in an SDL window through its surface (shared memory on
// X11), letterboxed: only the rectangles that changed are copied and sent when the window is
// 800 × 600 or the picture is enlarged sharply, the whole picture scaled smoothly otherwise.
// Loads nothing of OpenGL. Main thread.
#pragma once

#include "platform/frame_scaler.h"
#include "platform/gfx_soft.h"

struct SDL_Window;
struct SDL_Surface;

namespace sys {

class WindowSurfaceSink final : public gfx::FrameSink {
 public:
  explicit WindowSurfaceSink(SDL_Window* window) : window_(window) {}
  ~WindowSurfaceSink() override;
  WindowSurfaceSink(const WindowSurfaceSink&) = delete;
  WindowSurfaceSink& operator=(const WindowSurfaceSink&) = delete;

  bool Show(const uint32_t* frame, const gfx::Rect* rects, int count, bool whole) override;
  // Takes effect with the next frame, which the caller must have shown whole.
  void SetScaleMode(gfx::ScaleMode mode) { mode_ = mode; }

 private:
  SDL_Window* window_;
  gfx::ScaleMode mode_ = gfx::ScaleMode::kSmooth;
  gfx::NearestScaler scaler_;
  SDL_Surface* frameSurface_ = nullptr;  // over the frame's pixels, for smooth scaling
  const uint32_t* framePixels_ = nullptr;
  int lastW_ = 0, lastH_ = 0;
};

}  // namespace sys
