// velkor.ini: values read, bad and unknown lines reported with the default kept, the commented
// defaults of the first start, the one-line rewrite of the speech switch, and bytes of any kind.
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

struct Want {
  bool speech = false;
  Scaling scaling = Scaling::kSmooth;
  bool pause = true;
  RendererChoice renderer = RendererChoice::kAuto;
};

::testing::AssertionResult Same(const PlayerSettings& got, const Want& want) {
  if (got.speech == want.speech && got.scaling == want.scaling && got.pauseOnFocusLoss == want.pause &&
      got.renderer == want.renderer) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "speech " << got.speech << ", scaling " << ps::Name(got.scaling) << ", pause "
                                       << got.pauseOnFocusLoss << ", renderer " << ps::Name(got.renderer);
}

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
  };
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const std::string changed = ps::WithValue(text, c.key, c.value);
    EXPECT_NE(text.find(std::string("# ") + c.key + " = "), std::string::npos);
    EXPECT_TRUE(Same(ps::Parse(changed, &problems), c.want));
    EXPECT_TRUE(problems.empty());
    const std::size_t at = text.find(std::string("# ") + c.key + " = ");
    const std::size_t end = text.find('\n', at);
    EXPECT_EQ(changed, text.substr(0, at) + c.key + " = " + c.value + text.substr(end)) << "only that line changed";
  }
}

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
  void TearDown() override {
    std::filesystem::remove(dir_ / "velkor.ini");
    ps::Load();  // the defaults again, for the tests after this one
    SetUserDir("");
  }
  TempDir dir_;
};

TEST_F(PlayerSettingsFile, TheFirstStartWritesTheDefaultsAndTheSwitchKeepsTheRest) {
  ps::Load();
  EXPECT_EQ(ReadBytes(dir_ / "velkor.ini"), ps::DefaultText());
  EXPECT_TRUE(Same(ps::Current(), {}));

  WriteBytes(dir_ / "velkor.ini", "# mine\nscaling = sharp\nwhatever = 1\n");
  ps::Load();
  EXPECT_TRUE(Same(ps::Current(), {.scaling = Scaling::kSharp}));
  ps::SetSpeech(true);
  EXPECT_EQ(ReadBytes(dir_ / "velkor.ini"), "# mine\nscaling = sharp\nwhatever = 1\nspeech = on\n");
  EXPECT_TRUE(ps::Current().speech);
  ps::Load();
  EXPECT_TRUE(Same(ps::Current(), {.speech = true, .scaling = Scaling::kSharp}));

  // A file too large to be ours is neither used nor replaced.
  const std::string big(ps::kMaxFileBytes + 1, '#');
  WriteBytes(dir_ / "velkor.ini", big);
  ps::Load();
  EXPECT_TRUE(Same(ps::Current(), {}));
  ps::SetSpeech(true);
  EXPECT_EQ(ReadBytes(dir_ / "velkor.ini"), big);
}

}  // namespace
