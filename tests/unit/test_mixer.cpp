#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "platform/event.h"
#include "test_support.h"

using audio::Buffer;
using audio::Mixer;
using audio::PcmFormat;

namespace {

constexpr PcmFormat kStereo48{2, 48000, 16};

// A recognisable 16-bit stereo signal: every frame differs from its neighbours.
int16_t SignalLeft(int i) { return static_cast<int16_t>((i * 2917) % 65536 - 32768); }
int16_t SignalRight(int i) { return static_cast<int16_t>(-((i * 1031) % 32768)); }

std::vector<uint8_t> Signal16(int first, int frames) {
  std::vector<uint8_t> bytes(static_cast<std::size_t>(frames) * 4);
  for (int i = 0; i < frames; ++i) {
    int16_t s[2] = {SignalLeft(first + i), SignalRight(first + i)};
    std::memcpy(&bytes[static_cast<std::size_t>(i) * 4], s, 4);
  }
  return bytes;
}

std::unique_ptr<Buffer> Filled(Mixer& m, const PcmFormat& f, const std::vector<uint8_t>& bytes) {
  auto b = m.CreateBuffer(f, static_cast<uint32_t>(bytes.size()));
  EXPECT_TRUE(b);
  if (b) {
    EXPECT_TRUE(b->Write(0, bytes.data(), static_cast<uint32_t>(bytes.size())));
  }
  return b;
}

// Renders `frames` frames in uneven pieces, as a device would ask for them.
std::vector<float> RenderPieces(Mixer& m, int frames, int piece) {
  std::vector<float> out(static_cast<std::size_t>(frames) * 2);
  for (int done = 0; done < frames;) {
    int n = std::min(piece, frames - done);
    m.Render(out.data() + 2 * done, n);
    done += n;
  }
  return out;
}

class MixerTest : public ::testing::Test {
 protected:
  std::unique_ptr<Mixer> mixer = audio::CreateMixer();
};

// At 48 kHz and full volume the output is the source, sample for sample; played once it ends
// at the end of the data with the cursor back at 0; looping it repeats without a seam.
TEST_F(MixerTest, PlaysSameRateBufferExactlyOnceAndLooping) {
  const int frames = 1000;
  for (bool loop : {false, true}) {
    SCOPED_TRACE(loop ? "looping" : "once");
    auto b = Filled(*mixer, kStereo48, Signal16(0, frames));
    b->Play(loop);
    const int rendered = 3 * frames + 77;
    std::vector<float> out = RenderPieces(*mixer, rendered, 137);
    for (int i = 0; i < rendered; ++i) {
      const bool sounding = loop || i < frames;
      const float l = sounding ? SignalLeft(i % frames) / 32768.0f : 0.0f;
      const float r = sounding ? SignalRight(i % frames) / 32768.0f : 0.0f;
      ASSERT_EQ(out[2 * i], l) << "frame " << i;
      ASSERT_EQ(out[2 * i + 1], r) << "frame " << i;
    }
    EXPECT_EQ(b->IsPlaying(), loop);
    EXPECT_EQ(b->Position(), loop ? static_cast<uint32_t>((rendered % frames) * 4) : 0u);
  }
}

// 8-bit mono at 22050 Hz: one second of a sine becomes one second of output that follows the
// sine on both channels; looped, a whole number of periods keeps the sine going across the
// wrap, which shows the fractional cursor survives it.
TEST_F(MixerTest, ResamplesEightBitMono) {
  const PcmFormat f{1, 22050, 8};
  const double hz = 441.0;  // 50 source frames per period
  auto sine8 = [&](int frames) {
    std::vector<uint8_t> v(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) v[i] = static_cast<uint8_t>(std::lround(128 + 100 * std::sin(2 * M_PI * hz * i / 22050)));
    return v;
  };
  struct Case {
    int sourceFrames;
    bool loop;
  };
  for (Case c : {Case{22050, false}, Case{100, true}}) {
    SCOPED_TRACE(c.loop ? "looping" : "once");
    auto b = Filled(*mixer, f, sine8(c.sourceFrames));
    b->Play(c.loop);
    const int rendered = 50000;
    std::vector<float> out = RenderPieces(*mixer, rendered, 480);
    int last = -1;
    double worst = 0;
    for (int k = 0; k < rendered; ++k) {
      ASSERT_EQ(out[2 * k], out[2 * k + 1]);
      if (out[2 * k] != 0.0f) last = k;
      if (c.loop || k < 47990) {
        worst = std::max(worst, std::abs(out[2 * k] - 100.0 / 128 * std::sin(2 * M_PI * hz * k / 48000)));
      }
    }
    EXPECT_LT(worst, 0.03);
    if (!c.loop) {
      EXPECT_NEAR(last, 48000, 3);
      EXPECT_FALSE(b->IsPlaying());
    }
  }
}

// Volumes are hundredths of a decibel: the engine's "volume 0" (2000 × ln 0.01 = −9210) is
// −92 dB, practically silent, and −10000 is exactly silent.
TEST_F(MixerTest, VolumeIsHundredthsOfDecibels) {
  struct Case {
    int32_t volume;
    int32_t stored;
    float gain;
    float tolerance;
  };
  const Case cases[] = {
      {0, 0, 1.0f, 0.0f},          {-600, -600, 0.501187f, 1e-5f}, {-9210, -9210, 2.48313e-5f, 1e-9f},
      {-10000, -10000, 0.0f, 0.0f}, {-20000, -10000, 0.0f, 0.0f},  {500, 0, 1.0f, 0.0f},
  };
  const int frames = 64;
  std::vector<uint8_t> half(frames * 4);
  for (int i = 0; i < frames * 2; ++i) {
    const int16_t s = 16384;
    std::memcpy(&half[static_cast<std::size_t>(i) * 2], &s, 2);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volume);
    EXPECT_NEAR(audio::GainOf(c.volume), c.gain, c.tolerance);
    auto b = Filled(*mixer, kStereo48, half);
    b->SetVolume(c.volume);
    EXPECT_EQ(b->Volume(), c.stored);
    b->Play(false);
    std::vector<float> out = RenderPieces(*mixer, frames, frames);
    EXPECT_NEAR(out[0], 0.5f * c.gain, c.tolerance);
    EXPECT_NEAR(out[2 * frames - 1], 0.5f * c.gain, c.tolerance);
    if (c.gain == 0.0f) {
      EXPECT_EQ(out[0], 0.0f);
    }
  }
}

TEST_F(MixerTest, RefusesUnusableFormatsAndArguments) {
  struct Case {
    PcmFormat format;
    uint32_t bytes;
  };
  const Case bad[] = {
      {{0, 44100, 16}, 4096},  {{3, 44100, 16}, 4096},  {{2, 44100, 12}, 4096},     {{2, 44100, 0}, 4096},
      {{2, 99, 16}, 4096},     {{2, 192001, 16}, 4096}, {{2, 44100, 16}, 0},        {{2, 44100, 16}, 3},
      {{1, 8000, 8}, 0},       {{2, 44100, 16}, 0xFFFFFFFFu}, {{2, 44100, 16}, 0x80000000u},
  };
  for (const Case& c : bad) {
    SCOPED_TRACE(testing::Message() << c.format.channels << " ch " << c.format.sampleRate << " Hz "
                                    << c.format.bitsPerSample << " bits " << c.bytes << " bytes");
    EXPECT_FALSE(mixer->CreateBuffer(c.format, c.bytes));
  }
  auto b = mixer->CreateBuffer({2, 44100, 16}, 1003);  // rounded down to whole blocks
  ASSERT_TRUE(b);
  EXPECT_EQ(b->Size(), 1000u);
  std::vector<uint8_t> data(1001);
  EXPECT_FALSE(b->Write(1000, data.data(), 4));
  EXPECT_FALSE(b->Write(0, data.data(), 1001));
  EXPECT_FALSE(b->Write(0, nullptr, 4));
  EXPECT_TRUE(b->Write(996, data.data(), 1000));  // wraps round the end
  const uint32_t five[] = {0, 4, 8, 12, 16};
  EXPECT_FALSE(b->SetNotifications(five));
  const uint32_t outside[] = {1000};
  EXPECT_FALSE(b->SetNotifications(outside));
  EXPECT_FALSE(b->TakeNotification(-1));
  EXPECT_FALSE(b->TakeNotification(audio::kMaxNotifications));
}

// A ring with notifications at 0 and the middle: 0 is raised as soon as it plays, the middle
// once the cursor passes it, 0 again on the wrap; taking a flag lowers it. The ring's event is
// set with each raise (and only then), and when the ring is lost.
TEST_F(MixerTest, RaisesNotificationsAtStartMiddleAndWrap) {
  const int half = 4800;
  sys::ManualResetEvent raised;  // outlives the ring
  auto ring = mixer->CreateBuffer(kStereo48, half * 2 * 4);
  ASSERT_TRUE(ring);
  const uint32_t offsets[] = {0, half * 4};
  ASSERT_TRUE(ring->SetNotifications(offsets));
  ring->SetNotificationEvent(&raised);
  ring->Play(true);
  std::vector<float> out(2 * 400);
  std::vector<std::pair<int, int>> seen;  // (frames rendered, notification)
  for (int done = 400; done <= 4 * half; done += 400) {
    mixer->Render(out.data(), 400);
    const bool wasSet = raised.IsSet();
    raised.Reset();
    bool took = false;
    for (int i = 0; i < 2; ++i) {
      if (ring->TakeNotification(i)) {
        took = true;
        seen.push_back({done, i});
        EXPECT_FALSE(ring->TakeNotification(i));
        ring->Write(i == 0 ? half * 4 : 0, out.data(), 4);  // the feeder's refill
      }
    }
    EXPECT_EQ(wasSet, took) << "the event at " << done << " frames";
  }
  const std::vector<std::pair<int, int>> expected = {{400, 0}, {half + 400, 1}, {2 * half + 400, 0}, {3 * half + 400, 1}};
  EXPECT_EQ(seen, expected);
  mixer->LoseBuffers();
  EXPECT_TRUE(raised.IsSet()) << "a lost ring wakes its feeder";
}

// Without a device the mixer does not run ahead of a stream whose feeder is late: a slow
// feeder that refills halves of a ring only when notified still has its data heard in order.
TEST_F(MixerTest, WaitsForLateFeederWithoutDevice) {
  const int half = 2400;
  const int halves = 12;
  auto ring = mixer->CreateBuffer(kStereo48, half * 2 * 4);
  ASSERT_TRUE(ring);
  const uint32_t offsets[] = {0, half * 4};
  ASSERT_TRUE(ring->SetNotifications(offsets));
  std::atomic<bool> done{false};
  std::thread feeder([&] {
    int next = 0;
    auto fill = [&](uint32_t offset) {
      std::vector<uint8_t> data = next < halves * half ? Signal16(next, half) : std::vector<uint8_t>(half * 4);
      ring->Write(offset, data.data(), static_cast<uint32_t>(data.size()));
      next += half;
    };
    fill(0);
    ring->Play(true);
    for (int pass = 0; !done.load(); ++pass) {
      std::this_thread::sleep_for(std::chrono::milliseconds(pass % 2 ? 8 : 15));
      if (ring->TakeNotification(0)) fill(half * 4);
      if (ring->TakeNotification(1)) fill(0);
    }
  });
  while (!ring->IsPlaying()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const int frames = halves * half;
  std::vector<float> out = RenderPieces(*mixer, frames, 768);
  done = true;
  feeder.join();
  for (int i = 0; i < frames; ++i) {
    ASSERT_EQ(out[2 * i], SignalLeft(i) / 32768.0f) << "frame " << i;
    ASSERT_EQ(out[2 * i + 1], SignalRight(i) / 32768.0f) << "frame " << i;
  }
}

// A feeder that never comes holds one Advance up for about a second, not for ever, and the
// stall is reported.
TEST(MixerOutput, DeadFeederDelaysAdvanceBoundedly) {
  auto mixer = audio::CreateMixer();
  std::atomic<int> reports{0};
  audio::OutputConfig config;
  config.noDevice = true;
  config.log = [&](const std::string&) { ++reports; };
  ASSERT_TRUE(mixer->Open(config));
  auto ring = mixer->CreateBuffer(kStereo48, 480 * 4);
  const uint32_t offsets[] = {0, 240 * 4};
  ASSERT_TRUE(ring->SetNotifications(offsets));
  ring->Play(true);
  const auto start = std::chrono::steady_clock::now();
  mixer->Advance(100);  // passes both offsets ten times
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GT(seconds, 0.9);
  EXPECT_LT(seconds, 2.0);
  EXPECT_EQ(reports.load(), 1);
  EXPECT_EQ(ring->Position(), 0u);  // 4800 frames of a 480-frame ring: all of them mixed
  mixer->Close();
}

// Everything mixed in a device-less run goes to the WAV file: exactly ms × 48 frames per
// Advance, as 16-bit PCM or as IEEE float.
TEST(MixerOutput, RecordsAdvancedTimeIntoWav) {
  testing_support::TempDir dir;
  for (bool useFloat : {false, true}) {
    SCOPED_TRACE(useFloat ? "float" : "pcm16");
    auto mixer = audio::CreateMixer();
    audio::OutputConfig config;
    config.noDevice = true;
    config.wavPath = dir / "out.wav";
    config.floatWav = useFloat;
    ASSERT_TRUE(mixer->Open(config));
    EXPECT_FALSE(mixer->HasDevice());
    auto b = Filled(*mixer, kStereo48, Signal16(0, 48000));
    b->Play(false);
    for (int frame = 0; frame < 7; ++frame) mixer->Advance(17);
    mixer->Close();
    mixer->Advance(17);  // closed: nothing more is mixed
    EXPECT_EQ(b->Position(), 7u * 17 * 48 * 4);

    const std::string wav = testing_support::ReadBytes(config.wavPath);
    auto u16 = [&](std::size_t at) { return static_cast<unsigned>(static_cast<uint8_t>(wav[at]) | static_cast<uint8_t>(wav[at + 1]) << 8); };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    const uint32_t frames = 7 * 17 * 48;
    const std::size_t dataAt = useFloat ? 58 : 44;
    ASSERT_EQ(wav.size(), dataAt + frames * (useFloat ? 8 : 4));
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(u32(4), wav.size() - 8);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(u16(20), useFloat ? 3u : 1u);
    EXPECT_EQ(u16(22), 2u);
    EXPECT_EQ(u32(24), 48000u);
    EXPECT_EQ(u16(34), useFloat ? 32u : 16u);
    EXPECT_EQ(wav.substr(dataAt - 8, 4), "data");
    EXPECT_EQ(u32(dataAt - 4), wav.size() - dataAt);
    for (uint32_t i = 0; i < frames; i += 997) {
      if (useFloat) {
        float l;
        std::memcpy(&l, &wav[dataAt + i * 8], 4);
        ASSERT_EQ(l, SignalLeft(static_cast<int>(i)) / 32768.0f);
      } else {
        ASSERT_EQ(static_cast<int16_t>(u16(dataAt + i * 4)), SignalLeft(static_cast<int>(i)));
        ASSERT_EQ(static_cast<int16_t>(u16(dataAt + i * 4 + 2)), SignalRight(static_cast<int>(i)));
      }
    }
  }
}

// A lost buffer is silent, stopped and refuses writes; Restore brings it back silent at 0.
TEST_F(MixerTest, LostBuffersAreSilentUntilRestored) {
  auto b = Filled(*mixer, kStereo48, Signal16(1, 480));
  b->Play(true);
  RenderPieces(*mixer, 100, 100);
  mixer->LoseBuffers();
  EXPECT_TRUE(b->IsLost());
  EXPECT_FALSE(b->IsPlaying());
  const std::vector<uint8_t> data = Signal16(1, 480);
  EXPECT_FALSE(b->Write(0, data.data(), 4));
  b->Play(true);
  EXPECT_FALSE(b->IsPlaying());

  EXPECT_TRUE(b->Restore());
  EXPECT_FALSE(b->IsLost());
  EXPECT_EQ(b->Position(), 0u);
  b->Play(true);
  for (float v : RenderPieces(*mixer, 480, 480)) ASSERT_EQ(v, 0.0f);
  EXPECT_TRUE(b->Write(0, data.data(), static_cast<uint32_t>(data.size())));
  std::vector<float> out = RenderPieces(*mixer, 1, 1);
  EXPECT_EQ(out[0], SignalLeft(1) / 32768.0f);
}

// Engine threads create, fill, play and destroy buffers while another thread mixes; with the
// sanitizers this shows the mixer never touches a freed buffer and shares nothing unguarded.
TEST_F(MixerTest, BuffersComeAndGoWhileMixing) {
  std::atomic<bool> stop{false};
  std::thread mixing([&] {
    std::vector<float> out(2 * 256);
    while (!stop.load()) mixer->Render(out.data(), 256);
  });
  const std::vector<uint8_t> data = Signal16(0, 2000);
  std::vector<std::thread> users;
  for (int t = 0; t < 3; ++t) {
    users.emplace_back([&, t] {
      for (int i = 0; i < 80; ++i) {
        const PcmFormat f = t == 0 ? kStereo48 : PcmFormat{1 + i % 2, 11025 * (1 + t), 8 * (1 + i % 2)};
        auto b = mixer->CreateBuffer(f, static_cast<uint32_t>(data.size()));
        ASSERT_TRUE(b);
        b->Write(0, data.data(), static_cast<uint32_t>(data.size()));
        b->SetVolume(-100 * i);
        b->Play(i % 3 != 0);
        std::this_thread::yield();
        b->SetPosition(i * 4 % b->Size());
        (void)b->Position();
        if (i % 5 == 0) b->Stop();
      }  // destroyed while playing
    });
  }
  for (auto& u : users) u.join();
  stop = true;
  mixing.join();
}

// With a real audio thread (SDL's dummy driver, no sound card): mixing runs on SDL's thread
// while buffers are written and destroyed; Advance does nothing; Close stops it.
TEST(MixerDevice, MixesOnDeviceThread) {
  auto mixer = audio::CreateMixer();
  audio::OutputConfig config;
  config.driver = "dummy";
  if (!mixer->Open(config)) GTEST_SKIP() << "no dummy audio driver";
  EXPECT_TRUE(mixer->HasDevice());
  auto b = Filled(*mixer, kStereo48, Signal16(0, 4800));
  b->Play(true);
  const uint32_t start = b->Position();
  mixer->Advance(1000);  // the device is the clock now
  const std::vector<uint8_t> data = Signal16(5, 4800);
  for (int i = 0; i < 60; ++i) {
    auto extra = Filled(*mixer, {1, 22050, 16}, data);
    extra->Play(true);
    b->Write(0, data.data(), static_cast<uint32_t>(data.size()));
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_NE(b->Position(), start);
  mixer->Close();
  EXPECT_FALSE(mixer->HasDevice());
  const uint32_t stopped = b->Position();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(b->Position(), stopped);
}

}  // namespace
