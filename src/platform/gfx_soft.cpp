/*
 * Keeps textures, render targets and the back buffer as 0xAARRGGBB pixels in memory and draws
 * quads into them with the raster code. Each quad or clear on the back buffer is limited to clip_
 * and widens touched_, the one box of pixels changed since the last Present. Present compares only
 * that box, in 16-row bands, against shown_, copies the differing spans into it, and hands the
 * sink those rectangles, or the whole frame when shown_ is not known to match the window. 16-bit
 * textures are locked through one shared buffer that UnlockRect widens into the texture.
 */
#include "platform/gfx_soft.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/gfx_raster.h"

namespace gfx {
namespace {

// Both create functions reject a side above this or below 1.
constexpr int kTextureSizeLimit = 8192;
// Rows compared and shown together.
constexpr int kBandRows = 16;

// An empty overlap comes back as {} with w 0, which callers test; {0,0,800,600} and {790,10,20,5}
// give {790,10,10,5}.
Rect Intersect(const Rect& a, const Rect& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  if (x0 >= x1 || y0 >= y1) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

// The pixels a quad may cover, with a pixel to spare; w 0 when its corners are not finite.
Rect Bounds(const Vertex v[4]) {
  float x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, v[i].x);
    x1 = std::max(x1, v[i].x);
    y0 = std::min(y0, v[i].y);
    y1 = std::max(y1, v[i].y);
  }
  // Keeps the int conversions below in range; a NaN corner fails every comparison and also returns
  // {}.
  constexpr float kLimit = 1 << 20;
  if (!(x0 > -kLimit && x1 < kLimit && y0 > -kLimit && y1 < kLimit)) return {};
  // Corners from 10.5 to 20.2 give l 9 and r 23, so w is 14.
  const int l = static_cast<int>(std::floor(x0)) - 1, t = static_cast<int>(std::floor(y0)) - 1;
  const int r = static_cast<int>(std::ceil(x1)) + 2, b = static_cast<int>(std::ceil(y1)) + 2;
  return {l, t, r - l, b - t};
}

bool Supported(Format f) {
  return f == Format::ARGB8888 || f == Format::XRGB8888 || f == Format::ARGB4444 || f == Format::ARGB1555 ||
         f == Format::RGB565;
}

// 16-bit pixels widened to 8 bits per channel by repeating their top bits, as GPUs widen them.
uint32_t Widen(Format f, uint16_t p) {
  // Five bits to eight: 0x1F becomes 0xFF and 0x10 becomes 0x84.
  auto e5 = [](uint32_t v) { return (v << 3) | (v >> 2); };
  switch (f) {
    case Format::ARGB4444:
      // Each 4-bit channel times 0x11 repeats its nibble, so 0xA becomes 0xAA.
      return ((p >> 12) & 0xFu) * 0x11u << 24 | ((p >> 8) & 0xFu) * 0x11u << 16 | ((p >> 4) & 0xFu) * 0x11u << 8 |
             (p & 0xFu) * 0x11u;
    case Format::ARGB1555:
      return (p & 0x8000u ? 0xFF000000u : 0u) | e5((p >> 10) & 0x1Fu) << 16 | e5((p >> 5) & 0x1Fu) << 8 | e5(p & 0x1Fu);
    case Format::RGB565: {
      const uint32_t g = (p >> 5) & 0x3Fu;
      // Green has six bits, so it repeats its top two: 0x3F becomes 0xFF.
      return 0xFF000000u | e5((p >> 11) & 0x1Fu) << 16 | ((g << 2) | (g >> 4)) << 8 | e5(p & 0x1Fu);
    }
    default: return 0;
  }
}

}  // namespace

struct SoftDevice::Texture {
  TextureId id = kNoTexture;
  int width = 0, height = 0;
  Format format = Format::ARGB8888;
  bool target = false;
  bool locked = false;
  Rect lockRect;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB; opaque for XRGB textures and render targets

  // Rows are packed, so the stride equals the width.
  raster::Image Image() { return {pixels.data(), width, height, width}; }
};

SoftDevice::SoftDevice(FrameSink* sink)
    : sink_(sink), backBuffer_(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0xFF000000u) {
  // One rectangle per band at most: 600 / 16 + 1 = 38.
  changes_.reserve(kScreenHeight / kBandRows + 1);
}

SoftDevice::~SoftDevice() = default;

SoftDevice::Texture* SoftDevice::Find(TextureId id) { return slots_.Find(id); }

Result SoftDevice::Adopt(std::unique_ptr<Texture> t, TextureId* out) {
  // On a full table the texture is freed here as `t` goes out of scope.
  if (slots_.Full()) return kErrOutOfVideoMemory;
  *out = slots_.Adopt(std::move(t));
  return kOk;
}

Result SoftDevice::CreateTexture(int width, int height, Format format, TextureId* out) {
  if (!out) return kErrInvalidCall;
  *out = kNoTexture;
  if (width <= 0 || height <= 0 || width > kTextureSizeLimit || height > kTextureSizeLimit || !Supported(format)) {
    return kErrInvalidCall;
  }
  auto t = std::make_unique<Texture>();
  t->width = width;
  t->height = height;
  t->format = format;
  try {
    t->pixels.assign(static_cast<std::size_t>(width) * height, 0u);  // transparent black
  } catch (const std::bad_alloc&) {
    return kErrOutOfVideoMemory;
  }
  return Adopt(std::move(t), out);
}

// Targets are opaque XRGB and start black; LockRect refuses them.
Result SoftDevice::CreateRenderTarget(int width, int height, TextureId* out) {
  if (!out) return kErrInvalidCall;
  *out = kNoTexture;
  if (width <= 0 || height <= 0 || width > kTextureSizeLimit || height > kTextureSizeLimit) return kErrInvalidCall;
  auto t = std::make_unique<Texture>();
  t->width = width;
  t->height = height;
  t->format = Format::XRGB8888;
  t->target = true;
  try {
    t->pixels.assign(static_cast<std::size_t>(width) * height, 0xFF000000u);
  } catch (const std::bad_alloc&) {
    return kErrOutOfVideoMemory;
  }
  return Adopt(std::move(t), out);
}

void SoftDevice::ReleaseTexture(TextureId id) {
  Texture* t = Find(id);
  if (!t) return;
  // A draw after releasing the bound texture fails until SetTexture is called again; a released
  // target makes drawing go to the back buffer.
  if (texture_ == t) {
    texture_ = nullptr;
    textureInvalid_ = true;
  }
  if (target_ == t) target_ = nullptr;
  if (lockBufferUser_ == t) lockBufferUser_ = nullptr;
  slots_.Release(id);
}

Result SoftDevice::LockRect(TextureId id, const Rect* rect, void** bits, int* pitch) {
  Texture* t = Find(id);
  if (!t || t->target || t->locked || !bits || !pitch) return kErrInvalidCall;
  const Rect r = rect ? *rect : Rect{0, 0, t->width, t->height};
  // Written as r.x > width - r.w so the sum cannot overflow; width 64 and r.w 16 allow x up to 48.
  if (r.w <= 0 || r.h <= 0 || r.x < 0 || r.y < 0 || r.x > t->width - r.w || r.y > t->height - r.h) return kErrInvalidCall;
  if (BytesPerPixel(t->format) == 4) {
    // Written in place.
    *bits = t->pixels.data() + static_cast<std::size_t>(r.y) * t->width + r.x;
    *pitch = t->width * 4;
  } else {
    // Every 16-bit lock shares lockBuffer_, so a second one fails until the first is unlocked or
    // its texture released.
    if (lockBufferUser_) return kErrInvalidCall;  // one such lock at a time
    const std::size_t rowBytes = static_cast<std::size_t>(r.w) * 2;
    if (lockBuffer_.size() < rowBytes * r.h) lockBuffer_.resize(rowBytes * r.h);
    lockBufferUser_ = t;
    *bits = lockBuffer_.data();
    *pitch = static_cast<int>(rowBytes);
  }
  t->locked = true;
  t->lockRect = r;
  return kOk;
}

Result SoftDevice::UnlockRect(TextureId id) {
  Texture* t = Find(id);
  if (!t || !t->locked) return kErrInvalidCall;
  t->locked = false;
  const Rect& r = t->lockRect;
  // Only the locked rectangle is made opaque again.
  if (t->format == Format::XRGB8888) {
    // The X byte is not alpha.
    for (int y = r.y; y < r.y + r.h; ++y) {
      uint32_t* row = t->pixels.data() + static_cast<std::size_t>(y) * t->width;
      for (int x = r.x; x < r.x + r.w; ++x) row[x] |= 0xFF000000u;
    }
  } else if (BytesPerPixel(t->format) == 2) {
    // Rows in lockBuffer_ are packed at r.w * 2 bytes, matching the pitch LockRect gave.
    lockBufferUser_ = nullptr;
    for (int y = 0; y < r.h; ++y) {
      const uint8_t* src = lockBuffer_.data() + static_cast<std::size_t>(y) * r.w * 2;
      uint32_t* row = t->pixels.data() + static_cast<std::size_t>(r.y + y) * t->width + r.x;
      for (int x = 0; x < r.w; ++x) {
        uint16_t p;
        std::memcpy(&p, src + x * 2, 2);
        row[x] = Widen(t->format, p);
      }
    }
    // A picture's worth is not kept for the small locks that follow.
    if (lockBuffer_.size() > 256 * 1024) {
      lockBuffer_.clear();
      lockBuffer_.shrink_to_fit();
    }
  }
  return kOk;
}

Result SoftDevice::SetRenderTarget(TextureId id) {
  Texture* t = nullptr;
  if (id != kNoTexture) {
    t = Find(id);
    if (!t || !t->target) return kErrInvalidCall;
  }
  target_ = t;
  return kOk;
}

void SoftDevice::SetTexture(TextureId id) {
  // No texture is a valid state and draws untextured; an unknown id instead makes DrawQuad refuse
  // until the next SetTexture.
  if (id == kNoTexture) {
    texture_ = nullptr;
    textureInvalid_ = false;
    return;
  }
  texture_ = Find(id);
  textureInvalid_ = texture_ == nullptr;
  if (texture_) ++textureBinds_;
}

void SoftDevice::SetBlendMode(BlendMode mode) {
  // A mode past kAdd is ignored and the previous one stays.
  if (static_cast<unsigned>(mode) <= static_cast<unsigned>(BlendMode::kAdd)) blend_ = mode;
}

Result SoftDevice::DrawQuad(const Vertex v[4]) {
  if (!v || textureInvalid_) return kErrInvalidCall;
  if (texture_ && texture_ == target_) return kErrInvalidCall;  // a target cannot be read while drawn into
  const raster::Image target = target_ ? target_->Image()
                                       : raster::Image{backBuffer_.data(), kScreenWidth, kScreenHeight, kScreenWidth};
  raster::Image texture;
  raster::DrawState state;
  if (texture_) {
    texture = texture_->Image();
    state.texture = &texture;
  }
  state.linear = linear_;
  state.blend = blend_;
  // Only back-buffer drawing is clipped and noted, since Present shows nothing else.
  if (!target_) {
    state.clip = Intersect(clip_, Bounds(v));
    // A quad outside the clip, or with corners that are not finite, is skipped and still reports
    // success.
    if (state.clip.w == 0) return kOk;
    Touch(state.clip);
  }
  raster::DrawQuad(target, state, v);
  return kOk;
}

Result SoftDevice::Clear(uint32_t argb) {
  // A render target is filled whole whatever the clip; the back buffer only within clip_.
  const uint32_t colour = argb | 0xFF000000u;
  if (target_) {
    std::fill(target_->pixels.begin(), target_->pixels.end(), colour);
    return kOk;
  }
  for (int y = clip_.y; y < clip_.y + clip_.h; ++y) {
    uint32_t* row = backBuffer_.data() + static_cast<std::size_t>(y) * kScreenWidth;
    std::fill(row + clip_.x, row + clip_.x + clip_.w, colour);
  }
  Touch(clip_);
  return kOk;
}

void SoftDevice::SetBackBufferClip(const Rect* clip) {
  const Rect screen{0, 0, kScreenWidth, kScreenHeight};
  // A null clip restores the whole screen; intersecting with the screen keeps Clear's loops inside
  // the buffer.
  clip_ = clip ? Intersect(*clip, screen) : screen;
}

void SoftDevice::Touch(const Rect& r) {
  if (r.w <= 0 || r.h <= 0) return;
  // {0,0,10,10} then {50,50,10,10} leave touched_ as {0,0,60,60}.
  if (touched_.w == 0) {
    touched_ = r;
    return;
  }
  const int x0 = std::min(touched_.x, r.x), y0 = std::min(touched_.y, r.y);
  const int x1 = std::max(touched_.x + touched_.w, r.x + r.w), y1 = std::max(touched_.y + touched_.h, r.y + r.h);
  touched_ = {x0, y0, x1 - x0, y1 - y0};
}

int SoftDevice::FindChanges() {
  changes_.clear();
  const Rect area = touched_;
  for (int band = area.y; band < area.y + area.h; band += kBandRows) {
    int left = kScreenWidth, right = -1, top = -1, bottom = -1;
    for (int y = band; y < band + kBandRows && y < area.y + area.h; ++y) {
      const uint32_t* now = backBuffer_.data() + static_cast<std::size_t>(y) * kScreenWidth;
      uint32_t* was = shown_.data() + static_cast<std::size_t>(y) * kScreenWidth;
      // Identical rows are skipped whole; otherwise memcmp found a difference in the span, so the
      // two scans below stop inside it.
      if (std::memcmp(now + area.x, was + area.x, static_cast<std::size_t>(area.w) * 4) == 0) continue;
      int l = area.x, r = area.x + area.w - 1;
      while (now[l] == was[l]) ++l;
      while (now[r] == was[r]) --r;
      // shown_ takes the new pixels here, so after the scan it matches the back buffer.
      std::memcpy(was + l, now + l, static_cast<std::size_t>(r - l + 1) * 4);
      left = std::min(left, l);
      right = std::max(right, r);
      if (top < 0) top = y;
      bottom = y;
    }
    // Rows 35 and 40 of a band differing at x 100–120 and 110–130 give {100,35,31,6}.
    if (top >= 0) changes_.push_back({left, top, right - left + 1, bottom - top + 1});
  }
  return static_cast<int>(changes_.size());
}

Result SoftDevice::Present() {
  if (!sink_) {
    // Cleared so the box does not keep growing with no one comparing it.
    touched_ = {};
    return kOk;
  }
  // Whole when shown_ may not match the window: at first, after ForceWholePresent, or after a
  // failed Show; count stays 0 then.
  const bool whole = !shownValid_;
  int count = 0;
  if (whole) {
    shown_ = backBuffer_;
  } else {
    count = FindChanges();
  }
  // Reset before the early return, so the next frame compares only its own drawing.
  touched_ = {};
  if (!whole && count == 0) return kOk;  // the window shows this frame already
  const bool shown = sink_->Show(backBuffer_.data(), changes_.data(), count, whole);
  shownValid_ = shown;
  // Counted even when Show fails.
  ++shownFrames_;
  if (whole) {
    shownPixels_ += static_cast<uint64_t>(kScreenWidth) * kScreenHeight;
  } else {
    for (const Rect& r : changes_) shownPixels_ += static_cast<uint64_t>(r.w) * r.h;
  }
  // A window that could not take the frame gets it whole next time; nothing of the device is lost.
  return kOk;
}

bool SoftDevice::ReadBackBuffer(uint32_t* pixels) {
  if (!pixels) return false;
  // `pixels` must hold kScreenWidth × kScreenHeight values.
  std::memcpy(pixels, backBuffer_.data(), backBuffer_.size() * 4);
  return true;
}

}  // namespace gfx
