// The story interpreter: wait states, the per-frame input step, the command step that runs
// script words until one of them has to wait, variables, conditions, jumps, loads, read
// tracking and skip/auto. The adventure object derives from it and answers the hooks below
// (clicks, dialogs, the screens the interpreter hands over to).
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>

#include "script/cglyphline.h"
#include "script/cscript.h"
#include "script/cstage.h"
#include "script/ctextbox.h"
#include "script/messagehistory.h"
#include "script/savedata.h"
#include "script/voicequeue.h"

struct ScreenRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

class CINTERPRETER {
 public:
  // Wait states.
  static constexpr int32_t kRun = 0, kTyping = 1, kPageShown = 2, kMessageShown = 3, kStageEffect = 4,
                           kChoice = 5, kUserHide = 10, kUserShow = 11, kFxHide = 12, kFxShow = 13,
                           kFadeHide = 14, kFadeShow = 15, kTimedChoice = 50, kEndingAbort = 999;
  // Who started the running script.
  static constexpr int32_t kOriginCg = 8, kOriginOmoide = 9;
  // Highest index of $[n], $FAV[n], $SYS[n].
  static constexpr int kMaxLocal = 100, kMaxFav = 5, kMaxSys = 32;

  // How a command leaves the command step.
  enum class Flow { kNext, kEnd };

  CINTERPRETER();
  virtual ~CINTERPRETER();
  CINTERPRETER(const CINTERPRETER&) = delete;
  CINTERPRETER& operator=(const CINTERPRETER&) = delete;

  // The story mode's input step, once per frame.
  void StepInput();
  // Runs commands until one ends the step. Called by StepInput in the run state.
  void StepCommands();
  // The interpreter's share of the story's draw step: the wait timer, the end of stage effects
  // and window effects, the automatic moves out of the page and message states, the ending's
  // abort fade.
  void StepTimers();
  // How the stage's animations see this frame's time.
  StageClock Clock() const;
  // How long, at most `longest` ms, the story's screen stays as it is unless input comes: while
  // a page or message waits for a click with nothing moving, until the click mark's next frame
  // (`longest` with no mark shown); 0 in every other state, and in auto or skip mode.
  int32_t StillForMs(int32_t longest) const;
  // A number, or a variable reference; false (value 0) when it cannot be read.
  bool ResolveOperand(std::string_view text, int32_t& value);
  // Keeps the highest line reached in the current script.
  void RecordReadLine();
  // Copies into the save record where the message just read starts, so that a loaded game
  // runs it again, and the stage's state; the sound commands keep theirs up to date.
  void TakeSavePoint();
  // Puts the story back as `record` took it: the stage with its pictures, the music and the
  // looping effects, the script at the message that took it; the history starts empty. What
  // only a loaded save takes back (rollback, wait state, the capture game) is the caller's.
  void Restore(const SAVEDATA& record);
  // Stops the music, fades the eight script effects out and silences the voices.
  void StopStorySounds();
  // Back to a fresh story: variables, flags, states, stage and save record as at a new game; the
  // record then resumes the loaded script from where it stands (its start).
  void ResetStory();
  // Loads `path` as the running script with the log line "Load Script [...]", or "ERROR: Load
  // fail [...]" when it cannot be read; true when it was loaded.
  bool LoadScript(const std::string& path);
  // The capture game handed the screen back: `background` ("STAGEDATA\BG\" + it + ".png")
  // becomes the shown background and "SCP\" + `script` (used as it is) runs from its start.
  void ResumeFromCapture(std::string_view background, std::string_view script);

  // "[script : line] text" into the log.
  void ScriptLog(std::string_view text);

  // The live variables and the save point.
  int32_t& LocalVar(int n) { return n == kMaxLocal ? saveData.var100 : saveData.vars[n]; }
  int32_t& FavVar(int n) { return saveData.fav[n]; }

  // --- the state ---
  CSCRIPT script;
  CTEXTBOX textBox;
  CSTAGE stage;
  SAVEDATA saveData{};
  int32_t waitState = kRun;
  int32_t returnState = kRun;
  int32_t origin = 0;
  std::deque<bool> ifStack;
  uint8_t autoMode = 0;
  uint8_t skipMode = 0;
  uint8_t skipHeld = 0;
  uint8_t waitActive = 0;
  int32_t waitElapsed = 0, waitLength = 0;
  int32_t pageResult = 0;
  uint8_t voicePending = 0;
  int32_t textCountdown = 0;
  int32_t noWait = 0;
  int32_t textDelay = 0;
  int32_t autoElapsed = 0;
  int32_t messageCount = 0;
  uint8_t windowHiddenByScript = 0, windowHiddenByUser = 0;
  uint8_t endingActive = 0;
  int32_t endingFade = 0;
  uint8_t rollback = 1;
  // The level of a `@textwindow show` fade; the command starts it at 0.
  int32_t windowFadeLevel = 0;
  // The messages shown so far, for the history screen.
  CMESSAGEHISTORY history;
  // The current message's voices, one per page.
  CVOICEQUEUE voices;
  std::map<std::string, int32_t> readLines;
  // The choices of `@select` and `@battle_select`; the fifth target is the timed choice's
  // timeout target.
  static constexpr int kChoices = 4;
  static constexpr int kClockSegments = 30;
  int32_t choiceSel = 0;
  int32_t choiceCount = 0;
  int32_t choiceX = 144, choiceY = 172;
  std::string choiceText[kChoices];
  std::string choiceTarget[kChoices + 1];
  int32_t choiceNeed[kChoices] = {};
  CGLYPHLINE choiceLabel[kChoices];
  int32_t battleLimit = 0;
  int32_t battleElapsed = 0;
  int32_t battleLastBeep = 0;
  float barPhase = 0;
  // Milliseconds of the current frame, set by the adventure object before the steps run.
  int32_t frameMs = 0;
  // Commands carried out since start (words of the vocabulary, not line ends or unknown words).
  uint64_t commandsRun = 0;

  // Milliseconds per character and auto-advance delays by setting.
  static constexpr int32_t kTextDelay[8] = {250, 175, 100, 66, 33, 15, 5, 0};
  static constexpr int32_t kAutoDelay[8] = {1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000};

  // The text window's menu button, where the pointer takes the input away from the story.
  static constexpr ScreenRect kMenuButtonArea{753, 413, 783, 443};

  // --- what the commands use ---
  // Reads tokens until one equals `a` or `b` and returns it; "EOF" if the script ends first.
  std::string_view SkipTo(std::string_view a, std::string_view b = {});
  Flow RunVariable(std::string_view token);
  Flow RunCondition();
  // The "}else{" of an open condition block. False when the step ends; otherwise `current`
  // is the token the list of words sees next.
  bool RunElse(std::string_view& current);
  // Moves behind the label `*name` names and logs the jump, or logs that the script has no such
  // label (the position is kept).
  void JumpToLabel(std::string_view reference);
  // Where a taken choice leads: "*label" in the running script, or another script by name.
  // Either way the story goes on in the next frame; a failure is logged and the position kept.
  void TakeTarget(std::string_view target);
  // Creates the choice labels' textures with their first texts.
  void CreateChoiceLabels(gfx::Device* device);
  // Auto and skip mode stop at a choice unless the settings let them continue.
  void StopAutoAndSkipAtChoice();
  // The timed choice's ticking loop.
  virtual void ChoiceClockSound(bool on) { (void)on; }
  // Hands the capture game the stage to play.
  virtual void StartCapture(std::string_view stageName) { (void)stageName; }
  // Gallery flags: recollection flag n (1..20), movie flag i (0..8); written at once.
  virtual void SetOmoideFlag(int n) { (void)n; }
  virtual void SetMovieFlag(int i) { (void)i; }
  // The movie slot: true when the file opened (the previous movie is then released).
  virtual bool OpenStoryMovie(const std::string& path) { (void)path; return false; }
  virtual void PlayStoryMovie() {}
  virtual void StopStoryMovie() {}

 public:
  // --- hooks the adventure object answers (the commands call them too) ---
  // The shared click test: which 0 decide, 1 cancel; rect optional.
  virtual bool CheckClick(int which, const ScreenRect* rect) = 0;
  // A yes/no dialog holds the input.
  virtual bool DialogOpen() const = 0;
  // The in-story system menu is open.
  virtual bool SystemMenuOpen() const = 0;
  virtual bool AltEnterHeld() const = 0;
  virtual bool StoryMoviePlaying() const { return false; }
  // The end of a gallery's script: reopen that gallery.
  virtual void ReopenGallery(int32_t galleryMode) = 0;
  // "#cg_quit": back to the CG gallery.
  virtual void OpenCgGallery() = 0;
  virtual void ReturnToTitle() = 0;
  // The CG list: false when `name` is not in it, else `seen` tells its flag.
  virtual bool LookUpCg(std::string_view name, bool& seen) { (void)name, (void)seen; return false; }
  // A background was loaded: a CG of the list is marked seen.
  virtual void MarkCgSeen(std::string_view name) { (void)name; }
  // The message's voices for the page about to be typed: the next name of the queue on the next
  // voice player (unless the skip button is held), while voices are switched on.
  virtual void StartVoices();
  // Settings the steps read.
  virtual int32_t TextSpeed() const = 0;
  virtual int32_t AutoSpeed() const = 0;
  virtual bool SkipAtChoice() const = 0;
  virtual bool AutoAtChoice() const { return false; }
  virtual bool SkipUnread() const = 0;
  virtual bool WindowActive() const = 0;
  virtual bool CursorInside() const = 0;
  virtual bool RightClick() const = 0;
  virtual bool TabPressed() = 0;
  virtual bool SkipButtonHeld() = 0;
  virtual bool CursorIn(const ScreenRect& area) const = 0;
  // A `$SYS` value changed: the settings file is rewritten.
  virtual void SystemVariableChanged() = 0;

 private:
  bool HideRequest();
  bool Advance();
  // Completes the page being typed.
  void CompletePage();
  void EnterShownState(int32_t state);
  void LeavePage(bool byPlayer);
  void LeaveMessage(bool byPlayer);
  bool LineAlreadyRead();
  void MoveOnBySkip();
  // The end of a script's hide: hidden by the script, no text, no name plate.
  void HideWindowByScript();
  struct VarRef {
    int kind = 0;  // 0 $[n], 1 $FAV[n], 2 $SYS[n]
    int index = 0;
    int32_t* value = nullptr;
  };
  // The variable a `$` text names. A missing bracket or an index past the maximum is logged;
  // false for those and for an index that is not a number.
  bool FindVariable(std::string_view text, VarRef& ref);

  bool stepCutLogged_ = false;
};
