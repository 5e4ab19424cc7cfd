// Pixel buffers in memory, decoded from PNG: CIMAGE holds 32-bit BGRA pixels (0xAARRGGBB as
// little-endian words, the layout of the ARGB8888 and XRGB8888 textures), CIMAGE16 16-bit grey.
// Callers cut and combine them with CopyRect and upload the pieces into textures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace img {
struct PngImage;
}

class CPACK;

// A bitmap info header of the classic 40-byte layout, so GDI-style code (the glyph canvas,
// save thumbnails) can describe the pixels.
struct BITMAPHEADER {
  uint32_t size;
  int32_t width;
  int32_t height;
  uint16_t planes;
  uint16_t bitCount;
  uint32_t compression;
  uint32_t sizeImage;
  int32_t xPelsPerMeter;
  int32_t yPelsPerMeter;
  uint32_t clrUsed;
  uint32_t clrImportant;
};
static_assert(sizeof(BITMAPHEADER) == 40);

// The header followed by one colour entry, zero-filled.
struct BITMAPINFOBLOCK {
  BITMAPHEADER header;
  uint32_t colors[1];
};

class CIMAGE {
 public:
  CIMAGE() = default;
  virtual ~CIMAGE();
  CIMAGE(const CIMAGE&) = delete;
  CIMAGE& operator=(const CIMAGE&) = delete;

  // Frees what is held and makes a zero-filled image of the new size. False when the size is
  // negative or too large, or memory runs out; the image is then empty.
  bool Create(int32_t width, int32_t height);
  void Free();

  int32_t Width() const { return width; }
  int32_t Height() const { return height; }
  int32_t ByteSize() const { return byteSize; }
  int16_t BitsPerPixel() const { return bitsPerPixel; }
  uint8_t* Pixels() { return pixels.get(); }
  const uint8_t* Pixels() const { return pixels.get(); }
  const BITMAPINFOBLOCK* Header() const { return header.get(); }

  // Sets every pixel to 0xAARRGGBB.
  void Fill(uint32_t argb);

  // Copies the w × h rectangle at (sx, sy) of `source` to (dx, dy). Nothing is copied when the
  // destination rectangle leaves this image or starts at a negative position, nor when the
  // source rectangle leaves the source image.
  void CopyRect(const CIMAGE& source, int32_t dx, int32_t dy, int32_t w, int32_t h, int32_t sx, int32_t sy);

  // Decodes the package member `name`. 0 success; -1 missing member, unusable or unsupported
  // PNG; -2 out of memory. A PNG refused by its header (colour type, size) leaves the image as it
  // was; damaged data leaves it empty.
  int32_t LoadPNG(std::string_view name, const CPACK& pack);
  // The same for the loose file `name` (CP932, backslashes) in the program folder.
  int32_t LoadPNGFile(std::string_view name);
  // The same for PNG bytes in memory; `name` is for the log.
  int32_t LoadPNGData(const uint8_t* data, std::size_t size, std::string_view name);

 private:
  // The pixels of a decoded 8-bit RGB or RGBA picture.
  int32_t TakePng(const img::PngImage& png);

  std::unique_ptr<BITMAPINFOBLOCK> header;
  std::unique_ptr<uint8_t[]> pixels;
  int32_t width = 0;
  int32_t height = 0;
  int16_t bitsPerPixel = 32;
  int32_t byteSize = 0;
};

// 16-bit grey samples, most significant byte first as in the PNG.
class CIMAGE16 {
 public:
  CIMAGE16() = default;
  virtual ~CIMAGE16();
  CIMAGE16(const CIMAGE16&) = delete;
  CIMAGE16& operator=(const CIMAGE16&) = delete;

  bool Create(int32_t width, int32_t height);
  void Free();

  int32_t Width() const { return width; }
  int32_t Height() const { return height; }
  int32_t ByteSize() const { return byteSize; }
  int16_t BitsPerPixel() const { return bitsPerPixel; }
  uint8_t* Pixels() { return pixels.get(); }
  const uint8_t* Pixels() const { return pixels.get(); }

  // Stores `value` as a native 16-bit word in every pixel.
  void Fill(uint16_t value);

  // Grey PNGs only; 8-bit samples are widened to 16 bits (v × 257). Return codes as CIMAGE.
  int32_t LoadPNG(std::string_view name, const CPACK& pack);
  int32_t LoadPNGData(const uint8_t* data, std::size_t size, std::string_view name);

 private:
  std::unique_ptr<uint8_t[]> pixels;
  int32_t width = 0;
  int32_t height = 0;
  int16_t bitsPerPixel = 16;
  int32_t byteSize = 0;
};
