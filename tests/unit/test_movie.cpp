// Movies: the FFmpeg decoder, CMovieTexture's frame copy and CMOVIE's pacing, end report,
// sound and failures. Fixture movies are made with the ffmpeg command line in a scratch folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fake_device.h"
#include "media/cmovie.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "platform/movie.h"
#include "platform/window.h"
#include "core/clog.h"
#include "test_support.h"

using namespace testing_support;

namespace {

constexpr const char* kNotFoundText =
    "Could not add source filter to graph!  (hr==VFW_E_NOT_FOUND)\r\n\r\n"
    "This sample reads a media file from the DirectX SDK's media path.\r\n"
    "Please install the DirectX 9 SDK on this machine.";

uint64_t Fnv(const std::vector<uint8_t>& bytes) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

// Fixture movies shared by the whole suite.
class MovieFiles {
 public:
  static MovieFiles& Get() {
    static MovieFiles files;
    return files;
  }
  std::string Path(const char* name) const { return dir_ / name; }
  bool ok = false;
  std::string error;

 private:
  MovieFiles() {
    const std::string q = " -nostdin -hide_banner -loglevel error -y ";
    struct Recipe {
      const char* name;
      std::string args;
    };
    const Recipe recipes[] = {
        // 64 × 48, 30 fps, 0.5 s, with a tone.
        {"small", "-f lavfi -i testsrc2=size=64x48:rate=30,trim=duration=0.5,format=yuv420p "
                  "-f lavfi -i sine=frequency=1000:sample_rate=44100:duration=0.5 "
                  "-c:v mpeg1video -q:v 2 -c:a mp2 -b:a 128k -ac 2 -f mpeg"},
        // Frame k is a flat grey of luma 16 + 12k: the picture tells which frame is shown.
        {"counter", "-f lavfi -i color=c=black:size=64x48:rate=30,trim=duration=0.5,"
                    "geq=lum=16+12*N:cb=128:cr=128,format=yuv420p "
                    "-c:v mpeg1video -q:v 2 -f mpeg"},
        // Red top half, blue bottom half, no sound.
        {"updown", "-f lavfi -i color=c=red:size=64x48:rate=25,trim=duration=0.2,"
                   "drawbox=x=0:y=24:w=64:h=24:color=blue:t=fill,format=yuv420p "
                   "-c:v mpeg1video -q:v 2 -f mpeg"},
        // Not MPEG-1: MPEG-4 part 2 and FLAC mono in Matroska, a width whose rows need padding.
        {"other.mkv", "-f lavfi -i testsrc2=size=66x40:rate=25,trim=duration=0.4,format=yuv420p "
                      "-f lavfi -i sine=frequency=500:sample_rate=22050:duration=0.4 "
                      "-c:v mpeg4 -q:v 3 -c:a flac -ac 1 -f matroska"},
        // An hour's jump in the timestamps after frame 5.
        {"gap", "-f lavfi -i 'testsrc2=size=64x48:rate=30,trim=duration=0.5,"
                "setpts=PTS+if(gte(N\\,5)\\,3600/TB\\,0),format=yuv420p' "
                "-fps_mode passthrough -c:v mpeg1video -q:v 2 -f mpeg"},
        // Sound only.
        {"soundonly", "-f lavfi -i sine=frequency=500:duration=0.3 -c:a mp2 -f mpeg"},
    };
    for (const Recipe& r : recipes) {
      std::string out;
      if (RunCommand("ffmpeg" + q + r.args + " '" + dir_ / r.name + "' 2>&1", &out) != 0) {
        error = std::string(r.name) + ": " + out;
        return;
      }
    }
    WriteBytes(dir_ / "empty", std::string_view{});
    std::string garbage(20000, '\0');
    uint32_t x = 12345;
    for (char& c : garbage) {
      x = x * 1103515245u + 12345u;
      c = static_cast<char>(x >> 24);
    }
    WriteBytes(dir_ / "garbage", garbage);
    // A pack header followed by rubbish.
    WriteBytes(dir_ / "badpack", std::string("\x00\x00\x01\xBA", 4) + garbage.substr(0, 3000));
    // The small movie cut in the middle.
    const std::string whole = ReadBytes(dir_ / "small");
    WriteBytes(dir_ / "truncated", whole.substr(0, whole.size() / 3));
    ok = true;
  }
  TempDir dir_;
};

class MovieTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sys::SetMessageBoxesToStderr(true);
    sys::UseVirtualClock();
    if (!MovieFiles::Get().ok) GTEST_FAIL() << "cannot make fixture movies: " << MovieFiles::Get().error;
  }
  void TearDown() override { sys::SetMessageBoxesToStderr(false); }

  static std::string File(const char* name) { return MovieFiles::Get().Path(name); }

  // Plays an open movie at `stepMs` per frame until Poll reports the end (or a bound), recording
  // a checksum of the current texture after every frame.
  std::vector<uint64_t> PlayOut(CMOVIE& m, uint32_t stepMs, int* endReports, int maxFrames = 400) {
    std::vector<uint64_t> sums;
    *endReports = 0;
    m.Run();
    for (int i = 0; i < maxFrames && *endReports == 0; ++i) {
      if (m.Poll() == -1) ++*endReports;
      const FakeDevice::Texture* t = device_.Find(m.CurrentTexture());
      sums.push_back(t ? Fnv(t->bytes) : 0);
      sys::AdvanceVirtualClock(stepMs);
    }
    // After the end nothing more is reported.
    for (int i = 0; i < 5; ++i) {
      if (m.Poll() == -1) ++*endReports;
      sys::AdvanceVirtualClock(stepMs);
    }
    return sums;
  }

  std::string StderrOfOpen(CMOVIE& m, const std::string& path, int32_t* result) {
    testing::internal::CaptureStderr();
    *result = m.OpenFile(&device_, path, false, 99);
    return testing::internal::GetCapturedStderr();
  }

  FakeDevice device_;
};

// ---------------------------------------------------------------- frame copy

TEST(MovieTexture, SizesArePowersOfTwoFromTwo) {
  struct Case {
    int w, h, texW, texH;
  } cases[] = {{320, 240, 512, 256}, {1, 1, 2, 2}, {2, 3, 2, 4}, {3, -5, 4, 8}, {800, 600, 1024, 1024},
               {640, 480, 1024, 512}, {64, 48, 64, 64}};
  for (const Case& c : cases) {
    FakeDevice dev;
    CMovieTexture t(&dev);
    ASSERT_EQ(t.SetMediaType(c.w, c.h), gfx::kOk);
    EXPECT_EQ(t.textureWidth, c.texW) << c.w;
    EXPECT_EQ(t.textureHeight, c.texH) << c.h;
    EXPECT_EQ(t.videoHeight, std::abs(c.h));
    EXPECT_EQ(t.videoPitch, (c.w * 3 + 3) & ~3);
    const FakeDevice::Texture* tex = dev.Find(t.textures[0]);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->format, gfx::Format::XRGB8888);
    EXPECT_EQ(dev.LiveTextures(), 2u);
  }
  const auto lines = g_log.Lines();
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [](const std::string& l) {
                           return l.rfind("[CMovieTexture::SetMediaType : 0] movie texture size(512 x 256)", 0) == 0;
                         }),
            lines.end());
}

// A 5 × 2 frame (pitch 16): the first four pixels go through the four-at-a-time path, the fifth
// singly; rows land in the sample's order, from the texture's top.
TEST(MovieTexture, FrameCopyConvertsBothFormats) {
  const uint8_t bgr[2][5][3] = {
      {{0x00, 0x00, 0xFF}, {0x00, 0xFF, 0x00}, {0xFF, 0x00, 0x00}, {0x12, 0x34, 0x56}, {0x07, 0x08, 0x09}},
      {{0xFF, 0xFF, 0xFF}, {0x00, 0x00, 0x00}, {0x80, 0x40, 0x20}, {0xF8, 0xF8, 0xF8}, {0xAB, 0xCD, 0xEF}},
  };
  std::vector<uint8_t> sample(16 * 2, 0xEE);  // padding bytes must be ignored
  for (int y = 0; y < 2; ++y) std::memcpy(&sample[y * 16], bgr[y], 15);

  for (gfx::Format format : {gfx::Format::XRGB8888, gfx::Format::ARGB1555}) {
    FakeDevice dev;
    dev.extraPitch = 6;  // the locked pitch is not the packed row
    CMovieTexture t(&dev);
    ASSERT_EQ(t.SetMediaType(5, -2, format), gfx::kOk);
    const gfx::TextureId first = t.textures[0];
    ASSERT_EQ(t.DoRenderSample(sample.data()), gfx::kOk);
    EXPECT_EQ(t.writeIndex, 1);
    EXPECT_EQ(t.CurrentTexture(), first);
    const FakeDevice::Texture* tex = dev.Find(first);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 5; ++x) {
        const uint32_t b = bgr[y][x][0], g = bgr[y][x][1], r = bgr[y][x][2];
        if (format == gfx::Format::XRGB8888) {
          EXPECT_EQ(tex->Pixel(x, y), 0xFF000000u | r << 16 | g << 8 | b) << x << "," << y;
        } else {
          uint16_t p;
          std::memcpy(&p, tex->Row(y) + x * 2, 2);
          EXPECT_EQ(p, 0x8000u | (r & 0xF8) << 7 | (g & 0xF8) << 2 | b >> 3) << x << "," << y;
        }
      }
    }
    // Beyond the picture the texture stays black.
    if (format == gfx::Format::XRGB8888) {
      EXPECT_EQ(tex->Pixel(5, 0), 0xFF000000u);
    }
    // The next frame goes into the other texture.
    ASSERT_EQ(t.DoRenderSample(sample.data()), gfx::kOk);
    EXPECT_EQ(t.CurrentTexture(), t.textures[1]);
    EXPECT_EQ(t.writeIndex, 0);
  }
}

TEST(MovieTexture, FailuresAreShownAndLeaveNothing) {
  sys::SetMessageBoxesToStderr(true);
  FakeDevice dev;
  dev.createResult = gfx::kErrOutOfVideoMemory;
  CMovieTexture t(&dev);
  testing::internal::CaptureStderr();
  EXPECT_EQ(t.SetMediaType(320, 240), gfx::kErrOutOfVideoMemory);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Could not create the D3DX texture!  hr=0xfffffffe"),
            std::string::npos);
  EXPECT_EQ(dev.LiveTextures(), 0u);

  dev.createResult = gfx::kOk;
  testing::internal::CaptureStderr();
  EXPECT_EQ(t.SetMediaType(320, 240, gfx::Format::ARGB4444), kMovieErrTypeNotAccepted);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Texture is format we can't handle! Format = 0x"),
            std::string::npos);

  // A frame that cannot be locked is dropped and the indices stay.
  ASSERT_EQ(t.SetMediaType(4, 4), gfx::kOk);
  dev.lockResult = gfx::kErrInvalidCall;
  std::vector<uint8_t> sample(12 * 4, 0);
  EXPECT_EQ(t.DoRenderSample(sample.data()), gfx::kErrFail);
  EXPECT_EQ(t.writeIndex, 0);
  EXPECT_EQ(t.DoRenderSample(nullptr), gfx::kErrPointer);
  sys::SetMessageBoxesToStderr(false);
}

// ---------------------------------------------------------------- decoder

TEST_F(MovieTest, DecoderDeliversEveryFrameInOrderBottomUp) {
  movie::OpenResult result;
  auto d = movie::Decoder::Open(File("small"), movie::Options{}, &result);
  ASSERT_TRUE(d) << result.message;
  EXPECT_EQ(d->GetInfo().width, 64);
  EXPECT_EQ(d->GetInfo().pitch, 192);
  EXPECT_FALSE(d->GetInfo().hasAudio);
  EXPECT_NEAR(d->GetInfo().durationMs, 500, 40);

  // Without waiting the call returns at once, whatever the decoder has done so far.
  std::vector<int64_t> times;
  const auto t0 = std::chrono::steady_clock::now();
  if (const movie::Frame* f = d->TakeDue(0, 0)) {
    times.push_back(f->ptsMs);
    d->Recycle(f);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(50));

  for (int64_t ms = 0; ms <= 1000 && !d->VideoDone(); ++ms) {
    if (const movie::Frame* f = d->TakeDue(ms, 2000)) {
      times.push_back(f->ptsMs);
      d->Recycle(f);
    }
  }
  EXPECT_TRUE(d->VideoDone());
  ASSERT_EQ(times.size(), 15u);
  for (std::size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], static_cast<int64_t>(i) * 1000 / 30, 1) << i;
  EXPECT_NEAR(d->EndMs(), 500, 40);
}

TEST_F(MovieTest, FirstTextureRowIsThePicturesBottom) {
  CMOVIE m;
  ASSERT_EQ(m.OpenFile(&device_, File("updown"), false, 99), 0);
  m.Run();
  EXPECT_EQ(m.Poll(), 0);
  const FakeDevice::Texture* t = device_.Find(m.CurrentTexture());
  ASSERT_NE(t, nullptr);
  const uint32_t bottom = t->Pixel(32, 2), top = t->Pixel(32, 45);
  EXPECT_GT(bottom & 0xFF, 200u) << std::hex << bottom;           // blue
  EXPECT_LT((bottom >> 16) & 0xFF, 60u) << std::hex << bottom;
  EXPECT_GT((top >> 16) & 0xFF, 200u) << std::hex << top;         // red
  EXPECT_LT(top & 0xFF, 60u) << std::hex << top;
}

// ---------------------------------------------------------------- CMOVIE

TEST_F(MovieTest, DemoMovieOpensFromTheGameFolderWithItsTextureSize) {
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_TRUE(fs::ChangeDir(VELKOR_GAME_DIR));
  CMOVIE m;
  const int32_t r = m.Open(&device_, "DATA\\2\\opening", true, 80);
  ASSERT_TRUE(fs::ChangeDir(old));
  ASSERT_EQ(r, 0);
  EXPECT_EQ(m.videoWidth, 320);
  EXPECT_EQ(m.videoHeight, 240);
  EXPECT_EQ(m.videoPitch, 960);
  EXPECT_EQ(m.textureWidth, 512);
  EXPECT_EQ(m.textureHeight, 256);
  EXPECT_FLOAT_EQ(m.uMax, 0.625f);
  EXPECT_FLOAT_EQ(m.vMax, 0.9375f);
  EXPECT_NEAR(m.Duration(), 5000, 100);
  EXPECT_NE(m.CurrentTexture(), gfx::kNoTexture);
  m.Close();
  EXPECT_FLOAT_EQ(m.uMax, 1.0f);
  EXPECT_EQ(device_.LiveTextures(), 0u);
}

TEST_F(MovieTest, FixedStepRunShowsTheSameFramesAndEndsOnce) {
  std::vector<uint64_t> runs[2];
  for (auto& sums : runs) {
    sys::UseVirtualClock();
    CMOVIE m;
    ASSERT_EQ(m.OpenFile(&device_, File("small"), true, 50), 0);
    int ends = 0;
    sums = PlayOut(m, 16, &ends);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(m.IsRunning());
    // The end comes when the last frame's time (and the sound's) has passed, not before.
    EXPECT_GE(m.Position(), 500);
    EXPECT_LE(m.Position(), 560);
  }
  EXPECT_EQ(runs[0], runs[1]);
}

// A movie opened ahead (the opening, while the device is made) plays as one opened in place; an
// Open with other sound settings opens the file anew, and what was opened ahead is let go.
TEST_F(MovieTest, AMovieOpenedAheadPlaysAsOneOpenedInPlace) {
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_TRUE(fs::ChangeDir(std::filesystem::path(File("small")).parent_path().string()));
  std::vector<uint64_t> runs[2];
  for (int ahead = 0; ahead < 2; ++ahead) {
    sys::UseVirtualClock();
    if (ahead) CMOVIE::OpenAhead("small", true, 50);
    CMOVIE m;
    ASSERT_EQ(m.Open(&device_, "small", true, 50), 0);
    int ends = 0;
    runs[ahead] = PlayOut(m, 16, &ends);
    EXPECT_EQ(ends, 1);
  }
  EXPECT_EQ(runs[0], runs[1]);

  CMOVIE::OpenAhead("small", true, 50);
  CMOVIE other;
  EXPECT_EQ(other.Open(&device_, "small", false, 50), 0);
  CMOVIE::DropAhead();
  CMOVIE::OpenAhead("no such movie", true, 50);
  CMOVIE::DropAhead();
  other.Close();
  ASSERT_TRUE(fs::ChangeDir(old));
  EXPECT_EQ(device_.LiveTextures(), 0u);
}

// At every step the frame on show is the last one whose time has come.
TEST_F(MovieTest, FrameShownIsTheLastOneDue) {
  for (uint32_t step : {16u, 33u, 50u, 120u}) {
    sys::UseVirtualClock();
    CMOVIE m;
    ASSERT_EQ(m.OpenFile(&device_, File("counter"), false, 99), 0);
    m.Run();
    for (uint32_t clock = 0; clock < 500; clock += step) {
      ASSERT_EQ(m.Poll(), 0) << clock;
      const FakeDevice::Texture* t = device_.Find(m.CurrentTexture());
      ASSERT_NE(t, nullptr);
      const double grey = static_cast<double>((t->Pixel(10, 10) >> 8) & 0xFF);
      const int shown = static_cast<int>(std::lround(grey * 219.0 / 255.0 / 12.0));
      int due = 0;
      while (due < 14 && std::lround((due + 1) * 1000.0 / 30.0) <= clock) ++due;
      EXPECT_EQ(shown, due) << "step " << step << " clock " << clock;
      sys::AdvanceVirtualClock(step);
    }
  }
}

TEST_F(MovieTest, OtherFormatsPlayToo) {
  CMOVIE m;
  ASSERT_EQ(m.OpenFile(&device_, File("other.mkv"), true, 99), 0);
  EXPECT_EQ(m.textureWidth, 128);
  EXPECT_EQ(m.textureHeight, 64);
  EXPECT_EQ(m.videoPitch, 200);
  EXPECT_FLOAT_EQ(m.uMax, 66.0f / 128.0f);
  int ends = 0;
  const auto sums = PlayOut(m, 20, &ends);
  EXPECT_EQ(ends, 1);
  std::vector<uint64_t> distinct = sums;
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  EXPECT_GE(distinct.size(), 4u);  // the source repeats some pictures
}

TEST_F(MovieTest, StopPausesAndRunResumes) {
  CMOVIE m;
  ASSERT_EQ(m.OpenFile(&device_, File("small"), false, 99), 0);
  EXPECT_EQ(m.Poll(), 0);  // not running: nothing happens
  m.Run();
  sys::AdvanceVirtualClock(100);
  m.Stop();
  sys::AdvanceVirtualClock(1000);
  EXPECT_EQ(m.Position(), 100);
  EXPECT_EQ(m.Poll(), 0);
  m.Run();
  sys::AdvanceVirtualClock(50);
  EXPECT_EQ(m.Position(), 150);
  EXPECT_EQ(m.Poll(), 0);
}

// Peak sample of the mixer's output over `ms` of mixing, while the movie runs.
float MixPeak(audio::Mixer& mixer, int ms) {
  std::vector<float> out(480 * 2);
  float peak = 0;
  for (int i = 0; i < ms / 10; ++i) {
    mixer.Render(out.data(), 480);
    for (float s : out) peak = std::max(peak, std::fabs(s));
  }
  return peak;
}

TEST_F(MovieTest, SoundOnlyWhenWantedAtTheMovieVolume) {
  auto mixer = audio::CreateMixer();
  ASSERT_TRUE(mixer);
  float peaks[3] = {};
  const struct {
    bool withSound;
    float volume;
  } cases[3] = {{false, 99}, {true, 99}, {true, 49}};
  for (int i = 0; i < 3; ++i) {
    CMOVIE m;
    m.SetMixer(mixer.get());
    ASSERT_EQ(m.OpenFile(&device_, File("small"), cases[i].withSound, cases[i].volume), 0);
    EXPECT_EQ(m.decoder->GetInfo().hasAudio, cases[i].withSound);
    sys::SleepMs(150);  // the decoder fills the ring ahead before the sound starts
    m.Run();
    peaks[i] = MixPeak(*mixer, 300);
  }
  EXPECT_EQ(peaks[0], 0.0f);
  EXPECT_GT(peaks[1], 0.05f);
  // Volume 49 is level 50: 2000 × ln(0.5) hundredths of a decibel, a gain of about 0.2.
  EXPECT_NEAR(peaks[2] / peaks[1], std::pow(10.0, 2000.0 * std::log(0.5) / 2000.0), 0.03);
}

TEST_F(MovieTest, BadFilesFailWithTheirMessage) {
  const struct {
    const char* name;
    const char* message;
  } cases[] = {
      {"missing", kNotFoundText},
      {"empty", "Could not add source filter to graph!  hr=0x"},
      {"soundonly", "Could not connect pins!  hr=0x80040217"},
      {"badpack", nullptr},
      {"garbage", nullptr},
  };
  for (const auto& c : cases) {
    CMOVIE m;
    int32_t result = 0;
    const std::string text = StderrOfOpen(m, File(c.name), &result);
    EXPECT_LT(result, 0) << c.name;
    EXPECT_FALSE(m.IsOpen()) << c.name;
    EXPECT_EQ(m.CurrentTexture(), gfx::kNoTexture);
    EXPECT_EQ(device_.LiveTextures(), 0u) << c.name;
    if (c.message) {
      EXPECT_NE(text.find(c.message), std::string::npos) << c.name << ": " << text;
    } else {
      EXPECT_TRUE(text.find("Could not add source filter to graph!  hr=0x") != std::string::npos ||
                  text.find("Could not connect pins!  hr=0x") != std::string::npos)
          << c.name << ": " << text;
    }
  }
  // By engine path, below the current folder.
  CMOVIE m;
  testing::internal::CaptureStderr();
  EXPECT_EQ(m.Open(&device_, "DATA\\9\\no such movie", true, 99), movie::kErrNotFound);
  EXPECT_NE(testing::internal::GetCapturedStderr().find(kNotFoundText), std::string::npos);
}

// Damaged movies still come to an end, in about their real length.
TEST_F(MovieTest, BrokenMoviesEndCleanly) {
  for (const char* name : {"truncated", "gap"}) {
    CMOVIE m;
    ASSERT_EQ(m.OpenFile(&device_, File(name), true, 99), 0) << name;
    int ends = 0;
    PlayOut(m, 16, &ends, 100);
    EXPECT_EQ(ends, 1) << name;
    EXPECT_LT(m.Position(), 700) << name;
  }
}

TEST_F(MovieTest, CloseStopsPromptlyMidMovie) {
  const std::string path = std::string(VELKOR_GAME_DIR) + "/DATA/1/opening";
  if (!fs::Exists(path)) GTEST_SKIP() << "no demo movie " << path;
  auto mixer = audio::CreateMixer();
  for (bool viaDestructor : {false, true}) {
    auto m = std::make_unique<CMOVIE>();
    m->SetMixer(mixer.get());
    ASSERT_EQ(m->OpenFile(&device_, path, true, 99), 0);
    m->Run();
    for (int i = 0; i < 3; ++i) {
      m->Poll();
      sys::AdvanceVirtualClock(33);
    }
    const auto t0 = std::chrono::steady_clock::now();
    if (viaDestructor) m.reset();
    else m->Close();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(500));
  }
  EXPECT_EQ(device_.LiveTextures(), 0u);
}

TEST_F(MovieTest, DrawFlipsTheTextureVertically) {
  CMOVIE m;
  ASSERT_EQ(m.OpenFile(&device_, File("small"), false, 99), 0);
  ASSERT_TRUE(m.Draw(0, 0, 800, 600));
  ASSERT_EQ(device_.quads.size(), 1u);
  const auto& q = device_.quads[0];
  EXPECT_EQ(q.texture, m.CurrentTexture());
  EXPECT_FLOAT_EQ(q.vertices[0].v, m.vMax);  // top edge
  EXPECT_FLOAT_EQ(q.vertices[2].v, 0.0f);    // bottom edge
  EXPECT_FLOAT_EQ(q.vertices[3].u, m.uMax);
  EXPECT_FLOAT_EQ(q.vertices[0].x, -0.5f);
}

}  // namespace
