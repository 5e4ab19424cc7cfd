// The configuration screen in the real program: opened from the title's configuration row,
// driven by recorded clicks, checked by its pictures, its sound and the settings file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "headless_fixture.h"
#include "media/cpack.h"
#include "platform/png.h"

using namespace testing_support;

namespace {

// Skips the opening at frame 2 and clicks the title's configuration row at frame 10; the
// screen is drawn from frame 10 on.
constexpr const char* kOpenConfig = "2 tap X\n8 mouse 100 420\n10 click 100 420 left\n";

constexpr uint32_t kChosen = 0xFFB060;
constexpr uint32_t kOther = 0x8F8F8F;

class ConfigScreen : public Headless {
 protected:
  void Play(const std::string& input, int frames, const std::string& extra = "") {
    std::string out;
    ASSERT_EQ(Run("--frames " + std::to_string(frames) + " --input '" + InputFile(input) + "' " + extra, &out), 0) << out;
  }

  img::PngImage Shot(const std::string& name) {
    img::PngImage shot;
    EXPECT_EQ(img::DecodePngFile(game_ / name, img::PngWant::kColor8, shot), img::PngStatus::kOk) << name;
    return shot;
  }

  img::PngImage Packed(const char* member) {
    CPACK system;
    EXPECT_TRUE(system.OpenFile(game_ / "system.pkd"));
    auto png = system.ReadAll(member);
    img::PngImage picture;
    EXPECT_TRUE(png.has_value()) << member;
    if (png) {
      EXPECT_EQ(img::DecodePng(png->data(), png->size() - 1, img::PngWant::kColor8, picture), img::PngStatus::kOk);
    }
    return picture;
  }

  static uint32_t Pixel(const img::PngImage& p, int x, int y) {
    const auto* q = reinterpret_cast<const uint8_t*>(p.rows.data()) + (static_cast<std::size_t>(y) * p.width + x) * p.channels;
    return static_cast<uint32_t>(q[0]) << 16 | static_cast<uint32_t>(q[1]) << 8 | q[2];
  }

  static ::testing::AssertionResult Near(uint32_t got, uint32_t want) {
    for (int shift : {0, 8, 16}) {
      const int a = static_cast<int>((got >> shift) & 255), b = static_cast<int>((want >> shift) & 255);
      if (std::abs(a - b) > 3) return ::testing::AssertionFailure() << std::hex << "0x" << got << " is not 0x" << want;
    }
    return ::testing::AssertionSuccess();
  }

  void WriteSettings(const SYSTEMDATA& d) { WriteBytes(game_ / "system.dat", std::string(reinterpret_cast<const char*>(&d), sizeof d)); }
};

// A spot on the bar of choice j in a row: just inside its left end, beside the label.
struct Spot {
  int x, y;
};
constexpr Spot Bar(int left, int rowIndex) { return {left + 2, 64 * (rowIndex + 1) + 8}; }

TEST_F(ConfigScreen, DrawsItsPagesAndShowsThePageLastUsed) {
  const std::string input = std::string(kOpenConfig) +
                            "30 click 740 230 left\n"    // the sound tab
                            "40 click 400 300 right\n"   // back to the title
                            "50 mouse 100 420\n52 click 100 420 left\n";
  Play(input, 62, "--shot 20:page0.png --shot 45:title.png --shot 60:again.png");

  const img::PngImage page0 = Shot("page0.png"), title = Shot("title.png"), again = Shot("again.png");
  const img::PngImage background = Packed("CONFIG\\OPTION.png"), titlePicture = Packed("SYSTEM\\TITLE\\title.png");
  ASSERT_EQ(page0.width, 800);
  ASSERT_EQ(background.width, 800);
  for (Spot s : {Spot{300, 580}, Spot{760, 20}, Spot{10, 590}}) {
    EXPECT_EQ(Pixel(page0, s.x, s.y), Pixel(background, s.x, s.y)) << "background at " << s.x << "," << s.y;
  }
  const Spot speed6 = Bar(56 + 5 * 80, 1), speed1 = Bar(56, 1);
  EXPECT_TRUE(Near(Pixel(page0, speed6.x, speed6.y), kChosen)) << "the default text speed, the sixth box";
  EXPECT_TRUE(Near(Pixel(page0, speed1.x, speed1.y), kOther));
  EXPECT_TRUE(Near(Pixel(page0, Bar(376, 0).x, Bar(376, 0).y), kChosen)) << "the program runs in a window";

  EXPECT_EQ(Pixel(title, speed6.x, speed6.y), Pixel(titlePicture, speed6.x, speed6.y)) << "the right click left the screen";

  // The sound page again: music at level 8, where the first page has the full-screen bar in grey.
  const Spot music8 = Bar(56 + 8 * 71, 0);
  EXPECT_TRUE(Near(Pixel(again, music8.x, music8.y), kChosen));
  EXPECT_TRUE(Near(Pixel(page0, music8.x, music8.y), kOther));
}

TEST_F(ConfigScreen, AResetShowsTheDefaultsAndIsStoredOnLeaving) {
  SYSTEMDATA d{};
  d.windowed = 1;
  d.textSpeed = 0;
  d.autoSpeed = 7;
  d.textStyle = 2;
  d.effectSpeed = 1;
  d.skipAtChoice = 1;
  d.bgmOn = d.seOn = d.voiceOn = 1;
  d.bgmVolume = d.seVolume = d.voiceVolume = 4;
  WriteSettings(d);
  const std::string input = std::string(kOpenConfig) +
                            "20 click 68 575 left\n"    // the reset box
                            "25 click 300 348 left\n"   // yes
                            "40 click 760 560 left\n";  // the return button
  Play(input, 45, "--shot 18:before.png --shot 22:question.png --shot 30:after.png");
  const img::PngImage before = Shot("before.png"), after = Shot("after.png"), question = Shot("question.png");
  const Spot boxes[] = {
      Bar(56 + 5 * 80, 1),  // text speed, the sixth box
      Bar(56 + 3 * 80, 3),  // auto speed, the fourth box
      Bar(376, 2),          // "ドロップシャドウ"
      Bar(376, 7),          // "通常"
  };
  for (Spot s : boxes) {
    EXPECT_TRUE(Near(Pixel(before, s.x, s.y), kOther)) << s.x << "," << s.y;
    EXPECT_TRUE(Near(Pixel(after, s.x, s.y), kChosen)) << s.x << "," << s.y;
  }
  // The question lies over the screen in the confirmation dialog's grey box.
  EXPECT_NE(Pixel(question, 250, 250), Pixel(before, 250, 250));
  const SYSTEMDATA stored = SystemDat();
  EXPECT_EQ(stored.textSpeed, 5);
  EXPECT_EQ(stored.autoSpeed, 3);
  EXPECT_EQ(stored.textStyle, 1);
  EXPECT_EQ(stored.effectSpeed, 0);
  EXPECT_EQ(stored.skipAtChoice, 1) << "a reset leaves it";
  EXPECT_EQ(stored.bgmVolume, 8);
}

// Two clicks on "フルスクリーン": the first switches, the second (now full screen) does not.
TEST_F(ConfigScreen, FullScreenIsChosenOnce) {
  const std::string twice = std::string(kOpenConfig) + "20 click 600 70 left\n30 click 600 70 left\n40 click 760 560 left\n";
  Play(twice, 45);
  EXPECT_EQ(SystemDat().windowed, 0);
  std::filesystem::remove(game_ / "system.dat");
  const std::string andBack = std::string(kOpenConfig) + "20 click 600 70 left\n30 click 440 70 left\n40 click 760 560 left\n";
  Play(andBack, 45);
  EXPECT_EQ(SystemDat().windowed, 1);
}

// Root mean square of the recorded samples of frames [first, last] (16 ms frames, 16-bit stereo).
double Loudness(const std::string& wav, int first, int last) {
  constexpr std::size_t kHeader = 44, kFrameBytes = 16 * 48 * 4;
  double sum = 0;
  std::size_t n = 0;
  for (std::size_t at = kHeader + (first - 1) * kFrameBytes; at + 2 <= kHeader + last * kFrameBytes && at + 2 <= wav.size(); at += 2) {
    int16_t v;
    std::memcpy(&v, wav.data() + at, 2);
    sum += static_cast<double>(v) * v;
    ++n;
  }
  return n ? std::sqrt(sum / static_cast<double>(n)) : 0;
}

// The title music, then music "ＯＦＦ" on the sound page at frame 100: silent at once, while the
// file keeps the old level until the screen is left.
TEST_F(ConfigScreen, AVolumeIsHeardAtOnceAndStoredOnLeaving) {
  const std::string input = std::string(kOpenConfig) + "20 click 740 230 left\n100 click 70 70 left\n";
  Play(input, 170, "--audio-out out.wav");
  const std::string wav = ReadBytes(game_ / "out.wav");
  ASSERT_EQ(wav.size(), 44u + 170 * 16 * 48 * 4);
  const double playing = Loudness(wav, 60, 98), muted = Loudness(wav, 130, 168);
  EXPECT_GT(playing, 300) << "the title music plays";
  EXPECT_LT(muted, playing / 50) << "music off is heard before leaving";
  EXPECT_EQ(SystemDat().bgmVolume, 8) << "written before leaving";

  Play(input + "140 click 400 300 right\n", 150);
  EXPECT_EQ(SystemDat().bgmVolume, 0);
  for (const auto& e : std::filesystem::directory_iterator(game_.path())) {
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(name == "system.dat" || name.find("system.dat") == std::string::npos) << "left behind: " << name;
  }
}

}  // namespace
