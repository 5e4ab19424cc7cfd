// An off-screen 32-bit canvas in memory (the save thumbnails), saved and loaded as the game's
// own bitmap files: a 14-byte file header, a 43-byte information block holding a 40-byte
// BITMAPINFOHEADER, then the pixels at offset 57.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class CDIB {
 public:
  static constexpr int kInfoSize = 43;
  static constexpr int kPixelOffset = 57;
  // Larger canvases are refused as a resource failure (far beyond any screen the game draws).
  static constexpr int64_t kMaxPixelBytes = int64_t{64} << 20;

  CDIB() = default;
  CDIB(const CDIB&) = delete;
  CDIB& operator=(const CDIB&) = delete;

  // Replaces any canvas by a cleared one of width × height pixels. False, with a log line, for a
  // size that is not positive, and with the resource message box too when the memory cannot be
  // had (or the size is absurd); the canvas is then empty.
  bool CreateCanvas(int32_t width, int32_t height);
  // Writes the bitmap file to the CP932 path below `base` (native; "" the game folder),
  // atomically. False without a canvas or when it cannot be written.
  bool SaveBMP(std::string_view path, std::string_view base = {});
  // Reads a bitmap file written by SaveBMP (or any 32-bit one with the same headers). False for
  // a missing, empty, short or malformed file; the canvas is then left as it was.
  bool LoadBMP(std::string_view path, std::string_view base = {});

  bool Valid() const { return pixels != nullptr; }
  int32_t Width() const { return width; }
  int32_t Height() const { return height; }
  int32_t BitCount() const { return bitCount; }
  int64_t ByteCount() const { return byteCount; }
  // Rows of width × 4 bytes (blue, green, red, 0) in file order.
  uint8_t* Pixels() { return pixels.get(); }
  const uint8_t* Pixels() const { return pixels.get(); }
  const uint8_t* Info() const { return info; }

 private:
  void Free();

  uint8_t info[kInfoSize] = {};
  std::unique_ptr<uint8_t[]> pixels;
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitCount = 32;
  int64_t byteCount = 0;
};
