// The real program from the opening through the title into a story, driven by recorded input.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "headless_fixture.h"
#include "media/cpack.h"
#include "platform/png.h"

using namespace testing_support;

namespace {

// Skips the opening at frame 2 and takes the title's first row at frame 4; the title's fade
// then lasts 32 frames, so the story's first step runs at frame 36.
constexpr const char* kStartStory = "2 tap X\n4 tap RETURN\n";

class Story : public Headless {
 protected:
  // Runs `frames` frames with the input; returns the log (UTF-8).
  std::string Play(const std::string& input, int frames, int* exitCode = nullptr) {
    std::string out;
    int code = Run("--frames " + std::to_string(frames) + " --log-file log.txt --input '" + InputFile(input) + "'", &out);
    if (exitCode) {
      *exitCode = code;
    } else {
      EXPECT_EQ(code, 0) << out;
    }
    return ReadBytes(game_ / "log.txt");
  }

  // True when the lines appear in the log in this order.
  static ::testing::AssertionResult InOrder(const std::string& log, const std::vector<std::string>& lines) {
    std::size_t at = 0;
    for (const auto& line : lines) {
      std::size_t found = log.find(line, at);
      if (found == std::string::npos) return ::testing::AssertionFailure() << "missing after offset " << at << ": " << line << "\n" << log;
      at = found + line.size();
    }
    return ::testing::AssertionSuccess();
  }
};

// The demo story from the title to its end, the skip button (Ctrl) held from the first line and
// a click now and then where both choices put their first row (and the title has none).
TEST_F(Story, TheDemoStoryPlaysFromTheTitleToItsEnd) {
  std::string input = std::string(kStartStory) + "40 key LCTRL down\n40 mouse 400 246\n";
  for (int frame = 100; frame < 1500; frame += 50) input += std::to_string(frame) + " click 400 246 left\n";
  std::string log = Play(input, 1500);
  EXPECT_TRUE(InOrder(log, {
                               "Load Script [SCP\\startup.scp]",
                               "] システム変数 : $SYS[0] (0) -> (1)",
                               "] ローカル変数 : $[10] (0) -> (3)",
                               "if条件分岐",
                               "式の結果(false)",
                               "JUMP : ラベル *greeted ",
                               "JUMP : ラベル *dawn ",
                               "ローカル変数 : $[0] (2) -> (3)",
                               "SE loaded.. [SOUND\\SE\\se01.wav]",
                               "JUMP : ラベル *river ",
                               "好感度変数 : $FAV[1] (0) -> (1)",
                               "Load Script [SCP\\chapter1.scp]",
                               "思い出フラグ[1]を設定しました。",
                               "JUMP : ラベル *kind ",
                               "Load Script [SCP\\chapter2.scp]",
                               "JUMP : ラベル *run ",
                               "f1add.mpg[0] のムービーをオープンしました。",
                               "Load Script [SCP\\epilogue.scp]",
                               "Starting QUIZ MODE",
                           }));
  // Every word of the demo is known; only labels the story runs into are logged.
  const std::string unknown = "そのような命令はありません。(";
  for (std::size_t at = log.find(unknown); at != std::string::npos; at = log.find(unknown, at + 1)) {
    const std::size_t close = log.find(")\n", at);
    ASSERT_NE(close, std::string::npos);
    EXPECT_EQ(log[close - 1], ':') << log.substr(at, close - at + 1);
  }
  EXPECT_EQ(SystemDat().sys[0], 1);
  // @QUIT_TO_OP at the end wrote the progress of the last chapter.
  EXPECT_EQ(ReadBytes(game_ / "text.dat").size() % 36, 0u);
  EXPECT_GE(ReadBytes(game_ / "text.dat").size(), 3u * 36);
}

TEST_F(Story, ASecondRunTakesTheOtherBranch) {
  Play(std::string(kStartStory), 300);
  std::string log = Play(std::string(kStartStory), 300);
  EXPECT_TRUE(InOrder(log, {"システム変数 : $SYS[0] (1) -> (2)", "式の結果(true)", "JUMP : ラベル *again "}));
  EXPECT_EQ(SystemDat().sys[0], 2);
}

TEST_F(Story, ANewGameStartsFromFreshVariables) {
  UseScripts({{"startup.scp", "$[5]++\n$FAV[2]++\n@QUIT_TO_OP\n"}});
  std::string log = Play(std::string(kStartStory) + "60 tap RETURN\n", 110);
  EXPECT_TRUE(InOrder(log, {"ローカル変数 : $[5] (0) -> (1)", "好感度変数 : $FAV[2] (0) -> (1)",
                            "ローカル変数 : $[5] (0) -> (1)", "好感度変数 : $FAV[2] (0) -> (1)"}));
}

TEST_F(Story, SystemVariablesAreWrittenAtTheirOffset) {
  UseScripts({{"startup.scp", "$SYS[5] = 3\n$SYS[6]++\n@keywait\n"}});
  std::string log = Play(kStartStory, 60);
  EXPECT_TRUE(InOrder(log, {"システム変数 : $SYS[5] (0) -> (3)", "システム変数 : $SYS[6] (0) -> (1)"}));
  std::string bytes = ReadBytes(game_ / "system.dat");
  ASSERT_EQ(bytes.size(), 300u);
  int32_t v5, v6;
  std::memcpy(&v5, bytes.data() + 148, 4);
  std::memcpy(&v6, bytes.data() + 152, 4);
  EXPECT_EQ(v5, 3);
  EXPECT_EQ(v6, 1);
}

TEST_F(Story, AMissingScriptLeavesTheStoryAtItsEnd) {
  UseScripts({{"startup.scp", "$[1]++\n@load nosuch\n$[2]++\n"}});
  std::string log = Play(kStartStory, 80);
  EXPECT_TRUE(InOrder(log, {"ローカル変数 : $[1] (0) -> (1)", "ERROR: Load fail [SCP\\nosuch.scp]"}));
  EXPECT_EQ(log.find("$[2]"), std::string::npos);
}

// The quit question from the title's last row: yes ends the program, no and cancel close it.
TEST_F(Story, TheQuitQuestionIsAnsweredOrCancelled) {
  struct Case {
    const char* answer;
    bool quits;
  };
  const Case cases[] = {
      {"20 click 300 348 left\n", true},   // yes
      {"20 click 480 348 left\n", false},  // no
      {"20 tap X\n", false},               // cancel
      {"20 tap RIGHT\n22 tap RETURN\n", false},  // the arrow keys move the choice; "no" stays lit
      {"20 tap LEFT\n22 tap RETURN\n", true},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(game_ / "shot.png");
    std::string input = std::string("2 tap X\n8 mouse 100 450\n10 click 100 450 left\n") + c.answer;
    std::string out;
    ASSERT_EQ(Run("--frames 40 --shot 39:shot.png --input '" + InputFile(input) + "'", &out), 0) << out;
    EXPECT_EQ(!std::filesystem::exists(game_ / "shot.png"), c.quits) << c.answer;
  }
}

TEST_F(Story, TheReturnToTitleQuestionComesFromTheSystemMenu) {
  UseScripts({{"startup.scp", "@keywait\n$[1]++\n"}});
  // Backspace opens the menu; the Title item sits at x 624..752 once the items have slid in.
  std::string input = std::string(kStartStory) +
                      "50 tap BACK\n100 mouse 680 428\n101 click 680 428 left\n110 click 300 348 left\n"
                      "120 tap RETURN\n";
  std::string log = Play(input, 170);
  EXPECT_EQ(log.find("$[1]"), std::string::npos) << "the click on the menu never reached the story";
  // Back on the title, decide starts a new game.
  const std::string load = "Load Script [SCP\\startup.scp]";
  std::size_t first = log.find(load);
  ASSERT_NE(first, std::string::npos) << log;
  EXPECT_NE(log.find(load, first + 1), std::string::npos) << log;
}

}  // namespace

namespace {

TEST_F(Story, SoundMovieAndFlagWordsDoWhatTheySay) {
  UseScripts({{"startup.scp",
               "@se_load 3,se01.wav\n@se_play 3\n@se_loop 2\n@wait 100\n@OMOIDE_FLAG_SET 21\n@OMOIDE_FLAG_SET 2\n"
               "@shadow x\n$[2]++\n@se_volume 3,50\n@se_fade_out 3,500\n@se_stop 9\n@movie_load f3add.mpg\n"
               "@movie_play\n@bgm_play bgm01.ogg\n@bgm_stop 2\n@bgm_play nosuch.ogg\n@SET_COMMENT \"day\\one\"\n@keywait\n"}});
  std::string input = std::string(kStartStory) + "60 mouse 400 300\n";
  std::string out;
  ASSERT_EQ(Run("--frames 160 --log-file log.txt --shot 70:movie.png --input '" + InputFile(input) + "'", &out), 0) << out;
  std::string log = ReadBytes(game_ / "log.txt");
  EXPECT_TRUE(InOrder(log, {
                               "SE loaded.. [SOUND\\SE\\se01.wav](DISK ",
                               "@se_play SOUND\\SE\\se01.wav",
                               "@se_loop failed. ",
                               "@OMOIDE_FLAG_SET に指定できる数値(1-20)ではありません。 -> 21",
                               "思い出フラグ[2]を設定しました。",
                               "ローカル変数 : $[2] (0) -> (1)",
                               "(startup.SCP)11行目 : error : '@se_stop 9' :　コマンド引数に問題があります。",
                               "[ : 0] f3add.mpg[2] のムービーをオープンしました。",
                               "BGM loaded.. [SOUND\\BGM\\bgm01.ogg](DISK ",
                               "@bgm_play failed. SOUND\\BGM\\nosuch.ogg",
                           }));
  EXPECT_EQ(log.find("BGM loaded.. [SOUND\\BGM\\nosuch.ogg]"), std::string::npos) << "a missing file is not loaded";
  EXPECT_EQ(log.find("(x)"), std::string::npos) << "@shadow takes its argument";
  const std::string flags = ReadBytes(game_ / "data.dat");
  ASSERT_EQ(flags.size(), 120u);
  for (int i = 0; i < 120; ++i) EXPECT_EQ(flags[i], i == 61 || i == 92 ? 1 : 0) << "byte " << i;
  // The movie plays full screen over the (black) stage.
  img::PngImage shot;
  ASSERT_EQ(img::DecodePngFile(game_ / "movie.png", img::PngWant::kColor8, shot), img::PngStatus::kOk);
  long sum = 0;
  for (std::size_t i = 0; i < shot.rows.size(); ++i) sum += static_cast<unsigned char>(shot.rows[i]);
  EXPECT_GT(sum / static_cast<long>(shot.rows.size()), 20) << "the movie is drawn";
}

TEST_F(Story, ReadProgressIsWrittenWhenTheStoryReturnsToTheTitle) {
  UseScripts({{"startup.scp", "$[1]++\n@QUIT_TO_OP\n"}});
  Play(kStartStory, 60);
  const std::string bytes = ReadBytes(game_ / "text.dat");
  ASSERT_EQ(bytes.size(), 36u);
  // Scrambled: subtract 0x3B, then XOR 0xD3.
  std::string path;
  for (int i = 0; i < 32; ++i) {
    char c = static_cast<char>((static_cast<uint8_t>(bytes[i]) ^ 0xD3) + 0x3B);
    if (c == 0) break;
    path += c;
  }
  EXPECT_EQ(path, "SCP\\startup.scp");
}

}  // namespace

namespace {

// The title's labels: the hovered row white, the other choosable rows yellow, the gallery rows
// dark (never brighter than the picture under them by more than their tint).
TEST_F(Story, TheTitleTintsItsRows) {
  // The title as a game without the switch that opens rows 1 to 4 has it.
  UseTexts("CONFIG", {{"APPDATA.TXT", "APP_TITLE ヴェルコール体験版\nLOG_PREFIX velkor\nSTORY_SAVE ON\n"}});
  std::string out;
  const std::string input = InputFile("2 tap X\n6 mouse 100 410\n");
  ASSERT_EQ(Run("--frames 10 --shot 9:title.png --input '" + input + "'", &out), 0) << out;
  img::PngImage shot, source;
  ASSERT_EQ(img::DecodePngFile(game_ / "title.png", img::PngWant::kColor8, shot), img::PngStatus::kOk);
  CPACK system;
  ASSERT_TRUE(system.OpenFile(game_ / "system.pkd"));
  auto png = system.ReadAll("SYSTEM\\TITLE\\title.png");
  ASSERT_TRUE(png.has_value());
  ASSERT_EQ(img::DecodePng(png->data(), png->size() - 1, img::PngWant::kColor8, source), img::PngStatus::kOk);
  auto count = [&](int top, auto test) {
    int n = 0;
    for (int y = top; y < top + 32; ++y) {
      for (int x = 32; x < 288; ++x) {
        const auto* p = reinterpret_cast<const uint8_t*>(shot.rows.data()) + (y * 800 + x) * shot.channels;
        const auto* q = reinterpret_cast<const uint8_t*>(source.rows.data()) + (y * 800 + x) * source.channels;
        n += test(p, q);
      }
    }
    return n;
  };
  auto white = [](const uint8_t* p, const uint8_t*) { return p[0] > 230 && p[1] > 230 && p[2] > 230; };
  auto yellow = [](const uint8_t* p, const uint8_t*) { return p[0] > 180 && p[1] > 180 && p[2] < 120; };
  auto lit = [](const uint8_t* p, const uint8_t* q) {
    return p[0] > q[0] + 0x40 || p[1] > q[1] + 0x40 || p[2] > q[2] + 0x40;
  };
  EXPECT_GT(count(404, white), 100) << "row 5, hovered";
  EXPECT_GT(count(224, yellow), 100) << "row 0";
  EXPECT_GT(count(440, yellow), 100) << "row 6";
  for (int top : {260, 296, 332, 368}) EXPECT_EQ(count(top, lit), 0) << "a gallery row at y " << top << " is dark";
  EXPECT_GT(count(224, lit), 100);
}

}  // namespace

// A background of the CG list sets its flag in data.dat when loaded, and "#if" follows the flag.
TEST_F(Story, ABackgroundOfTheCgListIsMarkedSeen) {
  UseScripts({{"startup.scp", "@bg_load bg02.png\n#if bg02.png\n$[1] = 5\n#endif\n#if bg03.png\n$[2] = 6\n#endif\n"
                              "@bg_load BLACK.png\n@keywait\n"}});
  const std::string log = Play(kStartStory, 70);
  EXPECT_NE(log.find("ローカル変数 : $[1] (0) -> (5)"), std::string::npos) << log;
  EXPECT_EQ(log.find("$[2]"), std::string::npos) << "bg03 not seen yet";
  const std::string flags = ReadBytes(game_ / "data.dat");
  ASSERT_EQ(flags.size(), 120u);
  EXPECT_EQ(flags[0], 0);
  EXPECT_EQ(flags[1], 1) << "bg02.png is the second name of the demo's list";
  EXPECT_EQ(flags[2], 0);
}
