// Choices through the real program: the rows of `@select`, the timed panel of `@battle_select`
// with its clock and sounds, read from screenshots, the log and the recorded mix.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "headless_fixture.h"

using namespace testing_support;

namespace {

// Skips the opening at frame 2 and takes the title's first row at frame 4: the story's first
// step runs at frame 36, and a choice it reaches there is drawn from that frame on.
constexpr const char* kStartStory = "2 tap X\n4 tap RETURN\n";
constexpr int kChoiceX = 144, kChoiceY = 172;
constexpr Rgb kLitFill{0x00, 0x40, 0xA0};

class Choices : public Headless {
 protected:
  std::string Play(const std::string& input, int frames, const std::string& extra = "") {
    std::string out;
    EXPECT_EQ(Run("--frames " + std::to_string(frames) + " --log-file log.txt --input '" + InputFile(kStartStory + input) +
                      "' " + extra,
                  &out),
              0)
        << out;
    return ReadBytes(game_ / "log.txt");
  }
  Rgb Pixel(const std::string& shot, int x, int y) { return ShotPixel(game_ / shot, x, y); }
  // Light pixels along a row's middle between x0 and x1: the label's glyphs.
  int LabelPixels(const std::string& shot, int x0, int x1, int top) {
    const Shot picture(game_ / shot);
    int n = 0;
    for (int y = top + 6; y < top + 26; ++y) {
      for (int x = x0; x < x1; ++x) {
        const Rgb c = picture.At(x, y);
        n += c.r > 200 && c.g > 200 && c.b > 200;
      }
    }
    return n;
  }
};

constexpr const char* kThreeChoices =
    "@select\n{\n一つ目,*first\n二つ目,*second\n三つ目,*third\n}\n"
    "first:\n@QUIT_TO_OP\nsecond:\n@QUIT_TO_OP\nthird:\n@QUIT_TO_OP\n";

TEST_F(Choices, OneChoiceSitsInTheMiddleRowAndDecideTakesIt) {
  UseScripts({{"startup.scp", "@select\n{\nはい,*yes\n}\nyes:\n@QUIT_TO_OP\n"}});
  const std::string log = Play("60 tap RETURN\n", 70, "--shot 50:one.png");
  const int middle = kChoiceY + 90 + 14;
  // The box's fill at three quarters over the black of an empty stage.
  const Rgb lit{kLitFill.r * 3 / 4, kLitFill.g * 3 / 4, kLitFill.b * 3 / 4};
  EXPECT_TRUE(NearRgb(Pixel("one.png", kChoiceX + 20, middle), lit, 6)) << "the row at choiceY + 90, highlighted";
  EXPECT_TRUE(NearRgb(Pixel("one.png", kChoiceX + 20, kChoiceY + 14), {0, 0, 0}, 0)) << "no row at the top";
  EXPECT_GT(LabelPixels("one.png", kChoiceX, kChoiceX + 512, kChoiceY + 90), 20) << "its label in white";
  EXPECT_NE(log.find("JUMP : ラベル *yes "), std::string::npos) << log;
}

// Rows of three choices lie at choiceY + 30, 90 and 150.
TEST_F(Choices, KeysWrapAndThePointerPicksTheRowItIsStrictlyInside) {
  UseScripts({{"startup.scp", kThreeChoices}});
  struct Case {
    const char* input;
    const char* taken;
  } cases[] = {
      {"60 tap RETURN\n", "*first"},
      {"60 tap UP\n62 tap RETURN\n", "*third"},
      {"60 tap UP\n62 tap DOWN\n64 tap RETURN\n", "*first"},  // Down on the last comes round to the first
      {"60 tap DOWN\n62 tap DOWN\n64 tap DOWN\n66 tap RETURN\n", "*first"},
      {"58 mouse 400 270\n60 click 400 270 left\n", "*second"},
      // The row's top edge is not inside it: the click falls between rows and takes nothing,
      // and the highlight stays where it was for the decide press.
      {"58 mouse 400 262\n60 click 400 262 left\n62 tap DOWN\n64 tap RETURN\n", "*second"},
  };
  for (const Case& c : cases) {
    const std::string log = Play(c.input, 70);
    EXPECT_NE(log.find(std::string("JUMP : ラベル ") + c.taken + " "), std::string::npos) << c.input << log;
    EXPECT_EQ(log.find("JUMP : ラベル", log.find("JUMP : ラベル") + 1), std::string::npos) << "one choice taken: " << c.input;
  }
}

TEST_F(Choices, AChoiceLeadsToAnotherScript) {
  UseScripts({{"startup.scp", "@select\n{\n\"次の話 へ\",next\n}\n"}, {"next.scp", "$[7] = 1\n@QUIT_TO_OP\n"}});
  const std::string log = Play("60 tap RETURN\n", 70);
  EXPECT_NE(log.find("Load Script [SCP\\next.scp]"), std::string::npos) << log;
  EXPECT_NE(log.find("ローカル変数 : $[7] (0) -> (1)"), std::string::npos) << log;
}

// Mean power of `hz` over `ms` milliseconds from `startMs` of the left channel.
double TonePower(const std::vector<int16_t>& left, double hz, int startMs, int ms) {
  const std::size_t first = static_cast<std::size_t>(startMs) * 48, count = static_cast<std::size_t>(ms) * 48;
  if (first + count > left.size()) return 0;
  const double w = 2 * std::numbers::pi * hz / 48000.0;
  double re = 0, im = 0;
  for (std::size_t i = 0; i < count; ++i) {
    re += left[first + i] * std::cos(w * static_cast<double>(i));
    im -= left[first + i] * std::sin(w * static_cast<double>(i));
  }
  return (re * re + im * im) / (static_cast<double>(count) * count);
}

// Strongest 60 ms window of `hz` between two times.
double PeakTone(const std::vector<int16_t>& left, double hz, int fromMs, int toMs) {
  double best = 0;
  for (int t = fromMs; t + 60 <= toMs; t += 20) best = std::max(best, TonePower(left, hz, t, 60));
  return best;
}

TEST_F(Choices, ATimedChoiceRunsOutAfterItsSecondsWithItsBeeps) {
  UseScripts({{"startup.scp", "@bgm_stop 0\n@battle_select\n{\n走る,*run,5\n待つ,*wait,5\n},5,*timeout\n"
                              "run:\n@QUIT_TO_OP\nwait:\n@QUIT_TO_OP\ntimeout:\n@QUIT_TO_OP\n"}});
  // The clock starts at frame 36 (576 ms); 5 s later is frame 348.
  std::string log = Play("", 340, "--shot 100:clock.png");
  EXPECT_EQ(log.find("*timeout"), std::string::npos) << "not before its time";
  log = Play("", 420, "--audio-out mix.wav");
  EXPECT_NE(log.find("JUMP : ラベル *timeout "), std::string::npos) << log;

  // The clock after 1 s: the first seven segments lit, the rest dim; green, yellow and red.
  EXPECT_TRUE(NearRgb(Pixel("clock.png", 186 + 4, 199), {0x55, 0xCC, 0x66}, 8));
  EXPECT_FALSE(NearRgb(Pixel("clock.png", 186 + 10 * 10 + 4, 199), {0x55, 0xCC, 0x66}, 8)) << "segment 10 still dim";
  EXPECT_GT(Pixel("clock.png", 186 + 10 * 29 + 12, 199).r, Pixel("clock.png", 186 + 10 * 29 + 12, 199).g);

  const std::string wav = ReadBytes(game_ / "mix.wav");
  ASSERT_GT(wav.size(), 44u);
  std::vector<int16_t> left((wav.size() - 44) / 4);
  for (std::size_t i = 0; i < left.size(); ++i) std::memcpy(&left[i], wav.data() + 44 + i * 4, 2);
  // Red segments light from 3.5 s into the clock (4.08 s into the run): each beeps at 1,200 Hz.
  const double ticksOnly = PeakTone(left, 1200, 1000, 3900);
  const double redBeeps = PeakTone(left, 1200, 4100, 5500);
  EXPECT_GT(redBeeps, 20 * ticksOnly) << ticksOnly << " " << redBeeps;
  // The timeout's own sound, two beeps at 520 Hz, after 5.58 s.
  EXPECT_GT(PeakTone(left, 520, 5560, 6400), 20 * PeakTone(left, 520, 1000, 3900));
}

TEST_F(Choices, ATimedChoiceShowsOnlyWhatTheStoryAllows) {
  UseScripts({{"startup.scp", "$[99] = 3\n@battle_select\n{\n一つ目,*a,5\n二つ目,*b,2\n三つ目,*c,4\n},30,*t\n"
                              "a:\n@QUIT_TO_OP\nb:\n@QUIT_TO_OP\nc:\n@QUIT_TO_OP\nt:\n@QUIT_TO_OP\n"}});
  // Pointing at the hidden second row and clicking takes nothing; the third row is taken.
  const std::string log =
      Play("56 mouse 400 268\n58 click 400 268 left\n62 mouse 400 300\n64 click 400 300 left\n", 70, "--shot 57:panel.png");
  EXPECT_GT(LabelPixels("panel.png", 300, 470, 220), 20) << "needs 5: shown";
  EXPECT_EQ(LabelPixels("panel.png", 300, 470, 252), 0) << "needs 2 while $[99] is 3: hidden";
  EXPECT_GT(LabelPixels("panel.png", 300, 470, 284), 20) << "needs 4: shown";
  EXPECT_EQ(log.find("*b "), std::string::npos) << log;
  EXPECT_NE(log.find("JUMP : ラベル *c "), std::string::npos) << log;
}

}  // namespace
