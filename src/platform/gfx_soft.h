// The graphics device without a GPU: textures, render targets and the back buffer are pictures
// in main memory, quads are drawn by our own rasteriser (gfx_raster), and Present hands only the
// parts of the frame that changed since the last one shown to a sink (the window). Nothing of
// OpenGL is loaded. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx.h"
#include "platform/texture_slots.h"
#include "platform/gfx_clip.h"

namespace gfx {

// Where finished frames go.
class FrameSink {
 public:
  virtual ~FrameSink() = default;
  // Shows `frame` (800 × 600, 0xFFRRGGBB, top row first). Unless `whole`, only the `count`
  // rectangles differ from the frame shown before. False when it could not be shown.
  virtual bool Show(const uint32_t* frame, const Rect* rects, int count, bool whole) = 0;
};

class SoftDevice final : public Device, public BackBufferClip {
 public:
  // Frames go to `sink` (not owned; null: nowhere, as in a headless run).
  explicit SoftDevice(FrameSink* sink = nullptr);
  ~SoftDevice() override;
  SoftDevice(const SoftDevice&) = delete;
  SoftDevice& operator=(const SoftDevice&) = delete;

  DeviceState TestCooperativeLevel() override { return DeviceState::kUsable; }
  Result Reset() override { return kOk; }

  Result CreateTexture(int width, int height, Format format, TextureId* out) override;
  Result CreateRenderTarget(int width, int height, TextureId* out) override;
  void ReleaseTexture(TextureId texture) override;
  Result LockRect(TextureId texture, const Rect* rect, void** bits, int* pitch) override;
  Result UnlockRect(TextureId texture) override;

  Result SetRenderTarget(TextureId target) override;
  void SetTexture(TextureId texture) override;
  void SetBlendMode(BlendMode mode) override;
  void SetLinearFilter(bool linear) override { linear_ = linear; }
  Result DrawQuad(const Vertex vertices[4]) override;

  Result Clear(uint32_t argb) override;
  Result BeginScene() override { return kOk; }
  Result EndScene() override { return kOk; }
  Result Present() override;
  bool ReadBackBuffer(uint32_t* pixels) override;
  // The back buffer keeps the frame last shown; a clip limits what the next one redraws.
  void SetBackBufferClip(const Rect* clip) override;

  uint64_t TextureBinds() const override { return textureBinds_; }

  // The next Present sends the whole frame: what the window showed may be gone.
  void ForceWholePresent() { shownValid_ = false; }
  // Frames handed to the sink, and the pixels in them (a whole frame counts 800 × 600).
  uint64_t ShownFrames() const { return shownFrames_; }
  uint64_t ShownPixels() const { return shownPixels_; }

 private:
  struct Texture;

  Texture* Find(TextureId id);
  Result Adopt(std::unique_ptr<Texture> t, TextureId* out);
  // The rectangles where the back buffer differs from the frame last shown, which is brought up
  // to date; their count. Only the part drawn into since then is compared.
  int FindChanges();
  // Notes back-buffer pixels that drawing may have changed.
  void Touch(const Rect& r);

  FrameSink* sink_;
  std::vector<uint32_t> backBuffer_;
  std::vector<uint32_t> shown_;  // the frame the sink shows, to find what changed
  bool shownValid_ = false;
  std::vector<Rect> changes_;
  Rect clip_{0, 0, kScreenWidth, kScreenHeight};
  Rect touched_;  // of the back buffer since the last Present (w 0: nothing)

  TextureSlots<Texture> slots_;
  // 16-bit pixels of the one lock of such a texture, widened at unlock.
  std::vector<uint8_t> lockBuffer_;
  Texture* lockBufferUser_ = nullptr;

  Texture* texture_ = nullptr;
  bool textureInvalid_ = false;
  Texture* target_ = nullptr;  // nullptr: the back buffer
  BlendMode blend_ = BlendMode::kAlpha;
  bool linear_ = true;

  uint64_t textureBinds_ = 0;
  uint64_t shownFrames_ = 0;
  uint64_t shownPixels_ = 0;
};

}  // namespace gfx
