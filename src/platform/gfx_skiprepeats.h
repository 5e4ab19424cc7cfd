// A device in front of another that holds a frame's drawing back until Present and leaves out a
// frame identical to the one last shown: same commands, same vertices, no texture changed in
// between. A still screen then costs the engine's own drawing calls and nothing of the renderer
// or the display; the pictures are unchanged, as the window keeps showing the last frame.
//
// A frame that begins as the last one did (a still scene under a blinking mark or text being
// typed) starts from a copy of that beginning, kept in a render target of the device underneath,
// and only the rest is drawn again. Render targets hold exactly what the back buffer would, and
// the copy is pixel for pixel, so the pictures stay the same.
//
// On a device that keeps the shown frame in its back buffer (the software one), such a frame is
// instead drawn again whole but clipped to where it can differ from the last one.
//
// A frame is recorded only while it draws into the back buffer. Drawing into a render target,
// reading the back buffer, or changing or releasing a texture while quads are held sends what is
// held to the device underneath, in order, and the rest of the frame goes straight through.
// Main thread only, like the device underneath.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/gfx.h"
#include "platform/gfx_clip.h"

namespace gfx {

class SkipRepeatsDevice final : public Device {
 public:
  // `inner` must outlive this device; so must `clip`, the same device's clipping when it offers it.
  explicit SkipRepeatsDevice(Device& inner, BackBufferClip* clip = nullptr);
  ~SkipRepeatsDevice() override;
  SkipRepeatsDevice(const SkipRepeatsDevice&) = delete;
  SkipRepeatsDevice& operator=(const SkipRepeatsDevice&) = delete;

  // The next Present shows its frame even when it repeats the last one: the window was
  // uncovered, resized or switched, and what it shows may be gone.
  void ForceNextPresent() {
    changed_ = true;
    keptValid_ = false;
  }
  // Frames left out so far, and frames drawn from a kept beginning.
  uint64_t SkippedFrames() const { return skipped_; }
  uint64_t ResumedFrames() const { return resumed_; }
  // Frames drawn again only where they changed.
  uint64_t ClippedFrames() const { return clipped_; }

  // A kept beginning is made when at least this many quads of a frame repeat the last one's.
  static constexpr std::size_t kKeepQuads = 256;

  DeviceState TestCooperativeLevel() override { return inner_.TestCooperativeLevel(); }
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

 private:
  enum class Op : uint32_t { kTexture, kBlend, kFilter, kQuad, kClear, kBeginScene, kEndScene };
  struct Command {
    Op op;
    uint32_t value;  // texture id, blend mode, filter, clear colour; quads take the next four vertices
  };
  // One frame's drawing, in order. Cleared, not freed, between frames.
  struct Frame {
    std::vector<Command> commands;
    std::vector<Vertex> vertices;
    // How far two frames agree from their start.
    struct Prefix {
      std::size_t commands = 0, vertices = 0;
      bool whole = false;  // the frames are the same
    };
    Prefix CommonPrefix(const Frame& other) const;
    void Clear() {
      commands.clear();
      vertices.clear();
    }
  };

  // A new frame begins with the state the last one left, so that equal commands mean equal pictures.
  void StartFrame();
  void Record(Op op, uint32_t value) { current_.commands.push_back({op, value}); }
  // Sends what is held to the device underneath; the rest of the frame goes straight there.
  void Release();
  // Sends commands [command, end) of what is held, vertices from `vertex` on.
  void Replay(std::size_t command, std::size_t vertex, std::size_t end);
  // Shows a frame that differs from the last one shown, starting from their common beginning
  // when one is kept or worth keeping. True when it was sent that way.
  bool SendFromKeptBeginning(const Frame::Prefix& common);
  // On a device that keeps the shown frame in its back buffer: draws the frame again only where
  // it can differ from the last one, the places of the quads after their common beginning in
  // either frame. True when it was sent that way.
  bool SendWithinChanges(const Frame::Prefix& common);
  bool ChangedArea(const Frame::Prefix& common, Rect& changed) const;
  bool Recording() const { return !passThrough_; }

  Device& inner_;
  BackBufferClip* clip_;
  Frame current_, last_;
  bool lastShown_ = false;    // last_ holds the frame on the screen
  bool passThrough_ = false;  // this frame is not recorded
  bool holdsQuads_ = false;   // current_ has quads the device underneath has not had
  bool changed_ = true;       // a texture or the window changed since the last frame shown
  // The state as the engine set it; the device underneath may lag behind while a frame is held.
  TextureId texture_ = kNoTexture;
  bool textureValid_ = true;
  TextureId target_ = kNoTexture;
  BlendMode blend_ = BlendMode::kAlpha;
  bool linear_ = true;
  // Live textures, true for render targets: what SetTexture and SetRenderTarget may name.
  std::unordered_map<TextureId, bool> textures_;
  uint64_t textureBinds_ = 0;
  uint64_t skipped_ = 0;
  uint64_t resumed_ = 0;
  uint64_t clipped_ = 0;
  // The kept beginning: the back buffer after the first keptCommands_ commands (keptVertices_
  // vertices) of the frame last shown.
  TextureId kept_ = kNoTexture;
  bool keptValid_ = false;
  std::size_t keptCommands_ = 0, keptVertices_ = 0;
};

}  // namespace gfx
