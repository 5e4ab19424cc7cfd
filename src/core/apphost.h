// What the engines need of the application object that owns them: the graphics device, the
// per-frame mouse state, the logical buttons and a few requests. The application object in
// shell/ implements it, so the engine layers never include the shell.
#pragma once

#include <cstdint>
#include <string_view>

namespace gfx {
class Device;
}

struct Point {
  int32_t x = 0, y = 0;
};

// What a saved game keeps of the capture game.
struct CaptureValues {
  int32_t score = 0, round = 0, bossHp = 0, lives = 0;
};

class AppHost {
 public:
  virtual gfx::Device* Device() const = 0;
  // Logical buttons 0 up, 1 down, 2 left, 3 right, 4 decide, 5 cancel, 6..11 actions.
  virtual bool IsPressed(int logical, int pad) = 0;
  virtual bool IsHeld(int logical, int pad) = 0;
  // The script command that starts a stage of the capture game.
  virtual void StartCapture(std::string_view stageName) = 0;
  // The capture game's round number (0 outside a stage) and its display over the story.
  virtual int CaptureRound() const = 0;
  virtual void SetCaptureRound(int round) = 0;
  virtual void DrawCaptureHud() = 0;
  virtual void ResetCaptureScore() = 0;
  // Copied into a save record, and back from a loaded one (the time left then waits at its
  // longest until the next stage sets it).
  virtual CaptureValues CaptureState() const = 0;
  virtual void SetCaptureState(const CaptureValues& values) = 0;
  // The capture game is over: the story goes on with `background` ("STAGEDATA\BG\" + name +
  // ".png") and the script "SCP\" + `script`, from the next frame.
  virtual void EndCapture(std::string_view background, std::string_view script) = 0;
  // The story's background layer with its running effect, under the capture game's intro.
  virtual void DrawStoryBackground() = 0;

  uint8_t windowed = 1;
  uint8_t quitRequest = 0;
  // The game lets a story begun from the title be saved ("STORY_SAVE ON" in its application
  // information file).
  uint8_t storySave = 0;
  // The game opens the title's rows 1 to 4: continue and the galleries ("TITLE_MENU ON").
  uint8_t titleMenu = 0;
  Point cursor;
  uint8_t cursorInside = 0;
  uint8_t leftClick = 0, rightClick = 0;
  uint8_t windowActive = 0;
  int32_t elapsedMs = 0;

 protected:
  AppHost();
  ~AppHost();
  AppHost(const AppHost&) = delete;
  AppHost& operator=(const AppHost&) = delete;
};

// The application object (there is one per process).
AppHost& Host();
