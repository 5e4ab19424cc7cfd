#include "platform/audio.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "platform/event.h"
#include "platform/wav_writer.h"

namespace audio {

float GainOf(int32_t hundredthsDb) {
  if (hundredthsDb <= kVolumeSilent) return 0.0f;
  if (hundredthsDb >= kVolumeMax) return 1.0f;
  return static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

namespace {

constexpr int kMaxBuffers = 256;
// Output is mixed in pieces of this many frames (a stack-sized accumulator).
constexpr int kChunkFrames = 512;
// Largest buffer accepted: several minutes of 48 kHz stereo 16-bit.
constexpr uint32_t kMaxBufferBytes = 64u << 20;
// Without a device, one Advance or Render waits at most this long for stream feeders.
constexpr auto kServiceWaitLimit = std::chrono::milliseconds(1000);
constexpr uint64_t kOne = uint64_t{1} << 32;  // one source block in 32.32 fixed point
constexpr uint64_t kFracMask = kOne - 1;
// The WAV recording passes through a ring of this many frames (about 5.5 s).
constexpr uint32_t kRecordFrames = 1u << 18;

struct Slot;
using MixFn = void (*)(Slot& s, float* out, int frames);

// One buffer's state in the mixer's fixed table. Everything but the two atomics is guarded by
// `lock`. Engine threads hold it for short, bounded work (a copy, a flag); the device thread
// only ever try-locks it, so it never waits for them.
struct Slot {
  std::mutex lock;
  std::atomic<bool> inUse{false};     // claimed by a Buffer object (a hint for the mixer)
  std::atomic<uint32_t> skipped{0};   // output frames the device thread could not mix

  bool live = false;
  std::vector<uint8_t> data;
  uint32_t blockAlign = 4;
  uint8_t silence = 0;   // the byte of a silent sample
  uint32_t frames = 0;   // size in blocks
  uint32_t pos = 0;      // play cursor in blocks
  uint64_t frac = 0;     // fraction of a block, 32.32
  uint64_t step = kOne;  // source blocks per output frame, 32.32
  MixFn mix = nullptr;
  bool playing = false;
  bool looping = false;
  bool lost = false;
  int32_t volume = kVolumeMax;
  float gain = 1.0f;
  uint32_t notify[kMaxNotifications] = {};  // in blocks
  int notifyCount = 0;
  uint32_t raised = 0;           // one bit per notification
  sys::ManualResetEvent* raisedEvent = nullptr;  // set with every raise and when lost
  bool takenUnserviced = false;  // a notification was taken and the buffer not written or moved since;
                                 // a pause (stop, play) keeps it, so the mix still waits for that write
};

// A sample pair of block `i`, as floats in -1..1.
template <int Bits, int Channels>
inline void Fetch(const uint8_t* d, uint32_t i, float& l, float& r) {
  if constexpr (Bits == 8) {
    const uint8_t* p = d + static_cast<std::size_t>(i) * Channels;
    l = (static_cast<int>(p[0]) - 128) * (1.0f / 128.0f);
    r = Channels == 2 ? (static_cast<int>(p[1]) - 128) * (1.0f / 128.0f) : l;
  } else {
    const uint8_t* p = d + static_cast<std::size_t>(i) * 2 * Channels;
    l = static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8))) * (1.0f / 32768.0f);
    r = Channels == 2 ? static_cast<int16_t>(static_cast<uint16_t>(p[2] | (p[3] << 8))) * (1.0f / 32768.0f) : l;
  }
}

// Distance in blocks from `from` forward to notification offset `o`; none when a buffer that
// plays once would have to wrap to get there.
inline uint64_t DistanceTo(const Slot& s, uint32_t from, uint32_t o) {
  if (o >= from) return o - from;
  return s.looping ? uint64_t{o} + s.frames - from : UINT64_MAX;
}

// Moves the cursor on by `advanced` blocks from `from`: raises the notifications passed (an
// offset counts as passed once the cursor moved beyond it, so one at the starting position is
// raised as soon as playing starts) and stops a buffer that played once at its end, with the
// cursor back at 0.
void Moved(Slot& s, uint32_t from, uint64_t advanced, uint32_t pos, uint64_t frac, bool ended) {
  bool raised = false;
  for (int i = 0; i < s.notifyCount; ++i) {
    if (DistanceTo(s, from, s.notify[i]) < advanced) {
      s.raised |= 1u << i;
      raised = true;
    }
  }
  if (raised && s.raisedEvent) s.raisedEvent->Set();
  if (ended) {
    s.playing = false;
    s.pos = 0;
    s.frac = 0;
  } else {
    s.pos = pos;
    s.frac = frac;
  }
}

// Advances without producing sound.
void Skip(Slot& s, uint64_t outFrames) {
  const uint64_t total = s.frac + outFrames * s.step;
  const uint64_t advanced = total >> 32;
  uint64_t np = s.pos + advanced;
  bool ended = false;
  if (np >= s.frames) {
    if (s.looping) {
      np %= s.frames;
    } else {
      ended = true;
      np = 0;
    }
  }
  Moved(s, s.pos, advanced, static_cast<uint32_t>(np), total & kFracMask, ended);
}

// Adds `frames` output frames of the buffer to `out`, resampling by linear interpolation. The
// cursor keeps its fraction between calls, so loops and ring wraps join without a seam.
template <int Bits, int Channels>
void MixBuffer(Slot& s, float* out, int frames) {
  const uint8_t* d = s.data.data();
  const uint32_t size = s.frames;
  const uint64_t step = s.step;
  const float g = s.gain;
  const bool loop = s.looping;
  const uint32_t from = s.pos;
  uint32_t pos = s.pos;
  uint64_t frac = s.frac;
  uint64_t advanced = 0;
  bool ended = false;
  if (step == kOne && frac == 0) {
    // Same rate: the blocks themselves, run by run.
    for (int k = 0; k < frames;) {
      const int run = static_cast<int>(std::min<uint64_t>(size - pos, static_cast<uint64_t>(frames - k)));
      for (int i = 0; i < run; ++i) {
        float l, r;
        Fetch<Bits, Channels>(d, pos + i, l, r);
        out[2 * (k + i)] += l * g;
        out[2 * (k + i) + 1] += r * g;
      }
      k += run;
      pos += run;
      advanced += run;
      if (pos >= size) {
        if (!loop) {
          ended = true;
          break;
        }
        pos = 0;
      }
    }
  } else {
    for (int k = 0; k < frames; ++k) {
      float l, r;
      Fetch<Bits, Channels>(d, pos, l, r);
      if (frac != 0) {
        const uint32_t next = pos + 1 < size ? pos + 1 : (loop ? 0 : pos);
        float l1, r1;
        Fetch<Bits, Channels>(d, next, l1, r1);
        const float f = static_cast<float>(frac) * (1.0f / 4294967296.0f);
        l += (l1 - l) * f;
        r += (r1 - r) * f;
      }
      out[2 * k] += l * g;
      out[2 * k + 1] += r * g;
      frac += step;
      const uint64_t carry = frac >> 32;
      frac &= kFracMask;
      advanced += carry;
      uint64_t np = pos + carry;
      if (np >= size) {
        if (!loop) {
          ended = true;
          break;
        }
        np %= size;
      }
      pos = static_cast<uint32_t>(np);
    }
  }
  Moved(s, from, advanced, pos, frac, ended);
}

MixFn MixFnFor(int bits, int channels) {
  if (bits == 8) return channels == 1 ? &MixBuffer<8, 1> : &MixBuffer<8, 2>;
  return channels == 1 ? &MixBuffer<16, 1> : &MixBuffer<16, 2>;
}

// Whether the buffer waits for its feeder: a notification raised and not yet serviced.
bool AwaitsService(const Slot& s) {
  return s.live && s.playing && !s.lost && s.notifyCount > 0 && (s.raised != 0 || s.takenUnserviced);
}

// How many output frames the buffer may go on before it would pass its next notification.
uint64_t FramesBeforeNextNotification(const Slot& s) {
  uint64_t dist = UINT64_MAX;
  for (int i = 0; i < s.notifyCount; ++i) dist = std::min(dist, DistanceTo(s, s.pos, s.notify[i]));
  if (dist == UINT64_MAX) return UINT64_MAX;
  // The cursor passes the offset when frac + n * step reaches (dist + 1) whole blocks.
  const uint64_t limit = ((dist + 1) << 32) - 1 - s.frac;
  return limit / s.step;
}

}  // namespace

// The state every buffer of a mixer shares with it. Buffers hold it by shared pointer, so a
// buffer may outlive its mixer object.
struct MixerCore {
  Slot slots[kMaxBuffers];
  std::atomic<int> slotsUsed{0};  // every slot at or above this index has never been used

  // Signalled whenever a buffer is written, played, stopped, moved or destroyed: the
  // device-less mixer waits on it for stream feeders.
  std::mutex serviceMutex;
  std::condition_variable serviceChanged;
  uint64_t serviceCount = 0;

  void Serviced() {
    {
      std::lock_guard<std::mutex> hold(serviceMutex);
      ++serviceCount;
    }
    serviceChanged.notify_all();
  }
  uint64_t ServiceCount() {
    std::lock_guard<std::mutex> hold(serviceMutex);
    return serviceCount;
  }
  // Waits until some buffer was serviced after `seen`, or `timeout` passed.
  void WaitForService(uint64_t seen, std::chrono::steady_clock::duration timeout) {
    std::unique_lock<std::mutex> hold(serviceMutex);
    serviceChanged.wait_for(hold, timeout, [&] { return serviceCount != seen; });
  }

  void LoseAll() {
    const int used = slotsUsed.load(std::memory_order_acquire);
    for (int i = 0; i < used; ++i) {
      Slot& s = slots[i];
      if (!s.inUse.load(std::memory_order_acquire)) continue;
      std::lock_guard<std::mutex> hold(s.lock);
      if (!s.live) continue;
      s.lost = true;
      s.playing = false;
      std::fill(s.data.begin(), s.data.end(), s.silence);
      s.raised = 0;
      s.takenUnserviced = false;
      s.skipped.store(0, std::memory_order_relaxed);
      if (s.raisedEvent) s.raisedEvent->Set();
    }
    Serviced();
  }
};

namespace {

// Silence of a format: 0x80 for unsigned 8-bit samples, 0 for signed 16-bit ones.
uint8_t SilenceByte(const PcmFormat& f) { return f.bitsPerSample == 8 ? 0x80 : 0; }

class BufferImpl final : public Buffer {
 public:
  BufferImpl(std::shared_ptr<MixerCore> core, int index, const PcmFormat& format, uint32_t bytes)
      : core_(std::move(core)), slot_(core_->slots[index]), format_(format), size_(bytes) {}

  ~BufferImpl() override {
    std::vector<uint8_t> freed;
    {
      std::lock_guard<std::mutex> hold(slot_.lock);
      slot_.live = false;
      slot_.playing = false;
      slot_.raisedEvent = nullptr;
      freed.swap(slot_.data);
      slot_.inUse.store(false, std::memory_order_release);
    }
    core_->Serviced();
  }

  const PcmFormat& Format() const override { return format_; }
  uint32_t Size() const override { return size_; }

  bool Write(uint32_t offset, const void* data, uint32_t bytes) override {
    if (offset >= size_ || bytes > size_ || (bytes > 0 && !data)) return false;
    {
      std::lock_guard<std::mutex> hold(slot_.lock);
      if (slot_.lost) return false;
      if (bytes > 0) {
        const uint32_t first = std::min(bytes, size_ - offset);
        std::memcpy(slot_.data.data() + offset, data, first);
        if (bytes > first) std::memcpy(slot_.data.data(), static_cast<const uint8_t*>(data) + first, bytes - first);
      }
      slot_.takenUnserviced = false;
    }
    core_->Serviced();
    return true;
  }

  void Play(bool loop) override {
    {
      std::lock_guard<std::mutex> hold(slot_.lock);
      if (slot_.lost) return;
      if (!slot_.playing) slot_.skipped.store(0, std::memory_order_relaxed);
      slot_.playing = true;
      slot_.looping = loop;
    }
    core_->Serviced();
  }

  void Stop() override {
    {
      std::lock_guard<std::mutex> hold(slot_.lock);
      slot_.playing = false;
    }
    core_->Serviced();
  }

  bool IsPlaying() const override {
    std::lock_guard<std::mutex> hold(slot_.lock);
    return slot_.playing;
  }
  bool IsLooping() const override {
    std::lock_guard<std::mutex> hold(slot_.lock);
    return slot_.looping;
  }

  uint32_t Position() const override {
    std::lock_guard<std::mutex> hold(slot_.lock);
    return slot_.pos * slot_.blockAlign;
  }

  void SetPosition(uint32_t offset) override {
    if (offset >= size_) return;
    {
      std::lock_guard<std::mutex> hold(slot_.lock);
      slot_.pos = offset / slot_.blockAlign;
      slot_.frac = 0;
      slot_.skipped.store(0, std::memory_order_relaxed);
      slot_.takenUnserviced = false;
    }
    core_->Serviced();
  }

  void SetVolume(int32_t hundredthsDb) override {
    const int32_t v = std::clamp(hundredthsDb, kVolumeSilent, kVolumeMax);
    const float gain = GainOf(v);
    std::lock_guard<std::mutex> hold(slot_.lock);
    slot_.volume = v;
    slot_.gain = gain;
  }
  int32_t Volume() const override {
    std::lock_guard<std::mutex> hold(slot_.lock);
    return slot_.volume;
  }

  bool SetNotifications(std::span<const uint32_t> offsets) override {
    if (offsets.size() > static_cast<std::size_t>(kMaxNotifications)) return false;
    for (uint32_t o : offsets) {
      if (o >= size_) return false;
    }
    std::lock_guard<std::mutex> hold(slot_.lock);
    slot_.notifyCount = static_cast<int>(offsets.size());
    for (std::size_t i = 0; i < offsets.size(); ++i) slot_.notify[i] = offsets[i] / slot_.blockAlign;
    slot_.raised = 0;
    slot_.takenUnserviced = false;
    return true;
  }

  void SetNotificationEvent(sys::ManualResetEvent* event) override {
    std::lock_guard<std::mutex> hold(slot_.lock);
    slot_.raisedEvent = event;
  }

  bool TakeNotification(int index) override {
    if (index < 0 || index >= kMaxNotifications) return false;
    std::lock_guard<std::mutex> hold(slot_.lock);
    const uint32_t bit = 1u << index;
    if (!(slot_.raised & bit)) return false;
    slot_.raised &= ~bit;
    slot_.takenUnserviced = true;
    return true;
  }

  bool IsLost() const override {
    std::lock_guard<std::mutex> hold(slot_.lock);
    return slot_.lost;
  }

  bool Restore() override {
    {
      std::lock_guard<std::mutex> hold(slot_.lock);
      if (!slot_.lost) return true;
      // The contents were silenced when the buffer was lost.
      slot_.lost = false;
      slot_.pos = 0;
      slot_.frac = 0;
    }
    core_->Serviced();
    return true;
  }

 private:
  std::shared_ptr<MixerCore> core_;
  Slot& slot_;
  const PcmFormat format_;
  const uint32_t size_;
};

// The output, on one SDL audio device or on none.
class MixerImpl final : public Mixer {
 public:
  MixerImpl() : core_(std::make_shared<MixerCore>()) {}
  ~MixerImpl() override { Close(); }

  bool Open(const OutputConfig& config) override {
    Close();
    std::lock_guard<std::mutex> mixing(mix_);
    config_ = config;
    closed_.store(false, std::memory_order_release);
    if (!config.wavPath.empty()) StartRecording();
    if (config.noDevice) return true;
    return OpenDevice();
  }

  void Close() override {
    CloseDevice();
    StopRecording();
    closed_.store(true, std::memory_order_release);
  }

  bool HasDevice() const override { return hasDevice_.load(std::memory_order_acquire); }

  std::unique_ptr<Buffer> CreateBuffer(const PcmFormat& format, uint32_t bytes) override {
    if ((format.channels != 1 && format.channels != 2) ||
        (format.bitsPerSample != 8 && format.bitsPerSample != 16) || format.sampleRate < 100 ||
        format.sampleRate > 192000 || bytes > kMaxBufferBytes) {
      return nullptr;
    }
    const uint32_t block = static_cast<uint32_t>(format.BlockAlign());
    bytes -= bytes % block;
    if (bytes == 0) return nullptr;
    std::vector<uint8_t> data;
    try {
      data.assign(bytes, SilenceByte(format));
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    for (int i = 0; i < kMaxBuffers; ++i) {
      Slot& s = core_->slots[i];
      bool expected = false;
      if (!s.inUse.compare_exchange_strong(expected, true, std::memory_order_acq_rel)) continue;
      {
        std::lock_guard<std::mutex> hold(s.lock);
        s.live = true;
        s.data.swap(data);
        s.blockAlign = block;
        s.silence = SilenceByte(format);
        s.frames = bytes / block;
        s.pos = 0;
        s.frac = 0;
        s.step = ((static_cast<uint64_t>(format.sampleRate) << 32) + kMixRate / 2) / kMixRate;
        s.mix = MixFnFor(format.bitsPerSample, format.channels);
        s.playing = s.looping = s.lost = false;
        s.volume = kVolumeMax;
        s.gain = 1.0f;
        s.notifyCount = 0;
        s.raised = 0;
        s.raisedEvent = nullptr;
        s.takenUnserviced = false;
        s.skipped.store(0, std::memory_order_relaxed);
      }
      int used = core_->slotsUsed.load(std::memory_order_acquire);
      while (used < i + 1 && !core_->slotsUsed.compare_exchange_weak(used, i + 1, std::memory_order_acq_rel)) {
      }
      return std::make_unique<BufferImpl>(core_, i, format, bytes);
    }
    return nullptr;
  }

  void Advance(uint32_t ms) override {
    if (HasDevice() || closed_.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> mixing(mix_);
    const auto deadline = std::chrono::steady_clock::now() + kServiceWaitLimit;
    bool waiting = true;
    uint64_t frames = static_cast<uint64_t>(ms) * (kMixRate / 1000);
    while (frames > 0) {
      const int n = static_cast<int>(std::min<uint64_t>(frames, kChunkFrames));
      const int done = MixSome(scratch_, n, &waiting, deadline);
      Record(scratch_, done);
      frames -= static_cast<uint64_t>(done);
    }
  }

  void Render(float* out, int frames) override {
    std::lock_guard<std::mutex> mixing(mix_);
    const auto deadline = std::chrono::steady_clock::now() + kServiceWaitLimit;
    bool waiting = !HasDevice();
    for (int done = 0; done < frames;) {
      const int n = std::min(frames - done, kChunkFrames);
      const int mixed = MixSome(out + 2 * done, n, &waiting, deadline);
      Record(out + 2 * done, mixed);
      done += mixed;
    }
  }

  void LoseBuffers() override { core_->LoseAll(); }

  void DeviceRemoved(uint32_t deviceId) {
    if (!HasDevice() || deviceId != device_) return;
    LoseBuffers();
    CloseDevice();
    std::lock_guard<std::mutex> mixing(mix_);
    // Another output may be there (SDL picks the new default); otherwise go on without one.
    OpenDevice();
  }

 private:
  // Mixes up to `frames` frames into `out` and returns how many it mixed (at least one). With
  // `*waiting`, no buffer passes a notification while its last one is unserviced: the mix
  // stops short of that point, or waits for the feeder when it is already there; once
  // `deadline` passed, the rule is dropped for the rest of the call.
  int MixSome(float* out, int frames, bool* waiting, std::chrono::steady_clock::time_point deadline) {
    int n = frames;
    while (*waiting) {
      const uint64_t seen = core_->ServiceCount();
      const uint64_t allowed = FramesAllowed();
      if (allowed > 0) {
        n = static_cast<int>(std::min<uint64_t>(allowed, static_cast<uint64_t>(frames)));
        break;
      }
      const auto now = std::chrono::steady_clock::now();
      if (now >= deadline) {
        *waiting = false;
        ++stalls_;
        if (config_.log && (stalls_ == 1 || stalls_ % 100 == 0)) {
          config_.log("audio: a stream was not refilled within a second (" + std::to_string(stalls_) + " times)");
        }
        break;
      }
      core_->WaitForService(seen, std::min<std::chrono::steady_clock::duration>(deadline - now, std::chrono::milliseconds(20)));
    }
    MixChunk(out, n, /*deviceThread=*/false);
    return n;
  }

  uint64_t FramesAllowed() {
    uint64_t allowed = UINT64_MAX;
    const int used = core_->slotsUsed.load(std::memory_order_acquire);
    for (int i = 0; i < used; ++i) {
      Slot& s = core_->slots[i];
      if (!s.inUse.load(std::memory_order_acquire)) continue;
      std::lock_guard<std::mutex> hold(s.lock);
      if (AwaitsService(s)) allowed = std::min(allowed, FramesBeforeNextNotification(s));
    }
    return allowed;
  }

  // Mixes exactly `frames` (at most kChunkFrames) frames of every playing buffer into `out`.
  // The device thread skips a buffer whose lock is held and makes up its cursor later.
  void MixChunk(float* out, int frames, bool deviceThread) {
    std::fill(out, out + 2 * frames, 0.0f);
    const int used = core_->slotsUsed.load(std::memory_order_acquire);
    for (int i = 0; i < used; ++i) {
      Slot& s = core_->slots[i];
      if (!s.inUse.load(std::memory_order_acquire)) continue;
      std::unique_lock<std::mutex> hold(s.lock, std::defer_lock);
      if (deviceThread) {
        if (!hold.try_lock()) {
          s.skipped.fetch_add(static_cast<uint32_t>(frames), std::memory_order_relaxed);
          continue;
        }
      } else {
        hold.lock();
      }
      if (!s.live || !s.playing || s.lost) continue;
      if (const uint32_t missed = s.skipped.exchange(0, std::memory_order_relaxed)) {
        Skip(s, missed);
        if (!s.playing) continue;
      }
      if (s.gain == 0.0f) {
        Skip(s, static_cast<uint64_t>(frames));
      } else {
        s.mix(s, out, frames);
      }
    }
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
  }

  static void SDLCALL DeviceCallback(void* user, Uint8* stream, int len) {
    static_cast<MixerImpl*>(user)->MixForDevice(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
  }

  void MixForDevice(float* out, int frames) {
    std::unique_lock<std::mutex> mixing(mix_, std::try_to_lock);
    if (!mixing.owns_lock()) {
      // A test is rendering by hand; the device hears silence meanwhile.
      std::fill(out, out + 2 * frames, 0.0f);
      return;
    }
    for (int done = 0; done < frames;) {
      const int n = std::min(frames - done, kChunkFrames);
      MixChunk(out + 2 * done, n, /*deviceThread=*/true);
      Record(out + 2 * done, n);
      done += n;
    }
  }

  // Called with mix_ held.
  bool OpenDevice() {
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
      if (!config_.driver.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, config_.driver.c_str());
      const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
      if (!config_.driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
      if (!started) return false;
      sdlAudioInited_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = kMixRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &MixerImpl::DeviceCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts our float stereo to whatever the hardware takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
      if (sdlAudioInited_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
      sdlAudioInited_ = false;
      return false;
    }
    hasDevice_.store(true, std::memory_order_release);
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  // Not with mix_ held: closing waits for the device thread, which takes mix_.
  void CloseDevice() {
    if (device_ != 0) {
      SDL_CloseAudioDevice(device_);
      device_ = 0;
    }
    hasDevice_.store(false, std::memory_order_release);
    if (sdlAudioInited_) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      sdlAudioInited_ = false;
    }
  }

  // The recording: whatever is mixed goes into a ring (lock-free on the writing side, which
  // may be the device thread) and a writer thread moves it to the file.
  void StartRecording() {
    if (!wav_.Open(config_.wavPath, kMixRate, config_.floatWav)) {
      if (config_.log) config_.log("audio: cannot write " + config_.wavPath);
      return;
    }
    if (!recordRing_) recordRing_ = std::make_unique<float[]>(static_cast<std::size_t>(kRecordFrames) * 2);
    recordHead_.store(0, std::memory_order_relaxed);
    recordTail_.store(0, std::memory_order_relaxed);
    dropped_ = 0;
    recording_.store(true, std::memory_order_release);
    stopWriter_ = false;
    writer_ = std::thread([this] { WriterLoop(); });
  }

  void StopRecording() {
    if (!writer_.joinable()) return;
    {
      std::lock_guard<std::mutex> hold(writerMutex_);
      stopWriter_ = true;
    }
    writerWake_.notify_all();
    writer_.join();
    recording_.store(false, std::memory_order_release);
    std::lock_guard<std::mutex> hold(wavMutex_);
    Drain();
    const uint64_t dropped = dropped_;
    if (!wav_.Close() && config_.log) config_.log("audio: writing " + config_.wavPath + " failed");
    if (dropped && config_.log) {
      config_.log("audio: " + std::to_string(dropped) + " frames could not be recorded in time");
    }
  }

  void WriterLoop() {
    std::unique_lock<std::mutex> hold(writerMutex_);
    while (!stopWriter_) {
      writerWake_.wait_for(hold, std::chrono::milliseconds(20), [&] { return stopWriter_; });
      hold.unlock();
      {
        std::lock_guard<std::mutex> wav(wavMutex_);
        Drain();
      }
      hold.lock();
    }
  }

  // Called with mix_ held (one producer at a time).
  void Record(const float* frames, int count) {
    if (!recording_.load(std::memory_order_acquire) || count <= 0) return;
    const uint64_t head = recordHead_.load(std::memory_order_relaxed);
    const uint64_t tail = recordTail_.load(std::memory_order_acquire);
    const uint64_t room = kRecordFrames - (head - tail);
    if (room < static_cast<uint64_t>(count)) {
      if (HasDevice()) {
        droppedPending_.fetch_add(static_cast<uint64_t>(count), std::memory_order_relaxed);
        return;
      }
      // Without a device this thread may wait for the file.
      std::lock_guard<std::mutex> wav(wavMutex_);
      Drain();
    }
    for (int i = 0; i < count; ++i) {
      const std::size_t at = static_cast<std::size_t>((head + static_cast<uint64_t>(i)) % kRecordFrames) * 2;
      recordRing_[at] = frames[2 * i];
      recordRing_[at + 1] = frames[2 * i + 1];
    }
    recordHead_.store(head + static_cast<uint64_t>(count), std::memory_order_release);
  }

  // Called with wavMutex_ held.
  void Drain() {
    dropped_ += droppedPending_.exchange(0, std::memory_order_relaxed);
    uint64_t tail = recordTail_.load(std::memory_order_relaxed);
    const uint64_t head = recordHead_.load(std::memory_order_acquire);
    while (tail < head) {
      const uint32_t at = static_cast<uint32_t>(tail % kRecordFrames);
      const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(head - tail, kRecordFrames - at));
      if (!wav_.Append(&recordRing_[static_cast<std::size_t>(at) * 2], static_cast<int>(n)) && !writeFailed_) {
        writeFailed_ = true;
        if (config_.log) config_.log("audio: writing " + config_.wavPath + " failed");
      }
      tail += n;
    }
    recordTail_.store(tail, std::memory_order_release);
  }

  std::shared_ptr<MixerCore> core_;
  std::mutex mix_;  // one mix at a time; guards scratch_, stalls_
  std::atomic<bool> hasDevice_{false};
  std::atomic<bool> closed_{false};
  SDL_AudioDeviceID device_ = 0;
  bool sdlAudioInited_ = false;
  OutputConfig config_;
  float scratch_[kChunkFrames * 2] = {};
  uint64_t stalls_ = 0;

  std::mutex wavMutex_;  // guards wav_, the ring's reading side, dropped_, writeFailed_
  WavWriter wav_;
  bool writeFailed_ = false;
  uint64_t dropped_ = 0;
  std::unique_ptr<float[]> recordRing_;
  std::atomic<uint64_t> recordHead_{0};
  std::atomic<uint64_t> recordTail_{0};
  std::atomic<uint64_t> droppedPending_{0};
  std::atomic<bool> recording_{false};
  std::thread writer_;
  std::mutex writerMutex_;
  std::condition_variable writerWake_;
  bool stopWriter_ = false;
};

MixerImpl& TheMixerImpl() {
  static MixerImpl mixer;
  return mixer;
}

}  // namespace

Mixer& TheMixer() { return TheMixerImpl(); }

std::unique_ptr<Mixer> CreateMixer() { return std::make_unique<MixerImpl>(); }

void OnDeviceRemoved(uint32_t deviceId) { TheMixerImpl().DeviceRemoved(deviceId); }

}  // namespace audio
