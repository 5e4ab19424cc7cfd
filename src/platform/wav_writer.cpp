#include "platform/wav_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/bytes.h"

namespace audio {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
// RIFF sizes are 32-bit; stop recording before they would wrap.
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - 64;

using bytes::PutLe16;
using bytes::PutLe32;

}  // namespace

WavWriter::~WavWriter() { Close(); }

bool WavWriter::Open(const std::string& path, int sampleRate, bool floatSamples) {
  Close();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return false;
  float_ = floatSamples;
  rate_ = sampleRate;
  frames_ = framesAtUpdate_ = 0;
  failed_ = false;
  if (!WriteHeader()) {
    std::fclose(file_);
    file_ = nullptr;
    return false;
  }
  return true;
}

// Header with the current sizes, written at the start of the file; the file position is left
// at the end of the data.
bool WavWriter::WriteHeader() {
  const uint16_t channels = 2;
  const uint16_t bits = float_ ? 32 : 16;
  const uint16_t blockAlign = channels * bits / 8;
  const uint64_t dataBytes = frames_ * blockAlign;
  // Float data needs the extended format chunk and a fact chunk; PCM the plain 16-byte one.
  const uint32_t fmtSize = float_ ? 18 : 16;
  uint8_t h[58] = {};
  std::size_t n = 0;
  std::memcpy(h, "RIFF", 4);
  std::memcpy(h + 8, "WAVE", 4);
  std::memcpy(h + 12, "fmt ", 4);
  PutLe32(h + 16, fmtSize);
  PutLe16(h + 20, float_ ? kFormatFloat : kFormatPcm);
  PutLe16(h + 22, channels);
  PutLe32(h + 24, static_cast<uint32_t>(rate_));
  PutLe32(h + 28, static_cast<uint32_t>(rate_) * blockAlign);
  PutLe16(h + 32, blockAlign);
  PutLe16(h + 34, bits);
  n = 20 + fmtSize;  // cbSize (0) is already in place for float
  if (float_) {
    std::memcpy(h + n, "fact", 4);
    PutLe32(h + n + 4, 4);
    PutLe32(h + n + 8, static_cast<uint32_t>(frames_));
    n += 12;
  }
  std::memcpy(h + n, "data", 4);
  PutLe32(h + n + 4, static_cast<uint32_t>(dataBytes));
  n += 8;
  PutLe32(h + 4, static_cast<uint32_t>(n - 8 + dataBytes));
  if (std::fseek(file_, 0, SEEK_SET) != 0) return false;
  if (std::fwrite(h, 1, n, file_) != n) return false;
  if (std::fseek(file_, 0, SEEK_END) != 0) return false;
  return std::fflush(file_) == 0;
}

bool WavWriter::Append(const float* frames, int count) {
  if (!file_ || failed_) return false;
  const std::size_t blockAlign = float_ ? 8 : 4;
  if ((frames_ + static_cast<uint64_t>(count)) * blockAlign > kMaxDataBytes) {
    failed_ = true;
    return false;
  }
  // Converted in small pieces on the stack: nothing is allocated per call.
  constexpr int kPiece = 256;
  uint8_t out[kPiece * 8];
  for (int done = 0; done < count;) {
    int n = std::min(kPiece, count - done);
    const float* in = frames + 2 * done;
    for (int i = 0; i < 2 * n; ++i) {
      float v = std::clamp(in[i], -1.0f, 1.0f);
      if (float_) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        PutLe32(out + 4 * i, bits);
      } else {
        long s = std::lrint(v * 32768.0f);
        PutLe16(out + 2 * i, static_cast<uint16_t>(static_cast<int16_t>(std::clamp(s, -32768L, 32767L))));
      }
    }
    std::size_t bytes = static_cast<std::size_t>(n) * blockAlign;
    if (std::fwrite(out, 1, bytes, file_) != bytes) {
      failed_ = true;
      return false;
    }
    done += n;
    frames_ += static_cast<uint64_t>(n);
  }
  if (frames_ - framesAtUpdate_ >= static_cast<uint64_t>(rate_)) {
    framesAtUpdate_ = frames_;
    if (!WriteHeader()) failed_ = true;
  }
  return !failed_;
}

bool WavWriter::Close() {
  if (!file_) return true;
  bool ok = WriteHeader() && !failed_;
  if (std::fclose(file_) != 0) ok = false;
  file_ = nullptr;
  return ok;
}

}  // namespace audio
