// The message history in the real program, headless: opening on the message before the newest,
// paging and closing with the wheel, the jump-back button only where the script allowed it, and
// a jump back that replays a message with the stage and sounds it had.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "headless_fixture.h"

using namespace testing_support;

namespace {

// The opening is skipped at frame 2 and the title's first row taken at frame 4; the story's
// first step runs at frame 36.
constexpr const char* kStartStory = "2 tap X\n4 tap RETURN\n";
constexpr int kFrameMs = 16;

// A narrator without a name plate, white text; messages of 10, 2 and 6 characters tell apart
// which one the window shows.
constexpr const char* kNames = "@def_text\n{\n0 語り 0FFF off\n}\n@textwindow_fast show\n";
const std::string kLong = "@text,0\n{\nああああああああああ\n}\n";
const std::string kShort = "@text,0\n{\nいい\n}\n";
const std::string kMiddle = "@text,0\n{\nうううううう\n}\n";

// Where the buttons rest once they have slid in.
constexpr int kJumpX = 576, kCloseX = 704, kButtonY = 572;

class History : public Headless {
 protected:
  std::string Play(const std::string& input, int frames, const std::vector<int>& shots, const std::string& extra = "") {
    std::string args = "--frames " + std::to_string(frames) + " --log-file log.txt --input '" +
                       InputFile(std::string(kStartStory) + input) + "' " + extra;
    for (int frame : shots) args += " --shot " + std::to_string(frame) + ":'" + ShotPath(frame) + "'";
    std::string out;
    EXPECT_EQ(Run(args, &out), 0) << out;
    return ReadBytes(game_ / "log.txt");
  }

  std::string ShotPath(int frame) { return game_ / ("f" + std::to_string(frame) + ".png"); }

  // Cells of the window's first line holding white ink: 24-pixel cells from x 28, counted from
  // the left up to the first empty one.
  int InkedCells(int frame) {
    const Shot shot(ShotPath(frame));
    int cells = 0;
    for (; cells < 30; ++cells) {
      int ink = 0;
      for (int y = 458; y < 486; ++y)
        for (int x = 28 + 24 * cells + 4; x < 28 + 24 * cells + 20; ++x) {
          const Rgb p = shot.At(x, y);
          ink += p.r > 200 && p.g > 200 && p.b > 200;
        }
      if (ink < 4) break;
    }
    return cells;
  }

  // The message of `chars` characters, whole: the story's click-wait mark may take one more cell.
  ::testing::AssertionResult Shows(int frame, int chars) {
    const int cells = InkedCells(frame);
    if (cells == chars || cells == chars + 1) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "frame " << frame << ": " << cells << " cells inked, want " << chars;
  }

  // Pixels of a button's place (inset by 2) that are not black: over the black stage nothing
  // else draws there.
  int Painted(int frame, int left, int width) {
    const Shot shot(ShotPath(frame));
    int n = 0;
    for (int y = kButtonY + 2; y < kButtonY + 14; ++y)
      for (int x = left + 2; x < left + width - 2; ++x) {
        const Rgb p = shot.At(x, y);
        n += p.r + p.g + p.b > 30;
      }
    return n;
  }

  static int Occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
};

// Opened on the older of two messages, with both buttons once they have slid in; the wheel
// down from there closes it, the newest message is back, and the story goes on from it.
TEST_F(History, OpensOnTheEntryBeforeTheNewestAndTheWheelDownAtTheEndClosesIt) {
  UseScripts({{"startup.scp", std::string(kNames) + kLong + kShort + "$[1]++\n@keywait\n"}});
  const std::string log = Play("70 tap RETURN\n100 wheel 1\n140 wheel -1\n160 tap RETURN\n", 170, {99, 103, 135, 150});
  EXPECT_TRUE(Shows(99, 2)) << "the newest message before the history opens";
  EXPECT_TRUE(Shows(103, 10)) << "the entry before the newest";
  EXPECT_EQ(Painted(103, kJumpX, 128), 0) << "the buttons are still sliding in from the right edge";
  EXPECT_TRUE(Shows(135, 10));
  EXPECT_GT(Painted(135, kJumpX, 128), 300) << "jump back";
  EXPECT_GT(Painted(135, kCloseX, 64), 150) << "close";
  EXPECT_TRUE(Shows(150, 2)) << "closed: the current message as it was";
  EXPECT_EQ(Painted(150, kCloseX, 64), 0);
  EXPECT_EQ(Occurrences(log, "ローカル変数 : $[1] (0) -> (1)"), 1) << "the story went on after closing\n" << log;
}

// After @rollback_off the entries carry no jump: no button, and a click where it would be does
// nothing; the older entry from before still offers it. Escape closes.
TEST_F(History, AnEntryAfterRollbackOffOffersNoJump) {
  UseScripts({{"startup.scp", std::string(kNames) + kLong + "@rollback_off\n" + kShort + kMiddle + "$[1]++\n@keywait\n"}});
  const std::string log = Play("70 tap RETURN\n90 tap RETURN\n120 wheel 1\n150 click 640 580 left\n160 wheel 1\n"
                               "190 tap ESCAPE\n200 tap RETURN\n",
                               210, {119, 148, 155, 185, 195});
  EXPECT_TRUE(Shows(119, 6));
  EXPECT_TRUE(Shows(148, 2)) << "the entry before the newest, taken after @rollback_off";
  EXPECT_EQ(Painted(148, kJumpX, 128), 0) << "no jump back offered";
  EXPECT_GT(Painted(148, kCloseX, 64), 150);
  EXPECT_TRUE(Shows(155, 2)) << "the click where the button would be did nothing";
  EXPECT_TRUE(Shows(185, 10)) << "one entry older";
  EXPECT_GT(Painted(185, kJumpX, 128), 300) << "taken before @rollback_off";
  EXPECT_TRUE(Shows(195, 6)) << "Escape closed the history";
  EXPECT_EQ(Occurrences(log, "ローカル変数 : $[1] (0) -> (1)"), 1) << log;
}

// Five messages of 2 to 10 characters; the history pages through them by keys, the arrows and
// the scroll bar without ever passing its ends, and Right then Return closes it.
TEST_F(History, KeysArrowsAndTheScrollBarPageWithinTheEnds) {
  std::string script = kNames;
  for (int n = 2; n <= 10; n += 2) {
    script += "@text,0\n{\n";
    for (int i = 0; i < n; ++i) script += "あ";
    script += "\n}\n";
  }
  UseScripts({{"startup.scp", script + "$[1]++\n@keywait\n"}});
  const std::string log = Play(
      "50 tap RETURN\n70 tap RETURN\n90 tap RETURN\n110 tap RETURN\n"
      "130 tap PGUP\n150 tap PGUP\n160 tap NUMPAD9\n170 click 764 450 left\n180 click 764 450 left\n"
      "190 tap PGDN\n200 click 764 537 left\n210 click 764 537 left\n220 click 764 537 left\n"
      "230 mouse 768 470\n231 button left down\n240 mouse 768 500\n250 mouse 768 528\n260 button left up\n"
      "265 mouse 400 300\n270 tap RIGHT\n280 tap RETURN\n290 tap RETURN\n",
      300, {140, 155, 165, 175, 185, 195, 205, 215, 225, 235, 245, 255, 285});
  const std::pair<int, int> shown[] = {{140, 8}, {155, 6}, {165, 4}, {175, 2}, {185, 2}, {195, 4},
                                       {205, 6}, {215, 8}, {225, 8}, {235, 2}, {245, 4}, {255, 8}, {285, 10}};
  for (const auto& [frame, chars] : shown) EXPECT_TRUE(Shows(frame, chars));
  EXPECT_GT(Painted(225, kCloseX, 64), 150) << "the down arrow at the newest entry does not close";

  // The thumb at the bottom of the track for the newest entry, at the top for the oldest.
  auto bright = [&](int frame, int y) {
    const Rgb p = Shot(ShotPath(frame)).At(768, y);
    return p.r > 180 && p.g > 180 && p.b > 180;
  };
  EXPECT_TRUE(bright(140, 525));
  EXPECT_FALSE(bright(140, 470));
  EXPECT_TRUE(bright(175, 470));
  EXPECT_FALSE(bright(175, 525));
  EXPECT_EQ(Occurrences(log, "ローカル変数 : $[1] (0) -> (1)"), 1) << "closed by Right and Return\n" << log;
}

// Peak absolute sample of the left channel between two times of the recording.
int Loudest(const std::string& wav, int fromMs, int toMs) {
  int peak = 0;
  for (std::size_t f = static_cast<std::size_t>(fromMs) * 48; f < static_cast<std::size_t>(toMs) * 48; ++f) {
    const std::size_t at = 44 + f * 4;
    if (at + 2 > wav.size()) break;
    int16_t s;
    std::memcpy(&s, wav.data() + at, 2);
    peak = std::max(peak, std::abs(static_cast<int>(s)));
  }
  return peak;
}

// The first message had its background, music and a looping effect; by the third all are gone.
// The jump back to the first brings them back, types the message again, and the story runs
// from there with the variables of that moment.
TEST_F(History, AJumpBackReplaysThatMessageWithItsStageMusicAndLoopingSounds) {
  const std::string script = std::string(kNames) +
                             "@bg_load bg01.png\n@bg_change 0\n@bgm_play bgm01.ogg\n@se_load 0,se02.wav\n@se_loop 0\n" +
                             kLong + "$[1]++\n@bg_load bg03.png\n@bg_change 0\n@bgm_stop 0\n@se_stop 0\n" + kShort +
                             kMiddle + "@keywait\n";
  UseScripts({{"startup.scp", script}});
  // Open at 150 (on the second message), one older at 160, then click the jump button.
  const std::string log =
      Play("70 tap RETURN\n90 tap RETURN\n150 wheel 1\n160 wheel 1\n185 mouse 640 580\n190 click 640 580 left\n"
           "260 tap RETURN\n",
           280, {65, 140, 188, 192, 250}, "--audio-out mix.wav");
  EXPECT_TRUE(Shows(65, 10));
  EXPECT_TRUE(Shows(140, 6));
  EXPECT_TRUE(Shows(188, 10)) << "the history on the first message";
  EXPECT_LT(InkedCells(192), 10) << "the message is typed again from its start";
  EXPECT_TRUE(Shows(250, 10));

  // The stage of the first message: the background above the window as it was then.
  const Shot first(ShotPath(65)), later(ShotPath(140)), replay(ShotPath(250));
  int same = 0, changed = 0;
  for (int y = 20; y < 420; y += 40)
    for (int x = 20; x < 780; x += 40) {
      same += NearRgb(replay.At(x, y), first.At(x, y), 2) ? 1 : 0;
      changed += NearRgb(later.At(x, y), first.At(x, y), 2) ? 0 : 1;
    }
  EXPECT_GT(changed, 100) << "the third message has another background";
  EXPECT_EQ(same, 19 * 10) << "the first background is back";

  // Silence from the third message up to the jump; after it the music and the loop play again.
  const std::string wav = ReadBytes(game_ / "mix.wav");
  ASSERT_GT(wav.size(), 44u);
  EXPECT_LT(Loudest(wav, 120 * kFrameMs, 185 * kFrameMs), 50);
  EXPECT_GT(Loudest(wav, 200 * kFrameMs, 270 * kFrameMs), 1000);
  // The story runs on from the first message with $[1] as it was then.
  EXPECT_EQ(Occurrences(log, "ローカル変数 : $[1] (0) -> (1)"), 2) << log;
}

}  // namespace
