// Our own mixer on one audio output, with buffers that behave like the sound buffers the engine
// was written for: static buffers that hold a whole PCM sound, and streaming rings with a play
// cursor and position notifications. Volumes are in hundredths of a decibel (0 full, −10000
// silent; gain 10^(v/2000)). Sample-rate and format conversion happen while mixing.
//
// Without an output device (none could be opened, or a headless run) the mixer is driven by the
// frame loop through Advance, so buffers still play, loop, notify and end in time, and a run with
// a fixed frame step mixes exactly the run's virtual time.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace audio {

inline constexpr int kMixRate = 48000;
inline constexpr int32_t kVolumeMax = 0;
inline constexpr int32_t kVolumeSilent = -10000;
inline constexpr int kMaxNotifications = 4;

// Sample layout of a buffer's bytes.
struct PcmFormat {
  int channels = 2;         // 1 or 2
  int sampleRate = 44100;   // 100 .. 192000
  int bitsPerSample = 16;   // 8 (unsigned) or 16 (signed little-endian)
  int BlockAlign() const { return channels * bitsPerSample / 8; }
  int BytesPerSecond() const { return BlockAlign() * sampleRate; }
};

// The gain factor of a volume in hundredths of a decibel (clamped to −10000..0; −10000 is 0).
float GainOf(int32_t hundredthsDb);

class Mixer;

// One sound buffer. Every method may be called from any engine thread; the mixer reads the
// buffer on its own thread without waiting for them.
class Buffer {
 public:
  virtual ~Buffer() = default;

  virtual const PcmFormat& Format() const = 0;
  virtual uint32_t Size() const = 0;  // bytes

  // Copies `bytes` bytes into the buffer at `offset`, wrapping round the end of the buffer
  // (the lock/copy/unlock of a sound buffer). False when `offset` or `bytes` is out of range.
  virtual bool Write(uint32_t offset, const void* data, uint32_t bytes) = 0;

  // Starts playing at the current position, once or looping. Playing again only changes `loop`.
  virtual void Play(bool loop) = 0;
  // Stops; the position stays where it is.
  virtual void Stop() = 0;
  virtual bool IsPlaying() const = 0;
  virtual bool IsLooping() const = 0;

  // The play cursor in bytes (a multiple of the block size).
  virtual uint32_t Position() const = 0;
  virtual void SetPosition(uint32_t offset) = 0;

  virtual void SetVolume(int32_t hundredthsDb) = 0;  // clamped to −10000..0
  virtual int32_t Volume() const = 0;

  // Position notifications, at most kMaxNotifications byte offsets. Each time the play cursor
  // reaches or passes one, its flag is raised; TakeNotification tests and lowers it without
  // waiting (an auto-reset event polled with a zero timeout).
  virtual bool SetNotifications(std::span<const uint32_t> offsets) = 0;
  virtual bool TakeNotification(int index) = 0;

  // True after the output device went away: the contents are gone (silence) and the buffer has
  // stopped until Restore.
  virtual bool IsLost() const = 0;
  // Brings a lost buffer back (silent, position 0); false while no output can take it.
  virtual bool Restore() = 0;
};

struct OutputConfig {
  // No output device: the frame loop drives the mixer with Advance.
  bool noDevice = false;
  // When not empty, everything mixed is also written to this WAV file (16-bit or float).
  std::string wavPath;
  bool floatWav = false;
};

class Mixer {
 public:
  virtual ~Mixer() = default;

  // Opens the output. False when no device could be opened: the mixer then runs without one,
  // driven by Advance, and buffers behave as with sound.
  virtual bool Open(const OutputConfig& config) = 0;
  // Stops mixing, finishes the WAV file, closes the device. Buffers stay valid.
  virtual void Close() = 0;
  virtual bool HasDevice() const = 0;

  // A new buffer of `bytes` bytes (rounded down to whole blocks), silent, stopped at 0.
  // Null for an unusable format or size. The buffer may outlive Close; destroying it while it
  // plays is safe.
  virtual std::unique_ptr<Buffer> CreateBuffer(const PcmFormat& format, uint32_t bytes) = 0;

  // Without a device: mixes `ms` milliseconds of output now (the frame loop calls it with the
  // frame's step). With a device it does nothing.
  virtual void Advance(uint32_t ms) = 0;

  // For tests and benchmarks: mixes `frames` frames of 48 kHz stereo into `out` (interleaved
  // floats), advancing every buffer, whether or not a device is open.
  virtual void Render(float* out, int frames) = 0;
};

// The process's mixer.
Mixer& TheMixer();

// A separate mixer with no device, for tests.
std::unique_ptr<Mixer> CreateMixer();

}  // namespace audio
