/*
 * Runs a story script frame by frame through a wait-state machine. StepInput is called once per
 * frame and moves the state from typing text, to a shown page or message, to hiding, skip and
 * auto. In the run state it calls StepCommands, which reads tokens and dispatches them through the
 * command table until one ends the step. StepTimers is called from the draw step and ends timed
 * waits, stage effects and window fades, then returns to kRun or to returnState. The variable,
 * if/else and jump helpers share ifStack, waitState, pageResult and saveData with the steps, and
 * frameMs must be set before any step runs.
 */
#include "script/interpreter.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "core/clog.h"
#include "core/jtext.h"
#include "core/systemdata.h"
#include "media/soundplayers.h"
#include "platform/clock.h"
#include "script/authormode.h"
#include "script/commandtable.h"

using jtext::Format;
using jtext::Jp;

namespace {

// A script that loops without ever waiting must not hold the frame for ever.
constexpr int kMaxCommandsPerStep = 100000;

// An empty text passes, since all_of holds on an empty range, so "$[]" or an empty operand later
// reads as 0.
bool AllDigits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Decimal digits to a value, saturated at the largest int32.
int32_t DigitsValue(std::string_view s) {
  // The value is kept in 64 bits and never exceeds INT32_MAX, so v * 10 + 9 cannot overflow;
  // "99999999999" stops at 2147483647.
  int64_t v = 0;
  for (char c : s) v = std::min<int64_t>(v * 10 + (c - '0'), INT32_MAX);
  return static_cast<int32_t>(v);
}

// The sum is taken as unsigned so it wraps instead of overflowing: Wrapped(2147483647, 1) gives
// -2147483648.
int32_t Wrapped(int32_t v, int32_t delta) {
  return static_cast<int32_t>(static_cast<uint32_t>(v) + static_cast<uint32_t>(delta));
}

}  // namespace

CINTERPRETER::CINTERPRETER() {
  // The record's rollback flag starts equal to the member's initial 1.
  saveData.Clear();
  saveData.rollback = rollback;
}

CINTERPRETER::~CINTERPRETER() = default;

void CINTERPRETER::ScriptLog(std::string_view text) {
  g_log.Log(1, script.GetName(), script.GetLine(), text);
  author::NoteLog(script.GetName(), script.GetLine(), text);
}

void CINTERPRETER::RecordReadLine() {
  const std::string& name = script.GetName();
  // Only the highest line seen is kept for each script name, so reading an earlier part of a
  // script never lowers the mark.
  auto it = readLines.find(name);
  if (it == readLines.end()) {
    readLines.emplace(name, script.GetLine());
  } else if (it->second < script.GetLine()) {
    it->second = script.GetLine();
  }
}

void CINTERPRETER::TakeSavePoint() {
  SAVEDATA::SetName(saveData.scriptName, sizeof saveData.scriptName, script.GetName());
  // The saved position is one before the current one, which the header gives as the start of the
  // message just read; ResetStory stores the position unchanged instead.
  saveData.scriptPos = script.GetPos() - 1;
  saveData.rollback = rollback;
  stage.WriteSaveFields(saveData);
}

void CINTERPRETER::JumpToLabel(std::string_view reference) {
  const std::string label(reference);
  // FindLabel reports success with 0; on failure the script position is not moved.
  if (script.FindLabel(label) == 0) {
    ScriptLog(jtext::Format(jtext::Jp("JUMP : ラベル %s ").c_str(), label.c_str()));
  } else {
    ScriptLog(jtext::Format(jtext::Jp("ERROR : ラベル %s はスクリプトファイル %s にありません。").c_str(), label.c_str(),
                            script.GetName().c_str()));
  }
}

bool CINTERPRETER::LineAlreadyRead() {
  auto it = readLines.find(script.GetName());
  // The test is strictly below the stored highest line, so the highest line itself still counts as
  // unread.
  return it != readLines.end() && script.GetLine() < it->second;
}

void CINTERPRETER::ResetStory() {
  waitState = returnState = kRun;
  ifStack.clear();
  autoMode = skipMode = skipHeld = 0;
  waitActive = 0;
  waitElapsed = waitLength = 0;
  pageResult = 0;
  voicePending = 0;
  textCountdown = 0;
  noWait = 0;
  autoElapsed = 0;
  windowHiddenByScript = windowHiddenByUser = 0;
  endingActive = 0;
  endingFade = 0;
  rollback = 1;
  // A new game starts from fresh variables: the previous game's values would steer its branches.
  // So do its pictures and sounds: the previous story's names and looping marks would come back
  // with a save of this one. The name table stays, as the scripts may define it once.
  SAVEDATA fresh;
  // Clear gives every field its fresh value; only the name table is copied from the old record
  // before the whole record is replaced.
  fresh.Clear();
  std::memcpy(fresh.nameTable, saveData.nameTable, sizeof fresh.nameTable);
  saveData = fresh;
  saveData.rollback = 1;
  // A save made before the first message resumes the story from its start.
  stage.ResetForNewStory();
  // The new record points at the script's current position, not one back as in TakeSavePoint.
  SAVEDATA::SetName(saveData.scriptName, sizeof saveData.scriptName, script.GetName());
  saveData.scriptPos = script.GetPos();
  stage.WriteSaveFields(saveData);
  history.Clear();
  voices.Set({});
  textBox.Advance(CTEXTBOX::kClear);
  textBox.ShowClickMark(false);
  textBox.SetAlpha(255);
}

// --- the command step ---

void CINTERPRETER::StepCommands() {
  // While the stage's overlay runs, no token is read this frame.
  if (stage.OverlayInRunning()) return;
  // The cap counts every token read, including line ends and unknown words. Reaching it leaves
  // waitState at kRun, so the next frame's StepInput goes on from here.
  for (int n = 0; n < kMaxCommandsPerStep; ++n) {
    std::string_view token = script.GetToken();
    if (token == "EOF") {
      // Only scripts started from the CG or recollection gallery hand control back at EOF.
      if (origin == kOriginCg || origin == kOriginOmoide) {
        ScriptLog(Jp("スクリプトのEOFを検知しました。強制的に復帰します。"));
        ReopenGallery(origin);
      }
      return;
    }
    // When the if branch ran, RunElse skips to "}" and token becomes that "}", which is then
    // looked up like any word. When the else branch is due, "}else{" itself is looked up.
    if (token == "}else{" && !ifStack.empty()) {
      ++commandsRun;
      if (!RunElse(token)) return;
    }
    const CommandRow* row = FindCommand(token);
    if (row) {
      ++commandsRun;
      if (row->run(*this, token) == Flow::kEnd) return;
    } else if (token != "\n" && token != "\r" && !token.empty()) {
      g_log.LogMessage(1, Format(Jp("そのような命令はありません。(%s)").c_str(), std::string(token).c_str()));
    }
  }
  // The flag is only ever set, so only the first cut is logged.
  if (!stepCutLogged_) {
    stepCutLogged_ = true;
    ScriptLog(Format("%d commands ran without a wait; the script goes on in the next frame", kMaxCommandsPerStep));
  }
}

std::string_view CINTERPRETER::SkipTo(std::string_view a, std::string_view b) {
  for (;;) {
    std::string_view token = script.GetToken();
    // An empty b matches nothing, so SkipTo("}") stops only at "}" or EOF; every token in between
    // is consumed without being run.
    if (token == "EOF" || token == a || (!b.empty() && token == b)) return token;
  }
}

// --- variables ---

bool CINTERPRETER::FindVariable(std::string_view text, VarRef& ref) {
  // The first four characters choose the kind: "$FAV" and "$SYS" name favour and system variables,
  // and anything else, "$[3]" included, is a local variable.
  ref.kind = text.substr(0, 4) == "$FAV" ? 1 : text.substr(0, 4) == "$SYS" ? 2 : 0;
  std::size_t open = text.find('[');
  if (open == std::string_view::npos) {
    ScriptLog(Jp("スクリプト変数に[がありません。"));
    return false;
  }
  std::size_t close = text.find(']', open + 1);
  if (close == std::string_view::npos) {
    ScriptLog(Jp("スクリプト変数に]がありません。"));
    return false;
  }
  std::string_view digits = text.substr(open + 1, close - open - 1);
  // A non-digit index fails without a log line.
  if (!AllDigits(digits)) return false;
  ref.index = DigitsValue(digits);
  static constexpr int kMax[3] = {kMaxLocal, kMaxFav, kMaxSys};
  // The limits are inclusive: $[100], $FAV[5] and $SYS[32] pass, and $[101] is logged and
  // rejected.
  if (ref.index > kMax[ref.kind]) {
    static const char* const kRange[3] = {
        "スクリプト変数番号に指定できる最大値(%d)を超えた数字が使用されています。",
        "好感度変数番号に指定できる最大値(%d)を超えた数字が使用されています。",
        "システム変数番号に指定できる最大値(%d)を超えた数字が使用されています。"};
    ScriptLog(Format(Jp(kRange[ref.kind]).c_str(), kMax[ref.kind]));
    return false;
  }
  switch (ref.kind) {
    // LocalVar sends index 100 to the record's var100 field and 0..99 into vars.
    case 0: ref.value = &LocalVar(ref.index); break;
    case 1: ref.value = &FavVar(ref.index); break;
    default: ref.value = &g_systemData.sys[ref.index]; break;
  }
  return true;
}

CINTERPRETER::Flow CINTERPRETER::RunVariable(std::string_view token) {
  // The search starts at 1, so a leading character is not taken for an operator; "$[3]++" and
  // "$[3]--" are steps.
  const bool step = token.find("++", 1) != std::string_view::npos || token.find("--", 1) != std::string_view::npos;
  VarRef ref;
  if (!FindVariable(token, ref)) {
    // A failed step has no operand to drop and lets the command step go on. A failed assignment
    // consumes " = value" and ends the step.
    if (step) return Flow::kNext;
    // The statement is dropped whole, so its "=" and value are not taken for words.
    int pos = script.GetPos();
    if (script.GetToken() == "=") {
      script.GetToken();
    } else {
      script.SetPos(pos);
    }
    return Flow::kEnd;
  }
  const int32_t old = *ref.value;
  Flow flow = Flow::kNext;
  // Both "++" and "--" wrap and return kNext, so the next word runs in the same step.
  if (token.find("++", 1) != std::string_view::npos) {
    *ref.value = Wrapped(old, 1);
  } else if (token.find("--", 1) != std::string_view::npos) {
    *ref.value = Wrapped(old, -1);
  } else {
    // An assignment ends the step whether or not it succeeds. A missing "=" leaves that token
    // consumed, and a non-digit value leaves the variable unchanged; neither is logged.
    flow = Flow::kEnd;
    if (script.GetToken() != "=") return flow;
    std::string_view value = script.GetToken();
    if (!AllDigits(value)) return flow;
    *ref.value = DigitsValue(value);
  }
  static const char* const kChanged[3] = {"ローカル変数 : $[%d] (%d) -> (%d)", "好感度変数 : $FAV[%d] (%d) -> (%d)",
                                          "システム変数 : $SYS[%d] (%d) -> (%d)"};
  ScriptLog(Format(Jp(kChanged[ref.kind]).c_str(), ref.index, old, *ref.value));
  // Only a $SYS change is passed on to WriteSystemData.
  if (ref.kind == 2) WriteSystemData();
  return flow;
}

bool CINTERPRETER::ResolveOperand(std::string_view text, int32_t& value) {
  value = 0;
  // Text without "$" must be a plain decimal number, saturated like DigitsValue.
  if (text.find('$') == std::string_view::npos) {
    if (!AllDigits(text)) {
      ScriptLog(Jp("数字以外の文字は使用できません。"));
      return false;
    }
    value = DigitsValue(text);
    return true;
  }
  VarRef ref;
  if (!FindVariable(text, ref)) return false;
  value = *ref.value;
  return true;
}

// --- conditions ---

CINTERPRETER::Flow CINTERPRETER::RunCondition() {
  // Every path below returns kEnd.
  ScriptLog(Jp("if条件分岐"));
  // Parentheses only count depth for the "too many )" log line; they do not group, and all other
  // tokens are queued in order.
  std::deque<std::string_view> queue;
  int depth = 0;
  for (;;) {
    std::string_view token = script.GetToken();
    if (token == "){") break;
    if (token == "EOF") {
      ScriptLog(Jp("if( に対応する ){ が見つかりません。"));
      return Flow::kEnd;
    }
    if (token == "(") {
      ++depth;
    } else if (token == ")") {
      if (--depth < 0) ScriptLog(Jp(")が多すぎます。"));
    } else {
      queue.push_back(token);
    }
  }

  // Strictly left to right: each comparison's 0 ("holds") or 1 goes back to the front.
  while (!queue.empty()) {
    std::string_view operand[2], op;
    operand[0] = queue.front();
    queue.pop_front();
    if (!queue.empty()) {
      op = queue.front();
      queue.pop_front();
    }
    if (!queue.empty()) {
      operand[1] = queue.front();
      queue.pop_front();
    }
    int32_t a = 0, b = 0;
    if (!ResolveOperand(operand[0], a)) return Flow::kEnd;
    int32_t result;
    // A lone operand is its own result: 0 means holds and 1 means fails. Any other value pushes
    // nothing, which empties the queue and is logged as a failed evaluation.
    if (op.empty() && operand[1].empty()) {
      result = a;
    } else if (op == "==" || op == "<" || op == ">") {
      if (!ResolveOperand(operand[1], b)) return Flow::kEnd;
      // Example "$[1] == 3 < 1" with $[1] = 3: 3 == 3 holds, so "0" goes back to the front; then 0
      // < 1 holds, and the condition is true.
      bool holds = op == "==" ? a == b : op == "<" ? a < b : a > b;
      result = holds ? 0 : 1;
    } else {
      // Any other operator ends the step with no block entered and no log line.
      return Flow::kEnd;
    }
    if (result == 0) {
      queue.push_front("0");
    } else if (result == 1) {
      queue.push_front("1");
    }
    // A single remaining token is the result; more tokens mean the last result is compared with
    // the next operand.
    if (queue.size() <= 1) break;
  }
  if (queue.empty()) {
    ScriptLog(Jp("式の評価に失敗しました。"));
    return Flow::kEnd;
  }
  // "0" means the condition holds. True is pushed so that a later "}else{" skips the else branch,
  // and the block's own lines run next.
  if (queue.back() == "0") {
    ifStack.push_back(true);
    ScriptLog(Jp("式の結果(true)"));
    return Flow::kEnd;
  }
  ScriptLog(Jp("式の結果(false)"));
  // When the condition fails, the if body is skipped. Reaching "}else{" pushes false, so RunElse
  // lets the else branch run; a plain "}" leaves the stack as it was.
  std::string_view reached = SkipTo("}else{", "}");
  if (reached == "EOF") {
    ScriptLog(Jp("{に対応する}がありません。"));
  } else if (reached == "}else{") {
    ifStack.push_back(false);
  }
  return Flow::kEnd;
}

bool CINTERPRETER::RunElse(std::string_view& current) {
  // ifStack must be non-empty, which StepCommands checks. true means the if branch ran, so the
  // else branch is skipped up to "}".
  if (ifStack.back()) {
    current = SkipTo("}");
    if (current == "EOF") {
      ScriptLog(Jp("{に対応する}がありません。"));
      // On EOF the entry is still popped, and false ends the command step.
      ifStack.pop_back();
      return false;
    }
  }
  ifStack.pop_back();
  return true;
}

// --- the input step ---

bool CINTERPRETER::HideRequest() {
  // The player cannot hide the window while the script keeps it hidden or a dialog is up. A cancel
  // click asks for it, or Tab with the window active and Alt+Enter not held.
  if (windowHiddenByScript || DialogOpen()) return false;
  if (CheckClick(1, nullptr)) return true;
  return !AltEnterHeld() && WindowActive() && TabPressed();
}

bool CINTERPRETER::Advance() { return CheckClick(0, nullptr); }

void CINTERPRETER::CompletePage() {
  // Outside kTyping, pageResult is left as it is.
  if (waitState == kTyping) pageResult = textBox.Advance(CTEXTBOX::kWholePage);
}

void CINTERPRETER::EnterShownState(int32_t state) {
  waitState = state;
  // With noWait set, no click mark appears. autoElapsed restarts so the auto delay counts from the
  // moment the text is complete.
  if (!noWait) textBox.ShowClickMark(true);
  autoElapsed = 0;
}

// State 2 left by the player, the skip button or the auto timer.
void CINTERPRETER::LeavePage(bool skipButton) {
  // pageResult tells whether the finished page was the message's last: then commands run again,
  // otherwise the next page is typed. Its voice is queued only when the skip button did not move
  // on.
  if (pageResult == CTEXTBOX::kMessageShown) {
    waitState = kRun;
  } else {
    waitState = kTyping;
    if (!skipButton) voicePending = 1;
  }
  textBox.ShowClickMark(false);
}

// State 3 left by the player or the skip button.
void CINTERPRETER::LeaveMessage(bool skipButton) {
  waitState = kRun;
  textBox.ShowClickMark(false);
  // Leaving a message this way also ends toggled skip mode.
  skipMode = 0;
  if (!skipButton) voicePending = 1;
}

StageClock CINTERPRETER::Clock() const {
  StageClock clock;
  clock.frameMs = frameMs;
  clock.effectSpeed = g_systemData.effectSpeed;
  clock.skipHeld = skipHeld != 0;
  clock.ending = endingActive != 0;
  return clock;
}

void CINTERPRETER::StepInput() {
  // A hide by the script takes over from the player's: the player's flag is dropped.
  if (windowHiddenByScript && windowHiddenByUser) windowHiddenByUser = 0;
  stage.AdvanceAnimation(sys::NowMs());

  // During the ending, a cancel click starts the abort fade after stopping the timed choice's
  // ticking. kEndingAbort then blocks input until StepTimers reaches the title.
  if (endingActive) {
    if (waitState == kEndingAbort) return;
    if (!AltEnterHeld() && WindowActive() && !DialogOpen() && CheckClick(1, nullptr)) {
      if (waitState == kTimedChoice) ChoiceClockSound(false);
      waitState = kEndingAbort;
      endingFade = 0;
      return;
    }
  }

  // Nothing below runs, typing and command reading included, while a movie, the system menu or a
  // dialog holds the screen.
  if (StoryMoviePlaying() || SystemMenuOpen() || DialogOpen()) return;
  if (author::ReloadRequested()) author::ReloadScript(*this);

  const bool hidden = windowHiddenByScript || windowHiddenByUser;
  // With the pointer on the menu button in states 1 to 3 and the window shown, the rest of the
  // step is skipped, so typing and the auto timer pause too.
  if (waitState >= kTyping && waitState <= kMessageShown && !hidden && CursorIn(kMenuButtonArea)) return;

  // In toggled skip the page is completed at once, and a decide or cancel click turns skip mode
  // off. At a choice, clicks do not end skip when SkipAtChoice lets it go on.
  if (skipMode) {
    CompletePage();
    if (!(waitState == kChoice && SkipAtChoice()) && CheckClick(0, nullptr)) skipMode = 0;
    if (skipMode && !(waitState == kChoice && SkipAtChoice()) && CheckClick(1, nullptr)) skipMode = 0;
  }

  const bool skipButton = SkipButtonHeld();
  // Holding the skip button overrides toggled skip mode; the page is completed unless a timed wait
  // is running.
  if (skipButton) {
    skipHeld = 1;
    if (!waitActive) CompletePage();
    skipMode = 0;
  } else {
    skipHeld = 0;
  }

  // AutoSpeed is clamped to 0..7: setting 3 gives 4000 ms, and 9 is read as 7, giving 8000 ms.
  const int32_t autoDelay = kAutoDelay[std::clamp(AutoSpeed(), 0, 7)];
  switch (waitState) {
    case kRun:
      // Commands run only when no timed wait, stage effect or waited scroll is under way.
      if (!waitActive && !stage.Busy() && !stage.WaitedScrollRunning()) StepCommands();
      break;

    case kTyping:
      if (voicePending) StartVoices();
      // The state to come back to is kept in returnState; if the player had already hidden the
      // window, the request shows it instead.
      if (HideRequest()) {
        returnState = kTyping;
        waitState = windowHiddenByUser ? kUserShow : kUserHide;
        break;
      }
      // While the player keeps the window hidden, no text is typed.
      if (!windowHiddenByUser) {
        // At speed 7 or above the whole page appears at once. Otherwise one glyph appears per
        // countdown: with textDelay 100 and 16 ms frames the countdown goes 100, 84, ... 4, -12,
        // so a glyph appears every 8th frame.
        if (TextSpeed() >= 7) {
          pageResult = textBox.Advance(CTEXTBOX::kWholePage);
        } else if (textCountdown < 0) {
          pageResult = textBox.Advance(CTEXTBOX::kOneGlyph);
          textCountdown = textDelay;
        } else {
          textCountdown -= frameMs;
        }
        // A click completes the page being typed, never the next one.
        if (pageResult == CTEXTBOX::kTextRemains && Advance()) pageResult = textBox.Advance(CTEXTBOX::kWholePage);
      }
      if (pageResult == CTEXTBOX::kMessageShown) {
        EnterShownState(kMessageShown);
      } else if (pageResult == CTEXTBOX::kPageShown) {
        EnterShownState(kPageShown);
      }
      break;

    case kPageShown:
      if (HideRequest()) {
        returnState = kPageShown;
        waitState = windowHiddenByUser ? kUserShow : kUserHide;
        break;
      }
      // A held skip button moves on every frame. Auto moves on only once autoElapsed strictly
      // exceeds autoDelay.
      if (Advance() || skipHeld) {
        LeavePage(skipButton);
      } else if (autoMode) {
        autoElapsed += frameMs;
        if (autoElapsed > autoDelay) LeavePage(false);
      }
      break;

    case kMessageShown:
      if (HideRequest()) {
        returnState = kMessageShown;
        waitState = windowHiddenByUser ? kUserShow : kUserHide;
        break;
      }
      // While the player hides the window, a decide click inside it shows the window again and
      // does nothing else.
      if (windowHiddenByUser) {
        if (CursorInside() && CheckClick(0, nullptr)) {
          returnState = kMessageShown;
          waitState = kUserShow;
        }
        break;
      }
      if (pageResult == CTEXTBOX::kMessageShown && (Advance() || skipHeld)) {
        LeaveMessage(skipButton);
      } else if (autoMode) {
        autoElapsed += frameMs;
        if (autoElapsed > autoDelay) {
          textBox.ShowClickMark(false);
          if (pageResult == CTEXTBOX::kMessageShown) {
            waitState = kRun;
          } else {
            waitState = kTyping;
            voicePending = 1;
          }
        }
      }
      break;

    default:
      break;
  }
}

// --- voices ---

void CINTERPRETER::StartVoices() {
  // The flag is cleared first so a page asks for its voice once, even when nothing plays.
  voicePending = 0;
  const std::string_view name = voices.TakeNext();
  if (name.empty() || !g_systemData.voiceOn) return;
  // The previous voice fades before the next player is chosen; the choice is made even when a held
  // skip button then stops playback.
  if (voices.LastPlayer() >= 0) g_voice[voices.LastPlayer()].FadeOut(3);
  const int player = voices.NextPlayer();
  if (skipHeld) return;
  // Voices lie in the game folder, which the file resolver takes paths relative to.
  const std::string path = Format("SOUND\\VOICE\\%.*s.ogg", static_cast<int>(name.size()), name.data());
  COGGSTREAM& voice = g_voice[player];
  // Open returns 0 on success; a failure is only logged.
  if (voice.Open(path) == 0) {
    voice.SetVolume(VoiceVolumeOf(g_systemData));
    voice.Play(false);
    ScriptLog(Format("voice play : %s", path.c_str()));
  } else {
    ScriptLog(Format("voice play failed. (HDD): %s", path.c_str()));
  }
}

// --- the timed states, run by the draw step ---

void CINTERPRETER::HideWindowByScript() {
  windowHiddenByScript = 1;
  textBox.Advance(CTEXTBOX::kClear);
  textBox.nameShown = false;
  waitState = kRun;
}

void CINTERPRETER::MoveOnBySkip() {
  textBox.ShowClickMark(false);
  // A page with more to come goes back to typing; the end of a message goes back to running
  // commands.
  waitState = waitState == kPageShown && pageResult != CTEXTBOX::kMessageShown ? kTyping : kRun;
}

int32_t CINTERPRETER::StillForMs(int32_t longest) const {
  if (waitState != kPageShown && waitState != kMessageShown) return 0;
  // Anything that moves the story by itself (auto, skip, timed waits, the ending, stage motion)
  // gives 0, so the caller does not wait.
  if (noWait || autoMode || skipMode || skipHeld || waitActive || endingActive || stage.Moving()) return 0;
  return textBox.StillForMs(longest);
}

void CINTERPRETER::StepTimers() {
  if (waitActive) {
    waitElapsed += frameMs;
    // A held skip button ends a timed wait at once.
    if (skipHeld || waitElapsed >= waitLength) waitActive = 0;
  }
  switch (waitState) {
    case kStageEffect:
      if (!stage.Busy()) waitState = kRun;
      break;
    case kPageShown:
    case kMessageShown:
      // With noWait set, a finished message moves on by itself in the next draw step.
      if (waitState == kMessageShown && noWait) {
        textBox.ShowClickMark(false);
        waitState = kRun;
      } else if (skipMode && (LineAlreadyRead() || SkipUnread())) {
        MoveOnBySkip();
      }
      break;
    case kUserHide:
      // The player's own hiding fades twice as fast as the script's.
      textBox.SetAlpha(textBox.alpha - 2 * frameMs);
      // At 16 ms frames the alpha drops by 32 per frame; at 0 the state the hide request saved
      // resumes.
      if (textBox.alpha == 0) {
        windowHiddenByUser = 1;
        waitState = returnState;
      }
      break;
    case kUserShow:
      textBox.SetAlpha(textBox.alpha + 2 * frameMs);
      if (textBox.alpha == 255) {
        windowHiddenByUser = 0;
        waitState = returnState;
      }
      break;
    case kFxHide:
      if (!textBox.IsEffectRunning()) HideWindowByScript();
      break;
    case kFxShow:
      if (!textBox.IsEffectRunning()) waitState = kRun;
      break;
    case kFadeHide:
      // The script's own fade takes 1 per ms, so 255 to 0 takes 255 ms.
      textBox.SetAlpha(textBox.alpha - frameMs);
      if (textBox.alpha == 0) HideWindowByScript();
      break;
    case kFadeShow:
      // Raised past 255 before it counts as shown, so the last step is not cut short.
      windowFadeLevel += frameMs;
      textBox.SetAlpha(windowFadeLevel);
      // At 16 ms frames, 16 frames give 256, which is not yet past, and the 17th gives 272 and
      // ends the fade.
      if (windowFadeLevel > 256) waitState = kRun;
      break;
    case kEndingAbort:
      // The fade gains 4 per ms, which at 16 ms frames is 64 per frame and passes 300 on the fifth
      // frame (320).
      endingFade += 4 * frameMs;
      if (endingFade > 300) {
        // endingActive is cleared before ReturnToTitle, so StepInput no longer treats input as the
        // ending's.
        endingActive = 0;
        ReturnToTitle();
      }
      break;
    default:
      break;
  }
}
