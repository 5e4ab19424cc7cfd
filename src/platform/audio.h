// Our own mixer on one audio output, with buffers that behave like the sound buffers the engine
// was written for: static buffers that hold a whole PCM sound, and streaming rings with a play
// cursor and position notifications. Volumes are in hundredths of a decibel (0 full, −10000
// silent; gain 10^(v/2000)). Sample-rate and format conversion happen while mixing.
//
// Without an output device (none could be opened, or a headless run) the mixer is driven by the
// frame loop through Advance, so buffers still play, loop, notify and end in time, and a run with
// a fixed frame step mixes exactly the run's virtual time.
//
// Feeders and repeatable runs. Without a device, Advance and Render never mix a buffer past one
// of its notification offsets while its previous notification is unserviced: raised and not yet
// taken, or taken while neither Write, Stop, SetPosition nor Play has been called on the buffer
// since. The mix then waits (real time) for the feeder thread, at most about a second per call
// so that a dead feeder cannot hang the game. Stream feeders that poll their notifications every
// few milliseconds of real time therefore have their data heard at the same virtual time in
// every run, however fast the frames go. With a device the mixer never waits.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace sys {
class ManualResetEvent;
}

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
  // (the lock/copy/unlock of a sound buffer). False when `offset` or `bytes` is out of range,
  // and while the buffer is lost.
  virtual bool Write(uint32_t offset, const void* data, uint32_t bytes) = 0;

  // Starts playing at the current position, once or looping. Playing again only changes `loop`.
  // Played once, the buffer stops by itself at the end of its data with the cursor back at 0.
  // Nothing happens while the buffer is lost.
  virtual void Play(bool loop) = 0;
  // Stops; the position stays where it is.
  virtual void Stop() = 0;
  virtual bool IsPlaying() const = 0;
  virtual bool IsLooping() const = 0;

  // The play cursor in bytes (a multiple of the block size).
  virtual uint32_t Position() const = 0;
  // Moves the cursor to `offset` rounded down to a block; an offset past the end is ignored.
  virtual void SetPosition(uint32_t offset) = 0;

  virtual void SetVolume(int32_t hundredthsDb) = 0;  // clamped to −10000..0
  virtual int32_t Volume() const = 0;

  // Position notifications, at most kMaxNotifications byte offsets inside the buffer (false
  // otherwise; an empty list removes them). Each time the play cursor reaches or passes one, its
  // flag is raised; TakeNotification tests and lowers it without waiting (an auto-reset event
  // polled with a zero timeout). An offset counts as reached once the block there has started
  // playing, so one at the cursor is raised as soon as the buffer plays (offset 0 of a ring
  // started at 0 right away, and again at every wrap). Setting them lowers every flag.
  virtual bool SetNotifications(std::span<const uint32_t> offsets) = 0;
  virtual bool TakeNotification(int index) = 0;
  // An event set whenever a notification is raised or the buffer is lost (nullptr for none),
  // so that a feeder can sleep until then; it must outlive the buffer or be taken back first.
  virtual void SetNotificationEvent(sys::ManualResetEvent* event) = 0;

  // True after the output device went away: the contents are gone (silence) and the buffer has
  // stopped until Restore.
  virtual bool IsLost() const = 0;
  // Brings a lost buffer back (silent, stopped, position 0); false while no output can take it
  // (the mixer goes on without a device when none is left, so in practice it succeeds).
  virtual bool Restore() = 0;
};

struct OutputConfig {
  // No output device: the frame loop drives the mixer with Advance.
  bool noDevice = false;
  // The SDL audio driver to open the device with ("dummy", "pulseaudio", ...); empty for SDL's
  // own choice. Only used when the mixer is the first to start SDL's audio.
  std::string driver;
  // When not empty, everything mixed is also written to this WAV file (16-bit or float).
  std::string wavPath;
  bool floatWav = false;
  // Told about trouble worth a log line (a WAV file that cannot be written, a stream whose
  // notifications were not serviced in time). Called on the thread that met it.
  std::function<void(const std::string&)> log;
};

class Mixer {
 public:
  virtual ~Mixer() = default;

  // Opens the output (closing any previous one). False when no device could be opened: the
  // mixer then runs without one, driven by Advance, and buffers behave as with sound. With
  // `noDevice` SDL's audio is not touched at all and the result is true. A mixer that was never
  // opened mixes without a device.
  virtual bool Open(const OutputConfig& config) = 0;
  // Stops mixing, finishes the WAV file, closes the device. Buffers stay valid.
  virtual void Close() = 0;
  virtual bool HasDevice() const = 0;

  // A new buffer of `bytes` bytes (rounded down to whole blocks), silent, stopped at 0, at full
  // volume. Null for an unusable format or size (nothing, or more than 64 MB), or when 256
  // buffers exist. The buffer may outlive Close and the mixer; destroying it while it plays is
  // safe.
  virtual std::unique_ptr<Buffer> CreateBuffer(const PcmFormat& format, uint32_t bytes) = 0;

  // Without a device: mixes `ms` milliseconds (48 × ms frames) of output now (the frame loop
  // calls it with the frame's step), writing them to the WAV file if one is recorded. With a
  // device, or after Close, it does nothing.
  virtual void Advance(uint32_t ms) = 0;

  // For tests and benchmarks: mixes `frames` frames of 48 kHz stereo into `out` (interleaved
  // floats, clipped to −1..1), advancing every buffer, whether or not a device is open.
  virtual void Render(float* out, int frames) = 0;

  // What a removed output device does to every buffer: each becomes lost (silent, stopped)
  // until Restore. OnDeviceRemoved calls it; tests call it directly.
  virtual void LoseBuffers() = 0;
};

// The process's mixer.
Mixer& TheMixer();

// The window code calls this for SDL_AUDIODEVICEREMOVED (output devices only) with the event's
// device id. When it is the mixer's device, every buffer is lost and the mixer reopens the
// default output, or goes on without a device (driven by Advance) when there is none.
void OnDeviceRemoved(uint32_t deviceId);

// A separate mixer with no device, for tests.
std::unique_ptr<Mixer> CreateMixer();

}  // namespace audio
