// One streamed Ogg Vorbis player (music or a voice): a two-second mixer ring refilled by a
// feeder thread half by half as the play cursor leaves each half. Loops seamlessly, fades out
// at four speeds, takes volume changes while playing.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "media/csechannel.h"
#include "platform/audio.h"
#include "platform/event.h"
#include "platform/ogg.h"

class COGGSTREAM {
 public:
  COGGSTREAM() = default;
  ~COGGSTREAM();
  COGGSTREAM(const COGGSTREAM&) = delete;
  COGGSTREAM& operator=(const COGGSTREAM&) = delete;

  // −1 for no device; otherwise 0.
  int SetDevice(audio::Mixer* device);
  // Below 0 is 0, 100 and above is full; the feeder applies it within about 8 ms.
  void SetVolume(int v);
  // A file relative to the game folder (CP932). 0, or −1 when it cannot be opened or a stream
  // is playing, −2 when the ring cannot be created.
  int Open(std::string_view path);
  bool Play(bool loop);
  // Ends the stream within one fade tick and waits for the feeder.
  void Stop();
  // Speed 0 about 0.66 s, 1 about 1.65 s, 2 about 3.3 s, 3 about 0.04 s.
  void FadeOut(int speed);
  // Holds a playing stream where it is (silent, the feeder waiting) and goes on from there.
  // Stop and Play end a pause.
  void Pause();
  void Resume();
  bool IsPaused() const { return paused.load() != 0; }
  bool IsPlaying() const { return playing.load() != 0; }
  std::string GetName() const { return name; }

  // For diagnostics and tests.
  bool IsOpen() const { return vorbis.IsOpen(); }
  bool IsFading() const { return fading.load() != 0; }
  float Volume() const { return volume.load(); }
  float FadePosition() const { return fadePosition.load(); }
  int32_t RingBytes() const { return ringBytes; }
  const SOUNDFORMAT& Format() const { return format; }

 private:
  void Feeder();
  bool FillSilence();
  void ApplyVolume();
  void EndFeed();
  void JoinFeeder();

  audio::Mixer* soundDevice = nullptr;
  SOUNDFORMAT format;
  // Wakes the feeder: the ring's notifications, and the game's stop, fade and volume changes.
  // Declared before the ring, which points at it, so that it outlives it.
  sys::ManualResetEvent wake;
  std::unique_ptr<audio::Buffer> buffer;
  // Held where the main thread's pause meets the feeder starting or dropping the ring.
  std::mutex ringLock;
  std::thread feeder;
  std::atomic<uint8_t> loop{0};
  std::atomic<uint8_t> playing{0};
  std::atomic<uint8_t> paused{0};
  // The file and its Vorbis stream; the feeder owns it while playing.
  audio::OggDecoder vorbis;
  sys::ManualResetEvent started;
  sys::ManualResetEvent ended;
  std::string path;
  std::string name;
  // Shared with the feeder thread.
  std::atomic<float> fadeVolume{0};
  std::atomic<float> fadePosition{0};
  std::atomic<int32_t> fadeStep{5};
  std::atomic<int32_t> fadeInterval{33};
  std::atomic<uint8_t> fading{0};
  std::atomic<float> volume{99};
  std::atomic<uint32_t> now{0};
  std::atomic<uint32_t> lastFadeTick{0};
  int32_t ringBytes = 0;
  // Set by Stop: the next pass makes the last fade tick without waiting for the interval, so
  // a stop also ends under a clock that stands still.
  std::atomic<bool> stopRequested{false};
  // Set by the destructor: the feeder leaves at once.
  std::atomic<bool> quit{false};
};
