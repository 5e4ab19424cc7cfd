// What the engine offers players beyond the game, through the real program: velkor.ini, messages
// and menus read aloud into the speech log, the F12 screenshot, and the capture game's pause and
// screen-mode switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "headless_fixture.h"

using namespace testing_support;

namespace {

// Adds two helpers to the headless fixture: a run with scripted input that hands back the log, and
// a reader for the speech log.
class PlayerExtras : public Headless {
 protected:
  // Runs for the given number of frames with the input written to a file, then returns log.txt;
  // the log is read even when the exit code check fails, so the failure message still shows it.
  std::string Play(const std::string& input, int frames, const std::string& extra = "") {
    std::string out;
    EXPECT_EQ(Run("--frames " + std::to_string(frames) + " --log-file log.txt --input '" + InputFile(input) + "' " + extra, &out), 0)
        << out;
    return ReadBytes(game_ / "log.txt");
  }
  std::vector<std::string> SpeechLines() {
    std::vector<std::string> lines;
    const std::string text = ReadBytes(game_ / "speech.txt");
    // Splits speech.txt on newlines without keeping an empty last entry: "a\nb\n" and "a\nb" both
    // give {"a", "b"}, and an empty or missing file gives no lines.
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find('\n', at);
      lines.push_back(text.substr(at, end - at));
      // When no newline is left, substr above has already taken the rest of the text, so the loop
      // ends here.
      at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
  }
};

// A message with a name and a page mark, then two choices; both lead back to the title.
constexpr const char* kStory =
    "@def_text\n{\n1 ミナ 0FFF on\n}\n@textwindow_fast show\n"
    "@text,1\n{\nこんにちは。▽また明日。\n}\n"
    "@select\n{\n一つ目,*first\n二つ目,*second\n}\n"
    "first:\n@QUIT_TO_OP\nsecond:\n@QUIT_TO_OP\n";

// Each spoken line is one entry: the message's name is joined to its text with "、", and the page
// mark is not spoken; the quit question is read together with its default row.
TEST_F(PlayerExtras, SpeechReadsTheTitleTheMessageTheChoicesAndTheQuitQuestionUntilVSwitchesItOff) {
  UseScripts({{"startup.scp", kStory}});
  WriteBytes(game_ / "velkor.ini", "speech = on\n");
  // After V switches speech off at frame 230, neither the RIGHT key nor the mouse move may add a
  // line, which the exact list below checks.
  const std::string input =
      "2 tap X\n4 tap RETURN\n"                 // the title's start row
      "60 tap RETURN\n75 tap RETURN\n90 tap RETURN\n"  // the message's two pages, then the choices
      "120 tap DOWN\n130 tap RETURN\n"          // the second choice, back to the title
      "200 mouse 100 450\n210 tap RETURN\n"     // the quit row, and its question
      "220 tap LEFT\n230 tap V\n240 tap RIGHT\n250 mouse 100 230\n";
  // --speech-log sends what would be spoken into a file, so the run needs no speech service.
  const std::string log = Play(input, 270, "--speech-log speech.txt");
  EXPECT_NE(log.find("*second"), std::string::npos) << log;
  EXPECT_EQ(log.find("no speech service"), std::string::npos) << "headless runs never reach the service";
  EXPECT_EQ(SpeechLines(), (std::vector<std::string>{"はじめから", "ミナ、こんにちは。また明日。", "一つ目", "二つ目", "はじめから",
                                                     "終了", "本当に終了しますか？、いいえ", "はい", "読み上げ オフ"}));
  EXPECT_NE(ReadBytes(game_ / "velkor.ini").find("speech = off"), std::string::npos) << "V's choice is kept";
}

// With no velkor.ini, the first run writes one whose settings are commented out; the second run
// feeds it one bad value and one unknown key.
TEST_F(PlayerExtras, TheFirstStartWritesTheSettingsFileAndBadLinesAreLoggedOnceWithoutTouchingSystemDat) {
  std::string log = Play("", 5);
  const std::string ini = ReadBytes(game_ / "velkor.ini");
  EXPECT_NE(ini.find("# speech = off"), std::string::npos) << ini;
  EXPECT_EQ(ReadBytes(game_ / "system.dat").size(), 300u);

  WriteBytes(game_ / "velkor.ini", "speech = loud\nshiny = yes\n");
  log = Play("", 5);
  EXPECT_NE(log.find("velkor.ini line 1: speech = \"loud\" is not on or off"), std::string::npos) << log;
  EXPECT_NE(log.find("velkor.ini line 2: unknown key \"shiny\""), std::string::npos) << log;
  // Searches again after the first "loud", so a second report of the same line fails the test.
  EXPECT_EQ(log.find("loud", log.find("loud") + 1), std::string::npos) << "once";
  EXPECT_EQ(ReadBytes(game_ / "velkor.ini"), "speech = loud\nshiny = yes\n") << "the player's file is left as it is";
  EXPECT_FALSE(std::filesystem::exists(game_ / "speech.txt"));
}

// The renderer key picks the drawing path; VELKOR_RENDERER, when set, wins for that run.
TEST_F(PlayerExtras, TheRendererKeyChoosesTheDrawingPathUnlessTheEnvironmentNamesOne) {
  // An empty environment string stands for the variable being unset.
  struct Case {
    const char* ini;
    const char* environment;
    const char* expected;
  };
  for (const Case& c : {Case{"renderer = software\n", "", "renderer: velkor software"},
                        Case{"renderer = gl\n", "", "renderer: opengl"},
                        Case{"renderer = gl\n", "software", "renderer: velkor software"}}) {
    SCOPED_TRACE(std::string(c.ini) + "VELKOR_RENDERER=" + c.environment);
    WriteBytes(game_ / "velkor.ini", c.ini);
    if (*c.environment) {
      setenv("VELKOR_RENDERER", c.environment, 1);
    } else {
      unsetenv("VELKOR_RENDERER");
    }
    std::string out;
    EXPECT_EQ(Run("--frames 3 --log-file log.txt", &out), 0) << out;
    // Unset after every run, so the next case and later tests do not inherit it through the shell.
    unsetenv("VELKOR_RENDERER");
    const std::string log = ReadBytes(game_ / "log.txt");
    EXPECT_NE(log.find(c.expected), std::string::npos) << log;
  }
}

TEST_F(PlayerExtras, F12OrAPadsBackOrShareButtonWritesTheFrameIntoScreenshotsWithALogLine) {
  // The same frame-40 capture is triggered in turn by F12 and by pad buttons 4 and 15.
  for (const char* input : {"40 tap F12\n", "30 pad attach\n40 pad button 4 down\n41 pad button 4 up\n",
                            "30 pad attach\n40 pad button 15 down\n41 pad button 15 up\n"}) {
    SCOPED_TRACE(input);
    // Clears earlier runs' pictures, so exactly one file is expected from this one.
    std::filesystem::remove_all(game_ / "Screenshots");
    // --shot 40:same.png saves the frame the player's capture is compared against.
    const std::string log = Play(input, 60, "--shot 40:same.png");
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(game_ / "Screenshots")) files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u) << log;
    const std::string name = files[0].filename().string();
    // YYYY-MM-DD_HH-MM-SS.png
    ASSERT_EQ(name.size(), 23u) << name;
    // Picks the separators at offsets 4, 7, 10, 13 and 16 plus everything from 19, giving
    // "--_--.png" for any valid name; the digits themselves are not checked.
    EXPECT_EQ(name.substr(4, 1) + name.substr(7, 1) + name.substr(10, 1) + name.substr(13, 1) + name.substr(16, 1) +
                  name.substr(19),
              "--_--.png");
    EXPECT_NE(log.find("screenshot: Screenshots/" + name), std::string::npos) << log;
    // The picture is the frame the program shows.
    const Shot mine(files[0].string()), reference(game_ / "same.png");
    ASSERT_EQ(mine.image.width, 800);
    ASSERT_EQ(mine.image.height, 600);
    // Probes every 37th row and 41st column with tolerance 0, so the two pictures must match
    // exactly there.
    for (int y = 0; y < 600; y += 37) {
      for (int x = 0; x < 800; x += 41) ASSERT_TRUE(NearRgb(mine.At(x, y), reference.At(x, y), 0)) << x << "," << y;
    }
  }
}

TEST_F(PlayerExtras, EscapePausesTheCaptureGameAndAltReturnSwitchesTheScreenThere) {
  UseScripts({{"startup.scp", "@CALL_VELKOR stage1_1\n"}});
  // The stage's intro ends near frame 320; Escape at 400, shots while paused, a click at 500.
  const std::string input =
      "2 tap X\n4 tap RETURN\n"
      "400 tap ESCAPE\n"
      "500 click 400 300\n"
      "540 key LALT down\n541 key RETURN down\n543 key RETURN up\n544 key LALT up\n";
  // Frame 399 is just before Escape; frames 420 and 490 are both while paused, before the click at
  // 500 resumes.
  const std::string log = Play(input, 560, "--shot 399:playing.png --shot 420:paused.png --shot 490:still.png");
  EXPECT_NE(log.find("capture: paused"), std::string::npos) << log;
  EXPECT_NE(log.find("capture: resumed"), std::string::npos) << log;
  const Shot playing(game_ / "playing.png"), paused(game_ / "paused.png"), still(game_ / "still.png");
  // Dimmed, with the pause sign; and nothing moves while paused.
  EXPECT_TRUE(NearRgb(paused.At(380, 300), {255, 255, 255}, 40));
  // The +1 turns "less than" into "no brighter than": the dimmed screen may not be brighter than
  // the playing one at the same point.
  EXPECT_LT(paused.At(200, 300).r + paused.At(200, 300).g + paused.At(200, 300).b,
            playing.At(200, 300).r + playing.At(200, 300).g + playing.At(200, 300).b + 1);
  for (int y = 0; y < 600; y += 7) {
    for (int x = 0; x < 800; x += 11) ASSERT_TRUE(NearRgb(paused.At(x, y), still.At(x, y), 0)) << x << "," << y;
  }
  // Alt+Return is held from frame 540, after the resume, and the new screen mode is read back from
  // system.dat.
  EXPECT_EQ(SystemDat().windowed, 0) << "Alt+Return in the capture game went to full screen";
}

}  // namespace
