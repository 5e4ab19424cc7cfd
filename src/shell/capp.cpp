#include "shell/capp.h"

#include <algorithm>
#include <string>

#include "media/buttons.h"
#include "media/cinput.h"
#include "media/padsetting.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/encoding.h"
#include "platform/window.h"
#include "core/clog.h"
#include "core/systemdata.h"

namespace {

const char* const kColourModeMessage =
    "16bit/32bit色モード以外でDirectXは動作できません\n画面モードを変更するか、フルスクリーンで起動してください";

bool DesktopFormatUsable() {
  int bpp = sys::DesktopBitsPerPixel();
  // An unknown mode (0) is taken as usable: the renderer converts to what it needs.
  return bpp == 0 || bpp == 16 || bpp == 24 || bpp == 32;
}

}  // namespace

CAPP::CAPP() = default;
CAPP::~CAPP() = default;

bool CAPP::GameInit() {
  if (!gameInitPending) return true;
  gameInitPending = 0;
  capture.InitAssets();
  adv.Init();
  return true;
}

bool CAPP::CreateDevice(sys::Window* win, bool windowedMode) {
  if (!win) return false;
  if (!DesktopFormatUsable()) {
    sys::ShowMessageBox("", enc::Msg(kColourModeMessage), true);
    return false;
  }
  window = win;
  return AttachDevice(&win->Device(), windowedMode);
}

bool CAPP::AttachDevice(gfx::Device* dev, bool windowedMode) {
  windowed = windowedMode ? 1 : 0;
  device = dev;
  ApplyRenderStates(0);
  ready = 1;
  lastFrameTime = frameTime = sys::NowMs();
  CreateResources();
  return true;
}

void CAPP::ApplyRenderStates(int set) {
  // Alpha blending and linear sampling are what the engines' own drawing relies on; the
  // lighting and fog values only matter to geometry that is not pre-transformed.
  device->SetBlendMode(gfx::BlendMode::kAlpha);
  device->SetLinearFilter(true);
  switch (set) {
    case 0: renderStates = {0xFF333333u, true, false, 0, 0.01f, 200, 300, 0xFF002040u}; break;
    case 1: renderStates = {0xFFFFFFFFu, false, false, 1, 0.009f, renderStates.fogStart, renderStates.fogEnd, 0xFF002040u}; break;
    default: renderStates = {0xFFFFFFFFu, true, true, 0, 0.009f, 200, 300, 0xFF002040u}; break;
  }
}

int CAPP::Frame() {
  if (!ready) return -1;

  frameTime = sys::NowMs();
  elapsedMs = static_cast<int32_t>(frameTime - lastFrameTime);
  lastFrameTime = frameTime;
  // Without an output device the frame loop is the mixer's clock (a no-op with one).
  audio::TheMixer().Advance(elapsedMs > 0 ? static_cast<uint32_t>(elapsedMs) : 0);

  g_input.PollKeyboard();
  g_input.PollMouse();
  g_input.PollPads();

  switch (device->TestCooperativeLevel()) {
    case gfx::DeviceState::kLost: return 0;
    case gfx::DeviceState::kNeedsReset: ResetDevice(); return 0;
    case gfx::DeviceState::kUsable: break;
  }

  int cx = 0, cy = 0;
  bool overWindow = false;
  g_input.Cursor(&cx, &cy, &overWindow);
  cursor = {cx, cy};
  cursorInside = !windowed || (overWindow && cx >= 0 && cx <= 799 && cy >= 0 && cy <= 599);

  leftClick = rightClick = 0;
  if (windowActive) {
    leftClick = g_input.MousePressed(0);
    rightClick = g_input.MousePressed(1);
    for (int i = 0; i < 3; ++i) {
      prevPadAxes[i] = padAxes[i];
      prevPadRotation[i] = padRotation[i];
    }
    g_input.PadAxes(0, padAxes);
    g_input.PadRotation(0, padRotation);
  }

  device->SetRenderTarget(gfx::kNoTexture);
  device->SetLinearFilter(true);
  device->SetBlendMode(gfx::BlendMode::kAlpha);
  device->BeginScene();
  int result = 0;
  if (!gfx::Failed(device->Clear(0xFF000000u)) && renderEnabled) {
    if (captureRebuild) {
      capture.Rebuild();
      captureRebuild = 0;
    }
    if (engine == 0) {
      result = adv.Frame(elapsedMs);
    } else if (engine == 1) {
      result = capture.Frame(elapsedMs);
    }
  }
  device->EndScene();
  device->SetRenderTarget(gfx::kNoTexture);
  if (afterDraw) afterDraw();
  if (gfx::Failed(device->Present())) ResetDevice();

  if (result == 1) {
    if (ToggleScreenMode()) {
      WriteSystemData();
      capture.Rebuild();
    } else {
      quitRequest = 1;
    }
  }
  if (quitRequest) {
    ready = 0;
    quitPosted = true;
  }
  // Never faster than the display refreshes, also where vsync is missing or ignored; less
  // often while the screen stands still.
  if (!noSleep) {
    if (window) {
      // A screen known to stand still sleeps until its next change (or input), counted from
      // the time this frame was drawn for.
      const int32_t still = engine == 0 && renderEnabled ? adv.StillForMs() : 0;
      const int64_t since = static_cast<int64_t>(sys::NowMs() - frameTime);
      window->PaceFrame(still > 0 ? static_cast<int32_t>(std::max<int64_t>(still - since, 0)) + 1 : 0);
    } else {
      sys::TheFrameLimiter().Wait();
    }
  }
  return 0;
}

void CAPP::ResetDevice() {
  if (!ready) return;
  ReleaseResources();
  if (gfx::Failed(device->Reset())) return;  // still lost: the next frame tries again
  CreateResources();
  ApplyRenderStates(1);
  captureRebuild = 1;
}

bool CAPP::ToggleScreenMode() {
  if (!DesktopFormatUsable()) {
    sys::ShowMessageBox("", enc::Msg(kColourModeMessage), true);
    return false;
  }
  renderEnabled = 0;
  ReleaseResources();
  windowed = windowed ? 0 : 1;
  if (window && !window->SetFullscreen(!windowed)) g_log.LogResult(gfx::kErrInvalidCall);
  CreateResources();
  ApplyRenderStates(2);
  ready = 1;
  renderEnabled = 1;
  captureRebuild = 1;
  return true;
}

void CAPP::ReleaseDevice() {
  if (!ready) return;
  ReleaseResources();
  device = nullptr;
  ready = 0;
}

void CAPP::ReleaseResources() {
  capture.DeviceLost();
  adv.DeviceLost();
}

void CAPP::CreateResources() {
  capture.DeviceRestore();
  adv.DeviceRestore();
}

// From the next frame the capture game runs the stage.
void CAPP::StartCapture(std::string_view stageName) {
  capture.StartStage(std::string(stageName).c_str());
  engine = 1;
}

// The round of a stage in progress (0 outside one); the story shows the display in rounds 1, 2.
int CAPP::CaptureRound() const { return capture.Stage().round; }
void CAPP::SetCaptureRound(int round) { capture.Stage().round = round; }
void CAPP::DrawCaptureHud() { capture.DrawHud(); }
void CAPP::ResetCaptureScore() { capture.World().score = 0; }

CaptureValues CAPP::CaptureState() const { return capture.SavedValues(); }
void CAPP::SetCaptureState(const CaptureValues& values) { capture.RestoreValues(values); }

void CAPP::EndCapture(std::string_view background, std::string_view script) {
  adv.ResumeFromCapture(background, script);
  engine = 0;
}

void CAPP::DrawStoryBackground() { adv.stage.DrawBackground(adv.Clock()); }

bool CAPP::IsPressed(int logical, int pad) {
  return LogicalPressed(g_input, g_padSetting, g_systemData.padType, logical, pad, padAxes, prevPadAxes);
}

bool CAPP::IsHeld(int logical, int pad) {
  return LogicalHeld(g_input, g_padSetting, g_systemData.padType, logical, pad, padAxes, prevPadAxes);
}
