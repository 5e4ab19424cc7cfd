// The text window's words run by the interpreter on scripts in memory: the name table, messages,
// the history, voices per page and the window's show and hide.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/clog.h"
#include "core/systemdata.h"
#include "platform/encoding.h"
#include "script/interpreter.h"
#include "log_watch.h"
#include "story_fake.h"
#include "test_support.h"

using namespace testing_support;

namespace {

// The story screen's frame: the window is drawn; the voices are the interpreter's own.
class Story : public FakeStory {
 public:
  // Every test here reads the window's state (its lines, name plate, colour and alpha), so each
  // Story starts with drawTextBox on.
  Story() { drawTextBox = true; }
};


constexpr const char* kNames =
    "@def_text\n{\n0 ナレーション FFFF off\n1 ミナ FCCF on\n127 レオン CFFF On\n}\n";

TEST(TextCommands, AMessageTakesItsNameEntryAndWaitsForTyping) {
  Story s;
  // The "nowait" after the closing brace is what sets noWait to 1, and "$[1]++" gives the script a
  // command after the message.
  s.Load(std::string(kNames) + "@text,1,\n{\n「おはよう。」\n\"二行目 です\"\n},nowait\n$[1]++\n");
  s.textSpeed = 2;
  s.Frame();
  EXPECT_EQ(s.waitState, CINTERPRETER::kTyping);
  EXPECT_EQ(s.textBox.name, Sjis("ミナ"));
  EXPECT_TRUE(s.textBox.nameShown);
  // The window keeps only the colour's low twelve bits: FCCF becomes 0x0CCF. The saved table keeps
  // all sixteen, as entry 127's CFFF shows below.
  EXPECT_EQ(s.textBox.color, 0x0CCF);
  EXPECT_EQ(s.textBox.lines[0], Sjis("「おはよう。」"));
  EXPECT_EQ(s.textBox.lines[1], Sjis("\"二行目 です\""));
  EXPECT_EQ(s.noWait, 1);
  EXPECT_EQ(s.textDelay, 100);
  EXPECT_EQ(s.messageCount, 1);
  EXPECT_EQ(s.readLines["SCP\\test.scp"], 11);
  // The save point is the message's own token, so a loaded game shows it again.
  s.script.SetPos(s.saveData.scriptPos);
  EXPECT_EQ(s.script.GetToken(), "@text,1,");
  // The table is part of the save record: entry 127 with its plate flag.
  const uint8_t* e = s.saveData.nameTable + 127 * 22;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(e)), Sjis("レオン"));
  EXPECT_EQ(e[18] | e[19] << 8, 0xCFFF);
  EXPECT_EQ(e[20], 1);
}

TEST(TextCommands, ANameNumberOutOfRangeUsesEntryZeroAndIsReported) {
  Story s;
  s.Load(std::string(kNames) + "@text,200\n{\nあ\n}\n@def_text\n{\n500 X 0FFF on\n}\n");
  LogWatch log;
  s.Frame();
  EXPECT_EQ(log.Count("@text: errror SCP\\test.scp(7行): キャラ名番号が(0-127)の範囲にありません"), 1) << log.All();
  EXPECT_EQ(s.textBox.name, Sjis("ナレーション"));
  // Entry 0's plate switch is off, so the fallback shows no plate.
  EXPECT_FALSE(s.textBox.nameShown);
  // Forcing kRun moves the interpreter past the typing message without clicks, so the later
  // @def_text runs.
  s.waitState = CINTERPRETER::kRun;
  s.Frame();
  EXPECT_EQ(log.Count("@def_text: errror SCP\\test.scp(13行): キャラ名番号が(0-127)の範囲にありません"), 1)
      << log.All();
  // A refused number in @def_text also falls to entry 0, so X replaces ナレーション there.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.saveData.nameTable)), "X");
}

TEST(TextCommands, AFourLineMessageShowsThreeLinesAndReportsOnce) {
  Story s;
  s.Load("@text,0\n{\nいち\nに\nさん\nよん\n}\n");
  LogWatch log;
  s.Frame();
  // The report comes once per message, not once for each extra line.
  EXPECT_EQ(log.Count("テキストが3行以上設定されています。"), 1) << log.All();
  EXPECT_EQ(s.textBox.lines[2], Sjis("さん"));
  EXPECT_EQ(s.waitState, CINTERPRETER::kTyping);
  ASSERT_EQ(s.history.Count(), 1);
  // The history takes the same three lines the window shows.
  EXPECT_EQ(std::string(s.history.At(0).lines[2]), Sjis("さん"));
}

TEST(TextCommands, BraceErrorsAreReportedAndEndTheStep) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"@text,0\n", "not found { in @text"},
      {"@text,0\n{\nあ\n", "nor found } in @text"},
      {"@def_text\n", "not found { in @def_text"},
      {"@def_text\n{\n0 A FFFF on\n", "not found } in @def_text"},
  };
  for (const auto& c : cases) {
    Story s;
    s.Load(c.script);
    LogWatch log;
    s.Frame();
    // Each case leaves out one brace, so the command is reported and the step ends back in kRun
    // rather than waiting for typing.
    EXPECT_EQ(log.Count(c.message), 1) << c.script << log.All();
    EXPECT_EQ(s.waitState, CINTERPRETER::kRun) << c.script;
  }
}

TEST(TextCommands, TheHistoryKeepsTheNewestFiftyMessages) {
  Story s;
  std::string text = kNames;
  // 52 messages against a history of 50: messages 0 and 1 must fall out, leaving "2" oldest and
  // "51" newest.
  for (int i = 0; i < 52; ++i) text += "@text,1\n{\n" + std::to_string(i) + "\n}\n";
  s.Load(text);
  s.textSpeed = 7;
  s.Frame();
  for (int i = 0; i < 52; ++i) {
    s.FramesUntil(CINTERPRETER::kMessageShown);
    s.leftClick = true;
    s.Frame();
  }
  ASSERT_EQ(s.history.Count(), 50);
  EXPECT_EQ(std::string(s.history.At(0).lines[0]), "2");
  EXPECT_EQ(std::string(s.history.At(49).lines[0]), "51");
  EXPECT_EQ(std::string(s.history.At(49).name), Sjis("ミナ"));
  EXPECT_EQ(s.history.At(49).nameShown, 1);
  // Each entry carries its own save record, and later messages sit further on in the script.
  EXPECT_LT(s.history.At(48).record.scriptPos, s.history.At(49).record.scriptPos);
  // An over-long line is kept as the marker.
  CMESSAGEHISTORY h;
  h.Add(s.saveData);
  // 61 characters is over the line limit, so the whole line is replaced.
  h.SetLine(0, std::string(61, 'x'));
  EXPECT_EQ(std::string(h.At(0).lines[0]), Sjis("◆文字数制限オーバー◆"));
}

TEST(TextCommands, EachPageSpeaksTheNextVoiceUnlessTheSkipButtonIsHeld) {
  Story s;
  // The global voice switch is saved here and restored at the end, so later tests see it
  // unchanged.
  const uint8_t voiceOn = std::exchange(g_systemData.voiceOn, uint8_t{1});
  // "va,,vc" gives one voice per page, the pages being split by ▽; the empty middle name means
  // that page has no voice.
  s.Load(std::string(kNames) + "@text,1,va,,vc\n{\nあ▽い▽う\n}\n@text,2,vd\n{\nえ\n}\n");
  LogWatch log;
  s.Frame();
  s.Frame();  // the typing state starts the first page's voice
  // The fake has no voice files, so each attempt shows up as a failure line in the log. That line
  // is how the test counts attempts.
  EXPECT_EQ(log.Count("voice play failed. (HDD): SOUND\\VOICE\\va.ogg"), 1) << log.All();
  s.FramesUntil(CINTERPRETER::kPageShown);
  s.leftClick = true;
  s.Frame();
  s.Frame();  // the second name is empty: nothing plays
  EXPECT_EQ(log.Count("voice play"), 1) << log.All();
  s.FramesUntil(CINTERPRETER::kPageShown);
  s.leftClick = true;
  s.Frame();
  s.Frame();
  EXPECT_EQ(log.Count("SOUND\\VOICE\\vc.ogg"), 1) << log.All();
  // The skip button moves through the next message without a sound.
  s.skipButton = true;
  // Six frames with skip held carry the second message through; messageCount reaching 2 shows it
  // was taken.
  for (int i = 0; i < 6; ++i) s.Frame();
  s.skipButton = false;
  EXPECT_EQ(log.Count("vd.ogg"), 0) << log.All();
  EXPECT_EQ(s.messageCount, 2);
  // Switched off, nothing is tried at all.
  g_systemData.voiceOn = 0;
  s.Load("@text,0,ve\n{\nあ\n}\n");
  s.waitState = CINTERPRETER::kRun;
  s.Frame();
  s.Frame();
  EXPECT_EQ(log.Count("ve.ogg"), 0);
  g_systemData.voiceOn = voiceOn;
}

TEST(TextCommands, TheFadeHidesTheWindowAndShowsItAgain) {
  Story s;
  s.Load("@text,0\n{\nあ\n}\n@textwindow hide\n@textwindow show\n@charname_window show\n");
  s.textSpeed = 7;
  s.Frame();
  s.FramesUntil(CINTERPRETER::kMessageShown);
  s.leftClick = true;
  s.Frame();
  s.Frame();
  ASSERT_EQ(s.waitState, CINTERPRETER::kFadeHide);
  s.Frame(100);
  // 255 - 16 - 100 = 139: the alpha falls by 16 on the fade's first frame and by 100 over
  // Frame(100).
  EXPECT_EQ(s.textBox.alpha, 255 - 16 - 100);
  EXPECT_EQ(s.windowHiddenByScript, 0);
  s.FramesUntil(CINTERPRETER::kRun);
  EXPECT_EQ(s.windowHiddenByScript, 1);
  EXPECT_EQ(s.textBox.glyphCount, 0) << "the text is cleared";
  EXPECT_EQ(s.textBox.lines[0], "");
  s.Frame();
  ASSERT_EQ(s.waitState, CINTERPRETER::kFadeShow);
  EXPECT_EQ(s.windowHiddenByScript, 0);
  // Showing starts from near zero alpha. With at most 16 gained per frame, reaching 255 needs at
  // least 16 frames, which is the frames * 16 >= 256 check below.
  EXPECT_LE(s.textBox.alpha, 16);
  const int frames = s.FramesUntil(CINTERPRETER::kRun);
  EXPECT_EQ(s.textBox.alpha, 255);
  EXPECT_GE(frames * 16, 256);
  s.Frame();
  // @charname_window show is what brings the plate back after the window's hide cleared it.
  EXPECT_TRUE(s.textBox.nameShown);
}

TEST(TextCommands, TileEffectsAndTheFastSwitchesEndInTheirStates) {
  struct Case {
    const char* command;
    int32_t waitState;
    uint8_t hidden;
    int32_t alpha;
  };
  const Case cases[] = {
      {"@textwindow_fx1 hide", CINTERPRETER::kFxHide, 1, 255},
      {"@textwindow_fx2 hide", CINTERPRETER::kFxHide, 1, 255},
      {"@textwindow_fx1 show", CINTERPRETER::kFxShow, 0, 255},
      {"@textwindow_fx2 show", CINTERPRETER::kFxShow, 0, 255},
      {"@textwindow_fast hide", CINTERPRETER::kRun, 1, 0},
      {"@textwindow_fast show", CINTERPRETER::kRun, 0, 255},
  };
  for (const auto& c : cases) {
    Story s;
    s.Load(std::string("@text_clear\n") + c.command + "\n$[1]++\n");
    // The window starts in the opposite state, so every command has something to change.
    s.windowHiddenByScript = 1 - c.hidden;
    s.Frame();
    s.Frame();
    EXPECT_EQ(s.waitState, c.waitState) << c.command;
    const int frames = s.FramesUntil(CINTERPRETER::kRun, 100);
    EXPECT_LT(frames, 50) << c.command << ": the effect ends";
    EXPECT_EQ(s.windowHiddenByScript, c.hidden) << c.command;
    EXPECT_EQ(s.textBox.alpha, c.alpha) << c.command;
    EXPECT_FALSE(s.textBox.IsEffectRunning());
    s.Frame();
    // The "$[1]++" after the effect ran, so the script goes on once the effect ends.
    EXPECT_EQ(s.LocalVar(1), 1) << c.command;
  }
}

TEST(TextCommands, ThePlayersOwnHideFadesTwiceAsFastAndKeepsThePlate) {
  Story s;
  s.Load(std::string(kNames) + "@text,1\n{\nあ\n}\n");
  s.textSpeed = 7;
  s.Frame();
  s.FramesUntil(CINTERPRETER::kMessageShown);
  s.rightClick = true;
  s.Frame(16);
  ASSERT_EQ(s.waitState, CINTERPRETER::kUserHide);
  s.Frame(50);
  // 255 - 32 - 100 = 123: half the frame time of the script's fade (Frame(50) against Frame(100))
  // takes the same 100, so this fade is twice as fast.
  EXPECT_EQ(s.textBox.alpha, 255 - 32 - 100);
  s.FramesUntil(CINTERPRETER::kMessageShown);
  EXPECT_EQ(s.windowHiddenByUser, 1);
  s.rightClick = true;
  s.Frame(16);
  s.FramesUntil(CINTERPRETER::kMessageShown);
  EXPECT_EQ(s.textBox.alpha, 255);
  EXPECT_TRUE(s.textBox.nameShown);
  // Unlike the script's hide, the player's hide leaves the text in place: the one glyph and the
  // plate come back with the window.
  EXPECT_EQ(s.textBox.glyphCount, 1);
}

}  // namespace
