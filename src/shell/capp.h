// The application object: the graphics device, the window mode, per-frame timing and mouse
// state, and the two engines that share the screen. One frame runs exactly one engine.
#pragma once

#include <cstdint>
#include <functional>

#include "adv/cadv.h"
#include "capture/ccapture.h"
#include "core/apphost.h"
#include "platform/gfx.h"

namespace sys {
class Window;
}

// Values kept for geometry that is not pre-transformed; the engines' own drawing ignores them.
struct RenderStateSet {
  uint32_t ambient = 0;
  bool lighting = false;
  bool fog = false;
  int fogMode = 0;  // 0 linear, 1 exponential squared
  float fogDensity = 0, fogStart = 0, fogEnd = 0;
  uint32_t fogColor = 0;
};

class CAPP final : public AppHost {
 public:
  CAPP();
  ~CAPP();
  CAPP(const CAPP&) = delete;
  CAPP& operator=(const CAPP&) = delete;

  // Once per run: capture-game assets, then the adventure object.
  bool GameInit();
  // Takes the window's graphics device; the window stays owned by the shell.
  bool CreateDevice(sys::Window* window, bool windowedMode);
  // Uses a device that someone else owns (CreateDevice passes the window's).
  bool AttachDevice(gfx::Device* device, bool windowedMode);
  // One frame: −1 when not ready, else 0.
  int Frame();
  void ResetDevice();
  bool ToggleScreenMode();
  void ReleaseDevice();
  void StartCapture(std::string_view stageName) override;
  int CaptureRound() const override;
  void SetCaptureRound(int round) override;
  void DrawCaptureHud() override;
  void ResetCaptureScore() override;
  CaptureValues CaptureState() const override;
  void SetCaptureState(const CaptureValues& values) override;
  void EndCapture(std::string_view background, std::string_view script) override;
  void DrawStoryBackground() override;

  bool IsPressed(int logical, int pad) override;
  bool IsHeld(int logical, int pad) override;

  gfx::Device* Device() const override { return device; }

  uint8_t ready = 0;
  uint8_t captureRebuild = 0;
  sys::Window* window = nullptr;
  gfx::Device* device = nullptr;
  uint8_t renderEnabled = 1;
  float eye[3] = {0, 0, -5}, lookAt[3] = {0, 0, 0}, up[3] = {0, 1, 0};
  RenderStateSet renderStates;
  uint8_t gameInitPending = 1;
  uint32_t lastFrameTime = 0, frameTime = 0;
  int32_t padAxes[3] = {32767, 32767, 32767}, padRotation[3] = {32767, 32767, 32767};
  int32_t prevPadAxes[3] = {32767, 32767, 32767}, prevPadRotation[3] = {32767, 32767, 32767};
  CCAPTURE capture;
  CADV adv;
  int32_t engine = 0;

  // Set when the frame loop must end (the quit request was carried out).
  bool quitPosted = false;
  // No sleeping between frames (a virtual clock drives the run).
  bool noSleep = false;
  // Called after the engine drew a frame and before it is shown (screenshots).
  std::function<void()> afterDraw;

 private:
  void ApplyRenderStates(int set);  // 0 create, 1 reset, 2 switch
  void ReleaseResources();
  void CreateResources();
};

extern CAPP g_app;
