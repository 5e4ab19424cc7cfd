/*
 * Loads a PCM WAV sound from a resolved file, a package member or memory, normalises its format
 * record, copies its samples into a mixer buffer, and plays, stops and fades it. Every load
 * unloads first, so a channel holds at most one sound, and valid gates playback, level, IsPlaying
 * and GetName. A fade runs on a worker thread that shares the atomic volume, fade position, step,
 * state and running flag with the caller and sets fadeDone when it ends. Stop, Play, Unload and
 * the destructor clear the running flag and join that thread before they touch the buffer again.
 */
#include "media/csechannel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "media/cpack.h"
#include "platform/bytes.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "core/clog.h"

namespace {

constexpr char kTag[] = "CSECHANNEL";
// The fade thread changes the volume only once more than this many milliseconds have passed since
// its last change, and it polls every kFadeSleepMs.
constexpr uint32_t kFadeTickMs = 32;
constexpr uint32_t kFadeSleepMs = 8;
// This limit is handed to fs::ReadFile for a loose WAV file; it is one gibibyte.
constexpr int64_t kMaxWavBytes = int64_t{1} << 30;

using bytes::Le16;
using bytes::Le32;

// The first place at or after `from` where the four bytes `tag` stand, or `size`.
std::size_t FindTag(const uint8_t* data, std::size_t size, std::size_t from, const char* tag) {
  // i + 4 <= size keeps all four compared bytes inside the data, so input shorter than four bytes
  // returns size at once.
  for (std::size_t i = from; i + 4 <= size; ++i) {
    if (std::memcmp(data + i, tag, 4) == 0) return i;
  }
  return size;
}

}  // namespace

int32_t AttenuationOf(float fraction) {
  // The test is written as !(fraction > 0) so that zero, negative fractions and NaN all give
  // silence.
  if (!(fraction > 0.0f)) return audio::kVolumeSilent;
  // For example, fraction 0.5 gives 2000 × ln 0.5 ≈ −1386. A fraction above 1 is cut to 1 and
  // gives 0, which means no attenuation.
  float db = 2000.0f * std::log(std::min(fraction, 1.0f));
  return static_cast<int32_t>(std::max(db, static_cast<float>(audio::kVolumeSilent)));
}

CSECHANNEL::~CSECHANNEL() {
  // No logging here: the log may already be gone when globals are destroyed.
  fadeRunning.store(0);
  // Clearing the flag ends the fade loop within one sleep, so the join returns quickly. The buffer
  // is stopped only once no thread can still change its volume.
  JoinFade();
  if (buffer) buffer->Stop();
}

void CSECHANNEL::JoinFade() {
  if (fadeThread.joinable()) fadeThread.join();
}

float CSECHANNEL::BaseFraction() const {
  float v = volume.load();
  // A volume of 0 means SetVolume was never called and counts as full volume. Otherwise 1..100
  // maps to 0.01..1; for example, SetVolume(49) stores 50, which gives 0.5.
  return v > 0.0f ? v / 100.0f : 1.0f;
}

void CSECHANNEL::Unload() {
  // Stop runs while the buffer still exists, and it waits out a running fade before the fields are
  // cleared.
  Stop();
  fadeRunning.store(0);
  JoinFade();
  buffer.reset();
  samples.clear();
  samples.shrink_to_fit();
  sampleBytes = 0;
  format = {};
  valid = 0;
  name.clear();
}

bool CSECHANNEL::LoadFile(std::string_view path) {
  Unload();
  std::string shown(path);
  auto native = fs::Resolve(path);
  if (!native) {
    g_log.Log(2, kTag, 0, "not found: " + shown);
    return false;
  }
  // Retries are for transient read errors only; a file that went away fails at once.
  std::vector<uint8_t> bytes;
  bool read = false;
  // At most ten attempts are made. The loop stops early once the file no longer exists.
  for (int tries = 0; tries < 10 && !read; ++tries) {
    read = fs::ReadFile(*native, bytes, kMaxWavBytes);
    if (!read && !fs::Exists(*native)) break;
  }
  if (!read) {
    g_log.Log(2, kTag, 0, "cannot read: " + shown);
    return false;
  }
  return LoadFromMemory(bytes.data(), bytes.size(), path);
}

bool CSECHANNEL::LoadFromPackage(std::string_view member, const CPACK& package) {
  Unload();
  auto bytes = package.ReadAll(member);
  // The empty check also keeps size() - 1 below from wrapping round to a huge length.
  if (!bytes || bytes->empty()) {
    g_log.Log(2, kTag, 0, "not in the package: " + std::string(member));
    return false;
  }
  // ReadAll adds a terminating NUL that is not part of the member.
  return LoadFromMemory(bytes->data(), bytes->size() - 1, member);
}

bool CSECHANNEL::LoadFromMemory(const uint8_t* data, std::size_t size, std::string_view soundName) {
  Unload();
  if (!Parse(data, size)) {
    g_log.Log(2, kTag, 0, "not a playable WAV: " + std::string(soundName));
    samples.clear();
    sampleBytes = 0;
    return false;
  }
  // Without a device, CreateBuffer fails without logging, so name stays empty and valid stays 0.
  if (!CreateBuffer()) return false;
  name.assign(soundName);
  fadePosition.store(0);
  return true;
}

bool CSECHANNEL::Parse(const uint8_t* data, std::size_t size) {
  // The fmt chunk is found by scanning the bytes for its tag, not by walking chunk headers. The 8
  // bytes checked are the tag and the length.
  std::size_t fmt = FindTag(data, size, 0, "fmt ");
  if (fmt == size || size - fmt < 8) {
    g_log.Log(2, kTag, 0, "no \"fmt \" chunk");
    return false;
  }
  // A longer format chunk is cut to the record; a short one leaves the rest zero.
  uint8_t raw[18] = {};
  // Worked example: a declared length of 16 copies 16 bytes and leaves extraSize 0, and a declared
  // length of 40 copies only 18. If the file ends 10 bytes after the chunk header, only 10 bytes
  // are copied.
  std::size_t fmtBytes = std::min<std::size_t>({Le32(data + fmt + 4), sizeof raw, size - fmt - 8});
  std::memcpy(raw, data + fmt + 8, fmtBytes);
  format.formatTag = Le16(raw);
  format.channels = Le16(raw + 2);
  format.samplesPerSec = Le32(raw + 4);
  format.avgBytesPerSec = Le32(raw + 8);
  format.blockAlign = Le16(raw + 12);
  format.bitsPerSample = Le16(raw + 14);
  format.extraSize = Le16(raw + 16);

  std::size_t chunk = FindTag(data, size, fmt + 8, "data");
  if (chunk == size || size - chunk < 8) {
    g_log.Log(2, kTag, 0, "no \"data\" chunk");
    return false;
  }
  // Data reaching past the end of the file is cut to what is there.
  std::size_t dataBytes = std::min<std::size_t>({Le32(data + chunk + 4), size - chunk - 8, INT32_MAX});
  samples.assign(data + chunk + 8, data + chunk + 8 + dataBytes);
  sampleBytes = static_cast<int32_t>(dataBytes);

  // Whatever the file said, the record becomes plain PCM with 16 bits when none were given.
  // Example: 2 channels of 16 bits at 44100 Hz give blockAlign 4 and 176400 bytes per second.
  format.formatTag = 1;
  if (format.bitsPerSample == 0) format.bitsPerSample = 16;
  format.blockAlign = static_cast<uint16_t>(format.bitsPerSample / 8 * format.channels);
  format.avgBytesPerSec = format.blockAlign * format.samplesPerSec;
  format.extraSize = 18;

  bool playable = (format.channels == 1 || format.channels == 2) &&
                  (format.bitsPerSample == 8 || format.bitsPerSample == 16) && format.samplesPerSec >= 100 &&
                  format.samplesPerSec <= 192000;
  if (!playable) {
    g_log.Log(2, kTag, 0,
              "unsupported format: " + std::to_string(format.channels) + " channels, " +
                  std::to_string(format.bitsPerSample) + " bits, " + std::to_string(format.samplesPerSec) + " Hz");
    return false;
  }
  // At least one whole frame is required; stereo 16-bit audio, for example, needs 4 bytes.
  if (sampleBytes < format.blockAlign) {
    g_log.Log(2, kTag, 0, "no samples");
    return false;
  }
  return true;
}

bool CSECHANNEL::CreateBuffer() {
  buffer.reset();
  valid = 0;
  audio::Mixer* device = soundDevice.load(std::memory_order_acquire);
  if (!device) return false;  // no sound at all: stay silent without a word
  audio::PcmFormat pcm{format.channels, static_cast<int>(format.samplesPerSec), format.bitsPerSample};
  buffer = device->CreateBuffer(pcm, static_cast<uint32_t>(sampleBytes));
  if (!buffer || buffer->Size() == 0 || !buffer->Write(0, samples.data(), buffer->Size())) {
    buffer.reset();
    g_log.Log(2, kTag, 0, "cannot create the sound buffer");
    return false;
  }
  float f = BaseFraction();
  // At creation the attenuation uses the squared base fraction, so 0.5 becomes 0.25, about −2773.
  // Play later sets it from the plain fraction.
  buffer->SetVolume(AttenuationOf(f * f));
  valid = 1;
  return true;
}

bool CSECHANNEL::Play(bool loopIt) {
  if (!valid) return false;
  Stop();
  fadeRunning.store(0);
  JoinFade();
  if (buffer->IsLost()) {
    // The output went away and came back: the samples are ours to put back.
    if (!buffer->Restore() || !buffer->Write(0, samples.data(), buffer->Size())) return false;
  }
  buffer->SetVolume(AttenuationOf(BaseFraction()));
  buffer->SetPosition(0);
  buffer->Play(loopIt);
  // Fade progress is reset here, so a SetLevel made before Play has no effect on the next fade.
  fadePosition.store(0);
  playing.store(1);
  loop = loopIt ? 1 : 0;
  return true;
}

bool CSECHANNEL::Stop() {
  if (!valid) return false;
  if (!playing.load()) return true;
  if (fadeState.load() == 1) {
    // A thread already past its running check sees the fade as complete at its next tick and ends
    // it itself.
    fadePosition.store(100);
    // exchange reads and clears the flag in one step, so Stop waits up to 2000 ms for fadeDone
    // only when a thread was still running.
    if (fadeRunning.exchange(0) && !fadeDone.Wait(2000)) g_log.LogMessage(2, "Stop failed.\n");
    // The thread sees the cleared flag within one sleep; after the join nothing sets fadeDone.
    JoinFade();
    fadeDone.Reset();
    buffer->Stop();
    fadeState.store(0);
  } else {
    buffer->Stop();
  }
  playing.store(0);
  return true;
}

void CSECHANNEL::FadeOut(int speed) {
  if (!playing.load()) return;
  if (fadeState.load() == 1) return;
  // The step is in percent per tick. Starting from 0, step 8 passes 99 after 13 volume changes,
  // step 3 after 34 and step 1 after 100.
  if (speed == 0) fadeStep.store(8);
  if (speed == 1) fadeStep.store(3);
  if (speed == 2) fadeStep.store(1);
  // Assigning to a still joinable std::thread calls std::terminate, so a fade thread that ended on
  // its own must be joined first.
  JoinFade();  // a fade that already ended on its own
  fadeDone.Reset();
  fadeState.store(1);
  fadeRunning.store(1);
  try {
    fadeThread = std::thread(&CSECHANNEL::FadeThread, this, sys::NowMs());
  } catch (const std::system_error&) {
    // No thread for the fade: end it at once.
    fadeRunning.store(0);
    fadeState.store(0);
    buffer->Stop();
    playing.store(0);
  }
}

void CSECHANNEL::FadeThread(uint32_t tick) {
  while (fadeRunning.load()) {
    if (!soundDevice.load(std::memory_order_acquire)) {
      fadeRunning.store(0);
      break;
    }
    uint32_t now = sys::NowMs();
    // Unsigned subtraction keeps the elapsed time correct when the millisecond counter wraps.
    if (now - tick > kFadeTickMs) {
      if (fadeState.load() == 0) {
        fadeRunning.store(0);
      } else {
        float position = fadePosition.load();
        if (position > 99.0f) {
          buffer->Stop();
          fadeState.store(0);
          fadeVolume.store(audio::kVolumeSilent);
          playing.store(0);
          fadeRunning.store(0);
          fadeDone.Set();
          return;
        }
        // The volume is reread on each tick, so SetVolume takes effect during a fade. Example: a
        // base of 1.0 at position 50 gives fraction 0.5, about −1386.
        int32_t attenuation = AttenuationOf(BaseFraction() * (100.0f - position) / 100.0f);
        fadeVolume.store(static_cast<float>(attenuation));
        fadePosition.fetch_add(static_cast<float>(fadeStep.load()));
        buffer->SetVolume(attenuation);
      }
      tick = now;
    }
    sys::SleepMs(kFadeSleepMs);
  }
  // The event is set here as well, so a Stop that is waiting returns even when the flag was
  // cleared elsewhere.
  fadeDone.Set();
}

void CSECHANNEL::SetVolume(int v) {
  // Example: −5 becomes 0 and is stored as 1, a fraction of 0.01 (about −9210). 150 becomes 99 and
  // is stored as 100, which is full volume.
  v = std::clamp(v, 0, 99);
  volume.store(static_cast<float>(v + 1));
  // During a fade the fade thread takes the new volume at its next tick.
  if (valid && fadeState.load() == 0 && buffer->IsPlaying()) buffer->SetVolume(AttenuationOf(BaseFraction()));
}

void CSECHANNEL::SetLevel(int a) {
  a = std::clamp(a, 0, 100);
  if (!valid) return;
  // Example: a = 30 stores position 70, so a fade started later begins at 30 % of the base
  // fraction.
  fadePosition.store(static_cast<float>(100 - a));
  float f = BaseFraction();
  // The buffer's volume comes from the squared base fraction and does not depend on a.
  buffer->SetVolume(AttenuationOf(f * f));
}

bool CSECHANNEL::IsPlaying() const { return valid && buffer->IsPlaying(); }

std::string CSECHANNEL::GetName() const { return valid ? name : std::string(); }
