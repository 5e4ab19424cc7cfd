/*
 * Decodes PNG bytes held in memory into packed rows, and encodes 0xAARRGGBB pixels into an
 * in-memory PNG, both through libpng with memory callbacks. For decoding, DecodePng registers an
 * ErrorSink and a MemoryReader, then calls ReadHeader, checks the size and colour type against
 * PngWant, calls PrepareRows to set transforms and get the row size, and finally calls ReadRows
 * into a buffer it allocated beforehand. Each setjmp frame returns false on a libpng error, and
 * the caller then copies the ErrorSink text into the result. For encoding, WriteImage fills a
 * MemoryWriter through OnWrite, and EncodePng then copies its bytes out.
 */
#include "platform/png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/file.h"

namespace img {
namespace {

// libpng reports errors by longjmp. Every libpng call that can fail runs in one of the small
// frames below, which hold only plain values; the callbacks they reach hold none either, so a
// longjmp skips no destructor. Buffers are allocated by the callers before those frames.

struct ErrorSink {
  // snprintf truncates a longer libpng message to 159 characters and always terminates it; the
  // sink is zero-initialised, so the message is empty until OnError writes it.
  char message[160];
};

// libpng calls this on every error; after storing the text, png_longjmp returns control to the
// setjmp of the frame that is running, which then returns false.
[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<ErrorSink*>(png_get_error_ptr(png));
  if (sink) std::snprintf(sink->message, sizeof sink->message, "%s", message ? message : "libpng error");
  png_longjmp(png, 1);
}

// Warnings are ignored, so they never stop a decode or encode.
void OnWarning(png_structp, png_const_charp) {}

// A cursor over the caller's bytes; pos never exceeds size because OnRead advances it only after
// its bounds check.
struct MemoryReader {
  const uint8_t* data;
  std::size_t size;
  std::size_t pos;
};

void OnRead(png_structp png, png_bytep out, png_size_t n) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  // The test is written as size - pos, which cannot wrap because pos ≤ size; with size 100, pos 90
  // and n 16, 16 > 10 raises the error, and the longjmp skips the memcpy.
  if (n > reader->size - reader->pos) png_error(png, "unexpected end of data");
  std::memcpy(out, reader->data + reader->pos, n);
  reader->pos += n;
}

struct Header {
  png_uint_32 width;
  png_uint_32 height;
  int bitDepth;
  int colorType;
  int interlace;
};

// png_read_info reads the signature and the chunks before the image data; a bad signature or
// damaged chunk longjmps here and gives false.
bool ReadHeader(png_structp png, png_infop info, Header* h) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  png_get_IHDR(png, info, &h->width, &h->height, &h->bitDepth, &h->colorType, &h->interlace, nullptr, nullptr);
  return true;
}

// The transforms must be set before png_read_update_info so that png_get_rowbytes reports the
// transformed size; png_set_interlace_handling gives 7 passes for Adam7 images and 1 otherwise.
bool PrepareRows(png_structp png, png_infop info, bool scale16, bool expand16, int* passes, png_size_t* rowBytes) {
  if (setjmp(png_jmpbuf(png))) return false;
  if (scale16) png_set_scale_16(png);
  if (expand16) png_set_expand_16(png);
  *passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  *rowBytes = png_get_rowbytes(png, info);
  return true;
}

// Every pass reads each row into its place in the same buffer, so interlaced passes fill the rows
// that earlier passes began.
bool ReadRows(png_structp png, uint8_t* rows, std::size_t rowBytes, png_uint_32 height, int passes) {
  if (setjmp(png_jmpbuf(png))) return false;
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, rows + y * rowBytes, nullptr);
  }
  // png_read_end also reads the chunks after the image data, so damage there still counts as a
  // failure.
  png_read_end(png, nullptr);
  return true;
}

// Its destructor runs on every return from DecodePng, including returns after a longjmp into a
// nested frame, and frees the info struct only when it was created.
struct ReadStructs {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~ReadStructs() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
};

// Growing output buffer for the encoder; malloc'd so the write callback can report failure
// through png_error instead of throwing through libpng.
struct MemoryWriter {
  uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t capacity = 0;
  ~MemoryWriter() { std::free(data); }
};

// The buffer grows by doubling, starting from 4096 or the current capacity. For example, with
// capacity 4096, size 4000 and n 500, 96 bytes are free, so it doubles once to 8192.
void OnWrite(png_structp png, png_bytep in, png_size_t n) {
  auto* w = static_cast<MemoryWriter*>(png_get_io_ptr(png));
  if (n > w->capacity - w->size) {
    std::size_t capacity = w->capacity ? w->capacity : 4096;
    while (capacity - w->size < n) {
      // This stops the doubling before capacity can overflow size_t.
      if (capacity > SIZE_MAX / 2) png_error(png, "output too large");
      capacity *= 2;
    }
    // On failure, realloc leaves the old block in place, so data stays owned by the writer and
    // freed by its destructor.
    void* grown = std::realloc(w->data, capacity);
    if (!grown) png_error(png, "out of memory");
    w->data = static_cast<uint8_t*>(grown);
    w->capacity = capacity;
  }
  std::memcpy(w->data + w->size, in, n);
  w->size += n;
}

void OnFlush(png_structp) {}

// The caller sizes row at width × 4 bytes, which is enough for RGBA; RGB fills only the first
// width × 3 bytes of each row.
bool WriteImage(png_structp png, png_infop info, const uint32_t* pixels, int width, int height, bool withAlpha,
                uint8_t* row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const uint32_t* src = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    uint8_t* out = row;
    for (int x = 0; x < width; ++x) {
      // A pixel 0x80FF2010 is written as FF 20 10 and then 80 when alpha is kept, which is the R,
      // G, B, A order of the PNG samples.
      uint32_t p = src[x];
      *out++ = static_cast<uint8_t>(p >> 16);
      *out++ = static_cast<uint8_t>(p >> 8);
      *out++ = static_cast<uint8_t>(p);
      if (withAlpha) *out++ = static_cast<uint8_t>(p >> 24);
    }
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  return true;
}

// Like ReadStructs, it frees the write and info structs on every return from EncodePng.
struct WriteStructs {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~WriteStructs() {
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
  }
};

}  // namespace

// out is reset first, so every failure returns with empty rows and zero sizes, plus whatever
// message that failure sets.
PngStatus DecodePng(const uint8_t* data, std::size_t size, PngWant want, PngImage& out) {
  out = PngImage{};
  ErrorSink errors{};
  // Null data is read as zero bytes, so the first read fails inside ReadHeader.
  MemoryReader reader{data, data ? size : 0, 0};
  ReadStructs s;
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &errors, OnError, OnWarning);
  if (!s.png) return PngStatus::kOutOfMemory;
  s.info = png_create_info_struct(s.png);
  if (!s.info) return PngStatus::kOutOfMemory;
  png_set_read_fn(s.png, &reader, OnRead);
  // Our own limits below decide; libpng's would turn a large picture into a "corrupt" one.
  png_set_user_limits(s.png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);

  Header h{};
  if (!ReadHeader(s.png, s.info, &h)) {
    out.message = errors.message;
    return PngStatus::kCorrupt;
  }
  // The product is taken in int64_t. For example, 16384 × 16384 passes the side checks, but
  // 268435456 exceeds kMaxPngPixels and gives kTooLarge. Zero sizes are also reported as
  // kTooLarge.
  if (h.width == 0 || h.height == 0 || h.width > kMaxPngSide || h.height > kMaxPngSide ||
      int64_t{h.width} * h.height > kMaxPngPixels) {
    out.message = std::to_string(h.width) + " x " + std::to_string(h.height) + " pixels";
    return PngStatus::kTooLarge;
  }

  bool scale16 = false;
  bool expand16 = false;
  int colorType = 0;
  int channels = 0;
  // Colour accepts only RGB or RGBA with 8- or 16-bit samples; palette and grey images are
  // reported as unsupported.
  if (want == PngWant::kColor8) {
    if ((h.colorType != PNG_COLOR_TYPE_RGB && h.colorType != PNG_COLOR_TYPE_RGB_ALPHA) ||
        (h.bitDepth != 8 && h.bitDepth != 16)) {
      out.message = "colour type " + std::to_string(h.colorType) + ", " + std::to_string(h.bitDepth) + "-bit samples";
      return PngStatus::kUnsupported;
    }
    scale16 = h.bitDepth == 16;
    colorType = h.colorType;
    channels = h.colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 3;
  } else {
    // Grey accepts only grey samples; 8-bit grey is widened, so every pixel is two bytes and
    // channels is 2.
    if (h.colorType != PNG_COLOR_TYPE_GRAY || (h.bitDepth != 8 && h.bitDepth != 16)) {
      out.message = "colour type " + std::to_string(h.colorType) + ", " + std::to_string(h.bitDepth) + "-bit samples";
      return PngStatus::kUnsupported;
    }
    expand16 = h.bitDepth == 8;
    colorType = PNG_COLOR_TYPE_GRAY;
    channels = 2;
  }

  int passes = 1;
  png_size_t rowBytes = 0;
  if (!PrepareRows(s.png, s.info, scale16, expand16, &passes, &rowBytes)) {
    out.message = errors.message;
    return PngStatus::kCorrupt;
  }
  // For example, a 100-pixel-wide RGBA row packs to 400 bytes, and a grey one to 200 bytes.
  const std::size_t packed = static_cast<std::size_t>(h.width) * static_cast<std::size_t>(channels);
  // The rows are indexed with packed, so any other size from libpng is rejected before reading.
  if (rowBytes != packed) {
    out.message = "unexpected row size";
    return PngStatus::kCorrupt;
  }
  // The buffer is allocated outside the setjmp frames, so no longjmp can skip the vector's
  // destructor; a failed allocation becomes kOutOfMemory.
  try {
    out.rows.resize(packed * h.height);
  } catch (const std::bad_alloc&) {
    return PngStatus::kOutOfMemory;
  }
  if (!ReadRows(s.png, out.rows.data(), packed, h.height, passes)) {
    // This keeps the promise that rows is empty on any failure.
    out.rows = {};
    out.message = errors.message;
    return PngStatus::kCorrupt;
  }
  // These casts fit in int because both sides passed the kMaxPngSide check.
  out.width = static_cast<int>(h.width);
  out.height = static_cast<int>(h.height);
  out.colorType = colorType;
  out.channels = channels;
  return PngStatus::kOk;
}

// The whole file is read with a cap of 1 << 30 bytes; a read failure gives kUnreadable with the
// path in the message.
PngStatus DecodePngFile(const std::string& nativePath, PngWant want, PngImage& out) {
  std::vector<uint8_t> bytes;
  // A PNG of the largest accepted size stays far below this even uncompressed.
  if (!fs::ReadFile(nativePath, bytes, int64_t{1} << 30)) {
    out = PngImage{};
    out.message = "cannot read " + nativePath;
    return PngStatus::kUnreadable;
  }
  return DecodePng(bytes.data(), bytes.size(), want, out);
}

std::optional<std::vector<uint8_t>> EncodePng(const uint32_t* pixels, int width, int height, bool withAlpha) {
  // The same side limit as decoding applies, so images this function accepts stay within what
  // DecodePng takes on each side.
  if (!pixels || width <= 0 || height <= 0 || width > kMaxPngSide || height > kMaxPngSide) return std::nullopt;
  std::vector<uint8_t> row(static_cast<std::size_t>(width) * 4);
  ErrorSink errors{};
  MemoryWriter writer;
  WriteStructs s;
  s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, OnError, OnWarning);
  if (!s.png) return std::nullopt;
  s.info = png_create_info_struct(s.png);
  if (!s.info) return std::nullopt;
  png_set_write_fn(s.png, &writer, OnWrite, OnFlush);
  if (!WriteImage(s.png, s.info, pixels, width, height, withAlpha, row.data())) return std::nullopt;
  // The bytes are copied into a vector; the malloc'd buffer is freed by the writer's destructor.
  return std::vector<uint8_t>(writer.data, writer.data + writer.size);
}

bool WritePng(const std::string& nativePath, const uint32_t* pixels, int width, int height, bool withAlpha) {
  auto bytes = EncodePng(pixels, width, height, withAlpha);
  return bytes && fs::WriteFileAtomic(nativePath, bytes->data(), bytes->size());
}

// Returns "?" for a value outside the enumerators.
const char* PngStatusText(PngStatus status) {
  switch (status) {
    case PngStatus::kOk: return "ok";
    case PngStatus::kUnsupported: return "unsupported PNG format";
    case PngStatus::kTooLarge: return "PNG too large";
    case PngStatus::kCorrupt: return "corrupt PNG";
    case PngStatus::kOutOfMemory: return "out of memory";
    case PngStatus::kUnreadable: return "unreadable file";
  }
  return "?";
}

}  // namespace img
