// One sound-effect channel: a PCM WAV sound loaded from a loose file or a package member into a
// static mixer buffer, played once or looping, faded out on a small thread of its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "platform/event.h"

class CPACK;

// The wave format record of a WAV file's "fmt " chunk (the first 18 bytes of it).
struct SOUNDFORMAT {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint16_t extraSize = 0;
};

// Hundredths of a decibel for a loudness fraction: 2000 × ln(f), −10000 for silence.
int32_t AttenuationOf(float fraction);

class CSECHANNEL {
 public:
  CSECHANNEL() = default;
  ~CSECHANNEL();
  CSECHANNEL(const CSECHANNEL&) = delete;
  CSECHANNEL& operator=(const CSECHANNEL&) = delete;

  void SetDevice(audio::Mixer* device) { soundDevice.store(device, std::memory_order_release); }
  // A WAV file, path relative to the game folder (CP932).
  bool LoadFile(std::string_view path);
  // A WAV member of a package.
  bool LoadFromPackage(std::string_view name, const CPACK& package);
  // The WAV bytes themselves; `name` is remembered as the sound's name.
  bool LoadFromMemory(const uint8_t* data, std::size_t size, std::string_view name);

  bool Play(bool loop);
  bool Stop();
  // Speed 0 about 0.4 s, 1 about 1.1 s, 2 about 3.2 s; another speed keeps the last one.
  void FadeOut(int speed);
  // 0..99 (above is 99); 0 is practically silent.
  void SetVolume(int v);
  // Shapes a later fade: it starts at 100 − a percent of the way to silence.
  void SetLevel(int a);
  bool IsPlaying() const;
  std::string GetName() const;

  // For diagnostics and tests.
  bool IsValid() const { return valid != 0; }
  const SOUNDFORMAT& Format() const { return format; }
  int32_t SampleBytes() const { return sampleBytes; }
  int32_t BufferVolume() const { return buffer ? buffer->Volume() : audio::kVolumeSilent; }
  float Volume() const { return volume.load(); }
  float FadePosition() const { return fadePosition.load(); }
  bool IsFading() const { return fadeState.load() == 1; }
  bool FadeDone() const { return fadeDone.IsSet(); }

 private:
  bool Parse(const uint8_t* data, std::size_t size);
  bool CreateBuffer();
  void Unload();
  float BaseFraction() const;
  void FadeThread(uint32_t startTick);
  void JoinFade();

  std::unique_ptr<audio::Buffer> buffer;
  SOUNDFORMAT format;
  std::vector<uint8_t> samples;
  int32_t sampleBytes = 0;
  std::thread fadeThread;
  std::string name;
  // The fade thread reads what the main thread writes, and the other way round.
  std::atomic<float> volume{0};  // 1..100; 0 until SetVolume: full volume
  std::atomic<audio::Mixer*> soundDevice{nullptr};
  std::atomic<uint8_t> playing{0};
  uint8_t valid = 0;
  std::atomic<float> fadeVolume{0};
  std::atomic<float> fadePosition{0};
  std::atomic<int32_t> fadeStep{8};
  std::atomic<int32_t> fadeState{0};
  std::atomic<uint8_t> fadeRunning{0};
  uint8_t loop = 0;
  sys::ManualResetEvent fadeDone;
};
