#include "media/coggstream.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/clock.h"
#include "platform/encoding.h"
#include "platform/file.h"
#include "core/clog.h"

namespace {

constexpr char kTag[] = "COGGSTREAM";
constexpr int kDecodeBytes = 4096;
constexpr uint32_t kIdleSleepMs = 8;
// Between refills the feeder sleeps until the ring's next notification or a change from the
// game wakes it; this only bounds the sleep.
constexpr uint32_t kLongestIdleMs = 100;
constexpr uint32_t kWaitMs = 2000;

// The part of a CP932 path after its last separator; a trail byte 0x5C is not one.
std::string LastComponent(std::string_view path) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (enc::IsLeadByte(static_cast<unsigned char>(path[i]))) {
      ++i;
      continue;
    }
    if (path[i] == '\\' || path[i] == '/') start = i + 1;
  }
  return std::string(path.substr(start));
}

}  // namespace

COGGSTREAM::~COGGSTREAM() {
  // No logging and no waiting on the clock: at exit the virtual clock may stand still.
  quit.store(true);
  wake.Set();
  JoinFeeder();
  if (buffer) buffer->Stop();
  buffer.reset();
  vorbis.Close();
}

void COGGSTREAM::JoinFeeder() {
  if (feeder.joinable()) feeder.join();
}

int COGGSTREAM::SetDevice(audio::Mixer* device) {
  if (!device) return -1;
  if (playing.load()) Stop();
  JoinFeeder();
  soundDevice = device;
  buffer.reset();
  volume.store(99);
  return 0;
}

void COGGSTREAM::SetVolume(int v) {
  volume.store(v >= 100 ? 100.0f : static_cast<float>(std::max(v, 0) + 1));
  wake.Set();
}

int COGGSTREAM::Open(std::string_view openPath) {
  if (playing.load()) return -1;
  JoinFeeder();
  vorbis.Close();
  buffer.reset();
  path.assign(openPath);
  // The name stays the previous file's until this one opens: a save records it.
  auto native = fs::Resolve(openPath);
  if (!native) return -1;
  if (!vorbis.Open(*native)) {
    g_log.Log(2, kTag, 0, path + ": " + vorbis.Error());
    return -1;
  }
  name = LastComponent(path);

  int channels = vorbis.channels() > 0 ? vorbis.channels() : 2;
  int rate = vorbis.rate() > 0 ? vorbis.rate() : 32000;
  int64_t blockAlign = int64_t{channels} * 2;
  int64_t bytesPerSecond = int64_t{rate} * blockAlign;
  format = {};
  format.formatTag = 1;
  format.channels = static_cast<uint16_t>(std::min(channels, 0xFFFF));
  format.samplesPerSec = static_cast<uint32_t>(rate);
  format.avgBytesPerSec = static_cast<uint32_t>(std::min<int64_t>(bytesPerSecond, UINT32_MAX));
  format.blockAlign = static_cast<uint16_t>(std::min<int64_t>(blockAlign, 0xFFFF));
  format.bitsPerSample = 16;
  format.extraSize = 18;
  ringBytes = 0;

  auto fail = [this](const char* why) {
    g_log.Log(2, kTag, 0, path + ": " + why);
    buffer.reset();
    vorbis.Close();
    return -2;
  };
  if (bytesPerSecond > INT32_MAX / 2) return fail("unsupported format");
  ringBytes = static_cast<int32_t>(2 * bytesPerSecond);
  if (!soundDevice) {
    buffer.reset();
    vorbis.Close();
    return -2;
  }
  buffer = soundDevice->CreateBuffer(audio::PcmFormat{channels, rate, 16}, static_cast<uint32_t>(ringBytes));
  if (!buffer || buffer->Size() != static_cast<uint32_t>(ringBytes)) return fail("cannot create the ring");
  const uint32_t halves[2] = {0, static_cast<uint32_t>(ringBytes / 2)};
  if (!buffer->SetNotifications(halves)) return fail("cannot set the notifications");
  buffer->SetNotificationEvent(&wake);
  if (!FillSilence()) return fail("the ring is lost");
  return 0;
}

bool COGGSTREAM::FillSilence() {
  static const uint8_t kZeros[kDecodeBytes] = {};
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (buffer->IsLost() && !buffer->Restore()) continue;
    bool ok = true;
    for (uint32_t at = 0; ok && at < buffer->Size(); at += sizeof kZeros) {
      ok = buffer->Write(at, kZeros, std::min<uint32_t>(sizeof kZeros, buffer->Size() - at));
    }
    if (ok && !buffer->IsLost()) return true;
  }
  return false;
}

bool COGGSTREAM::Play(bool loopIt) {
  if (fading.load() || playing.load() || !vorbis.IsOpen() || !buffer) return false;
  JoinFeeder();
  playing.store(1);
  paused.store(0);
  loop.store(loopIt ? 1 : 0);
  fadeVolume.store(0);
  fadePosition.store(0);
  fading.store(0);
  stopRequested.store(false);
  quit.store(false);
  FillSilence();
  buffer->SetPosition(0);
  ended.Reset();
  started.Reset();
  try {
    feeder = std::thread(&COGGSTREAM::Feeder, this);
  } catch (const std::system_error&) {
    playing.store(0);
    g_log.LogMessage(2, "Create Thread failed.\n");
    return false;
  }
  if (!started.Wait(kWaitMs)) g_log.LogMessage(2, "Create Thread timeout.\n");
  started.Reset();
  return true;
}

void COGGSTREAM::Pause() {
  std::lock_guard<std::mutex> hold(ringLock);
  if (!playing.load() || !buffer || paused.exchange(1)) return;
  buffer->Stop();
}

void COGGSTREAM::Resume() {
  std::lock_guard<std::mutex> hold(ringLock);
  if (!paused.exchange(0) || !buffer) return;
  if (playing.load() && !buffer->IsLost()) buffer->Play(true);
}

void COGGSTREAM::Stop() {
  paused.store(0);
  if (playing.load()) {
    fadePosition.store(99);
    if (!fading.load()) fadeStep.store(100);
    stopRequested.store(true);
    fading.store(1);
    wake.Set();
    if (ended.Wait(kWaitMs)) {
      ended.Reset();
      JoinFeeder();
    } else {
      g_log.LogMessage(2, "Stop failed.\n");
    }
  } else if (vorbis.IsOpen()) {
    JoinFeeder();
    vorbis.Close();
    fading.store(0);
    fadeVolume.store(audio::kVolumeSilent);
    buffer.reset();
  }
}

void COGGSTREAM::FadeOut(int speed) {
  if (fading.load()) return;
  // A fade with nothing playing would only block the next Play.
  if (!playing.load()) return;
  switch (speed) {
    case 0: fadeInterval.store(33); fadeStep.store(5); break;
    case 1: fadeInterval.store(33); fadeStep.store(2); break;
    case 2: fadeInterval.store(33); fadeStep.store(1); break;
    case 3: fadeInterval.store(6); fadeStep.store(15); break;
    default: break;
  }
  fadePosition.store(0);
  uint32_t t = sys::NowMs();
  now.store(t);
  lastFadeTick.store(t);
  fading.store(1);
  wake.Set();
}

// Sets the ring's volume from `volume`, through the fade when one has begun.
void COGGSTREAM::ApplyVolume() {
  float v = volume.load() / 100.0f;
  if (fadeVolume.load() == 0.0f) {
    buffer->SetVolume(AttenuationOf(v));
    return;
  }
  int32_t attenuation = AttenuationOf(v * (100.0f - fadePosition.load()) / 100.0f);
  fadeVolume.store(static_cast<float>(attenuation));
  buffer->SetVolume(attenuation);
}

// The feeder's way out, whatever ended the stream: the file and the ring go with it, so
// a new Open is needed before the next Play.
void COGGSTREAM::EndFeed() {
  std::lock_guard<std::mutex> hold(ringLock);
  if (buffer) buffer->Stop();
  vorbis.Close();
  fading.store(0);
  fadeVolume.store(audio::kVolumeSilent);
  buffer.reset();
  playing.store(0);
  started.Set();  // in case the feeder ended before its first fill
  ended.Set();
}

void COGGSTREAM::Feeder() {
  const uint32_t half = static_cast<uint32_t>(ringBytes / 2);
  std::vector<uint8_t> staging(static_cast<std::size_t>(ringBytes));
  uint32_t staged = 0;
  int64_t sinceSeek = 0;  // bytes decoded since the stream was opened or rewound
  bool first = true, endInFirstHalf = false, endInSecondHalf = false, streamEnded = false, logged = false;
  float lastVolume = 1.0f;

  while (buffer && !quit.load()) {
    int target = -1;  // 0 the first half, 1 the second
    now.store(sys::NowMs());
    if (first) {
      target = 0;
    } else if (buffer->IsLost()) {
      // A lost ring has stopped and raises nothing more: bring it back and start it again
      // from the decoder's place, or end if nothing is left to play.
      if (streamEnded) break;
      if (buffer->Restore()) {
        first = true;
        target = 0;
      }
    } else {
      bool over = false;
      if (buffer->TakeNotification(0)) {
        target = 1;  // the second half has just played
        over = endInSecondHalf;
      } else if (buffer->TakeNotification(1)) {
        target = 0;  // the first half has just played
        over = endInFirstHalf;
      }
      if (over) break;
    }

    if (fading.load() && (stopRequested.load() ||
                          static_cast<int32_t>(now.load() - lastFadeTick.load()) > fadeInterval.load())) {
      int32_t attenuation =
          AttenuationOf(volume.load() / 100.0f * (100.0f - fadePosition.load()) / 100.0f);
      fadeVolume.store(static_cast<float>(attenuation));
      const float step = static_cast<float>(fadeStep.load());
      const float position = fadePosition.fetch_add(step) + step;
      buffer->SetVolume(attenuation);
      lastFadeTick.store(now.load());
      if (position > 99.0f) break;
    }

    if (target < 0) {
      if (volume.load() != lastVolume) {
        ApplyVolume();
        lastVolume = volume.load();
      }
      // A fade ticks, and a lost ring is tried again, at their own short pace. Whatever woke
      // the feeder is looked at after the reset, so no wake is lost.
      wake.Wait(fading.load() || buffer->IsLost() ? kIdleSleepMs : kLongestIdleMs);
      wake.Reset();
      continue;
    }

    if (buffer->IsLost()) {
      if (!buffer->Restore()) {
        sys::SleepMs(kIdleSleepMs);
        continue;
      }
      std::lock_guard<std::mutex> hold(ringLock);
      if (!first && !paused.load()) buffer->Play(true);
    }
    uint8_t* stage = staging.data();
    if (streamEnded) {
      std::memset(stage, 0, half);
    } else {
      while (staged <= half) {
        uint32_t want = std::min<uint32_t>(kDecodeBytes, static_cast<uint32_t>(ringBytes) - staged);
        int got = vorbis.Read(stage + staged, static_cast<int>(want));
        if (got > 0) {
          staged += static_cast<uint32_t>(got);
          sinceSeek += got;
          continue;
        }
        if (got < 0 && !logged) {
          g_log.Log(2, kTag, 0, path + ": " + vorbis.Error());
          logged = true;
        }
        // Rewinding a stream that gave nothing since the last rewind would spin for ever.
        if (loop.load() && sinceSeek > 0 && vorbis.SeekToStart()) {
          sinceSeek = 0;
          continue;
        }
        (target == 1 ? endInSecondHalf : endInFirstHalf) = true;
        streamEnded = true;
        if (staged < half) std::memset(stage + staged, 0, half - staged);
        staged = std::max(staged, half);
        break;
      }
    }
    buffer->Write(static_cast<uint32_t>(target) * half, stage, half);
    staged -= std::min(staged, half);
    std::memmove(stage, stage + half, staged);

    if (first) {
      ApplyVolume();
      lastVolume = volume.load();
      {
        std::lock_guard<std::mutex> hold(ringLock);
        if (!paused.load()) buffer->Play(true);
      }
      first = false;
      // Play returns only now, with the sound already under way: a run driven by a fixed
      // frame step then mixes the stream from the same frame every time.
      started.Set();
    }
    sys::SleepMs(1);
  }
  EndFeed();
}
