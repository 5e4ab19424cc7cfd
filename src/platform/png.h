// PNG decoding and encoding (libpng). Decoding never aborts and never trusts the input: bad,
// truncated or oversized data comes back as a status, with libpng's message for the log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace img {

// What the caller can take.
enum class PngWant {
  kColor8,  // RGB or RGBA with 8-bit samples (16-bit samples are scaled down)
  kGrey16,  // grey with 16-bit samples (8-bit grey is widened, v → v × 257)
};

enum class PngStatus {
  kOk,
  kUnsupported,  // a valid PNG of another colour type or bit depth; nothing was decoded
  kTooLarge,     // width or height beyond kMaxPngSide, or more than kMaxPngPixels
  kCorrupt,      // not a PNG, truncated or damaged
  kOutOfMemory,
  kUnreadable,   // the file could not be read
};

inline constexpr int kMaxPngSide = 16384;
inline constexpr int64_t kMaxPngPixels = int64_t{8192} * 8192;

struct PngImage {
  int width = 0;
  int height = 0;
  int colorType = 0;  // of the decoded rows: 0 grey, 2 RGB, 6 RGBA
  int channels = 0;   // bytes per decoded pixel: 2 (grey 16), 3 or 4
  std::vector<uint8_t> rows;  // height rows of width × channels bytes, top row first; 16-bit samples MSB first
  std::string message;        // why the decode failed, when libpng said so
};

// Decodes a PNG held in memory. On any failure `out.rows` is empty.
PngStatus DecodePng(const uint8_t* data, std::size_t size, PngWant want, PngImage& out);
// The same for the file at a native path (read whole, then decoded).
PngStatus DecodePngFile(const std::string& nativePath, PngWant want, PngImage& out);

// Encodes 0xAARRGGBB pixels (top row first, `width` per row) as an 8-bit RGBA PNG, or RGB when
// `withAlpha` is false. Nothing on failure.
std::optional<std::vector<uint8_t>> EncodePng(const uint32_t* pixels, int width, int height, bool withAlpha);
// Encodes and writes atomically to a native path.
bool WritePng(const std::string& nativePath, const uint32_t* pixels, int width, int height, bool withAlpha);

const char* PngStatusText(PngStatus status);

}  // namespace img
