#include <SDL.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/encoding.h"
#include "platform/gfx_sdl.h"
#include "platform/gfx_skiprepeats.h"
#include "platform/gfx_soft.h"
#include "platform/input.h"
#include "platform/window.h"
#include "platform/window_surface.h"

namespace sys {
namespace {

constexpr Uint32 kOptionalSubsystems = SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER;

struct VideoState {
  bool initialised = false;
  bool headless = false;
  bool noDisplay = false;      // headless because there is no display, not because asked
  bool software = false;       // our own drawing on the window surface, no OpenGL
  std::string rendererReason;
  Uint32 optionalSubsystems = 0;
  std::string error;
};
VideoState g_video;  // main thread only

std::atomic<bool> g_boxesToStderr{false};
std::atomic<SDL_Window*> g_boxOwner{nullptr};

bool HaveDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wl && *wl);
}

int RenderDriverIndex(const char* name) {
  const int n = SDL_GetNumRenderDrivers();
  for (int i = 0; i < n; ++i) {
    SDL_RendererInfo info{};
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name && SDL_strcasecmp(info.name, name) == 0) return i;
  }
  return -1;
}

// OpenGL, then OpenGL ES 2; SDL's software renderer only when neither works. A driver named in
// SDL_RENDER_DRIVER is the only one tried.
SDL_Renderer* CreateRenderer(SDL_Window* window, bool vsync, std::string* error) {
  // Our own batches reach SDL as few calls; SDL's queue then saves GL state changes between them.
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool onlyNamed = named && *named;
  for (const char* name : {"opengl", "opengles2", "software"}) {
    if (onlyNamed) name = named;
    const int index = RenderDriverIndex(name);
    if (index < 0) {
      if (onlyNamed) *error += std::string(name) + ": no such render driver; ";
    } else {
      const Uint32 flags = SDL_RENDERER_TARGETTEXTURE |
                           (SDL_strcasecmp(name, "software") == 0 ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED);
      if (vsync) {
        if (SDL_Renderer* r = SDL_CreateRenderer(window, index, flags | SDL_RENDERER_PRESENTVSYNC)) return r;
      }
      if (SDL_Renderer* r = SDL_CreateRenderer(window, index, flags)) return r;
      *error += std::string(name) + ": " + SDL_GetError() + "; ";
    }
    if (onlyNamed) break;
  }
  return nullptr;
}

// SDL's left, middle, right, X1 as left, right, middle, fourth; -1 for the rest.
int MouseButton(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    default: return -1;
  }
}

}  // namespace

struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<gfx::SdlDevice> device;
  // The software path instead: our device, showing its frames on the window's surface.
  std::unique_ptr<WindowSurfaceSink> sink;
  std::unique_ptr<gfx::SoftDevice> soft;
  // What the engine draws with: the device above, leaving out frames that repeat the last.
  std::unique_ptr<gfx::SkipRepeatsDevice> front;
  bool software = false;
  // Frames left out as repeats: how many in a row, and the device's count after the last frame.
  int repeats = 0;
  uint64_t lastSkipped = 0;
  bool headless = false;
  bool vsync = true;
  bool fullscreen = false;
  bool padsOpened = false;
  gfx::ScaleMode scaleMode = gfx::ScaleMode::kSmooth;
  // The last windowed size and place (kept while in full screen), and the display full screen
  // goes to the first time (from an earlier run).
  WindowPlacement windowed;
  int frameLeft = 0, frameTop = 0;  // the window manager's frame around the window then
  int firstFullscreenDisplay = -1;
  int fullscreenDisplay = -1;
  // The drawable's real size in pixels and the window's in the units of mouse positions.
  int drawableW = gfx::kScreenWidth, drawableH = gfx::kScreenHeight;
  int windowW = gfx::kScreenWidth, windowH = gfx::kScreenHeight;
  gfx::Rect box{0, 0, gfx::kScreenWidth, gfx::kScreenHeight};
  bool mouseInside = false;
  int cursorX = 0, cursorY = 0;
  in::SdlPads pads;
  SDL_Cursor* cursor = nullptr;

  ~Impl() {
    if (cursor) {
      SDL_SetCursor(SDL_GetDefaultCursor());
      SDL_FreeCursor(cursor);
    }
    front.reset();
    device.reset();
    soft.reset();
    sink.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) {
      SDL_Window* expected = window;
      g_boxOwner.compare_exchange_strong(expected, nullptr);
      SDL_DestroyWindow(window);
    }
  }

  // Asks for the sizes after every change of the window and every half second in between (a
  // window manager may refuse or delay a change without a word), so the picture and the mouse
  // follow the window as it is. Asking the X server costs a round trip.
  static constexpr int kOutputCheckPumps = 30;
  int pumpsToOutputCheck = 0;
  void UpdateOutput() {
    pumpsToOutputCheck = kOutputCheckPumps;
    int w = 0, h = 0;
    if (RealWindowSize(window, &w, &h)) {
      drawableW = windowW = w;
      drawableH = windowH = h;
    } else {
      SDL_GetWindowSize(window, &windowW, &windowH);
      if (!renderer || SDL_GetRendererOutputSize(renderer, &drawableW, &drawableH) != 0) {
        drawableW = windowW;
        drawableH = windowH;
      }
    }
    const gfx::Rect was = box;
    box = gfx::LetterboxRect(drawableW, drawableH, scaleMode);
    if (device) device->SetOutputSize(drawableW, drawableH);
    if (was.x != box.x || was.y != box.y || was.w != box.w || was.h != box.h) ForceWholeFrame();
  }

  // What the window showed may be gone: the next frame is drawn and shown whole even if it repeats.
  void ForceWholeFrame() {
    if (front) front->ForceNextPresent();
    if (soft) soft->ForceWholePresent();
  }

  // A mouse position in window units on the 800 × 600 screen.
  void ToScreen(int x, int y, int* sx, int* sy) const {
    const int px = windowW > 0 ? static_cast<int>(int64_t{x} * drawableW / windowW) : x;
    const int py = windowH > 0 ? static_cast<int>(int64_t{y} * drawableH / windowH) : y;
    gfx::DrawableToScreen(box, px, py, sx, sy);
  }

  // The window's size and place now, while it is windowed.
  void RememberWindowed() {
    if (headless || fullscreen) return;
    if (SDL_GetWindowFlags(window) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return;
    SDL_GetWindowSize(window, &windowed.width, &windowed.height);
    SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
    // The place of the frame around it: a window not yet shown is placed by its frame, and the
    // next run must find the window where it was, not a title bar lower each time.
    frameLeft = frameTop = 0;
    if (SDL_GetWindowBordersSize(window, &frameTop, &frameLeft, nullptr, nullptr) == 0) {
      windowed.x -= frameLeft;
      windowed.y -= frameTop;
    }
    windowed.positioned = true;
  }

  void UpdateFrameRate() {
    TheFrameLimiter().SetRate(DisplayRefreshRate(SDL_GetWindowDisplayIndex(window)));
  }

  void OpenPads(in::EventInput& input) {
    padsOpened = true;
    pads.OpenAttached(input);
  }
};

void Window::PaceFrame(int32_t stillMs) {
  Impl& w = *impl_;
  FrameLimiter& limiter = TheFrameLimiter();
  const uint64_t skipped = w.front ? w.front->SkippedFrames() : 0;
  w.repeats = skipped != w.lastSkipped ? w.repeats + 1 : 0;
  w.lastSkipped = skipped;
  if (w.headless || (stillMs <= 0 && w.repeats == 0)) {
    limiter.Wait();
    return;
  }
  // Two periods after the first repeat, three from then on: a blinking mark, text typed or a
  // timer's end shows at most two periods late, input at once.
  const int64_t periods = std::min<int64_t>(w.repeats + 1, 3);
  int ms = static_cast<int>(limiter.PeriodMicros() * periods / 1000);
  if (stillMs > 0) ms = w.pads.Any() ? std::min<int>(stillMs, static_cast<int>(limiter.PeriodMicros() * 3 / 1000)) : stillMs;
  if (!w.pads.Any()) {
    // SDL waits on the display connection here; with pads open it would poll every millisecond.
    SDL_WaitEventTimeout(nullptr, ms);
  } else {
    SleepMs(static_cast<uint32_t>(ms));
  }
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

std::unique_ptr<Window> Window::Create(std::string_view titleCp932, const VideoOptions& options) {
  if (!InitVideo(options)) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->headless = g_video.headless;
  impl->vsync = options.vsync;
  impl->software = g_video.software;
  const std::string title = enc::Cp932ToUtf8(titleCp932);
  // Hidden until start-up is done: its message boxes stand alone, not over an empty window.
  // An OpenGL window would load the OpenGL library and pick a visual through it.
  const Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE |
                       (impl->software ? 0u : static_cast<Uint32>(SDL_WINDOW_OPENGL));
  impl->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, gfx::kScreenWidth,
                                  gfx::kScreenHeight, flags);
  if (!impl->window) {
    // Without OpenGL the software renderer still draws.
    impl->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, gfx::kScreenWidth,
                                    gfx::kScreenHeight, flags & ~SDL_WINDOW_OPENGL);
  }
  if (!impl->window) {
    g_video.error = std::string("SDL_CreateWindow: ") + SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(impl->window, 320, 240);
  g_video.error.clear();
  std::unique_ptr<Window> window(new Window(std::move(impl)));
  if (options.createDevice && !window->CreateDevice()) return nullptr;
  return window;
}

bool Window::CreateDevice() {
  Impl& w = *impl_;
  if (w.device || w.soft) return true;
  if (w.software) {
    // Headless: the frames stay in the device (screenshots read them there).
    if (!w.headless) w.sink = std::make_unique<WindowSurfaceSink>(w.window);
    if (w.sink) w.sink->SetScaleMode(w.scaleMode);
    w.soft = std::make_unique<gfx::SoftDevice>(w.sink.get());
    w.front = std::make_unique<gfx::SkipRepeatsDevice>(*w.soft, w.soft.get());
    w.UpdateOutput();
    w.UpdateFrameRate();  // no vsync on a surface: the limiter paces the frames
    g_video.error.clear();
    return true;
  }
  std::string rendererErrors;
  w.renderer = CreateRenderer(w.window, w.vsync, &rendererErrors);
  if (!w.renderer) {
    g_video.error = "no renderer: " + rendererErrors;
    return false;
  }
  std::string deviceError;
  w.device = gfx::SdlDevice::Create(w.renderer, &deviceError);
  if (!w.device) {
    g_video.error = "graphics device: " + deviceError;
    SDL_DestroyRenderer(w.renderer);
    w.renderer = nullptr;
    return false;
  }
  w.device->SetScaleMode(w.scaleMode);
  w.front = std::make_unique<gfx::SkipRepeatsDevice>(*w.device);
  w.UpdateOutput();
  // Vsync paces the frames where it works; the limiter holds the rate where it is missing or ignored.
  w.UpdateFrameRate();
  g_video.error.clear();
  return true;
}

bool Window::HasDevice() const { return impl_->device != nullptr || impl_->soft != nullptr; }
gfx::Device& Window::Device() { return *impl_->front; }
gfx::Device& Window::DrawingDevice() {
  if (impl_->soft) return *impl_->soft;
  return *impl_->device;
}
gfx::SdlDevice* Window::GlDevice() { return impl_->device.get(); }
bool Window::Headless() const { return impl_->headless; }
bool Window::SoftwareDrawing() const { return impl_->software; }

std::string Window::RendererName() const {
  if (impl_->soft) return "velkor software (" + g_video.rendererReason + ")";
  return impl_->device ? impl_->device->DriverName() : "";
}

bool Window::SetFullscreen(bool fullscreen) {
  if (fullscreen == impl_->fullscreen) return true;
  if (impl_->headless) {
    // Nothing to show: the switch is only remembered.
    impl_->fullscreen = fullscreen;
    return true;
  }
  Impl& w = *impl_;
  if (fullscreen) {
    w.RememberWindowed();
    // Full screen fills the display the window is on: the one of the last run, the first time.
    if (w.firstFullscreenDisplay >= 0 && w.firstFullscreenDisplay < SDL_GetNumVideoDisplays() &&
        w.firstFullscreenDisplay != SDL_GetWindowDisplayIndex(w.window)) {
      const int d = w.firstFullscreenDisplay;
      SDL_SetWindowPosition(w.window, SDL_WINDOWPOS_CENTERED_DISPLAY(d), SDL_WINDOWPOS_CENTERED_DISPLAY(d));
    }
    w.firstFullscreenDisplay = -1;
  }
  if (SDL_SetWindowFullscreen(w.window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
  w.fullscreen = fullscreen;
  w.pumpsToOutputCheck = 0;  // the new size is asked for at the next pump
  w.ForceWholeFrame();
  if (fullscreen) {
    w.fullscreenDisplay = SDL_GetWindowDisplayIndex(w.window);
  } else {
    SDL_SetWindowSize(w.window, w.windowed.width, w.windowed.height);
    // A shown window is placed by its inside: its frame goes back where it was.
    if (w.windowed.positioned) SDL_SetWindowPosition(w.window, w.windowed.x + w.frameLeft, w.windowed.y + w.frameTop);
    else SDL_SetWindowPosition(w.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  return true;
}

bool Window::Fullscreen() const { return impl_->fullscreen; }

void Window::Place(const WindowPlacement& placement) {
  Impl& w = *impl_;
  if (w.headless) return;
  const WindowPlacement p = FitPlacement(placement, DisplayAreas());
  SDL_SetWindowSize(w.window, p.width, p.height);
  if (p.positioned) SDL_SetWindowPosition(w.window, p.x, p.y);
  w.windowed = p;
  w.firstFullscreenDisplay = p.fullscreenDisplay;
  w.pumpsToOutputCheck = 0;
}

WindowPlacement Window::Placement() {
  Impl& w = *impl_;
  if (!w.fullscreen) w.RememberWindowed();
  WindowPlacement p = w.windowed;
  p.fullscreenDisplay = w.fullscreen ? SDL_GetWindowDisplayIndex(w.window) : w.fullscreenDisplay;
  if (p.fullscreenDisplay < 0) p.fullscreenDisplay = w.firstFullscreenDisplay;
  return p;
}

void Window::SetScaleMode(gfx::ScaleMode mode) {
  Impl& w = *impl_;
  w.scaleMode = mode;
  if (w.device) w.device->SetScaleMode(mode);
  if (w.sink) w.sink->SetScaleMode(mode);
  w.UpdateOutput();
  w.ForceWholeFrame();
}

void Window::Show() {
  SDL_ShowWindow(impl_->window);
  if (!impl_->headless) g_boxOwner.store(impl_->window);
}

void Window::Raise() { SDL_RaiseWindow(impl_->window); }

namespace {

// A surface over the caller's pixels (not copied: SDL copies them where it keeps them).
SDL_Surface* SurfaceOf(const uint32_t* pixels, int width, int height) {
  if (!pixels || width <= 0 || height <= 0 || width > 256 || height > 256) return nullptr;
  return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height, 32, width * 4,
                                            SDL_PIXELFORMAT_ARGB8888);
}

}  // namespace

bool Window::SetIcon(const uint32_t* pixels, int width, int height) {
  SDL_Surface* surface = SurfaceOf(pixels, width, height);
  if (!surface) return false;
  SDL_SetWindowIcon(impl_->window, surface);
  SDL_FreeSurface(surface);
  return true;
}

bool Window::SetCursor(const uint32_t* pixels, int width, int height, int hotX, int hotY) {
  if (impl_->headless) return false;
  SDL_Surface* surface = SurfaceOf(pixels, width, height);
  if (!surface) return false;
  SDL_Cursor* cursor = SDL_CreateColorCursor(surface, std::clamp(hotX, 0, width - 1), std::clamp(hotY, 0, height - 1));
  SDL_FreeSurface(surface);
  if (!cursor) return false;
  SDL_SetCursor(cursor);
  if (impl_->cursor) SDL_FreeCursor(impl_->cursor);
  impl_->cursor = cursor;
  return true;
}

void Window::PumpEvents(WindowEvents& events, in::EventInput& input) {
  Impl& w = *impl_;
  if (!w.padsOpened) w.OpenPads(input);
  if (--w.pumpsToOutputCheck <= 0) w.UpdateOutput();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        events.closeRequested = true;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            events.closeRequested = true;
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            events.activated = true;
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            events.deactivated = true;
            input.ReleaseAll();
            break;
          case SDL_WINDOWEVENT_ENTER:
            w.mouseInside = true;
            break;
          case SDL_WINDOWEVENT_LEAVE:
            w.mouseInside = false;
            input.MoveCursor(w.cursorX, w.cursorY, false);
            break;
          case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            w.UpdateFrameRate();
            w.ForceWholeFrame();
            break;
          case SDL_WINDOWEVENT_MOVED:
            w.RememberWindowed();
            break;
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_RESIZED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_MAXIMIZED:
          case SDL_WINDOWEVENT_RESTORED:
            w.UpdateOutput();
            w.ForceWholeFrame();
            w.RememberWindowed();
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (e.key.repeat) break;
        if (const int code = in::KeyCodeFromScancode(e.key.keysym.scancode); code != 0) {
          input.SetKey(code, e.type == SDL_KEYDOWN);
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (const int b = MouseButton(e.button.button); b >= 0) input.SetMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
        break;
      case SDL_MOUSEWHEEL: {
        int32_t y = e.wheel.y;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
        if (y != 0) input.AddWheel(y * 120);
        break;
      }
      case SDL_MOUSEMOTION: {
        w.ToScreen(e.motion.x, e.motion.y, &w.cursorX, &w.cursorY);
        const bool onScreen = w.cursorX >= 0 && w.cursorX < gfx::kScreenWidth && w.cursorY >= 0 && w.cursorY < gfx::kScreenHeight;
        const bool focus = SDL_GetMouseFocus() == w.window;
        input.MoveCursor(w.cursorX, w.cursorY, onScreen && (focus || w.mouseInside));
        break;
      }
      case SDL_RENDER_TARGETS_RESET:
        if (!w.device) break;
        w.device->OnTargetsReset();
        if (w.front) w.front->ForceNextPresent();
        events.deviceReset = true;
        break;
      case SDL_RENDER_DEVICE_RESET:
        if (!w.device) break;
        w.device->OnDeviceReset();
        if (w.front) w.front->ForceNextPresent();
        events.deviceReset = true;
        break;
      case SDL_AUDIODEVICEREMOVED:
        if (!e.adevice.iscapture) audio::OnDeviceRemoved(e.adevice.which);
        break;
      default:
        w.pads.Handle(&e, input);  // pads coming, going and moving
        break;
    }
  }
}

bool InitVideo(const VideoOptions& options) {
  if (g_video.initialised) return true;
  // A video driver named in the environment is the user's choice ("offscreen" is headless too).
  const char* named = std::getenv("SDL_VIDEODRIVER");
  const bool namedOffscreen = named && SDL_strcasecmp(named, "offscreen") == 0;
  const bool namedOther = named && *named && !namedOffscreen;
  const bool noDisplay = !options.headless && !namedOffscreen && !namedOther && !HaveDisplay();
  const bool headless = options.headless || namedOffscreen || noDisplay;
  if (headless) {
    // The offscreen driver gives OpenGL through EGL with no display server.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  }
  std::string warning;
  const RendererSetting setting = options.renderer ? *options.renderer : RendererSettingFromEnvironment(&warning);
  const RendererDecision decision = ChooseRenderer(setting, headless, ReadGpuFacts());
  if (!decision.software) {
    // Mesa's software rasteriser allocates and frees a frame-sized buffer at every swap on X11.
    // With glibc's default, sliding thresholds that memory goes back to the kernel each time and
    // is faulted in again, which cost most of the main thread's time at a still screen; kept in
    // the heap, it is reused.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
  } else {
    // The window's surface is ours to fill: SDL must not put an OpenGL renderer behind it.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    g_video.error = std::string("SDL video: ") + SDL_GetError();
    return false;
  }
  // Pads are optional: a machine without them, or without udev, still plays.
  g_video.optionalSubsystems = 0;
  if (SDL_InitSubSystem(kOptionalSubsystems) == 0) g_video.optionalSubsystems = kOptionalSubsystems;
  else if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0) g_video.optionalSubsystems = SDL_INIT_JOYSTICK;
  // The OpenGL library stays loaded for the life of the process: SDL would otherwise unload
  // Mesa's drivers with the last window, and leak checkers could no longer name their memory.
  if (!decision.software) SDL_GL_LoadLibrary(nullptr);
  g_video.initialised = true;
  g_video.software = decision.software;
  g_video.rendererReason = decision.reason + (warning.empty() ? "" : "; " + warning);
  g_video.headless = headless;
  g_video.noDisplay = noDisplay;
  g_video.error.clear();
  return true;
}

void ShutdownVideo() {
  if (!g_video.initialised) return;
  if (g_video.optionalSubsystems) SDL_QuitSubSystem(g_video.optionalSubsystems);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  g_video = VideoState{};
}

bool HeadlessForNoDisplay() { return g_video.initialised && g_video.noDisplay; }
std::string VideoError() { return g_video.error; }

void ShowMessageBox(std::string_view captionCp932, std::string_view textCp932, bool error) {
  const std::string caption = enc::Cp932ToUtf8(captionCp932);
  const std::string text = enc::Cp932ToUtf8(textCp932);
  const bool useStderr = g_boxesToStderr.load() || (g_video.initialised && g_video.headless) || !HaveDisplay();
  if (!useStderr) {
    const Uint32 flags = error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    if (SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), g_boxOwner.load()) == 0) return;
  }
  if (caption.empty()) std::fprintf(stderr, "%s\n", text.c_str());
  else std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  std::fflush(stderr);
}

void SetMessageBoxesToStderr(bool toStderr) { g_boxesToStderr.store(toStderr); }

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) close(fd_);  // closing drops the lock
}

bool InstanceLock::Acquire(const std::string& nativeDir, std::string_view nameCp932) {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  std::string name = enc::Cp932ToUtf8(nameCp932);
  for (char& c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '/' || b < 0x20 || b == 0x7F) c = '_';
  }
  if (name.empty()) name = "velkor";
  // Keep the file name within NAME_MAX without cutting a UTF-8 sequence.
  if (name.size() > 200) {
    std::size_t cut = 200;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  const std::string path = (nativeDir.empty() ? std::string(".") : nativeDir) + "/." + name + ".lock";
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // A lock that cannot be made (read-only install) must not keep the game from starting.
  if (fd < 0) return true;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool held = errno == EWOULDBLOCK;
    close(fd);
    return !held;
  }
  fd_ = fd;
  return true;
}

}  // namespace sys
