// Records 48 kHz stereo float frames into a RIFF WAV file, as 16-bit PCM or IEEE float.
// The sizes in the header are brought up to date about once a second and at Close, so a run
// that dies leaves a file that plays up to its last update.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace audio {

class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  bool Open(const std::string& path, int sampleRate, bool floatSamples);
  // Appends interleaved stereo frames (clipped to -1..1). False once a write failed.
  bool Append(const float* frames, int count);
  // Finishes the header and closes the file.
  bool Close();
  bool IsOpen() const { return file_ != nullptr; }
  uint64_t FramesWritten() const { return frames_; }

 private:
  bool WriteHeader();

  std::FILE* file_ = nullptr;
  bool float_ = false;
  bool failed_ = false;
  int rate_ = 0;
  uint64_t frames_ = 0;
  uint64_t framesAtUpdate_ = 0;
};

}  // namespace audio
