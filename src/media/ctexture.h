// One managed texture of the graphics device: created once, filled from packed pixel rows.
#pragma once

#include <cstdint>

#include "platform/gfx.h"

class CTEXTURE {
 public:
  CTEXTURE() = default;
  virtual ~CTEXTURE();
  CTEXTURE(const CTEXTURE&) = delete;
  CTEXTURE& operator=(const CTEXTURE&) = delete;

  // Creates a width × height texture with one level in `format`, replacing any held one. On a
  // known device failure the user sees a message box naming it. False on any failure.
  bool Create(gfx::Device* device, int32_t width, int32_t height, gfx::Format format);
  void Release();

  // Copies Height() packed rows of Width() × BytesPerPixel() bytes into the texture.
  // 0, or -1 when the texture is not valid or cannot be locked.
  int32_t Upload(const void* source);
  // Copies h packed rows of w × BytesPerPixel() bytes to the rectangle at (x, y).
  // 0, or -1 when the texture is not valid, the rectangle leaves it or it cannot be locked.
  int32_t UploadRect(const void* source, int32_t x, int32_t y, int32_t w, int32_t h);

  gfx::TextureId Id() const { return texture; }
  bool Valid() const { return valid != 0; }
  int32_t Width() const { return width; }
  int32_t Height() const { return height; }
  int32_t BytesPerPixel() const { return bytesPerPixel; }
  gfx::Device* Device() const { return device; }

 private:
  int32_t CopyRows(const void* source, const gfx::Rect* rect, int32_t w, int32_t h);

  gfx::TextureId texture = gfx::kNoTexture;
  int32_t width = 0;
  int32_t height = 0;
  uint8_t valid = 0;
  int32_t bytesPerPixel = 0;
  gfx::Device* device = nullptr;
};
