// The program's window, the event pump and the services that go with them: message boxes,
// the single-instance lock. One SDL window with a logical 800 × 600 screen, or none in a
// headless run (SDL's offscreen video driver).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/display.h"
#include "platform/gfx.h"
#include "platform/renderer_choice.h"

namespace in {
class EventInput;
}
namespace gfx {
class SdlDevice;
}

namespace sys {

struct VideoOptions {
  bool headless = false;      // no window: SDL's offscreen driver, message boxes on standard error
  bool vsync = true;          // present in step with the display (runs on a virtual clock do not)
  bool createDevice = true;   // false: the window alone; CreateDevice makes the device later
  // OpenGL or our own software drawing (see ChooseRenderer); unset: VELKOR_RENDERER, else auto.
  // Only the first InitVideo of a process decides.
  std::optional<RendererSetting> renderer = std::nullopt;
};

// What the event pump saw that the shell must act on.
struct WindowEvents {
  bool closeRequested = false;  // the window's close button or the desktop asked to quit
  bool activated = false;       // the window became active
  bool deactivated = false;     // the window lost the focus
  bool deviceReset = false;     // the renderer lost its textures or targets
};

class Window {
 public:
  ~Window();
  // Creates the window (title in CP932), hidden until Show, and unless told otherwise its
  // graphics device; nothing on failure (VideoError says why).
  static std::unique_ptr<Window> Create(std::string_view titleCp932, const VideoOptions& options);
  // Makes the graphics device of a window created without one: on the OpenGL path a renderer
  // (OpenGL, OpenGL ES 2, else SDL's software one; SDL_RENDER_DRIVER names the only one to try)
  // and the device on it; on the software path our own device on the window's surface.
  // Also sets the frame limiter to the display's refresh rate. False with VideoError set.
  bool CreateDevice();
  bool HasDevice() const;

  // Only after a device exists. The engine's device leaves out frames identical to the one
  // shown; DrawingDevice, underneath it, draws every frame (for tests and benchmarks of the renderer).
  gfx::Device& Device();
  gfx::Device& DrawingDevice();
  // The drawing device on the OpenGL path; null on the software path.
  gfx::SdlDevice* GlDevice();
  bool Headless() const;
  // True when frames are drawn by our own software device.
  bool SoftwareDrawing() const;
  // The SDL render driver in use ("opengl", "opengles2" or "software"), or "velkor software"
  // for our own, with why that path was chosen, for the log.
  std::string RendererName() const;

  // Windowed (at 800 × 600 logical pixels, or where Place put it), or desktop full screen.
  bool SetFullscreen(bool fullscreen);
  bool Fullscreen() const;
  // Before Show: the window's size and place from an earlier run, made to fit the displays
  // there are now; the first switch to full screen goes to its full-screen display.
  void Place(const WindowPlacement& placement);
  // The window's last windowed size and place and the display it last filled in full screen.
  WindowPlacement Placement();
  // How the picture is enlarged when the window is not 800 × 600.
  void SetScaleMode(gfx::ScaleMode mode);
  // Shows the window; message boxes are placed over it from then on.
  void Show();
  // The window's icon and the mouse cursor over it, from 32-bit pixels (0xAARRGGBB words, top
  // row first); the cursor's hot spot at (hotX, hotY). False when the system refuses them (the
  // desktop's own stay).
  bool SetIcon(const uint32_t* pixels, int width, int height);
  bool SetCursor(const uint32_t* pixels, int width, int height, int hotX, int hotY);
  void Raise();

  // Handles pending events: window events into `events`, keyboard, mouse (on the 800 × 600
  // screen, through the letterbox of the window's real drawable size) and pad events into
  // `input`. Also hands the device that drawable size for the next Present. Pads attached at
  // start-up are added to `input` by the first call.
  void PumpEvents(WindowEvents& events, in::EventInput& input);

  // Waits before the next frame: one display period, or, while frames repeat the one shown,
  // up to three, waking at once for input. The engines scale their motion by the time that
  // passed, so a still screen is ticked less often without anything running slower. With
  // `stillMs` above 0 the engine knows nothing changes for that long: the wait lasts until
  // then (with pads open, which cannot wake it, at most three periods).
  void PaceFrame(int32_t stillMs = 0);

  struct Impl;

 private:
  explicit Window(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Initialises SDL for video (and events); `headless` selects the offscreen driver. Safe to call twice.
bool InitVideo(const VideoOptions& options);
void ShutdownVideo();
// True when InitVideo chose the offscreen driver because there is no display (no DISPLAY or
// WAYLAND_DISPLAY) although no headless run was asked for; the shell says so once in the log.
bool HeadlessForNoDisplay();
// Why the last InitVideo or Window::Create failed, for the log.
std::string VideoError();

// A message box with caption and text in CP932; on standard error (in UTF-8) when headless or
// without a display.
void ShowMessageBox(std::string_view captionCp932, std::string_view textCp932, bool error);
// Message boxes go to standard error from now on.
void SetMessageBoxesToStderr(bool toStderr);

// Holds an advisory lock named after `name` in `dir` for the life of the object.
class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  // False when another process holds the lock.
  bool Acquire(const std::string& nativeDir, std::string_view nameCp932);

 private:
  int fd_ = -1;
};

}  // namespace sys
