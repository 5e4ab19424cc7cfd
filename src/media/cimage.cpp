/*
 * Holds decoded images in memory: CIMAGE as 32-bit B, G, R, A pixels with a bitmap header,
 * CIMAGE16 as two bytes per pixel without one. Both load PNG data from a pack; CIMAGE also loads
 * from a loose file beside the program or takes an image already decoded by image_ahead. Failed
 * decodes pass through Refuse, which logs them and decides whether the held image survives.
 * Loaders give 0 on success, −1 when data is missing or refused, and −2 when memory runs out.
 * Create frees first, so a failed Create leaves an empty image.
 */
#include "media/cimage.h"

#include <cstring>
#include <new>
#include <string>

#include "media/cimageahead.h"
#include "media/cpack.h"
#include "platform/file.h"
#include "platform/png.h"
#include "core/clog.h"
#include "core/paths.h"

namespace {

bool SizeAllowed(int32_t width, int32_t height) {
  // The product is taken in 64 bits, so huge sides cannot wrap round before the comparison; a zero
  // side passes.
  return width >= 0 && height >= 0 && int64_t{width} * height <= img::kMaxPngPixels;
}

// Zero-filled, one spare byte as the rest of the engine expects of its buffers.
std::unique_ptr<uint8_t[]> AllocatePixels(std::size_t bytes) {
  // nothrow returns null instead of throwing, which the callers report as failure; the trailing ()
  // zeroes the bytes.
  return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[bytes + 1]());
}

void LogRefusal(std::string_view name, const img::PngImage& png, img::PngStatus status) {
  std::string text(name);
  text += ": ";
  text += img::PngStatusText(status);
  if (!png.message.empty()) text += " (" + png.message + ")";
  g_log.Log(2, "CIMAGE::LoadPNG", 0, text);
}

// What a decode outcome does to the image held so far: a PNG refused by its header leaves it,
// damaged data empties it.
enum class Outcome { kTake, kKeep, kEmpty };

// Kept: kUnsupported, kTooLarge and kUnreadable. Emptied: kCorrupt, kOutOfMemory and any status
// not listed.
Outcome Judge(img::PngStatus status) {
  switch (status) {
    case img::PngStatus::kOk: return Outcome::kTake;
    case img::PngStatus::kUnsupported:
    case img::PngStatus::kTooLarge:
    case img::PngStatus::kUnreadable: return Outcome::kKeep;
    case img::PngStatus::kCorrupt:
    case img::PngStatus::kOutOfMemory: break;
  }
  return Outcome::kEmpty;
}

int32_t FailureCode(img::PngStatus status) { return status == img::PngStatus::kOutOfMemory ? -2 : -1; }

// A failed decode: logs it, empties the image when the data was damaged, and gives the
// loader's result. 0 when the decode succeeded.
template <typename Image>
int32_t Refuse(Image& image, std::string_view name, const img::PngImage& png, img::PngStatus status) {
  Outcome outcome = Judge(status);
  if (outcome == Outcome::kTake) return 0;
  LogRefusal(name, png, status);
  if (outcome == Outcome::kEmpty) image.Free();
  return FailureCode(status);
}

std::optional<std::string> ResolveLoose(std::string_view name) { return fs::Resolve(name, GetProgramDir()); }

}  // namespace

// ---- CIMAGE ----

CIMAGE::~CIMAGE() { Free(); }

bool CIMAGE::Create(int32_t w, int32_t h) {
  Free();
  if (!SizeAllowed(w, h)) return false;
  // Header and pixels are held in locals and moved in only when both allocations succeed.
  auto newHeader = std::unique_ptr<BITMAPINFOBLOCK>(new (std::nothrow) BITMAPINFOBLOCK{});
  if (!newHeader) return false;
  const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
  auto newPixels = AllocatePixels(bytes);
  if (!newPixels) return false;
  newHeader->header.size = sizeof(BITMAPHEADER);
  newHeader->header.width = w;
  newHeader->header.height = h;
  newHeader->header.planes = 1;
  newHeader->header.bitCount = 32;
  header = std::move(newHeader);
  pixels = std::move(newPixels);
  width = w;
  height = h;
  bitsPerPixel = 32;
  byteSize = static_cast<int32_t>(bytes);
  return true;
}

void CIMAGE::Free() {
  header.reset();
  pixels.reset();
  width = 0;
  height = 0;
  byteSize = 0;
}

void CIMAGE::Fill(uint32_t argb) {
  uint8_t* p = pixels.get();
  if (!p) return;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  for (std::size_t i = 0; i < count; ++i) std::memcpy(p + i * 4, &argb, 4);
}

void CIMAGE::CopyRect(const CIMAGE& source, int32_t dx, int32_t dy, int32_t w, int32_t h, int32_t sx, int32_t sy) {
  // A rectangle that does not fit wholly on both sides copies nothing; there is no partial
  // clipping. With width 100, dx 90 and w 20, 110 > 100 and the call returns.
  if (dx < 0 || dy < 0 || dx > width || dy > height || w <= 0 || h <= 0) return;
  if (int64_t{dx} + w > width || int64_t{dy} + h > height) return;
  // The source side is the caller's duty, but a mistake there must not read past the buffer.
  if (sx < 0 || sy < 0 || int64_t{sx} + w > source.width || int64_t{sy} + h > source.height) return;
  const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
  for (int32_t row = 0; row < h; ++row) {
    const uint8_t* from =
        source.pixels.get() + (static_cast<std::size_t>(sy + row) * source.width + static_cast<std::size_t>(sx)) * 4;
    uint8_t* to = pixels.get() + (static_cast<std::size_t>(dy + row) * width + static_cast<std::size_t>(dx)) * 4;
    std::memmove(to, from, rowBytes);
  }
}

int32_t CIMAGE::LoadPNG(std::string_view name, const CPACK& pack) {
  // A pre-decoded copy skips the pack read and the decode, and with them Refuse's logging. The
  // last byte of ReadAll's buffer is not handed to the decoder.
  if (const img::PngImage* png = image_ahead::Find(name, pack)) return TakePng(*png);
  if (pack.GetSize(name) < 0) return -1;
  auto bytes = pack.ReadAll(name);
  if (!bytes) return -1;
  return LoadPNGData(bytes->data(), bytes->size() - 1, name);
}

int32_t CIMAGE::LoadPNGFile(std::string_view name) {
  auto path = ResolveLoose(name);
  if (!path) return -1;
  std::vector<uint8_t> bytes;
  // The file read is capped at 1 GiB (1 << 30 bytes).
  if (!fs::ReadFile(*path, bytes, int64_t{1} << 30)) return -1;
  return LoadPNGData(bytes.data(), bytes.size(), name);
}

int32_t CIMAGE::LoadPNGData(const uint8_t* data, std::size_t size, std::string_view name) {
  img::PngImage png;
  const img::PngStatus status = img::DecodePng(data, size, img::PngWant::kColor8, png);
  // Refuse gives 0 only for kOk, so any nonzero value is the loader's result.
  if (int32_t refused = Refuse(*this, name, png, status)) return refused;
  return TakePng(png);
}

// Reads the decoded rows as one packed run of width × height pixels of three or four channels and
// swaps the first and third bytes: 10, 20, 30, 40 becomes 30, 20, 10, 40, and a three-channel
// pixel gets alpha 255. A failed Create gives −2 and leaves the image empty.
int32_t CIMAGE::TakePng(const img::PngImage& png) {
  if (!Create(png.width, png.height)) return -2;
  const uint8_t* src = png.rows.data();
  uint8_t* dst = pixels.get();
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (png.channels == 4) {
    for (std::size_t i = 0; i < count; ++i, src += 4, dst += 4) {
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
      dst[3] = src[3];
    }
  } else {
    for (std::size_t i = 0; i < count; ++i, src += 3, dst += 4) {
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
      dst[3] = 255;
    }
  }
  return 0;
}

// ---- CIMAGE16 ----

CIMAGE16::~CIMAGE16() { Free(); }

bool CIMAGE16::Create(int32_t w, int32_t h) {
  Free();
  if (!SizeAllowed(w, h)) return false;
  const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 2;
  auto newPixels = AllocatePixels(bytes);
  if (!newPixels) return false;
  pixels = std::move(newPixels);
  width = w;
  height = h;
  byteSize = static_cast<int32_t>(bytes);
  return true;
}

void CIMAGE16::Free() {
  pixels.reset();
  width = 0;
  height = 0;
  byteSize = 0;
}

void CIMAGE16::Fill(uint16_t value) {
  uint8_t* p = pixels.get();
  if (!p) return;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  for (std::size_t i = 0; i < count; ++i) std::memcpy(p + i * 2, &value, 2);
}

int32_t CIMAGE16::LoadPNG(std::string_view name, const CPACK& pack) {
  // Unlike CIMAGE::LoadPNG, this does not look for a pre-decoded copy.
  if (pack.GetSize(name) < 0) return -1;
  auto bytes = pack.ReadAll(name);
  if (!bytes) return -1;
  return LoadPNGData(bytes->data(), bytes->size() - 1, name);
}

int32_t CIMAGE16::LoadPNGData(const uint8_t* data, std::size_t size, std::string_view name) {
  img::PngImage png;
  const img::PngStatus status = img::DecodePng(data, size, img::PngWant::kGrey16, png);
  if (int32_t refused = Refuse(*this, name, png, status)) return refused;
  if (!Create(png.width, png.height)) return -2;
  // byteSize is width × height × 2, the size of the kGrey16 rows copied unchanged.
  std::memcpy(pixels.get(), png.rows.data(), static_cast<std::size_t>(byteSize));
  return 0;
}
