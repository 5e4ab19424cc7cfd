// Helpers for the sound tests: WAV fixtures, the demo game's sound folder, polling waits.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/file.h"

namespace sound_test {

inline void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
inline void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

// A WAV file described field by field, so tests can break any part of it.
struct WavSpec {
  uint16_t tag = 1;
  uint16_t channels = 2;
  uint32_t rate = 48000;
  uint16_t bits = 16;
  std::vector<uint8_t> pcm;
  bool listFirst = false;        // an "INFO" list before "fmt "
  uint32_t fmtSize = 16;         // declared size of "fmt "
  uint32_t fmtPadding = 0;       // bytes of payload beyond the 16 the fields take
  int64_t dataSize = -1;         // declared size of "data"; -1 for the real one
  bool withData = true;

  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> b;
    PutTag(b, "RIFF");
    Put32(b, 0);  // nobody reads the RIFF size
    PutTag(b, "WAVE");
    if (listFirst) {
      PutTag(b, "LIST");
      Put32(b, 12);
      PutTag(b, "INFO");
      PutTag(b, "ISFT");
      Put32(b, 0);
    }
    PutTag(b, "fmt ");
    Put32(b, fmtSize);
    Put16(b, tag);
    Put16(b, channels);
    Put32(b, rate);
    Put32(b, rate * channels * bits / 8);
    Put16(b, static_cast<uint32_t>(channels * bits / 8));
    Put16(b, bits);
    b.insert(b.end(), fmtPadding, 0x77);
    if (withData) {
      PutTag(b, "data");
      Put32(b, dataSize < 0 ? static_cast<uint32_t>(pcm.size()) : static_cast<uint32_t>(dataSize));
      b.insert(b.end(), pcm.begin(), pcm.end());
    }
    return b;
  }
};

// 16-bit little-endian samples of a deterministic, non-repeating ramp.
inline std::vector<uint8_t> Pcm16(int samples) {
  std::vector<uint8_t> out;
  for (int i = 0; i < samples; ++i) Put16(out, static_cast<uint16_t>(static_cast<int16_t>((i * 977) % 30011 - 15000)));
  return out;
}

// Polls `done` every millisecond of real time for up to `timeoutMs`.
template <typename Pred>
bool WaitUntil(Pred done, int timeoutMs = 2000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Makes `dir` the current folder (engine paths are relative to it) until destroyed.
class CurrentDir {
 public:
  explicit CurrentDir(const std::string& dir) {
    char buf[4096];
    if (getcwd(buf, sizeof buf)) old_ = buf;
    ok_ = fs::ChangeDir(dir);
  }
  ~CurrentDir() {
    if (!old_.empty()) fs::ChangeDir(old_);
  }
  bool ok() const { return ok_; }

 private:
  std::string old_;
  bool ok_ = false;
};

inline std::string GameDir() { return VELKOR_GAME_DIR; }

}  // namespace sound_test
