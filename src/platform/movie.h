// Movie decoding on FFmpeg. One decoder thread per movie demuxes and decodes ahead into a small
// pool of frames, each converted to 24-bit BGR rows stored bottom-up (the first row is the
// picture's bottom row) with the presentation time in milliseconds from the movie's start.
// The sound, when wanted, is resampled to 16-bit stereo and written ahead of the play cursor
// of a streaming ring buffer on the mixer.
//
// The main thread takes due frames with TakeDue and hands them back with Recycle; it never
// touches FFmpeg and never waits for the decoder unless it asks to.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace audio {
class Mixer;
}

namespace movie {

// Result codes of a failed open, shown in hexadecimal like the graph's codes.
inline constexpr int32_t kErrNotFound = static_cast<int32_t>(0x80040216u);      // no such file
inline constexpr int32_t kErrCannotConnect = static_cast<int32_t>(0x80040217u);  // no video stream or decoder

// Largest picture side accepted; keeps the frame pool bounded.
inline constexpr int kMaxSide = 4096;

enum class OpenStatus {
  kOk,
  kNotFound,    // the file does not exist
  kUnreadable,  // cannot be read, or holds no container FFmpeg knows
  kNoVideo,     // no usable video stream, no decoder for it, or a picture size out of range
};

struct OpenResult {
  OpenStatus status = OpenStatus::kOk;
  int32_t code = 0;     // the failing code (an FFmpeg error or one of the kErr codes above)
  std::string message;  // why, for the log
};

struct Options {
  bool withSound = false;
  int32_t volume = 0;             // hundredths of a decibel, −10000..0
  audio::Mixer* mixer = nullptr;  // the ring buffer's mixer; null means audio::TheMixer()
};

struct Info {
  int width = 0;
  int height = 0;
  int pitch = 0;           // bytes per row: (width × 3 + 3) rounded down to a multiple of 4
  int32_t durationMs = 0;  // of the container, 0 when unknown
  bool hasAudio = false;   // a sound buffer exists
};

struct Frame {
  const uint8_t* rows = nullptr;  // height rows of `pitch` bytes, bottom row first
  int64_t ptsMs = 0;
};

class Decoder {
 public:
  // Opens the file (native path), finds the streams and starts the decoder thread; decoding
  // runs ahead at once. Nothing on failure, with the reason in `result` and in the log.
  static std::unique_ptr<Decoder> Open(const std::string& nativePath, const Options& options, OpenResult* result);

  // Stops the thread promptly and frees everything, the sound buffer included.
  virtual ~Decoder() = default;

  virtual const Info& GetInfo() const = 0;

  // The newest decoded frame whose time is at most `ms`; the frames before it are dropped.
  // Null when none is due yet (keep showing the last one). With `waitMs` > 0 it first waits,
  // at most that long, until the decoder has shown whether a later frame exists, so a run on a
  // virtual clock sees the same frames every time. The frame stays valid until Recycle.
  virtual const Frame* TakeDue(int64_t ms, uint32_t waitMs) = 0;
  virtual void Recycle(const Frame* frame) = 0;

  // Every frame has been decoded and taken.
  virtual bool VideoDone() const = 0;
  // When the movie ends, in ms from its start: the later of the last frame's end and the
  // sound's end. Meaningful once VideoDone.
  virtual int64_t EndMs() const = 0;

  // Starts or stops the sound buffer (nothing without sound).
  virtual void PlaySound(bool play) = 0;
};

}  // namespace movie
