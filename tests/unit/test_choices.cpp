// The two choice commands read their blocks into the choice table, and TakeTarget sends the
// story to a label or another script.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "log_watch.h"
#include "story_fake.h"

using namespace testing_support;

namespace {

struct ChoiceRead {
  const char* script;
  int32_t count;
  int32_t state;           // the wait state after the command
  const char* texts[4];
  const char* targets[4];
  const char* logged;      // a log line the command writes, or ""
};

TEST(SelectCommand, ReadsItsBlockIntoTheChoiceTable) {
  const ChoiceRead cases[] = {
      {"@select\n{\nはい,*yes\nいいえ,other\n}\n", 2, CINTERPRETER::kChoice, {"はい", "いいえ"}, {"*yes", "other"}, ""},
      // Words before "{" and tokens without a comma are passed over; a quoted text loses its quotes.
      {"@select junk\n{\nnote\n\"a b\",*x\n}\n", 1, CINTERPRETER::kChoice, {"a b"}, {"*x"}, ""},
      {"@select\n{\n1,*a\n2,*b\n3,*c\n4,*d\n5,*e\n}\n", 4, CINTERPRETER::kChoice, {"1", "2", "3", "4"},
       {"*a", "*b", "*c", "*d"}, "only four choices fit; '5,*e' is ignored"},
      // The block runs to the end: what was read is still offered.
      {"@select\n{\nはい,*yes\n", 1, CINTERPRETER::kChoice, {"はい"}, {"*yes"}, "not found } in @select"},
      {"@select\n", 0, CINTERPRETER::kRun, {}, {}, "not found { in @select"},
      // Nothing to choose: the story goes on rather than waiting for ever.
      {"@select\n{\n}\n", 0, CINTERPRETER::kRun, {}, {}, "@select without choices"},
  };
  for (const ChoiceRead& c : cases) {
    FakeStory story;
    story.Load(c.script);
    LogWatch log;
    story.StepCommands();
    EXPECT_EQ(story.choiceCount, c.count) << c.script;
    EXPECT_EQ(story.waitState, c.state) << c.script;
    EXPECT_EQ(story.choiceSel, 0);
    for (int i = 0; i < c.count; ++i) {
      EXPECT_EQ(enc::Cp932ToUtf8(story.choiceText[i]), c.texts[i]) << c.script;
      EXPECT_EQ(story.choiceTarget[i], c.targets[i]) << c.script;
    }
    if (*c.logged) {
      EXPECT_EQ(log.Count(c.logged), 1) << c.script << log.All();
    }
    if (c.count > 0) {
      EXPECT_EQ(story.readLines["SCP\\test.scp"], story.script.GetLine()) << "the read line is recorded";
    }
  }
}

TEST(BattleSelectCommand, ReadsEntriesTheClosingLimitAndTarget) {
  FakeStory story;
  story.Load("@battle_select\n{\n走る,*run,3\n短い,*x\n待つ,wait,-1\n},7,*late\n");
  LogWatch log;
  story.battleElapsed = 900;
  story.battleLastBeep = 25;
  story.StepCommands();
  EXPECT_EQ(story.waitState, CINTERPRETER::kTimedChoice);
  ASSERT_EQ(story.choiceCount, 2);
  EXPECT_EQ(story.choiceTarget[0], "*run");
  EXPECT_EQ(story.choiceNeed[0], 3);
  EXPECT_EQ(story.choiceTarget[1], "wait");
  EXPECT_EQ(story.choiceNeed[1], -1);
  EXPECT_EQ(story.battleLimit, 7000);
  EXPECT_EQ(story.choiceTarget[4], "*late");
  EXPECT_EQ(story.battleElapsed, 0);
  EXPECT_EQ(story.battleLastBeep, 0);
  EXPECT_TRUE(story.ticking);
  EXPECT_EQ(log.Count("'@battle_select 短い,*x' :　コマンド引数に問題があります。"), 1) << log.All();
}

TEST(BattleSelectCommand, WithoutItsClosingEntryTheClockNeverRunsOut) {
  FakeStory story;
  story.Load("@battle_select\n{\n走る,*run,3\n");
  LogWatch log;
  story.StepCommands();
  EXPECT_EQ(log.Count("not found } in @battle_select"), 1);
  EXPECT_EQ(story.waitState, CINTERPRETER::kTimedChoice);
  EXPECT_EQ(story.battleLimit, std::numeric_limits<int32_t>::max());
}

// Leaving a timed choice without taking it (a loaded save or a jump back through the history,
// the ending's abort) ends its ticking; an untimed choice has none to end.
TEST(BattleSelectCommand, LeavingTheChoiceUntakenStopsItsTicking) {
  enum Way { kRestore, kEndingAbort };
  for (Way way : {kRestore, kEndingAbort}) {
    FakeStory story;
    story.Load("@battle_select\n{\n走る,*run,3\n},7,*late\n");
    story.StepCommands();
    ASSERT_EQ(story.waitState, CINTERPRETER::kTimedChoice);
    ASSERT_TRUE(story.ticking);
    if (way == kRestore) {
      SAVEDATA record;
      record.Clear();
      story.Restore(record);
    } else {
      story.endingActive = 1;
      story.rightClick = true;
      story.Frame();
      ASSERT_EQ(story.waitState, CINTERPRETER::kEndingAbort);
    }
    EXPECT_FALSE(story.ticking) << (way == kRestore ? "restored" : "ending aborted");
  }
}

TEST(ChoiceCommands, AutoAndSkipStopUnlessTheSettingsLetThemContinue) {
  struct Case {
    bool autoAtChoice, skipAtChoice;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const char* script : {"@select\n{\na,*a\n}\n", "@battle_select\n{\na,*a,1\n},3,*a\n"}) {
    for (const Case& c : cases) {
      FakeStory story;
      story.Load(script);
      story.autoAtChoice = c.autoAtChoice;
      story.skipAtChoice = c.skipAtChoice;
      story.autoMode = story.skipMode = 1;
      story.StepCommands();
      EXPECT_EQ(story.autoMode, c.autoAtChoice ? 1 : 0) << script;
      EXPECT_EQ(story.skipMode, c.skipAtChoice ? 1 : 0) << script;
    }
  }
}

TEST(TakeTarget, FindsLabelsAndLogsWhatItCannotFind) {
  FakeStory story;
  story.Load("@wait 1\nthere:\n@keywait\n");
  LogWatch log;
  story.TakeTarget("*there");
  auto nextWord = [&] {
    std::string_view t = story.script.GetToken();
    while (t == "\n") t = story.script.GetToken();
    return t;
  };
  EXPECT_EQ(nextWord(), "@keywait") << "behind the label";
  story.script.SetPos(0);
  const int pos = story.script.GetPos();
  story.TakeTarget("*nowhere");
  EXPECT_EQ(story.script.GetPos(), pos) << "a missing label keeps the position";
  story.TakeTarget("elsewhere");  // no package here: the load fails and the story stays put
  EXPECT_EQ(story.script.GetName(), "SCP\\test.scp");
  EXPECT_EQ(story.script.GetPos(), pos);
  EXPECT_EQ(log.Count("JUMP : ラベル *there "), 1);
  EXPECT_EQ(log.Count("ERROR : ラベル *nowhere はスクリプトファイル SCP\\test.scp にありません。"), 1);
  EXPECT_EQ(log.Count("ERROR: Load fail [SCP\\elsewhere.scp]"), 1) << log.All();
}

}  // namespace
