// Ogg Vorbis decoding to 16-bit signed little-endian PCM, read from a file through our own
// bounded reads. Garbage or truncated files fail to open or end early; they never crash.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace audio {

class OggDecoder {
 public:
  OggDecoder();
  ~OggDecoder();
  OggDecoder(const OggDecoder&) = delete;
  OggDecoder& operator=(const OggDecoder&) = delete;

  // Opens the file at a native path. False (with Error() saying why) when it cannot be read or
  // is not an Ogg Vorbis stream. Closes any stream opened before.
  bool Open(const std::string& nativePath);
  void Close();
  bool IsOpen() const;

  // Of the first logical stream; 0 when the stream reports none.
  int channels() const { return channels_; }
  int rate() const { return rate_; }

  // Decodes up to `n` bytes of interleaved 16-bit samples into `out` (whole sample frames).
  // Returns the bytes written, 0 at the end of the stream, or a negative value for a gap or
  // damage in the stream (Error() says which); callers treat that like the end.
  int Read(void* out, int n);
  // Back to the first sample. False when the stream cannot seek.
  bool SeekToStart();

  // The last failure, for the caller's log.
  const std::string& Error() const { return error_; }

  struct State;  // the file and vorbisfile's state, for the read callbacks

 private:
  std::unique_ptr<State> state_;
  int channels_ = 0;
  int rate_ = 0;
  std::string error_;
};

}  // namespace audio
