// velkor.ini: values read, bad and unknown lines reported with the default kept, the commented
// defaults of the first start, the one-line rewrite of the speech switch and of the window's
// keys, and bytes of any kind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/paths.h"
#include "core/playersettings.h"
#include "test_support.h"

using namespace testing_support;
namespace ps = player_settings;

namespace {

// These defaults are what an empty text parses to. Same compares x and y only when positioned is
// true.
struct Want {
  bool speech = false;
  Scaling scaling = Scaling::kSmooth;
  bool pause = true;
  RendererChoice renderer = RendererChoice::kAuto;
  int width = 800, height = 600;
  bool positioned = false;
  int x = 0, y = 0;
  int display = 0;
};

::testing::AssertionResult Same(const PlayerSettings& got, const Want& want) {
  if (got.speech == want.speech && got.scaling == want.scaling && got.pauseOnFocusLoss == want.pause &&
      got.renderer == want.renderer && got.windowWidth == want.width && got.windowHeight == want.height &&
      got.windowPositioned == want.positioned && (!want.positioned || (got.windowX == want.x && got.windowY == want.y)) &&
      got.fullscreenDisplay == want.display) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "speech " << got.speech << ", scaling " << ps::Name(got.scaling) << ", pause "
                                       << got.pauseOnFocusLoss << ", renderer " << ps::Name(got.renderer) << ", window "
                                       << got.windowWidth << "x" << got.windowHeight << " at " << got.windowPositioned
                                       << " " << got.windowX << "," << got.windowY << ", display " << got.fullscreenDisplay;
}

// A case with a problem must produce exactly one report containing that piece of text. Any other
// field keeps its default or the value an earlier good line set.
TEST(PlayerSettingsParse, GoodValuesAreTakenAndBadOnesKeepTheDefaultWithOneReportEach) {
  struct Case {
    const char* text;
    Want want;
    const char* problem;  // nullptr: none; else a piece of the one report
  } cases[] = {
      {"speech = on\n", {.speech = true}, nullptr},
      {"  SPEECH=ON  \r\n", {.speech = true}, nullptr},
      {"speech = yes # read aloud\n", {.speech = true}, nullptr},
      {"# speech = on\n; scaling = sharp\n\n", {}, nullptr},
      {"scaling = sharp\nrenderer = software\npause_on_focus_loss = off\n",
       {.scaling = Scaling::kSharp, .pause = false, .renderer = RendererChoice::kSoftware}, nullptr},
      {"scaling = integer\nrenderer = GL", {.scaling = Scaling::kInteger, .renderer = RendererChoice::kGl}, nullptr},
      {"pause_on_focus_loss = 0\n", {.pause = false}, nullptr},
      {"speech = maybe\n", {}, "line 1: speech = \"maybe\" is not on or off"},
      {"speech =\n", {}, "speech = \"\" is not on or off"},
      {"scaling = huge\n", {}, "scaling = \"huge\" is not smooth, sharp or integer"},
      {"renderer = vulkan\n", {}, "renderer = \"vulkan\" is not auto, gl or software"},
      {"pause_on_focus_loss = sometimes\n", {}, "not on or off"},
      {"\nvolume = 3\n", {}, "line 2: unknown key \"volume\""},
      {"speech on\n", {}, "\"speech on\" is not \"key = value\""},
      // A later bad line keeps what an earlier good one set.
      {"speech = on\nspeech = loud\n", {.speech = true}, "line 2: speech"},
      // Bytes outside printable ASCII are shown escaped, and the line is only ignored.
      {"\xFF\xFE\x01 = \x80\n", {}, "unknown key \"\\xFF\\xFE\\x01\""},
      {"speech = \x82\xA0\n", {}, "\"\\x82\\xA0\" is not on or off"},
      {"=\n", {}, "unknown key \"\""},
      // The window's keys, as the game writes them and as a player may.
      {"window_size = 1024x768\nwindow_position = -1200,40\nfullscreen_display = 2\n",
       {.width = 1024, .height = 768, .positioned = true, .x = -1200, .y = 40, .display = 2}, nullptr},
      {"window_size = 1280 x 960\nwindow_position = 5,6\nwindow_position = Centered\n", {.width = 1280, .height = 960}, nullptr},
      {"window_size = 10x10\n", {}, "window_size = \"10x10\" is not WIDTHxHEIGHT"},
      {"window_size = 800\n", {}, "is not WIDTHxHEIGHT"},
      {"window_size = 99999999999x600\n", {}, "is not WIDTHxHEIGHT"},
      {"window_position = 1,2,3\n", {}, "window_position = \"1,2,3\" is not X,Y or centred"},
      {"window_position = 2000000,0\n", {}, "is not X,Y or centred"},
      {"fullscreen_display = 65\n", {}, "fullscreen_display = \"65\" is not a display number"},
      {"fullscreen_display = -1\n", {}, "is not a display number"},
  };
  // Keys are read without regard to case or surrounding blanks, and a trailing "# ..." is ignored.
  // A rejected value leaves the field as it was.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> problems;
    EXPECT_TRUE(Same(ps::Parse(c.text, &problems), c.want));
    if (!c.problem) {
      EXPECT_TRUE(problems.empty()) << problems.front();
    } else {
      ASSERT_EQ(problems.size(), 1u);
      EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    }
  }
}

// About one byte in eight is drawn from "=\n#; \r", so lines, keys, comments and blanks appear
// within otherwise random bytes. Every report must stay under 400 bytes of printable ASCII, which
// is why the cases above show raw bytes as \xNN escapes.
TEST(PlayerSettingsParse, AnyBytesAreSurvivedAndReportsStayShortAndPrintable) {
  std::srand(25);
  for (int round = 0; round < 3000; ++round) {
    std::string text(static_cast<std::size_t>(std::rand() % 300), '\0');
    for (char& c : text) c = static_cast<char>(std::rand() % 8 == 0 ? "=\n#; \r"[std::rand() % 6] : std::rand() % 256);
    std::vector<std::string> problems;
    ps::Parse(text, &problems);
    for (const std::string& p : problems) {
      EXPECT_LT(p.size(), 400u);
      for (char c : p) ASSERT_TRUE(c >= 0x20 && c < 0x7F) << p;
    }
  }
  // One enormous line.
  std::vector<std::string> problems;
  // A 1 MiB line without "=" gives one report under 200 bytes, so the quoted text in a report is
  // cut short.
  ps::Parse(std::string(1 << 20, 'x'), &problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_LT(problems[0].size(), 200u);
}

TEST(PlayerSettingsParse, TheFirstStartFileHoldsEveryKeyCommentedAtItsDefault) {
  const std::string text = ps::DefaultText();
  std::vector<std::string> problems;
  EXPECT_TRUE(Same(ps::Parse(text, &problems), {}));
  EXPECT_TRUE(problems.empty());
  // Each key is there to be uncommented: setting it changes the reading and nothing else.
  struct Case {
    const char* key;
    const char* value;
    Want want;
  } cases[] = {
      {"speech", "on", {.speech = true}},
      {"scaling", "integer", {.scaling = Scaling::kInteger}},
      {"pause_on_focus_loss", "off", {.pause = false}},
      {"renderer", "software", {.renderer = RendererChoice::kSoftware}},
      {"window_size", "1600x1200", {.width = 1600, .height = 1200}},
      {"window_position", "7,8", {.positioned = true, .x = 7, .y = 8}},
      {"fullscreen_display", "1", {.display = 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // WithValue turns the commented default line "# key = ..." into "key = value". The expected
    // string rebuilds the text around that single line, so every other byte must be unchanged.
    const std::string changed = ps::WithValue(text, c.key, c.value);
    EXPECT_NE(text.find(std::string("# ") + c.key + " = "), std::string::npos);
    EXPECT_TRUE(Same(ps::Parse(changed, &problems), c.want));
    EXPECT_TRUE(problems.empty());
    const std::size_t at = text.find(std::string("# ") + c.key + " = ");
    const std::size_t end = text.find('\n', at);
    EXPECT_EQ(changed, text.substr(0, at) + c.key + " = " + c.value + text.substr(end)) << "only that line changed";
  }
}

// A live line is rewritten in preference to a commented default, and its trailing comment is
// dropped. Failing both, the line is appended, with a line end added first if the text lacks one.
// CR LF line ends are kept.
TEST(PlayerSettingsParse, SettingAValueRewritesOnlyItsLine) {
  struct Case {
    const char* before;
    const char* after;
  } cases[] = {
      {"a = 1\r\nspeech = off\r\n# end\r\n", "a = 1\r\nspeech = on\r\n# end\r\n"},
      {"# speech = off\nspeech = off # mine\n", "# speech = off\nspeech = on\n"},
      {"# speech = off\nscaling = sharp\n", "speech = on\nscaling = sharp\n"},
      {"scaling = sharp", "scaling = sharp\nspeech = on\n"},
      {"", "speech = on\n"},
      {"x\nSpeech = off\nspeech = off\n", "x\nSpeech = off\nspeech = on\n"},  // the last one rules
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    EXPECT_EQ(ps::WithValue(c.before, "speech", "on"), c.after);
  }
}

class PlayerSettingsFile : public ::testing::Test {
 protected:
  void SetUp() override { SetUserDir(dir_.path() + "/"); }
  // Removing the file before Load makes the shared Current settings defaults again, so later tests
  // do not see this test's values.
  void TearDown() override {
    std::filesystem::remove(dir_ / "velkor.ini");
    ps::Load();  // the defaults again, for the tests after this one
    SetUserDir("");
  }
  TempDir dir_;
};

TEST_F(PlayerSettingsFile, TheFirstStartWritesTheDefaultsAndTheSwitchKeepsTheRest) {
  ps::Load();
  // With no file, Load writes DefaultText exactly and leaves every setting at its default.
  EXPECT_EQ(ReadBytes(dir_ / "velkor.ini"), ps::DefaultText());
  EXPECT_TRUE(Same(ps::Current(), {}));

  WriteBytes(dir_ / "velkor.ini", "# mine\nscaling = sharp\nwhatever = 1\n");
  ps::Load();
  EXPECT_TRUE(Same(ps::Current(), {.scaling = Scaling::kSharp}));
  ps::SetSpeech(true);
  // SetSpeech appends one line and keeps the player's comment and unknown key unchanged.
  EXPECT_EQ(ReadBytes(dir_ / "velkor.ini"), "# mine\nscaling = sharp\nwhatever = 1\nspeech = on\n");
  EXPECT_TRUE(ps::Current().speech);
  ps::Load();
  EXPECT_TRUE(Same(ps::Current(), {.speech = true, .scaling = Scaling::kSharp}));

  // A file too large to be ours is neither used nor replaced.
  const std::string big(ps::kMaxFileBytes + 1, '#');
  // One byte over kMaxFileBytes: Load ignores the file, Current falls back to defaults, and
  // SetSpeech leaves the file as it was.
  WriteBytes(dir_ / "velkor.ini", big);
  ps::Load();
  EXPECT_TRUE(Same(ps::Current(), {}));
  ps::SetSpeech(true);
  EXPECT_EQ(ReadBytes(dir_ / "velkor.ini"), big);
}

TEST_F(PlayerSettingsFile, TheWindowIsKeptOnlyWhenItChangedAndReadBackAsItWas) {
  WriteBytes(dir_ / "velkor.ini", "speech = on # mine\n");
  ps::Load();
  // These values equal the current ones (800x600, centred, display 0), so nothing is written.
  ps::SetWindow(800, 600, false, 0, 0, 0);
  EXPECT_EQ(ReadBytes(dir_ / "velkor.ini"), "speech = on # mine\n") << "nothing changed: nothing written";
  // The changed values append three lines in the order size, position, display.
  ps::SetWindow(1024, 700, true, -300, 20, 2);
  EXPECT_EQ(ReadBytes(dir_ / "velkor.ini"),
            "speech = on # mine\nwindow_size = 1024x700\nwindow_position = -300,20\nfullscreen_display = 2\n");
  ps::Load();
  EXPECT_TRUE(Same(ps::Current(), {.speech = true, .width = 1024, .height = 700, .positioned = true, .x = -300, .y = 20, .display = 2}));
  // Out-of-range values from a strange desktop are bounded so the file reads back.
  ps::SetWindow(100000, 1, false, 0, 0, 999);
  ps::Load();
  EXPECT_TRUE(Same(ps::Current(), {.speech = true, .width = ps::kMaxWindowSide, .height = ps::kMinWindowSide, .display = ps::kMaxDisplays}));
}

}  // namespace
