/*
 * Holds one 32-bit canvas as a heap pixel block plus a 43-byte information block, and moves it to
 * and from bitmap files. CreateCanvas is the one place that allocates the pixels and fills the
 * header. LoadBMP checks a file, then goes through CreateCanvas before copying the pixels, so a
 * loaded canvas gets a newly built header rather than the file's own. SaveBMP writes the header
 * and the pixels in one atomic file write.
 */
#include "script/cdib.h"

#include <cstring>
#include <new>
#include <vector>

#include "platform/bytes.h"
#include "platform/encoding.h"
#include "platform/file.h"
#include "core/clog.h"
#include "core/showerror.h"

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;

using bytes::Le16;
using bytes::Le32;
using bytes::PutLe16;
using bytes::PutLe32;

}  // namespace

// Leaves the object empty: Valid() turns false and the whole information block is zeroed, so the
// three bytes past the 40-byte header stay zero in every saved file.
void CDIB::Free() {
  pixels.reset();
  std::memset(info, 0, sizeof info);
  width = 0;
  height = 0;
  byteCount = 0;
}

bool CDIB::CreateCanvas(int32_t w, int32_t h) {
  Free();
  if (w <= 0 || h <= 0) {
    g_log.Log(2, "CDIB::CreateCanvas", __LINE__, "CreateDIBSection() failed");
    return false;
  }
  // Dividing instead of multiplying keeps the test free of overflow, and it passes exactly when w
  // × h × 4 fits kMaxPixelBytes. For 640 × 480: 67108864 / 4 / 480 = 34952, and 640 is below it,
  // giving 1228800 bytes.
  if (w > kMaxPixelBytes / 4 / h) {
    g_log.Log(2, "CDIB::CreateCanvas", __LINE__, "CreateDIBSection() failed");
    ShowError("%s", enc::Msg("リソース不足のため、BITMAP SECTIONが作成出来ません").c_str());
    return false;
  }
  const int64_t bytes = int64_t{w} * h * 4;
  // The trailing () zero-fills the block, so a new canvas starts black with a zero fourth byte.
  pixels.reset(new (std::nothrow) uint8_t[static_cast<std::size_t>(bytes)]());
  if (!pixels) {
    g_log.Log(2, "CDIB::CreateCanvas", __LINE__, "CreateDIBSection() failed");
    ShowError("%s", enc::Msg("リソース不足のため、BITMAP SECTIONが作成出来ません").c_str());
    return false;
  }
  PutLe32(info + 0, kInfoHeaderSize);
  PutLe32(info + 4, static_cast<uint32_t>(w));
  PutLe32(info + 8, static_cast<uint32_t>(h));
  PutLe16(info + 12, 1);
  PutLe16(info + 14, 32);
  width = w;
  height = h;
  bitCount = 32;
  byteCount = bytes;
  return true;
}

bool CDIB::SaveBMP(std::string_view path, std::string_view base) {
  if (!pixels) return false;
  const auto native = fs::ResolveForWrite(path, base);
  if (!native) {
    g_log.Log(2, "CDIB::SaveBMP", __LINE__, std::string("cannot write ") + std::string(path));
    return false;
  }
  // Pixels start at 57, so the 640 × 480 canvas makes a file of 1228857 bytes, while its size
  // field says 1228854.
  std::vector<uint8_t> file(static_cast<std::size_t>(kPixelOffset + byteCount));
  file[0] = 'B';
  file[1] = 'M';
  // The size field leaves out the three bytes the information block adds to the usual 54.
  PutLe32(&file[2], static_cast<uint32_t>(byteCount + kFileHeaderSize + kInfoHeaderSize));
  PutLe32(&file[10], kPixelOffset);
  std::memcpy(&file[kFileHeaderSize], info, kInfoSize);
  std::memcpy(&file[kPixelOffset], pixels.get(), static_cast<std::size_t>(byteCount));
  if (!fs::WriteFileAtomic(*native, file.data(), file.size())) {
    g_log.Log(2, "CDIB::SaveBMP", __LINE__, std::string("cannot write ") + std::string(path));
    return false;
  }
  return true;
}

bool CDIB::LoadBMP(std::string_view path, std::string_view base) {
  const auto native = fs::Resolve(path, base);
  if (!native) return false;
  std::vector<uint8_t> file;
  // A canvas is never larger than kMaxPixelBytes, so neither is a file worth reading.
  if (!fs::ReadFile(*native, file, kMaxPixelBytes + 4096)) return false;
  if (file.size() < kFileHeaderSize + kInfoHeaderSize || file[0] != 'B' || file[1] != 'M') return false;
  const uint8_t* header = file.data() + kFileHeaderSize;
  const int64_t offset = Le32(&file[10]);
  // Read as signed, so a height stored as a negative number (a top-down bitmap) is rejected by the
  // test below.
  const int64_t w = static_cast<int32_t>(Le32(header + 4));
  const int64_t h = static_cast<int32_t>(Le32(header + 8));
  if (Le32(header) < kInfoHeaderSize || Le16(header + 14) != 32 || w <= 0 || h <= 0) return false;
  if (w > kMaxPixelBytes / 4 / h) return false;
  const int64_t bytes = w * h * 4;
  if (offset < kFileHeaderSize + kInfoHeaderSize ||
      offset + bytes > static_cast<int64_t>(file.size()))
    return false;
  // From here on a failure leaves the canvas empty, because CreateCanvas frees the old one first.
  if (!CreateCanvas(static_cast<int32_t>(w), static_cast<int32_t>(h))) return false;
  std::memcpy(pixels.get(), file.data() + offset, static_cast<std::size_t>(bytes));
  return true;
}
