// The story interpreter on scripts held in memory, with the adventure object's hooks faked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/apphost.h"
#include "core/clog.h"
#include "core/paths.h"
#include "core/systemdata.h"
#include "media/cpack.h"
#include "platform/encoding.h"
#include "script/interpreter.h"
#include "log_watch.h"
#include "story_fake.h"
#include "test_support.h"

using namespace testing_support;

namespace {

// Counts the voices it is asked to start instead of playing them.
class Story : public FakeStory {
 public:
  // Raised once for each StartVoices call, so a test can tell whether a typing frame began the
  // page's voices.
  int voicesStarted = 0;
  // Besides counting, this clears voicePending, so after the first typing frame the flag reads 0
  // until a new page raises it again; the typing test checks both sides of that.
  void StartVoices() override {
    ++voicesStarted;
    voicePending = 0;
  }
};


// Increments and decrements let the step go on, while an assignment ends it: one StepCommands call
// runs $[3]++, $[4]-- and $[3] = 12 and stops before $[5]++. Traced: $[3] goes 7 → 8 → 12 and $[4]
// goes 0 → -1.
TEST(Interpreter, StepOperatorsGoOnAndAssignmentsEndTheStep) {
  Story s;
  s.Load("$[3]++\n$[4]--\n$[3] = 12\n$[5]++\n");
  s.LocalVar(3) = 7;
  LogWatch log;
  s.StepCommands();
  EXPECT_EQ(s.LocalVar(3), 12);
  EXPECT_EQ(s.LocalVar(4), -1);
  EXPECT_EQ(s.LocalVar(5), 0) << "the assignment ends the step";
  // The log line carries the old and new value, so 7 → 8 here proves the preset value was read
  // before the increment.
  EXPECT_EQ(log.Count("[SCP\\test.scp : 0] ローカル変数 : $[3] (7) -> (8)"), 1) << log.All();
  EXPECT_EQ(log.Count("[SCP\\test.scp : 2] ローカル変数 : $[4] (0) -> (-1)"), 1) << log.All();
  // The assignment logs 8 as its old value, which shows the earlier ++ took effect within the same
  // step.
  EXPECT_EQ(log.Count("ローカル変数 : $[3] (8) -> (12)"), 1);
  // A second step picks up the statement the assignment left waiting.
  s.StepCommands();
  EXPECT_EQ(s.LocalVar(5), 1);
}

// Each malformed or out-of-range statement is followed by $[0]++ and run for one step. The checks
// ask for its message exactly once, no unknown-word report for its leftover characters, and no
// change to locals 1 to kMaxLocal. Index 0 is left out of that loop, so it does not matter whether
// the following $[0]++ ran.
TEST(Interpreter, VariableStatementsReportBadIndicesAndKeepTheStorage) {
  struct Case {
    const char* statement;
    const char* message;  // empty: nothing is logged
  };
  // The limits are 100 locals, 5 affection and 32 system variables. The fourteen-digit index must
  // be reported as too large rather than wrap into a valid one, and a non-digit index such as x1
  // is dropped without any message.
  const Case cases[] = {
      {"$[101]++", "スクリプト変数番号に指定できる最大値(100)を超えた数字が使用されています。"},
      {"$FAV[6] = 1", "好感度変数番号に指定できる最大値(5)を超えた数字が使用されています。"},
      {"$SYS[33]--", "システム変数番号に指定できる最大値(32)を超えた数字が使用されています。"},
      {"$3]++", "スクリプト変数に[がありません。"},
      {"$[3++", "スクリプト変数に]がありません。"},
      {"$[99999999999999] = 4", "スクリプト変数番号に指定できる最大値(100)"},
      {"$[x1] = 4", ""},
  };
  for (const auto& c : cases) {
    Story s;
    s.Load(std::string(c.statement) + "\n$[0]++\n");
    LogWatch log;
    s.StepCommands();
    if (*c.message) {
      EXPECT_EQ(log.Count(c.message), 1) << c.statement << "\n" << log.All();
    } else {
      EXPECT_EQ(log.Lines().size(), 0u) << c.statement << "\n" << log.All();
    }
    EXPECT_EQ(log.Count("そのような命令はありません"), 0) << c.statement << ": the statement is dropped whole";
    // ASSERT ends the check at the first changed variable, so one bad case does not flood the
    // output.
    for (int i = 1; i <= CINTERPRETER::kMaxLocal; ++i) ASSERT_EQ(s.LocalVar(i), 0) << c.statement;
  }
}

// These are the top indices, one below those the previous test rejects: $[100] lands in
// saveData.var100 and $FAV[5] in fav[5]. Each assignment ends its step, hence two steps.
TEST(Interpreter, HighestIndicesAreUsable) {
  Story s;
  s.Load("$[100] = 5\n$FAV[5] = 6\n");
  s.StepCommands();
  s.StepCommands();
  EXPECT_EQ(s.saveData.var100, 5);
  EXPECT_EQ(s.saveData.fav[5], 6);
}

// Assignment values are read as unsigned decimal digits only. '-4' leaves $[1] at 0, and '$[2] 5'
// without its equals sign leaves $[2] at 0. 2147483648, one past INT32_MAX, is clamped to
// 2147483647.
TEST(Interpreter, AssignmentsTakeOnlyDigitsAndNeedTheirEqualsSign) {
  Story s;
  s.Load("$[1] = -4\n$[2] 5\n$[3] = 2147483648\n");
  s.StepCommands();
  EXPECT_EQ(s.LocalVar(1), 0) << "no sign";
  s.StepCommands();
  EXPECT_EQ(s.LocalVar(2), 0);
  s.StepCommands();  // the 5 left behind is a word, then $[3]
  EXPECT_EQ(s.LocalVar(3), 2147483647) << "saturated, never overflowing";
}

// Assigning a $SYS variable writes the settings file at once. The single step must leave a
// 300-byte system.dat in the user folder, with the new value both there and in g_systemData.
TEST(Interpreter, SystemVariablesRewriteTheSettingsFile) {
  TempDir dir;
  // Points the user folder at a fresh temporary directory, so the file read below can only come
  // from this step.
  SetUserDir(dir.path() + "/");
  // Zeroed so the record written starts from known contents, not from what earlier tests left in
  // the global.
  std::memset(&g_systemData, 0, sizeof g_systemData);
  Story s;
  s.Load("$SYS[5] = 3\n");
  s.StepCommands();
  std::string bytes = ReadBytes(dir / "system.dat");
  // The user folder is reset before any ASSERT can leave the test early, so later tests never
  // write into the deleted temporary directory.
  SetUserDir("");
  ASSERT_EQ(bytes.size(), 300u);
  int32_t value;
  // memcpy reads the int32 at byte offset 148 in host byte order without an unaligned access; the
  // test pins that offset as the place where sys[5] is stored.
  std::memcpy(&value, bytes.data() + 148, 4);
  EXPECT_EQ(value, 3);
  EXPECT_EQ(g_systemData.sys[5], 3);
  // Put back so later tests that share the global see sys[5] as 0.
  g_systemData.sys[5] = 0;
}

// One row of the condition table: the if line, the value $[1] holds, and the log text expected.
struct ConditionCase {
  const char* condition;
  // Set as $[1] before the script is loaded.
  int32_t var1;
  const char* result;  // "true", "false", or the message of a failed evaluation
};

// The table shows left-to-right evaluation with inverted truth. A comparison that holds yields 0,
// and a bare operand counts 0 as true, 1 as false and any other value as a failed evaluation, so
// $[1] = 5 fails.
TEST(Interpreter, ConditionsEvaluateStrictlyLeftToRight) {
  const ConditionCase cases[] = {
      {"if( $[1] == 2 ){", 2, "式の結果(true)"},
      {"if( $[1] == 2 ){", 3, "式の結果(false)"},
      {"if( $[1] ){", 0, "式の結果(true)"},
      {"if( $[1] ){", 1, "式の結果(false)"},
      {"if( $[1] ){", 5, "式の評価に失敗しました。"},
      {"if( 1 < 2 ){", 0, "式の結果(true)"},
      {"if( 2 < 1 ){", 0, "式の結果(false)"},
      {"if( 3 > $[1] ){", 2, "式の結果(true)"},
      {"if( 1 == 1 == 0 ){", 0, "式の結果(true)"},  // (1 == 1) gives 0, and 0 == 0
      {"if( ( $[1] == 2 ) ){", 2, "式の結果(true)"},
      {"if( ){", 0, "式の評価に失敗しました。"},
  };
  for (const auto& c : cases) {
    Story s;
    s.LocalVar(1) = c.var1;
    // After the if line, the block sets $[9] and the code after its } sets $[8]; both are
    // assignments, so each ends a step.
    s.Load(std::string(c.condition) + "\n$[9] = 1\n}\n$[8] = 1\n");
    LogWatch log;
    // The first step evaluates the condition and logs its result once.
    s.StepCommands();
    EXPECT_EQ(log.Count("if条件分岐"), 1) << c.condition;
    EXPECT_EQ(log.Count(c.result), 1) << c.condition << " with $[1] = " << c.var1 << "\n" << log.All();
    // Two more steps are enough to run both assignments that can follow the condition.
    s.StepCommands();
    s.StepCommands();
    const bool ran = s.LocalVar(9) == 1;
    // A failed evaluation falls into the else branch below: the block runs as if the condition
    // held.
    if (std::string_view(c.result) == "式の結果(false)") {
      EXPECT_FALSE(ran) << c.condition;
      EXPECT_EQ(s.LocalVar(8), 1) << c.condition;
    } else {
      EXPECT_TRUE(ran) << c.condition;
    }
  }
}

// Each broken if reports its message in the first step. The four faults are: no ){ on the if line,
// a false condition whose block never closes, a letter as an operand, and a surplus ).
TEST(Interpreter, ConditionFailuresEndTheStep) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"if( 1 == 1\n$[2] = 1\n", "if( に対応する ){ が見つかりません。"},
      {"if( 1 == 2 ){\n$[2] = 1\n", "{に対応する}がありません。"},
      {"if( 1 == a ){\n}\n", "数字以外の文字は使用できません。"},
      {"if( 1 ) == 1 ){\n}\n", ")が多すぎます。"},
  };
  for (const auto& c : cases) {
    Story s;
    s.Load(c.script);
    LogWatch log;
    s.StepCommands();
    EXPECT_EQ(log.Count(c.message), 1) << c.script << "\n" << log.All();
  }
}

// With $[1] = 1, the body sets $[2] and the else part is skipped. With 0, the body is skipped and
// the else part sets $[3]. $[4] after the whole construct runs either way. Four steps are more
// than the two assignments either path meets.
TEST(Interpreter, ElseBlocksRunOneWayOrTheOther) {
  const char* script =
      "if( $[1] == 1 ){\n$[2] = 1\n}else{\n$[3] = 1\n}\n$[4] = 1\n";
  for (int32_t v : {1, 0}) {
    Story s;
    s.LocalVar(1) = v;
    s.Load(script);
    for (int i = 0; i < 4; ++i) s.StepCommands();
    EXPECT_EQ(s.LocalVar(2), v == 1 ? 1 : 0);
    EXPECT_EQ(s.LocalVar(3), v == 1 ? 0 : 1);
    EXPECT_EQ(s.LocalVar(4), 1);
    // The entry of an else block that ran stays behind; only the back one is ever looked at.
    EXPECT_EQ(s.ifStack.size(), v == 1 ? 0u : 1u);
  }
  // Without an open block "}else{" is a word like any other.
  Story s;
  // Without an open if block, the line is looked up as a command and reported as unknown.
  s.Load("}else{\n");
  LogWatch log;
  s.StepCommands();
  EXPECT_EQ(log.Count("そのような命令はありません。(}else{)"), 1);
}

// The first x: is only read as an unknown word. Then $[1]++ runs, and @jump *x lands on the second
// x:, so $[2]++ is skipped and $[3] = 1 ends the step. The next step finds no *nowhere, logs it
// and carries on.
TEST(Interpreter, JumpsFindTheNearestLabelAfterThenBefore) {
  Story s;
  s.Load("x:\n$[1]++\n@jump *x\n$[2]++\nx:\n$[3] = 1\n@jump *nowhere\n$[4] = 1\n");
  LogWatch log;
  s.StepCommands();  // x: is a word; $[1]++; jumps forward to the second x:
  EXPECT_EQ(s.LocalVar(1), 1);
  EXPECT_EQ(s.LocalVar(2), 0);
  EXPECT_EQ(s.LocalVar(3), 1);
  EXPECT_EQ(log.Count("JUMP : ラベル *x "), 1);
  EXPECT_EQ(log.Count("そのような命令はありません。(x:)"), 1) << "the label jumped to is not read again";
  s.StepCommands();
  EXPECT_EQ(s.LocalVar(4), 1) << "a missing label goes on after the jump";
  EXPECT_EQ(log.Count("ERROR : ラベル *nowhere はスクリプトファイル SCP\\test.scp にありません。"), 1) << log.All();
}

// Loads run against the real system.pkd, where @load with or without the extension resolves to
// SCP\chapter1.scp. A load that fails logs its error and leaves the interpreter at the end of the
// script, so the $[2]++ after it never runs.
TEST(Interpreter, LoadsFollowTheScpRuleAndAMissingScriptStaysAtItsEnd) {
  // The package global is saved here and restored at the end, so opening the game package does not
  // carry into other tests.
  const CPACK saved = g_packSystem;
  ASSERT_TRUE(g_packSystem.OpenFile(std::string(VELKOR_GAME_DIR) + "/system.pkd"));
  for (const char* name : {"chapter1", "chapter1.scp"}) {
    Story s;
    s.Load(std::string("@load ") + name + "\n");
    LogWatch log;
    s.StepCommands();
    EXPECT_EQ(s.script.GetName(), "SCP\\chapter1.scp");
    EXPECT_EQ(log.Count("Load Script [SCP\\chapter1.scp]"), 1) << log.All();
  }
  Story s;
  s.Load("$[1]++\n@load nosuch\n$[2]++\n");
  s.waitState = 0;
  LogWatch log;
  s.StepCommands();
  EXPECT_EQ(log.Count("ERROR: Load fail [SCP\\nosuch.scp]"), 1) << log.All();
  // Three more steps must stay at EOF rather than resume after the failed load.
  for (int i = 0; i < 3; ++i) s.StepCommands();
  EXPECT_EQ(std::string(s.script.GetToken()), "EOF");
  EXPECT_EQ(s.LocalVar(2), 0);
  EXPECT_EQ(s.reopened, -1) << "a story's end changes no mode";
  // The read position for test.scp is recorded even though the load that follows fails.
  EXPECT_GE(s.readLines.count("SCP\\test.scp"), 1u) << "the read line is recorded before loading";
  g_packSystem = saved;
}

// Scripts started from a gallery go back to it at EOF: reopened takes the origin, and the
// forced-return message is logged. $[1]++ does not end the step, so the single step reaches EOF.
TEST(Interpreter, GalleryScriptsGoBackToTheirGalleryAtTheEnd) {
  for (int32_t origin : {CINTERPRETER::kOriginCg, CINTERPRETER::kOriginOmoide}) {
    Story s;
    s.origin = origin;
    s.Load("$[1]++\n");
    LogWatch log;
    s.StepCommands();
    EXPECT_EQ(s.reopened, origin);
    EXPECT_EQ(log.Count("スクリプトのEOFを検知しました。強制的に復帰します。"), 1);
  }
}

// cg01 is listed and seen, so its block runs; cg02 is listed but unseen, so its block is skipped.
// 'other' is not listed at all, so it is logged and its block runs. All of this happens in one
// step, since ++ never ends one.
TEST(Interpreter, FlagBlocksSkipUnseenPictures) {
  Story s;
  s.listedCgs = {"cg01", "cg02"};
  s.seenCgs = {"cg01"};
  s.Load("#if cg01\n$[1]++\n#endif\n#if cg02\n$[2]++\n#endif\n#if other\n$[3]++\n#endif\n#if cg02\n$[4]++\n");
  LogWatch log;
  s.StepCommands();
  EXPECT_EQ(s.LocalVar(1), 1);
  EXPECT_EQ(s.LocalVar(2), 0);
  EXPECT_EQ(s.LocalVar(3), 1) << "a name not in the list runs the block";
  EXPECT_EQ(log.Count("フラグのないファイル名です。 : other"), 1);
  // The final #if cg02 has no #endif, so its skip runs to the end of the script.
  EXPECT_EQ(s.LocalVar(4), 0);
  // A further step at EOF must not report the missing #endif a second time.
  s.StepCommands();
  EXPECT_EQ(log.Count("#ifに対応する#endifがありません。"), 1) << "reported once";
}

// Words are split at blanks except inside double quotes, so "a b" is one unknown word. The blank
// line yields no empty word, and the step still reaches $[1]++.
TEST(Interpreter, UnknownWordsAreLoggedAndBlankTokensIgnored) {
  Story s;
  s.Load("@no_such_command \"a b\"\n  \n$[1]++\n");
  LogWatch log;
  s.StepCommands();
  EXPECT_EQ(log.Count("[ : 0] そのような命令はありません。(@no_such_command)"), 1) << log.All();
  EXPECT_EQ(log.Count("そのような命令はありません。(\"a b\")"), 1);
  EXPECT_EQ(log.Count("そのような命令はありません。()"), 0);
  EXPECT_EQ(s.LocalVar(1), 1);
}

// A jump loop with no wait must not hold one step forever: the first step stops after more than
// 1000 rounds, and the second resumes the same loop. top: lies before the jump, so this exercises
// the backward label search.
TEST(Interpreter, AScriptThatNeverWaitsCannotHoldTheFrame) {
  Story s;
  s.Load("top:\n$[1]++\n@jump *top\n");
  s.StepCommands();
  EXPECT_GT(s.LocalVar(1), 1000);
  const int32_t first = s.LocalVar(1);
  s.StepCommands();
  EXPECT_GT(s.LocalVar(1), first) << "it goes on in the next step";
}

// Each step stops after one flow word, and the checks after each step pin what has happened by
// then. @rollback_off clears rollback both live and in saveData, and @CALL_VELKOR records its
// stage name. The second step logs the quiz-mode start, the third sets endingActive, and the
// fourth turns rollback back on.
TEST(Interpreter, SmallCommandsOfTheFlow) {
  Story s;
  s.Load("@rollback_off\n@CALL_VELKOR stage01\n@exit\n@ending_start\n@rollback_on\n");
  LogWatch log;
  s.StepCommands();
  EXPECT_EQ(s.rollback, 0);
  EXPECT_EQ(s.saveData.rollback, 0);
  EXPECT_EQ(s.captureStage, "stage01");
  s.StepCommands();
  EXPECT_EQ(log.Count("[ : 0] Starting QUIZ MODE"), 1);
  s.StepCommands();
  EXPECT_EQ(s.endingActive, 1);
  s.StepCommands();
  EXPECT_EQ(s.rollback, 1);
}

// --- the input step ---

TEST(Interpreter, WaitPausesTheCommandsAndTheSkipButtonCancelsIt) {
  // The first frame starts the 100 ms pause. Six 16 ms frames make only 96 ms, so $[1]++ has not
  // run; two more frames let it run. One frame with the skip button held then cancels the 1000 ms
  // pause, and the next frame runs $[2]++.
  Story s;
  s.Load("@wait 100\n$[1]++\n@wait 1000\n$[2]++\n");
  s.Frame();
  EXPECT_EQ(s.waitActive, 1);
  for (int i = 0; i < 6; ++i) s.Frame(16);
  EXPECT_EQ(s.LocalVar(1), 0);
  s.Frame(16);  // the pause ended in the frame before
  s.Frame(16);
  EXPECT_EQ(s.LocalVar(1), 1);
  s.skipButton = true;
  s.Frame();
  s.skipButton = false;
  s.Frame();
  EXPECT_EQ(s.LocalVar(2), 1);
}

// @keywait holds in kMessageShown with the click mark shown, and frames without input change
// nothing. A left click returns to kRun, hides the mark and asks for the voice; the command after
// the wait runs on the following frame.
TEST(Interpreter, KeywaitWaitsForAnAdvance) {
  Story s;
  s.Load("@keywait\n$[1]++\n");
  s.Frame();
  EXPECT_EQ(s.waitState, CINTERPRETER::kMessageShown);
  EXPECT_TRUE(s.textBox.clickMark);
  for (int i = 0; i < 5; ++i) s.Frame();
  EXPECT_EQ(s.LocalVar(1), 0);
  s.leftClick = true;
  s.Frame();
  EXPECT_EQ(s.waitState, CINTERPRETER::kRun);
  EXPECT_FALSE(s.textBox.clickMark);
  EXPECT_EQ(s.voicePending, 1);
  s.Frame();
  EXPECT_EQ(s.LocalVar(1), 1);
}

// Advances are refused while the pointer sits at (760, 420), and while a dialog is open. The same
// decide input advances once the dialog is gone. The pointer is moved to (100, 100) first, so only
// the dialog can block.
TEST(Interpreter, ClicksWhileTheMenuButtonIsPointedAtOrADialogIsOpenDoNotAdvance) {
  Story s;
  s.Load("@keywait\n$[1]++\n");
  s.Frame();
  s.pointer = {760, 420};
  s.leftClick = true;
  s.Frame();
  EXPECT_EQ(s.waitState, CINTERPRETER::kMessageShown);
  s.pointer = {100, 100};
  s.dialog = true;
  s.decide = true;
  s.Frame();
  EXPECT_EQ(s.waitState, CINTERPRETER::kMessageShown);
  s.dialog = false;
  s.decide = true;
  s.Frame();
  EXPECT_EQ(s.waitState, CINTERPRETER::kRun);
}

// After the frame that shows the message, 62 frames of 16 ms make 992 ms, short of the one second;
// the 63rd brings 1008 ms and auto mode advances.
TEST(Interpreter, AutoModeMovesOnAfterItsDelay) {
  Story s;
  s.Load("@keywait\n$[1]++\n");
  s.autoMode = 1;
  s.autoSpeed = 0;  // one second
  s.Frame();
  for (int i = 0; i < 62; ++i) s.Frame(16);
  EXPECT_EQ(s.waitState, CINTERPRETER::kMessageShown);
  s.Frame(16);
  EXPECT_EQ(s.waitState, CINTERPRETER::kRun);
}

// あいう▽えお types up to the page mark ▽. The first typing frame only starts the pending voice, and
// textCountdown = -1 makes the next frame show one glyph. A click completes the page to its mark:
// 4 glyphs, counting ▽. Decide starts the next page and asks for its voice. With textSpeed 7, the
// rest appears in one frame and the message counts as shown.
TEST(Interpreter, TheTypingStateShowsCharactersAtTheTextSpeedAndStopsAtPageMarks) {
  Story s;
  s.Load("$[1]++\n");
  s.textBox.Advance(CTEXTBOX::kClear);
  s.textBox.SetLine(0, Sjis("あいう▽えお"));
  s.waitState = CINTERPRETER::kTyping;
  s.textDelay = 100;
  s.voicePending = 1;
  s.Frame(16);
  EXPECT_EQ(s.voicesStarted, 1);
  EXPECT_EQ(s.textBox.glyphCount, 0);
  s.textCountdown = -1;
  s.Frame(16);
  EXPECT_EQ(s.textBox.glyphCount, 1);
  s.leftClick = true;
  s.Frame(16);
  EXPECT_EQ(s.waitState, CINTERPRETER::kPageShown) << "the click completes the page up to its mark";
  EXPECT_EQ(s.textBox.glyphCount, 4);
  s.decide = true;
  s.Frame(16);
  EXPECT_EQ(s.waitState, CINTERPRETER::kTyping);
  EXPECT_EQ(s.voicePending, 1) << "the next page speaks the next voice";
  s.textSpeed = 7;
  s.Frame(16);
  EXPECT_EQ(s.waitState, CINTERPRETER::kMessageShown);
  EXPECT_EQ(s.pageResult, CTEXTBOX::kMessageShown);
}

// The click lands in the frame where the page reaches its mark, so glyphCount stops at 2 (あ and ▽)
// and the state becomes kPageShown.
TEST(Interpreter, AClickInTheFrameThatEndsAPageDoesNotTypeTheNextOne) {
  Story s;
  s.Load("$[1]++\n");
  s.textBox.Advance(CTEXTBOX::kClear);
  s.textBox.SetLine(0, Sjis("あ▽いう"));
  s.waitState = CINTERPRETER::kTyping;
  s.textDelay = 100;
  s.textBox.Advance(CTEXTBOX::kOneGlyph);  // あ is shown; ▽ comes next
  s.textCountdown = -1;
  s.leftClick = true;
  s.Frame(16);
  EXPECT_EQ(s.waitState, CINTERPRETER::kPageShown);
  EXPECT_EQ(s.textBox.glyphCount, 2) << "い and う wait for the next page";
}

TEST(Interpreter, SkipModeCompletesPagesAndStopsAtUnreadText) {
  Story s;
  s.Load("$[1]++\n");
  s.textBox.SetLine(0, Sjis("あいう"));
  s.waitState = CINTERPRETER::kTyping;
  s.skipMode = 1;
  s.readLines["SCP\\test.scp"] = 10;  // line 0 is read
  s.Frame();
  EXPECT_EQ(s.waitState, CINTERPRETER::kRun) << "read text is skipped in one frame";
  s.textBox.Advance(CTEXTBOX::kClear);
  s.textBox.SetLine(0, Sjis("あいう"));
  s.waitState = CINTERPRETER::kTyping;
  s.readLines["SCP\\test.scp"] = 0;
  s.Frame();
  EXPECT_EQ(s.waitState, CINTERPRETER::kMessageShown) << "unread text stops the skip";
  EXPECT_EQ(s.skipMode, 1);
  s.rightClick = true;
  s.Frame();
  EXPECT_EQ(s.skipMode, 0) << "a cancel ends skip mode";
}

// A right click fades the window out (kUserHide) and then waits in kMessageShown with alpha 0. A
// left click fades it back in (kUserShow) to alpha 255 instead of advancing. Each loop runs at
// most ten frames and leaves as soon as the fade ends.
TEST(Interpreter, ThePlayerHidesAndShowsTheWindow) {
  Story s;
  s.Load("@keywait\n$[1]++\n");
  s.Frame();
  s.rightClick = true;
  s.Frame(16);
  EXPECT_EQ(s.waitState, CINTERPRETER::kUserHide);
  for (int i = 0; i < 10 && s.waitState == CINTERPRETER::kUserHide; ++i) s.Frame(16);
  EXPECT_EQ(s.waitState, CINTERPRETER::kMessageShown);
  EXPECT_EQ(s.windowHiddenByUser, 1);
  EXPECT_EQ(s.textBox.alpha, 0);
  s.leftClick = true;  // a click on the hidden window shows it, it does not advance
  s.Frame(16);
  EXPECT_EQ(s.waitState, CINTERPRETER::kUserShow);
  for (int i = 0; i < 10 && s.waitState == CINTERPRETER::kUserShow; ++i) s.Frame(16);
  EXPECT_EQ(s.waitState, CINTERPRETER::kMessageShown);
  EXPECT_EQ(s.windowHiddenByUser, 0);
  EXPECT_EQ(s.textBox.alpha, 255);
  EXPECT_EQ(s.LocalVar(1), 0);
}

// The first two frames run @ending_start and reach @keywait. A cancel then starts the abort fade;
// the title screen opens once, on the fifth 16 ms frame, which also ends the ending.
TEST(Interpreter, TheEndingIsAbortedWithAFadeToTheTitle) {
  Story s;
  s.Load("@ending_start\n@keywait\n");
  s.Frame();
  s.Frame();
  s.cancel = true;
  s.Frame(16);
  EXPECT_EQ(s.waitState, CINTERPRETER::kEndingAbort);
  for (int i = 0; i < 3; ++i) s.Frame(16);
  EXPECT_EQ(s.titles, 0);
  s.Frame(16);  // 5 frames × 16 ms × 4 = 320 > 300
  EXPECT_EQ(s.titles, 1);
  EXPECT_EQ(s.endingActive, 0);
}

// A new story forgets what the last one left in the save record (its sound channels and their
// marks, its music, its pictures), so a save made early in the new story brings none of it
// back; the name table stays. The record then resumes the new script from its start.
TEST(Interpreter, ANewStoryStartsFromAFreshSaveRecord) {
  // The script defines speaker 1, loads a sound on channel 0, starts music and shows a message;
  // textSpeed 7 lets the frames reach kMessageShown.
  Story s;
  s.Load("@def_text\n{\n1 ミナ 0FFF on\n}\n@se_load 0,loop.wav\n@bgm_play theme.ogg\n@text,1\n{\nあ\n}\n");
  s.textSpeed = 7;
  s.FramesUntil(CINTERPRETER::kMessageShown);
  // What the sound and picture words mark while they play.
  s.saveData.seActive[0] = s.saveData.seLoop[0] = 1;
  s.saveData.bgmPlaying = s.saveData.bgmLoop = 1;
  SAVEDATA::SetName(s.saveData.bgFiles[1], SAVEDATA::kNameSize, "bg02.png");
  SAVEDATA::SetName(s.saveData.chrFiles[2][0], SAVEDATA::kNameSize, "mina.png");
  s.saveData.chrVisible[2] = 1;
  s.saveData.bgFront = 1;
  // These checks make sure the words did record their files, so the empty names after the reset
  // prove that something was cleared.
  ASSERT_EQ(SAVEDATA::Name(s.saveData.seFiles[0], SAVEDATA::kNameSize), "loop.wav");
  ASSERT_EQ(SAVEDATA::Name(s.saveData.bgmFile, SAVEDATA::kNameSize), "theme.ogg");
  // A copy of the name table taken before the reset, compared byte for byte below.
  uint8_t names[sizeof s.saveData.nameTable];
  std::memcpy(names, s.saveData.nameTable, sizeof names);

  // The new script is loaded under the startup name, so the record's script name can be checked
  // after ResetStory clears the record.
  s.Load("@keywait\n", "SCP\\startup.scp");
  s.ResetStory();
  const SAVEDATA& r = s.saveData;
  EXPECT_EQ(SAVEDATA::Name(r.seFiles[0], SAVEDATA::kNameSize), "");
  EXPECT_EQ(r.seActive[0] + r.seLoop[0], 0);
  EXPECT_EQ(SAVEDATA::Name(r.bgmFile, SAVEDATA::kNameSize), "");
  EXPECT_EQ(r.bgmPlaying + r.bgmLoop, 0);
  EXPECT_EQ(SAVEDATA::Name(r.bgFiles[1], SAVEDATA::kNameSize), "");
  EXPECT_EQ(SAVEDATA::Name(r.chrFiles[2][0], SAVEDATA::kNameSize), "");
  EXPECT_EQ(r.chrVisible[2], 0);
  EXPECT_EQ(r.bgFront, 0);
  EXPECT_EQ(r.textBoxShown, 0) << "the window starts put away";
  EXPECT_EQ(std::memcmp(r.nameTable, names, sizeof names), 0) << "the name table stays";
  EXPECT_EQ(SAVEDATA::Name(r.scriptName, SAVEDATA::kNameSize), "SCP\\startup.scp");
  EXPECT_EQ(r.scriptPos, 0);
  EXPECT_EQ(r.version, SAVEDATA::kVersion);
}

}  // namespace
