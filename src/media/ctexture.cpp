/*
 * Owns one device texture. Create records the device, size and bytes per pixel. The uploads lock a
 * region and copy packed rows into it, using the device's pitch. Release gives the texture back
 * and clears the sprites' binding cache when it names this object.
 */
#include "media/ctexture.h"

#include <cstring>

#include "media/csprite.h"
#include "platform/encoding.h"
#include "platform/window.h"
#include "core/clog.h"

namespace {

// The captions shown for the device failures the user can do something about.
const char* FailureCaption(gfx::Result result) {
  // Any other result has no caption, so Create shows no box for it.
  switch (result) {
    case gfx::kErrOutOfMemory: return "メモリ不足";
    case gfx::kErrOutOfVideoMemory: return "ビデオメモリーが足りない";
    case gfx::kErrNotAvailable: return "テクスチャーデータではない";
    case gfx::kErrInvalidCall: return "読み込めるフォーマットではない";
    case gfx::kErrInvalidData: return "テクスチャーデータが壊れている";
    default: return nullptr;
  }
}

// 0 for a format the engine does not upload into.
int32_t FormatBytes(gfx::Format format) {
  switch (format) {
    case gfx::Format::ARGB8888:
    case gfx::Format::XRGB8888: return 4;
    case gfx::Format::RGB565:
    case gfx::Format::ARGB1555:
    case gfx::Format::ARGB4444:
    case gfx::Format::A8P8: return 2;
    case gfx::Format::P8: return 1;
  }
  return 0;
}

}  // namespace

CTEXTURE::~CTEXTURE() { Release(); }

bool CTEXTURE::Create(gfx::Device* dev, int32_t w, int32_t h, gfx::Format format) {
  // Releasing first means a failed Create leaves the object empty and invalid.
  Release();
  if (!dev) return false;
  gfx::TextureId id = gfx::kNoTexture;
  const gfx::Result result = dev->CreateTexture(w, h, format, &id);
  if (gfx::Failed(result) || id == gfx::kNoTexture) {
    if (const char* caption = FailureCaption(result)) sys::ShowMessageBox(enc::Msg(caption), "", true);
    return false;
  }
  const int32_t bytes = FormatBytes(format);
  // A texture in a format that no upload handles is released again instead of being kept.
  if (bytes == 0) {
    dev->ReleaseTexture(id);
    return false;
  }
  device = dev;
  texture = id;
  width = w;
  height = h;
  bytesPerPixel = bytes;
  valid = 1;
  return true;
}

void CTEXTURE::Release() {
  // A sprite cache still naming this object would otherwise skip binding its next texture.
  if (CSPRITE::BoundTexture() == this) CSPRITE::ForgetBoundTexture();
  if (device && texture != gfx::kNoTexture) device->ReleaseTexture(texture);
  texture = gfx::kNoTexture;
  valid = 0;
  width = 0;
  height = 0;
  bytesPerPixel = 0;
}

// A null rectangle locks the whole texture.
int32_t CTEXTURE::Upload(const void* source) { return valid ? CopyRows(source, nullptr, width, height) : -1; }

int32_t CTEXTURE::UploadRect(const void* source, int32_t x, int32_t y, int32_t w, int32_t h) {
  // The 64-bit sums keep x + w from overflowing. On a texture 30 wide, x 10 with w 20 passes and w
  // 21 fails.
  if (!valid || x < 0 || y < 0 || w <= 0 || h <= 0 || int64_t{x} + w > width || int64_t{y} + h > height) return -1;
  const gfx::Rect rect{x, y, w, h};
  return CopyRows(source, &rect, w, h);
}

int32_t CTEXTURE::CopyRows(const void* source, const gfx::Rect* rect, int32_t w, int32_t h) {
  if (!source) return -1;
  void* bits = nullptr;
  int pitch = 0;
  if (gfx::Failed(g_log.LogResult(device->LockRect(texture, rect, &bits, &pitch))) || !bits) return -1;
  // Source rows lie rowBytes apart, while destination rows advance by the device's pitch. For
  // example, a texture 100 wide in ARGB8888 copies 400 bytes per row.
  const std::size_t rowBytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(bytesPerPixel);
  const auto* from = static_cast<const uint8_t*>(source);
  auto* to = static_cast<uint8_t*>(bits);
  for (int32_t row = 0; row < h; ++row) {
    std::memcpy(to, from, rowBytes);
    from += rowBytes;
    to += pitch;
  }
  g_log.LogResult(device->UnlockRect(texture));
  return 0;
}
