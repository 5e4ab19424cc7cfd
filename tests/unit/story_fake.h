// The story interpreter with the adventure object's hooks faked: what the player does this frame
// is set by hand, what the story asks of the screens is counted. Tests and benchmarks run
// scripts written in UTF-8 with LF line ends through it.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/apphost.h"
#include "platform/encoding.h"
#include "script/interpreter.h"

namespace testing_support {

class FakeStory : public CINTERPRETER {
 public:
  // What the player does this frame.
  bool leftClick = false, rightClick = false, decide = false, cancel = false, tab = false, skipButton = false;
  bool inside = true, active = true, dialog = false, menu = false, altEnter = false;
  int32_t textSpeed = 5, autoSpeed = 0;
  bool autoAtChoice = false, skipAtChoice = false;
  // The timed choice's ticking loop is running.
  bool ticking = false;
  Point pointer{400, 300};
  // Draw the text window in Frame, as the story screen does.
  bool drawTextBox = false;
  // What the story asked of the screens.
  int reopened = -1, cgOpened = 0, titles = 0;
  std::string captureStage;
  std::vector<std::string> seenCgs, listedCgs;

  // The engine reads CP932 with CR LF.
  void Load(std::string_view utf8, const char* name = "SCP\\test.scp") {
    script_.clear();
    for (char c : enc::Utf8ToCp932(utf8).value_or(std::string())) {
      if (c == '\n') script_ += '\r';
      script_ += c;
    }
    script.LoadFromMemory(name, reinterpret_cast<const uint8_t*>(script_.data()), script_.size());
  }
  // One frame of the story: the input step, the text window, the timers of the draw step.
  void Frame(int32_t ms = 16) {
    frameMs = ms;
    StepInput();
    if (drawTextBox) {
      if (!windowHiddenByScript) {
        textBox.Draw(ms);
      } else {
        textBox.RunEffectUndrawn(ms);
      }
    }
    StepTimers();
    leftClick = rightClick = decide = cancel = tab = false;
  }
  // Frames until the wait state is `state`, at most `limit`; how many ran.
  int FramesUntil(int32_t state, int limit = 500) {
    int n = 0;
    for (; waitState != state && n < limit; ++n) Frame();
    return n;
  }

  bool CheckClick(int which, const ScreenRect*) override {
    if (altEnter || !active || (dialog && which >= 0)) return false;
    if (inside && (which == 1 ? rightClick : leftClick)) return true;
    return std::exchange(which == 1 ? cancel : decide, false);  // a press is seen once
  }
  bool DialogOpen() const override { return dialog; }
  bool SystemMenuOpen() const override { return menu; }
  bool AltEnterHeld() const override { return altEnter; }
  void ReopenGallery(int32_t mode) override {
    reopened = mode;
    origin = 6;
  }
  void OpenCgGallery() override { ++cgOpened; }
  void ReturnToTitle() override { ++titles; }
  bool LookUpCg(std::string_view name, bool& seen) override {
    if (std::find(listedCgs.begin(), listedCgs.end(), name) == listedCgs.end()) return false;
    seen = std::find(seenCgs.begin(), seenCgs.end(), name) != seenCgs.end();
    return true;
  }
  void StartCapture(std::string_view stage) override { captureStage = stage; }
  int32_t TextSpeed() const override { return textSpeed; }
  int32_t AutoSpeed() const override { return autoSpeed; }
  bool SkipAtChoice() const override { return skipAtChoice; }
  bool AutoAtChoice() const override { return autoAtChoice; }
  void ChoiceClockSound(bool on) override { ticking = on; }
  bool SkipUnread() const override { return false; }
  bool WindowActive() const override { return active; }
  bool CursorInside() const override { return inside; }
  bool RightClick() const override { return rightClick; }
  bool TabPressed() override { return std::exchange(tab, false); }
  bool SkipButtonHeld() override { return skipButton; }
  bool CursorIn(const ScreenRect& a) const override {
    return pointer.x >= a.left && pointer.x <= a.right && pointer.y >= a.top && pointer.y <= a.bottom;
  }
  void SystemVariableChanged() override {}

 private:
  std::string script_;
};

}  // namespace testing_support
