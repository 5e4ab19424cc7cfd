// The graphics device on SDL_Renderer (OpenGL, OpenGL ES 2, or SDL's software renderer as a
// last resort). All drawing goes into an 800 × 600 target texture, the back buffer; Present
// copies it into the window, letterboxed. Quads that share texture, blend mode and filter are
// collected and drawn with one SDL_RenderGeometry call, neighbouring tiles of one texture row as
// one quad. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx.h"
#include "platform/texture_slots.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace gfx {

class SdlDevice final : public Device {
 public:
  // Sets the renderer's logical size and makes the back buffer. The renderer is not owned and
  // must outlive the device. Nothing on failure (`error` says why).
  static std::unique_ptr<SdlDevice> Create(SDL_Renderer* renderer, std::string* error = nullptr);
  ~SdlDevice() override;
  SdlDevice(const SdlDevice&) = delete;
  SdlDevice& operator=(const SdlDevice&) = delete;

  DeviceState TestCooperativeLevel() override;
  Result Reset() override;

  Result CreateTexture(int width, int height, Format format, TextureId* out) override;
  Result CreateDynamicTexture(int width, int height, Format format, TextureId* out) override;
  Result CreateRenderTarget(int width, int height, TextureId* out) override;
  void ReleaseTexture(TextureId texture) override;
  Result LockRect(TextureId texture, const Rect* rect, void** bits, int* pitch) override;
  Result UnlockRect(TextureId texture) override;

  Result SetRenderTarget(TextureId target) override;
  void SetTexture(TextureId texture) override;
  void SetBlendMode(BlendMode mode) override;
  void SetLinearFilter(bool linear) override;
  Result DrawQuad(const Vertex vertices[4]) override;

  Result Clear(uint32_t argb) override;
  Result BeginScene() override;
  Result EndScene() override;
  Result Present() override;
  bool ReadBackBuffer(uint32_t* pixels) override;

  uint64_t TextureBinds() const override { return textureBinds_; }

  // Device-lost signals from the event pump: SDL_RENDER_TARGETS_RESET loses the render
  // targets' contents, SDL_RENDER_DEVICE_RESET loses every texture. Reset() recovers.
  void OnTargetsReset();
  void OnDeviceReset();

  // The window's drawable size as it really is, which Present letterboxes into. SDL's own idea
  // of it can be wrong (a window manager that refused or has not yet made a size change); 0
  // means "ask SDL".
  void SetOutputSize(int width, int height);
  // Where the last Present put the 800 × 600 picture in the drawable.
  Rect OutputBox() const { return outputBox_; }
  // How Present enlarges the picture (smooth until told).
  void SetScaleMode(ScaleMode mode);
  // What Present would show in a drawable of `width` × `height` (bars included), as 0xAARRGGBB
  // words, top row first; false when it cannot be read.
  bool ReadOutput(int width, int height, uint32_t* pixels);

  // SDL_RenderGeometry calls made so far (one per flushed batch).
  uint64_t GeometryCalls() const { return geometryCalls_; }
  // Quads taken by DrawQuad, and the quads handed to SDL for them: a quad that continues the
  // previous one of its batch to the right (a row of tiles) widens it instead.
  uint64_t SubmittedQuads() const { return submittedQuads_; }
  uint64_t DrawnQuads() const { return drawnQuads_; }
  // The SDL render driver's name ("opengl", "opengles2", "software").
  const char* DriverName() const;

  // Whether textures made from now on keep a copy of their contents in main memory, to be
  // uploaded again after a device reset (as Direct3D's managed textures did). Only renderers
  // that can lose their device need it, and they get it by default; without it a texture
  // comes back transparent black after a reset.
  void KeepTextureCopies(bool keep) { keepCopies_ = keep; }

 private:
  struct Texture;
  enum class Pending { kNone, kTargets, kDevice };

  explicit SdlDevice(SDL_Renderer* renderer);
  bool Init(std::string* error);

  Texture* Find(TextureId id);
  Result MakeTexture(int width, int height, Format format, bool dynamic, TextureId* out);
  // Fills a whole texture with zero bytes (transparent black).
  void UploadZeros(Texture& t);
  Result Adopt(std::unique_ptr<Texture> t, TextureId* out);
  void ReleaseLockBuffer();
  bool MakeSdlTexture(Texture& t);
  void Upload(Texture& t, const Rect& r);
  void ClearTexture(SDL_Texture* texture, uint32_t argb);
  bool BindTarget();
  void Flush();
  // The back buffer into the drawable (or target) of `width` × `height` now bound, letterboxed.
  void CopyToOutput(int width, int height, int viewportShiftY);
  void FlushIfUses(const Texture* t);

  SDL_Renderer* renderer_;
  SDL_Texture* backBuffer_ = nullptr;
  TextureSlots<Texture> slots_;

  // Draw state as the engine set it.
  Texture* texture_ = nullptr;  // current texture, or none
  bool textureInvalid_ = false; // SetTexture got an unknown id: quads are refused
  Texture* target_ = nullptr;   // nullptr: the back buffer
  BlendMode blend_ = BlendMode::kAlpha;
  bool linear_ = true;
  int sdlBlend_[4] = {};        // SDL_BlendMode of each BlendMode
  int maxTextureSize_ = 0;

  // The batch being collected and the state it was collected under.
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;    // fixed pattern for the largest batch, made once
  int quads_ = 0;
  Texture* batchTexture_ = nullptr;
  int batchBlend_ = 0;          // SDL_BlendMode
  bool batchLinear_ = true;
  static constexpr uint64_t kMixedColours = uint64_t{1} << 32;
  uint64_t lastColour_ = kMixedColours;  // the one colour of the batch's last quad, if it has one
  bool lastAligned_ = false;             // the batch's last quad is axis-aligned

  int outputWidth_ = 0, outputHeight_ = 0;
  Rect outputBox_{0, 0, kScreenWidth, kScreenHeight};
  ScaleMode scaleMode_ = ScaleMode::kSmooth;
  bool flipsY_ = false;         // the renderer places the window viewport from the bottom (OpenGL)

  // The lock buffer of textures without a copy, one lock at a time. Kept at its largest while
  // any dynamic texture lives, so a movie's frames do not allocate; otherwise kept only up to
  // kKeptLockBytes.
  static constexpr std::size_t kKeptLockBytes = 256 * 1024;
  std::vector<uint8_t> lockBuffer_;
  Texture* lockBufferUser_ = nullptr;
  int dynamicTextures_ = 0;
  bool keepCopies_ = false;

  Pending pending_ = Pending::kNone;
  uint64_t textureBinds_ = 0;
  uint64_t geometryCalls_ = 0;
  uint64_t submittedQuads_ = 0;
  uint64_t drawnQuads_ = 0;
};

}  // namespace gfx
