#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "media/coggstream.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/ogg.h"
#include "test_sound_support.h"
#include "test_support.h"

using namespace sound_test;

namespace {

const char kJingle[] = "SOUND\\BGM\\jingle.ogg";  // 0.75 s, 48 kHz stereo
const char kVoice[] = "SOUND\\VOICE\\v0003.ogg";  // 1.1 s, 22050 Hz mono

std::string GameFile(const char* enginePath) {
  std::string p = GameDir() + "/";
  for (const char* c = enginePath; *c; ++c) p += *c == '\\' ? '/' : *c;
  return p;
}

// Every sample of a file, decoded.
std::vector<int16_t> DecodeAll(const std::string& nativePath) {
  audio::OggDecoder d;
  std::vector<int16_t> out;
  if (!d.Open(nativePath)) return out;
  int16_t chunk[2048];
  for (int got; (got = d.Read(chunk, sizeof chunk)) > 0;) out.insert(out.end(), chunk, chunk + got / 2);
  return out;
}

// Fills `n` bytes unless the stream ends first; the bytes read.
int ReadFully(audio::OggDecoder& d, int16_t* out, int n) {
  int done = 0;
  for (int got; done < n && (got = d.Read(reinterpret_cast<char*>(out) + done, n - done)) > 0;) done += got;
  return done;
}

float Peak(const std::vector<float>& v) {
  float m = 0;
  for (float x : v) m = std::max(m, std::fabs(x));
  return m;
}

class SoundStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sys::UseVirtualClock();
    mixer_ = audio::CreateMixer();
    ASSERT_EQ(stream_.SetDevice(mixer_.get()), 0);
  }

  // Mixes `seconds` of output in 10 ms pieces.
  std::vector<float> Render(double seconds) {
    const int frames = static_cast<int>(seconds * audio::kMixRate);
    std::vector<float> out(2 * static_cast<std::size_t>(frames));
    for (int at = 0; at < frames; at += 480) mixer_->Render(out.data() + 2 * at, std::min(480, frames - at));
    return out;
  }

  // Steps the virtual clock by `stepMs` until the fade ends; the virtual milliseconds it took.
  uint32_t RunFade(uint32_t stepMs) {
    uint32_t t = 0;
    while (stream_.IsPlaying() && t < 10000) {
      float pos = stream_.FadePosition();
      sys::AdvanceVirtualClock(stepMs);
      t += stepMs;
      if (!WaitUntil([&] { return !stream_.IsPlaying() || stream_.FadePosition() != pos; }, 1000)) {
        ADD_FAILURE() << "no fade tick at " << t << " ms";
        break;
      }
    }
    return t;
  }

  CurrentDir game_{GameDir()};
  std::unique_ptr<audio::Mixer> mixer_;
  COGGSTREAM stream_;
};

// The mixed output is the file's samples, loop after loop, with no gap at the joins (the loop is
// shorter than half the ring, so it repeats within each half and across the halves).
TEST_F(SoundStreamTest, AShortLoopRepeatsSeamlessly) {
  std::vector<int16_t> pcm = DecodeAll(GameFile(kJingle));
  ASSERT_EQ(pcm.size(), 2u * 36000);
  ASSERT_EQ(stream_.Open(kJingle), 0);
  EXPECT_EQ(stream_.GetName(), "jingle.ogg");
  EXPECT_EQ(stream_.RingBytes(), 2 * 192000);
  stream_.SetVolume(100);
  ASSERT_TRUE(stream_.Play(true));
  // Play returns with the ring already playing, so the first sample mixed is the file's first.
  std::vector<float> out = Render(3.6);
  const std::size_t n = pcm.size();
  ASSERT_GT(out.size(), 4 * n);
  for (std::size_t i = 0; i < out.size(); ++i) {
    ASSERT_EQ(out[i], pcm[i % n] / 32768.0f) << "at " << i / 2 << " frames, loop " << i / n;
  }
  stream_.Stop();
  EXPECT_FALSE(stream_.IsPlaying());
}

TEST_F(SoundStreamTest, AStreamPlaysToItsEndAndNeedsOpenBeforePlayingAgain) {
  ASSERT_EQ(stream_.Open(kVoice), 0);
  EXPECT_EQ(stream_.Format().channels, 1);
  EXPECT_EQ(stream_.Format().samplesPerSec, 22050u);
  EXPECT_EQ(stream_.Format().blockAlign, 2);
  ASSERT_TRUE(stream_.Play(false));
  EXPECT_FALSE(stream_.Play(false));  // already playing
  std::vector<float> out = Render(2.6);
  EXPECT_GT(Peak(out), 0.1f);
  // The stream stops once the half that held its last samples has played.
  EXPECT_TRUE(WaitUntil([&] { return !stream_.IsPlaying(); }));
  EXPECT_FALSE(stream_.IsOpen());
  EXPECT_FALSE(stream_.Play(false));
  ASSERT_EQ(stream_.Open(kVoice), 0);
  EXPECT_TRUE(stream_.Play(false));
  stream_.Stop();
  EXPECT_FALSE(stream_.IsPlaying());
  EXPECT_FALSE(stream_.Play(false));
}

TEST_F(SoundStreamTest, FadesEndAfterTheirTicks) {
  struct Case {
    std::vector<int> speeds;  // later ones are ignored while the first fade runs
    uint32_t stepMs;          // one fade interval and a millisecond
    uint32_t low, high;       // virtual milliseconds
  } cases[] = {
      {{3}, 7, 30, 60},         // about 40 ms
      {{3, 0}, 7, 30, 60},      // the second FadeOut changes nothing
      {{0}, 34, 600, 720},      // about 0.66 s
  };
  for (const auto& c : cases) {
    ASSERT_EQ(stream_.Open(kJingle), 0);
    ASSERT_TRUE(stream_.Play(true));
    for (int s : c.speeds) stream_.FadeOut(s);
    EXPECT_TRUE(stream_.IsFading());
    EXPECT_FALSE(stream_.Play(true));  // a fade runs
    uint32_t took = RunFade(c.stepMs);
    EXPECT_GE(took, c.low) << "speed " << c.speeds[0];
    EXPECT_LE(took, c.high) << "speed " << c.speeds[0];
    EXPECT_FALSE(stream_.IsPlaying());
    EXPECT_FALSE(stream_.IsFading());
    EXPECT_FALSE(stream_.IsOpen());
  }
}

TEST_F(SoundStreamTest, VolumeChangesReachThePlayingStream) {
  ASSERT_EQ(stream_.Open(kJingle), 0);
  stream_.SetVolume(100);
  ASSERT_TRUE(stream_.Play(true));
  ASSERT_TRUE(WaitUntil([&] { return Peak(Render(0.05)) > 0.2f; }));
  const float loud = Peak(Render(0.75));
  stream_.SetVolume(0);  // 2000 × ln(0.01) hundredths of a decibel: −92 dB
  EXPECT_TRUE(WaitUntil([&] { return Peak(Render(0.01)) < loud * 0.001f; }, 1000));
  EXPECT_GT(Peak(Render(0.75)), 0.0f);
  stream_.SetVolume(100);
  EXPECT_TRUE(WaitUntil([&] { return Peak(Render(0.75)) > loud * 0.9f; }, 1000));
}

TEST_F(SoundStreamTest, StopIsQuickWhetherPlayingOrOnlyOpened) {
  // Opened, never played: released at once.
  ASSERT_EQ(stream_.Open(kJingle), 0);
  stream_.Stop();
  EXPECT_FALSE(stream_.IsOpen());
  EXPECT_FALSE(stream_.Play(true));

  // Playing: one fade tick, even with the clock standing still.
  ASSERT_EQ(stream_.Open(kJingle), 0);
  ASSERT_TRUE(stream_.Play(true));
  Render(0.1);
  auto start = std::chrono::steady_clock::now();
  stream_.Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_FALSE(stream_.IsPlaying());
  EXPECT_FALSE(stream_.IsOpen());
  EXPECT_EQ(Peak(Render(0.1)), 0.0f);

  // A fade in progress is cut short too.
  ASSERT_EQ(stream_.Open(kJingle), 0);
  ASSERT_TRUE(stream_.Play(true));
  stream_.FadeOut(2);
  stream_.Stop();
  EXPECT_FALSE(stream_.IsPlaying());
}

// A paused stream is silent and goes on from the very sample where it stopped; Stop ends it.
TEST_F(SoundStreamTest, APausedStreamGoesOnFromWhereItStopped) {
  std::vector<int16_t> pcm = DecodeAll(GameFile(kJingle));
  ASSERT_EQ(stream_.Open(kJingle), 0);
  stream_.SetVolume(100);
  ASSERT_TRUE(stream_.Play(true));
  const std::vector<float> before = Render(1.3);  // past the loop's end
  stream_.Pause();
  EXPECT_TRUE(stream_.IsPaused());
  EXPECT_TRUE(stream_.IsPlaying());
  EXPECT_EQ(Peak(Render(2.5)), 0.0f) << "silent while paused, longer than the ring";
  stream_.Resume();
  const std::vector<float> after = Render(1.0);
  const std::size_t n = pcm.size();
  for (std::size_t i = 0; i < after.size(); ++i) {
    ASSERT_EQ(after[i], pcm[(before.size() + i) % n] / 32768.0f) << "at " << i / 2 << " frames after the pause";
  }
  stream_.Pause();
  stream_.Stop();
  EXPECT_FALSE(stream_.IsPlaying());
  EXPECT_FALSE(stream_.IsPaused());
}

// Pausing and resuming while the feeder ends a stream that played to its end touches the ring
// only while it is there.
TEST_F(SoundStreamTest, PauseAndResumeMeetAStreamEndingOnItsOwn) {
  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(stream_.Open(kVoice), 0);
    ASSERT_TRUE(stream_.Play(false));
    for (int i = 0; i < 4000 && stream_.IsPlaying(); ++i) {
      stream_.Pause();
      stream_.Resume();
      Render(0.005);
    }
    EXPECT_TRUE(WaitUntil([&] { return !stream_.IsPlaying(); }));
    stream_.Pause();
    stream_.Resume();
    EXPECT_FALSE(stream_.IsPaused());
  }
}

// When the output goes away the ring is lost and stops; the feeder brings it back.
TEST_F(SoundStreamTest, ALostRingIsRestoredAndPlaysOn) {
  ASSERT_EQ(stream_.Open(kJingle), 0);
  stream_.SetVolume(100);
  ASSERT_TRUE(stream_.Play(true));
  EXPECT_GT(Peak(Render(0.3)), 0.2f);
  mixer_->LoseBuffers();
  EXPECT_TRUE(WaitUntil([&] { return Peak(Render(0.05)) > 0.2f; }, 1000));
  EXPECT_TRUE(stream_.IsPlaying());
  stream_.Stop();
  EXPECT_FALSE(stream_.IsPlaying());
}

TEST_F(SoundStreamTest, DestroyingAPlayingStreamEndsItsFeeder) {
  for (bool fade : {false, true}) {
    COGGSTREAM s;
    ASSERT_EQ(s.SetDevice(mixer_.get()), 0);
    ASSERT_EQ(s.Open(kJingle), 0);
    ASSERT_TRUE(s.Play(true));
    if (fade) s.FadeOut(1);
    Render(0.05);
  }
  COGGSTREAM none;
  EXPECT_EQ(none.SetDevice(nullptr), -1);
  EXPECT_EQ(none.Open(kJingle), -2);  // no device: no ring
  EXPECT_FALSE(none.Play(false));
}

class SoundOggFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sys::UseVirtualClock();
    std::vector<uint8_t> real;
    ASSERT_TRUE(fs::ReadFile(GameFile(kVoice), real));
    real_ = real;
  }
  std::vector<uint8_t> real_;
  testing_support::TempDir dir_;
};

TEST_F(SoundOggFilesTest, DamagedFilesFailToOpen) {
  auto garbled = real_;
  for (std::size_t i = 0; i < 200 && i < garbled.size(); ++i) garbled[i] ^= 0x5A;
  auto magicOnly = std::vector<uint8_t>{'O', 'g', 'g', 'S'};
  magicOnly.resize(4096, 0);
  std::vector<uint8_t> random(5000);
  uint32_t x = 12345;
  for (auto& b : random) b = static_cast<uint8_t>((x = x * 1103515245 + 12345) >> 16);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty.ogg", {}},
      {"random.ogg", random},
      {"magic.ogg", magicOnly},
      {"first100.ogg", {real_.begin(), real_.begin() + 100}},
      {"garbled.ogg", garbled},
      {"wave.ogg", WavSpec{}.Bytes()},
  };
  auto mixer = audio::CreateMixer();
  CurrentDir here(dir_.path());
  testing_support::WriteBytes(dir_ / "good.ogg", real_);
  for (const auto& c : cases) {
    testing_support::WriteBytes(dir_ / c.name, c.bytes);
    COGGSTREAM s;
    s.SetDevice(mixer.get());
    ASSERT_EQ(s.Open("good.ogg"), 0);
    EXPECT_EQ(s.Open(c.name), -1) << c.name;
    EXPECT_FALSE(s.Play(false)) << c.name;
    // The name of the last file that opened stays, as a save point records it.
    EXPECT_EQ(s.GetName(), "good.ogg") << c.name;
    audio::OggDecoder d;
    EXPECT_FALSE(d.Open(dir_ / c.name)) << c.name;
    EXPECT_FALSE(d.Error().empty()) << c.name;
  }
  COGGSTREAM s;
  s.SetDevice(mixer.get());
  EXPECT_EQ(s.Open("missing.ogg"), -1);
  EXPECT_EQ(s.GetName(), "");
  ASSERT_EQ(s.Open("good.ogg"), 0);
  EXPECT_EQ(s.Open("SOUND\\missing.ogg"), -1);
  EXPECT_EQ(s.GetName(), "good.ogg");
}

// A file whose audio is cut off or damaged decodes to an end, and a looping stream of it
// neither spins nor hangs.
TEST_F(SoundOggFilesTest, CutOrDamagedAudioEndsCleanly) {
  const std::size_t full = DecodeAll(GameFile(kVoice)).size();
  auto damaged = real_;
  for (std::size_t i = real_.size() / 3; i < real_.size(); i += 97) damaged[i] ^= 0xFF;
  // Only the three header packets: ends where the headers end.
  std::size_t headerEnd = 0;
  {
    std::size_t pages = 0;
    for (std::size_t i = 0; i + 4 <= real_.size(); ++i) {
      if (std::memcmp(&real_[i], "OggS", 4) == 0 && ++pages == 3) {
        headerEnd = i;
        break;
      }
    }
  }
  ASSERT_GT(headerEnd, 0u);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"half.ogg", {real_.begin(), real_.begin() + real_.size() / 2}},
      {"damaged.ogg", damaged},
      {"headers.ogg", {real_.begin(), real_.begin() + headerEnd}},
  };
  auto mixer = audio::CreateMixer();
  CurrentDir here(dir_.path());
  int opened = 0;
  for (const auto& c : cases) {
    testing_support::WriteBytes(dir_ / c.name, c.bytes);
    audio::OggDecoder d;
    if (!d.Open(dir_ / c.name)) continue;  // refusing is fine too
    ++opened;
    int16_t chunk[2048];
    std::size_t total = 0;
    int reads = 0, got = 0;
    while ((got = d.Read(chunk, sizeof chunk)) > 0 && reads < 100000) {
      total += static_cast<std::size_t>(got) / 2;
      ++reads;
    }
    EXPECT_LT(reads, 100000) << c.name;
    EXPECT_LE(total, full) << c.name;

    COGGSTREAM s;
    s.SetDevice(mixer.get());
    ASSERT_EQ(s.Open(c.name), 0) << c.name;
    ASSERT_TRUE(s.Play(true)) << c.name;
    std::vector<float> out(2 * 480);
    for (int i = 0; i < 300 && s.IsPlaying(); ++i) mixer->Render(out.data(), 480);
    s.Stop();
    EXPECT_FALSE(s.IsPlaying()) << c.name;
  }
  EXPECT_GE(opened, 2);
}

TEST_F(SoundOggFilesTest, DecoderRewindsToTheFirstSample) {
  audio::OggDecoder d;
  ASSERT_TRUE(d.Open(GameFile(kJingle)));
  EXPECT_EQ(d.channels(), 2);
  EXPECT_EQ(d.rate(), 48000);
  std::vector<int16_t> a(4096), b(4096);
  ASSERT_EQ(ReadFully(d, a.data(), 8192), 8192);
  while (d.Read(b.data(), 8192) > 0) {
  }
  EXPECT_EQ(d.Read(b.data(), 8192), 0);
  ASSERT_TRUE(d.SeekToStart());
  ASSERT_EQ(ReadFully(d, b.data(), 8192), 8192);
  EXPECT_EQ(a, b);
  d.Close();
  EXPECT_LT(d.Read(b.data(), 8192), 0);
  EXPECT_FALSE(d.SeekToStart());
}

}  // namespace
