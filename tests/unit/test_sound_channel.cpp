/*
 * Checks CSECHANNEL, a sound-effect channel that loads a WAV image from memory, a file or a
 * package, keeps its own copy of the samples and plays them through an audio::Mixer. Volume
 * settings become a buffer attenuation in hundredths of a decibel: 2000 × ln of a gain of (volume
 * + 1) / 100. Fades step that attenuation on their own thread, paced by the engine clock.
 * Rendering the mixer by hand shows both the samples and the end of playback. Each test calls
 * SetDevice first, then a load, then Play, then any volume or fade calls.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "media/cpack.h"
#include "media/csechannel.h"
#include "media/pkdformat.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "test_sound_support.h"
#include "test_support.h"

using namespace sound_test;

namespace {

class SoundChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fades run on the engine clock; a virtual one makes them step exactly when told.
    sys::UseVirtualClock();
    // Each test gets a fresh mixer. Channels need it set before loading, since a channel without a
    // device refuses to load.
    mixer_ = audio::CreateMixer();
    channel_.SetDevice(mixer_.get());
  }

  // Every fixture load carries the name "fixture". GetName must then report it, or "" after a
  // failed load.
  bool Load(const WavSpec& spec) { return LoadBytes(spec.Bytes()); }
  bool LoadBytes(const std::vector<uint8_t>& b) { return channel_.LoadFromMemory(b.data(), b.size(), "fixture"); }

  std::unique_ptr<audio::Mixer> mixer_;
  CSECHANNEL channel_;
};

// Pcm16 is given the sample count, two per frame, so Stereo16(100) holds 400 bytes of samples, the
// size the damaged-file cases expect.
WavSpec Stereo16(int frames) {
  WavSpec s;
  s.pcm = Pcm16(frames * 2);
  return s;
}

TEST_F(SoundChannelTest, PlayVolumeFollowsSetVolume) {
  struct Case {
    bool set;
    int volume;
    int32_t expected;
  } cases[] = {
      {false, 0, 0},      // never set: full volume
      {true, 0, -9210},   // 2000 × ln(0.01)
      {true, 150, 0},     // clamped to 99: volume 100
      {true, 49, -1386},  // 2000 × ln(0.5)
      {true, 98, -20},    // the top of the effects table
      {true, -5, -9210},  // clamped to 0
  };
  // One image serves every case, but each case uses a new channel so a volume set in one case
  // cannot leak into the next.
  auto bytes = Stereo16(480).Bytes();
  for (const auto& c : cases) {
    CSECHANNEL ch;
    ch.SetDevice(mixer_.get());
    ASSERT_TRUE(ch.LoadFromMemory(bytes.data(), bytes.size(), "x"));
    if (c.set) ch.SetVolume(c.volume);
    ASSERT_TRUE(ch.Play(false));
    // Example: SetVolume(49) gives a gain of (49 + 1) / 100 = 0.5. The 98 case works out to 2000 ×
    // ln 0.99 ≈ −20.1, which shows the result is reported as a whole number.
    EXPECT_EQ(ch.BufferVolume(), c.expected) << "SetVolume(" << c.volume << ")";
  }
}

TEST_F(SoundChannelTest, SetVolumeWhilePlayingAppliesAtOnceAndSetLevelShapesTheFade) {
  ASSERT_TRUE(Load(Stereo16(4800)));
  ASSERT_TRUE(channel_.Play(true));
  // A volume set during play reaches the buffer at once, without a new Play.
  channel_.SetVolume(49);
  EXPECT_EQ(channel_.BufferVolume(), -1386);
  // SetLevel(30) puts the fade position at 100 − 30 = 70, and the buffer then carries the volume's
  // 0.5 gain squared.
  channel_.SetLevel(30);
  EXPECT_EQ(channel_.BufferVolume(), -2772);  // 2000 × ln(0.5²)
  EXPECT_FLOAT_EQ(channel_.FadePosition(), 70.0f);
  // A level above 100 leaves the position at 0 rather than a negative value.
  channel_.SetLevel(500);
  EXPECT_FLOAT_EQ(channel_.FadePosition(), 0.0f);
}

// Bits per sample 0 plays as 16-bit: the mixed output is the samples themselves.
TEST_F(SoundChannelTest, BitsZeroPlaysAsSixteenBit) {
  WavSpec spec = Stereo16(1000);
  spec.bits = 0;
  ASSERT_TRUE(Load(spec));
  // Bits 0 is read as 16, and the derived fields follow from it: two channels × 2 bytes gives
  // blockAlign 4, and 192000 / 4 is the fixture's sampling rate.
  EXPECT_EQ(channel_.Format().bitsPerSample, 16);
  EXPECT_EQ(channel_.Format().blockAlign, 4);
  EXPECT_EQ(channel_.Format().avgBytesPerSec, 192000u);
  EXPECT_EQ(channel_.Format().extraSize, 18);
  ASSERT_TRUE(channel_.Play(false));
  std::vector<float> out(2 * 1000);
  // The volume was never set, so the gain is 1 and each output float is a sample divided by 32768.
  mixer_->Render(out.data(), 1000);
  for (int i = 0; i < 2000; ++i) {
    // Builds each signed 16-bit sample from its two little-endian bytes.
    auto s = static_cast<int16_t>(spec.pcm[2 * i] | spec.pcm[2 * i + 1] << 8);
    ASSERT_FLOAT_EQ(out[i], s / 32768.0f) << "sample " << i;
  }
  // Rendering past the 1000 frames lets the mixer reach the end of the one-shot sound.
  mixer_->Render(out.data(), 10);
  EXPECT_FALSE(channel_.IsPlaying());  // played once, to its end
}

// A lost buffer comes back with the channel's own copy of the samples at the next Play.
TEST_F(SoundChannelTest, PlayRestoresALostBuffer) {
  WavSpec spec = Stereo16(480);
  ASSERT_TRUE(Load(spec));
  ASSERT_TRUE(channel_.Play(true));
  // LoseBuffers drops the mixer's buffers, which stops the looping channel.
  mixer_->LoseBuffers();
  EXPECT_FALSE(channel_.IsPlaying());
  // Play(false) refills the buffer from the channel's own copy, so output starts again at the
  // first sample.
  ASSERT_TRUE(channel_.Play(false));
  std::vector<float> out(2 * 480);
  mixer_->Render(out.data(), 480);
  for (int i = 0; i < 960; ++i) {
    ASSERT_FLOAT_EQ(out[i], static_cast<int16_t>(spec.pcm[2 * i] | spec.pcm[2 * i + 1] << 8) / 32768.0f) << i;
  }
}

TEST_F(SoundChannelTest, DamagedWavsFailOrAreCutCleanly) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool loads;
    int32_t sampleBytes;
  };
  // Builds a 100-frame file with one field changed, for the cases that damage a field rather than
  // cut the file short.
  auto with = [](auto edit) {
    WavSpec s = Stereo16(100);
    edit(s);
    return s.Bytes();
  };
  std::vector<uint8_t> good = Stereo16(100).Bytes();
  // Keeps the first n bytes. 12 bytes is the RIFF header; 18 adds "fmt " and half of its size
  // field. 42 is 12 + 8 + 18 bytes of format + "data", stopping just before data's size.
  auto cut = [&](std::size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + n); };
  // A data size past the end, even 0xFFFFFFFF, is cut to the 400 bytes present. A file three bytes
  // short keeps 397, not rounded down to whole frames. Format chunks stated as 40 or as 0xFFFFFFF0
  // bytes still load.
  const Case cases[] = {
      {"empty", {}, false, 0},
      {"header only", cut(12), false, 0},
      {"fmt tag without its size", cut(18), false, 0},
      {"no data chunk", with([](WavSpec& s) { s.withData = false; }), false, 0},
      {"data tag without its size", cut(42), false, 0},
      {"data size past the end", with([](WavSpec& s) { s.dataSize = 100000; }), true, 400},
      {"data size 0xFFFFFFFF", with([](WavSpec& s) { s.dataSize = 0xFFFFFFFFll; }), true, 400},
      {"data cut short", cut(good.size() - 3), true, 397},
      {"format chunk longer than 18", with([](WavSpec& s) { s.fmtSize = 40, s.fmtPadding = 24; }), true, 400},
      {"format chunk size 0xFFFFFFF0", with([](WavSpec& s) { s.fmtSize = 0xFFFFFFF0u; }), true, 400},
      {"list chunk before fmt", with([](WavSpec& s) { s.listFirst = true; }), true, 400},
      {"three channels", with([](WavSpec& s) { s.channels = 3; }), false, 0},
      {"24 bits", with([](WavSpec& s) { s.bits = 24; }), false, 0},
      {"12 bits", with([](WavSpec& s) { s.bits = 12; }), false, 0},
      {"float samples", with([](WavSpec& s) { s.tag = 3, s.bits = 32; }), false, 0},
      {"rate 0", with([](WavSpec& s) { s.rate = 0; }), false, 0},
      {"rate 4 GHz", with([](WavSpec& s) { s.rate = 0xFFFFFFFFu; }), false, 0},
      {"less than one sample frame", with([](WavSpec& s) { s.pcm.resize(3); }), false, 0},
  };
  for (const auto& c : cases) {
    // channel_ is reused across cases, so a failed load after a good image must also clear the
    // channel: IsValid, Play and the name all follow the last load.
    EXPECT_EQ(LoadBytes(c.bytes), c.loads) << c.what;
    EXPECT_EQ(channel_.IsValid(), c.loads) << c.what;
    EXPECT_EQ(channel_.Play(false), c.loads) << c.what;
    EXPECT_EQ(channel_.GetName(), c.loads ? "fixture" : "") << c.what;
    if (c.loads) {
      EXPECT_EQ(channel_.SampleBytes(), c.sampleBytes) << c.what;
    }
  }
}

// Every prefix of a real file loads or fails without reading outside it (AddressSanitizer).
TEST_F(SoundChannelTest, EveryTruncationOfAFileIsSafe) {
  WavSpec spec = Stereo16(64);
  spec.listFirst = true;
  std::vector<uint8_t> whole = spec.Bytes();
  for (std::size_t n = 0; n <= whole.size(); ++n) {
    std::vector<uint8_t> part(whole.begin(), whole.begin() + n);
    bool loaded = LoadBytes(part);
    // Stereo16(64) puts 64 × 4 = 256 sample bytes at the file's end. A prefix loads only once it
    // keeps the headers and 4 of those bytes: n ≥ size − 252.
    EXPECT_EQ(loaded, n >= whole.size() - 256 + 4) << n;  // at least one 4-byte frame of data
  }
}

TEST_F(SoundChannelTest, LoadsTheDemoEffectsFromFilesAndPackages) {
  struct Case {
    const char* path;
    int channels, bits;
    uint32_t rate;
  } cases[] = {
      {"SOUND\\SE\\SYSTEM\\ok.wav", 1, 16, 44100},
      {"SOUND\\SE\\SYSTEM\\cancel.wav", 1, 8, 22050},
      {"SOUND\\SE\\SYSTEM\\logo.wav", 2, 16, 44100},  // a LIST chunk comes before "fmt "
      {"sound\\se\\system\\WATCH01.WAV", 1, 16, 22050},
      {"SOUND\\SE\\se03.wav", 1, 8, 22050},
  };
  CurrentDir game(GameDir());
  ASSERT_TRUE(game.ok());
  for (const auto& c : cases) {
    ASSERT_TRUE(channel_.LoadFile(c.path)) << c.path;
    EXPECT_EQ(channel_.Format().channels, c.channels) << c.path;
    EXPECT_EQ(channel_.Format().bitsPerSample, c.bits) << c.path;
    EXPECT_EQ(channel_.Format().samplesPerSec, c.rate) << c.path;
    EXPECT_EQ(channel_.GetName(), c.path);
  }
  auto start = std::chrono::steady_clock::now();
  // A missing file must fail within 100 ms of real time, and it leaves the channel unplayable and
  // unnamed.
  EXPECT_FALSE(channel_.LoadFile("SOUND\\SE\\missing.wav"));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  EXPECT_FALSE(channel_.Play(false));
  EXPECT_EQ(channel_.GetName(), "");

  testing_support::TempDir dir;
  auto pkg = pkd::Build({{"SE\\CLICK.WAV", Stereo16(10).Bytes()}, {"SE\\BAD.WAV", {'R', 'I', 'F', 'F'}}});
  ASSERT_TRUE(pkg);
  testing_support::WriteBytes(dir / "se.pkd", *pkg);
  CPACK pack;
  ASSERT_TRUE(pack.OpenFile(dir / "se.pkd"));
  // Package lookup ignores letter case here: the lowercase name finds the member stored in
  // capitals, and its 10 frames give 40 sample bytes.
  EXPECT_TRUE(channel_.LoadFromPackage("se\\click.wav", pack));
  EXPECT_EQ(channel_.SampleBytes(), 40);
  EXPECT_EQ(channel_.GetName(), "se\\click.wav");
  // A member holding only "RIFF" and a missing member both fail, and both leave the channel
  // invalid.
  EXPECT_FALSE(channel_.LoadFromPackage("SE\\BAD.WAV", pack));
  EXPECT_FALSE(channel_.LoadFromPackage("SE\\NONE.WAV", pack));
  EXPECT_FALSE(channel_.IsValid());
}

TEST_F(SoundChannelTest, WithoutADeviceNothingPlays) {
  CSECHANNEL silent;
  auto bytes = Stereo16(10).Bytes();
  // Without SetDevice the load itself fails, and Play, Stop and FadeOut then do nothing.
  EXPECT_FALSE(silent.LoadFromMemory(bytes.data(), bytes.size(), "x"));
  EXPECT_FALSE(silent.Play(false));
  EXPECT_FALSE(silent.Stop());
  silent.FadeOut(0);
  EXPECT_FALSE(silent.IsPlaying());
}

// Steps the virtual clock one fade tick at a time until every channel's fade has ended;
// returns the virtual milliseconds each took.
std::vector<uint32_t> RunFades(std::vector<CSECHANNEL*> channels) {
  std::vector<uint32_t> ends(channels.size(), 0);
  std::vector<float> last(channels.size());
  // The starting positions let each wait below tell a real tick of the fade thread from a stale
  // reading.
  for (std::size_t i = 0; i < channels.size(); ++i) last[i] = channels[i]->FadePosition();
  // Ticks are 33 ms of virtual time, for up to 5 s. t starts at 33, so an end time of 0 always
  // means that channel has not finished.
  for (uint32_t t = 33; t <= 5000; t += 33) {
    sys::AdvanceVirtualClock(33);
    bool any = false;
    for (std::size_t i = 0; i < channels.size(); ++i) {
      if (ends[i]) continue;
      CSECHANNEL* ch = channels[i];
      // The fade thread runs in real time, so after each clock step the test waits up to a second
      // for it to move the position or finish.
      bool ticked = WaitUntil([&] { return ch->FadeDone() || ch->FadePosition() != last[i]; }, 1000);
      EXPECT_TRUE(ticked) << "channel " << i << " did not tick at " << t << " ms";
      // A channel that misses a tick ends the run, leaving its end time and any unfinished ones at
      // 0.
      if (!ticked) return ends;
      last[i] = ch->FadePosition();
      if (ch->FadeDone()) {
        ends[i] = t;
      } else {
        any = true;
      }
    }
    // Stops once no channel is still fading.
    if (!any) break;
  }
  return ends;
}

TEST_F(SoundChannelTest, FadeSpeedsEndInTimeAndASecondFadeOutKeepsTheFirstSpeed) {
  CSECHANNEL ch[4];
  auto bytes = Stereo16(4800).Bytes();
  for (auto& c : ch) {
    c.SetDevice(mixer_.get());
    // Volume 80 is a gain of (80 + 1) / 100 = 0.81, which the check after the fades expects again.
    c.SetVolume(80);
    ASSERT_TRUE(c.LoadFromMemory(bytes.data(), bytes.size(), "x"));
    ASSERT_TRUE(c.Play(true));
  }
  // Speeds 0, 1 and 2 give the three fade lengths checked below.
  ch[0].FadeOut(0);
  ch[1].FadeOut(1);
  ch[2].FadeOut(2);
  ch[3].FadeOut(0);
  ch[3].FadeOut(2);  // ignored: a fade runs
  int32_t before = ch[2].BufferVolume();
  auto ends = RunFades({&ch[0], &ch[1], &ch[2], &ch[3]});
  EXPECT_NEAR(ends[0], 420, 60);   // about 0.4 s
  EXPECT_NEAR(ends[1], 1100, 100);  // about 1.1 s
  EXPECT_NEAR(ends[2], 3250, 150);  // about 3.2 s
  // The ignored second FadeOut leaves ch[3] on speed 0, so it ends with ch[0].
  EXPECT_EQ(ends[3], ends[0]);
  for (auto& c : ch) {
    EXPECT_FALSE(c.IsPlaying());
    EXPECT_FALSE(c.IsFading());
    EXPECT_TRUE(c.FadeDone());
  }
  // The slowest fade must have lowered the buffer by more than 5000 hundredths, that is 50 dB.
  EXPECT_LT(ch[2].BufferVolume(), before - 5000);
  // A new play starts at the channel's own volume again.
  ASSERT_TRUE(ch[0].Play(false));
  EXPECT_EQ(ch[0].BufferVolume(), AttenuationOf(0.81f));
}

TEST_F(SoundChannelTest, StopDuringAFadeEndsTheThreadAndResetsFadeDone) {
  ASSERT_TRUE(Load(Stereo16(4800)));
  ASSERT_TRUE(channel_.Play(true));
  channel_.FadeOut(2);
  // Waits for two ticks so that Stop meets a fade thread in the middle of its work.
  for (int i = 0; i < 2; ++i) {
    float pos = channel_.FadePosition();
    sys::AdvanceVirtualClock(33);
    ASSERT_TRUE(WaitUntil([&] { return channel_.FadePosition() != pos; }));
  }
  auto start = std::chrono::steady_clock::now();
  // Stop must return within 500 ms of real time, even though the virtual clock no longer moves.
  EXPECT_TRUE(channel_.Stop());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_FALSE(channel_.IsFading());
  // Stopping a fade does not count as its end, so FadeDone stays false.
  EXPECT_FALSE(channel_.FadeDone());
  EXPECT_FALSE(channel_.IsPlaying());
  // The channel plays and fades again afterwards.
  ASSERT_TRUE(channel_.Play(false));
  channel_.FadeOut(0);
  EXPECT_TRUE(channel_.IsFading());
  sys::AdvanceVirtualClock(33);
  // After one 33 ms tick the new fade has moved off 0.
  EXPECT_TRUE(WaitUntil([&] { return channel_.FadePosition() > 0; }));
}

// Destroying a channel in the middle of a fade ends its thread (ThreadSanitizer checks the rest).
TEST_F(SoundChannelTest, DestroyingAFadingChannelIsSafe) {
  auto bytes = Stereo16(4800).Bytes();
  // Each pass destroys a channel mid-fade at the end of its scope, once for each fade speed from 0
  // to 2.
  for (int i = 0; i < 3; ++i) {
    CSECHANNEL ch;
    ch.SetDevice(mixer_.get());
    ASSERT_TRUE(ch.LoadFromMemory(bytes.data(), bytes.size(), "x"));
    ASSERT_TRUE(ch.Play(true));
    ch.FadeOut(i);
    std::vector<float> out(2 * 480);
    // Rendering makes the mixer read the channel's buffer while its fade thread is still running.
    mixer_->Render(out.data(), 480);
  }
}

}  // namespace
