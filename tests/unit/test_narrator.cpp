// Self-voicing: what a message, a focus and the V switch say, read back from the speech log the
// speaker writes (no speech service is reached).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/narrator.h"
#include "core/paths.h"
#include "core/playersettings.h"
#include "core/systemdata.h"
#include "platform/speech.h"
#include "test_support.h"

using namespace testing_support;

namespace {

class NarratorSpeech : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = g_systemData;
    SetUserDir(dir_.path() + "/");
    speech::Options options;
    options.useService = false;
    options.logPath = dir_ / "speech.txt";
    speaker_ = std::make_unique<speech::Speaker>(options);
    g_narrator.Attach(speaker_.get());
    g_narrator.SetOn(true);
  }
  void TearDown() override {
    g_narrator.Attach(nullptr);
    g_narrator.SetOn(false);
    std::filesystem::remove(dir_ / "velkor.ini");
    player_settings::Load();  // the defaults again, for the tests after this one
    SetUserDir("");
    g_systemData = saved_;
  }
  // Everything said so far, in UTF-8 (the speaker is finished first).
  std::vector<std::string> Said() {
    g_narrator.Attach(nullptr);
    speaker_.reset();
    std::vector<std::string> lines;
    const std::string text = ReadBytes(dir_ / "speech.txt");
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find('\n', at);
      lines.push_back(text.substr(at, end - at));
      at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
  }
  void Message(const char* name, std::vector<std::string> lines, const char* voices) {
    std::string sjisLines[3];
    for (std::size_t k = 0; k < lines.size() && k < 3; ++k) sjisLines[k] = Sjis(lines[k]);
    g_narrator.Message(Sjis(name), sjisLines, 3, voices);
  }

  TempDir dir_;
  std::unique_ptr<speech::Speaker> speaker_;
  SYSTEMDATA saved_{};
};

TEST_F(NarratorSpeech, MessagesAreReadWithTheirNameAndWithoutPageMarksUnlessTheirVoiceIsHeard) {
  g_systemData.voiceOn = 1;
  g_systemData.voiceVolume = 8;
  Message("ミナ", {"こんにちは。▽", "また明日。"}, "");
  Message("", {"風が吹いた。"}, ",,");                // empty voice names are no voice
  Message("ミナ", {"聞こえる？"}, "mina_001");         // the actor says it: not read
  Message("", {"ａ､ｂ"}, "");                          // ▽'s bytes across two characters stay
  g_systemData.voiceVolume = 0;
  Message("ミナ", {"静かに。"}, "mina_002");           // the voice is silent: read
  g_systemData.voiceVolume = 8;
  g_systemData.voiceOn = 0;
  Message("ケン", {"おい。"}, ",ken_001");             // voices off: read
  Message("", {"", "", ""}, "");                       // nothing to say
  EXPECT_EQ(Said(), (std::vector<std::string>{"ミナ、こんにちは。また明日。", "風が吹いた。", "ａ､ｂ", "ミナ、静かに。",
                                              "ケン、おい。"}));
}

TEST_F(NarratorSpeech, FocusIsReadWhenItMovesAndTheSwitchSilencesEverythingAfterIt) {
  using C = Narrator::Change;
  EXPECT_EQ(g_narrator.Track(Narrator::kChoiceRow, 0), C::kArea);
  g_narrator.SayFocus(Sjis("一つ目"));
  EXPECT_EQ(g_narrator.Track(Narrator::kChoiceRow, 0), C::kSame);
  EXPECT_EQ(g_narrator.Track(Narrator::kChoiceRow, 1), C::kIndex);
  g_narrator.SayFocus(Sjis("二つ目\n(下)"));
  EXPECT_EQ(g_narrator.Track(Narrator::kDialog, 1), C::kArea);

  g_narrator.Toggle();
  EXPECT_FALSE(g_narrator.On());
  g_narrator.SayFocus(Sjis("聞こえない"));
  Message("ミナ", {"聞こえない"}, "");
  EXPECT_NE(ReadBytes(dir_ / "velkor.ini").find("\nspeech = off\n"), std::string::npos) << "the choice is kept";

  g_narrator.Toggle();
  EXPECT_EQ(g_narrator.Track(Narrator::kDialog, 1), C::kArea) << "the focus in force is read again";
  EXPECT_NE(ReadBytes(dir_ / "velkor.ini").find("\nspeech = on\n"), std::string::npos);
  EXPECT_EQ(Said(), (std::vector<std::string>{"一つ目", "二つ目 (下)", "読み上げ オフ", "読み上げ オン"}));
}

// A run's log starts empty whatever an earlier run left, and each batch goes on its end in order.
TEST(SpeechLog, ARunReplacesTheLastRunsFileAndEachBatchFollowsInOrder) {
  TempDir dir;
  const std::string path = dir / "speech.txt";
  WriteBytes(path, "an earlier run\n");
  speech::Options options;
  options.useService = false;
  options.logPath = path;
  auto speaker = std::make_unique<speech::Speaker>(options);
  const char* said[] = {"一つ目", "二つ目", "三つ目"};
  std::string expected;
  for (const char* text : said) {
    speaker->Say(text, speech::Channel::kStory);
    expected.append(text).append("\n");
    // Each one written before the next is said: three batches.
    for (int i = 0; i < 2000 && ReadBytes(path) != expected; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(ReadBytes(path), expected);
  }
  speaker.reset();
  EXPECT_EQ(ReadBytes(path), expected);
}

}  // namespace
