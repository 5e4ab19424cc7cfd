// A graphics device for tests: textures are pixel arrays in memory, every bind, blend mode and
// quad is recorded, nothing is drawn. Failures can be injected.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "platform/gfx.h"

namespace testing_support {

// Textures live in a std::map keyed by ids handed out from 1 upward and never reused; the public
// state fields mirror the last call of each kind, so a test can read the current bind, blend and
// target directly.
class FakeDevice : public gfx::Device {
 public:
  // Bytes of texture memory no upload has written yet, row padding included.
  static constexpr uint8_t kUntouched = 0xCD;

  struct Texture {
    int width = 0;
    int height = 0;
    gfx::Format format = gfx::Format::ARGB8888;
    int bytesPerPixel = 4;
    // Width 10 in ARGB8888 with `extraPitch` 3 gives 10 × 4 + 3 = 43.
    int pitch = 0;  // bytes from one row to the next, >= width × bytesPerPixel
    bool renderTarget = false;
    bool locked = false;
    std::vector<uint8_t> bytes;  // height rows of `pitch` bytes

    // Row y starts at y × pitch bytes, so padding is stepped over.
    const uint8_t* Row(int y) const { return bytes.data() + static_cast<std::size_t>(y) * pitch; }
    // The pixel as a little-endian 32-bit value (4-byte formats).
    uint32_t Pixel(int x, int y) const {
      uint32_t p;
      std::memcpy(&p, Row(y) + static_cast<std::size_t>(x) * 4, 4);
      return p;
    }
  };

  struct Quad {
    gfx::Vertex vertices[4];
    // The bound texture, blend mode and target are copied at draw time, so later state changes do
    // not alter earlier records.
    gfx::TextureId texture;  // bound when it was drawn
    gfx::BlendMode blend;
    gfx::TextureId target;
  };

  // ---- settings ----
  int extraPitch = 0;                    // padding bytes added to every texture row
  // Only CreateTexture checks it; CreateRenderTarget never fails this way.
  gfx::Result createResult = gfx::kOk;   // a failure here makes CreateTexture fail with it
  gfx::Result lockResult = gfx::kOk;
  gfx::Result drawResult = gfx::kOk;     // returned by DrawQuad (the quad is still recorded)

  // ---- records ----
  std::vector<gfx::TextureId> binds;     // every SetTexture, kNoTexture included
  std::vector<gfx::BlendMode> blendModes;  // every SetBlendMode
  std::vector<Quad> quads;
  gfx::TextureId boundTexture = gfx::kNoTexture;
  gfx::BlendMode blend = gfx::BlendMode::kAlpha;
  gfx::TextureId renderTarget = gfx::kNoTexture;
  bool linearFilter = true;
  int scenes = 0;
  int presents = 0;

  // Clears only the three lists; the current state, `scenes`, `presents` and the bind counter stay
  // as they are.
  void ClearRecords() {
    binds.clear();
    blendModes.clear();
    quads.clear();
  }

  // The pointer points into the map and stays valid until ReleaseTexture erases that id.
  const Texture* Find(gfx::TextureId id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? nullptr : &it->second;
  }
  std::size_t LiveTextures() const { return textures_.size(); }

  // Any format other than the three named is taken as 2 bytes per pixel.
  static int FormatBytes(gfx::Format format) {
    switch (format) {
      case gfx::Format::ARGB8888:
      case gfx::Format::XRGB8888: return 4;
      case gfx::Format::P8: return 1;
      default: return 2;
    }
  }

  // ---- gfx::Device ----
  gfx::DeviceState TestCooperativeLevel() override { return gfx::DeviceState::kUsable; }
  // Nothing to rebuild: the device here never leaves the usable state.
  gfx::Result Reset() override { return gfx::kOk; }

  gfx::Result CreateTexture(int width, int height, gfx::Format format, gfx::TextureId* out) override {
    if (gfx::Failed(createResult)) return createResult;
    return Make(width, height, format, false, out);
  }
  gfx::Result CreateRenderTarget(int width, int height, gfx::TextureId* out) override {
    return Make(width, height, gfx::Format::XRGB8888, true, out);
  }
  void ReleaseTexture(gfx::TextureId texture) override { textures_.erase(texture); }

  // Fails first with `lockResult`, then on an unknown or already locked texture, so a texture
  // holds one lock at a time; the rectangle must lie wholly inside, e.g. {60, 0, 8, 8} on a
  // 64-wide texture fails since 68 > 64. The returned bits point at the rectangle's top-left: {2,
  // 3, ...} with pitch 256 and 4 bytes per pixel is offset 3 × 256 + 2 × 4 = 776.
  gfx::Result LockRect(gfx::TextureId texture, const gfx::Rect* rect, void** bits, int* pitch) override {
    if (gfx::Failed(lockResult)) return lockResult;
    auto it = textures_.find(texture);
    if (it == textures_.end() || it->second.locked) return gfx::kErrInvalidCall;
    Texture& t = it->second;
    gfx::Rect r = rect ? *rect : gfx::Rect{0, 0, t.width, t.height};
    if (r.x < 0 || r.y < 0 || r.w <= 0 || r.h <= 0 || r.x + r.w > t.width || r.y + r.h > t.height)
      return gfx::kErrInvalidCall;
    t.locked = true;
    *bits = t.bytes.data() + static_cast<std::size_t>(r.y) * t.pitch + static_cast<std::size_t>(r.x) * t.bytesPerPixel;
    *pitch = t.pitch;
    return gfx::kOk;
  }
  // Only a locked texture can be unlocked; a second unlock fails.
  gfx::Result UnlockRect(gfx::TextureId texture) override {
    auto it = textures_.find(texture);
    if (it == textures_.end() || !it->second.locked) return gfx::kErrInvalidCall;
    it->second.locked = false;
    return gfx::kOk;
  }

  gfx::Result SetRenderTarget(gfx::TextureId target) override {
    renderTarget = target;
    return gfx::kOk;
  }
  // Every call is logged, but only real textures count toward `TextureBinds`.
  void SetTexture(gfx::TextureId texture) override {
    binds.push_back(texture);
    boundTexture = texture;
    if (texture != gfx::kNoTexture) ++textureBinds_;
  }
  void SetBlendMode(gfx::BlendMode mode) override {
    blendModes.push_back(mode);
    blend = mode;
  }
  void SetLinearFilter(bool linear) override { linearFilter = linear; }
  // The quad is recorded before `drawResult` is returned, so even a failing draw appears in
  // `quads`.
  gfx::Result DrawQuad(const gfx::Vertex vertices[4]) override {
    Quad q{};
    std::memcpy(q.vertices, vertices, sizeof q.vertices);
    q.texture = boundTexture;
    q.blend = blend;
    q.target = renderTarget;
    quads.push_back(q);
    return drawResult;
  }

  gfx::Result Clear(uint32_t argb) override {
    // Only a clear with no render target set fills the back buffer; clearing a render target
    // leaves its texture bytes as they were.
    if (renderTarget == gfx::kNoTexture) backBuffer_.assign(backBuffer_.size(), argb);
    return gfx::kOk;
  }
  gfx::Result BeginScene() override {
    ++scenes;
    return gfx::kOk;
  }
  gfx::Result EndScene() override { return gfx::kOk; }
  gfx::Result Present() override {
    ++presents;
    return gfx::kOk;
  }
  // Copies the whole screen, kScreenWidth × kScreenHeight values, so the caller's buffer must hold
  // that many.
  bool ReadBackBuffer(uint32_t* pixels) override {
    std::memcpy(pixels, backBuffer_.data(), backBuffer_.size() * sizeof(uint32_t));
    return true;
  }
  uint64_t TextureBinds() const override { return textureBinds_; }

 private:
  gfx::Result Make(int width, int height, gfx::Format format, bool target, gfx::TextureId* out) {
    // Sizes outside 1 to 8192 on either side are refused before any id is used up.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return gfx::kErrInvalidCall;
    Texture t;
    t.width = width;
    t.height = height;
    t.format = format;
    t.bytesPerPixel = FormatBytes(format);
    t.pitch = width * t.bytesPerPixel + extraPitch;
    t.renderTarget = target;
    t.bytes.assign(static_cast<std::size_t>(t.pitch) * height, kUntouched);
    *out = nextId_++;
    textures_[*out] = std::move(t);
    return gfx::kOk;
  }

  std::map<gfx::TextureId, Texture> textures_;
  gfx::TextureId nextId_ = 1;
  uint64_t textureBinds_ = 0;
  // Starts with every pixel 0 until a Clear with no target fills it.
  std::vector<uint32_t> backBuffer_ = std::vector<uint32_t>(gfx::kScreenWidth * gfx::kScreenHeight, 0);
};

}  // namespace testing_support
