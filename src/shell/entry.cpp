#include "shell/entry.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>

#include "media/cimage.h"
#include "media/cimageahead.h"
#include "media/cinput.h"
#include "media/cmovie.h"
#include "media/cpack.h"
#include "media/padsetting.h"
#include "media/soundplayers.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/encoding.h"
#include "platform/file.h"
#include "platform/font.h"
#include "platform/input.h"
#include "platform/memory.h"
#include "platform/png.h"
#include "platform/process_paths.h"
#include "platform/renderer_choice.h"
#include "platform/window.h"
#include "shell/appdata.h"
#include "shell/capp.h"
#include "core/clog.h"
#include "core/narrator.h"
#include "core/playersettings.h"
#include "platform/speech.h"
#include "shell/playerscreenshots.h"
#include "shell/inputmonkey.h"
#include "shell/inputreplay.h"
#include "shell/options.h"
#include "core/paths.h"
#include "shell/shell.h"
#include "core/systemdata.h"
#include "script/authormode.h"
#include "script/glyph.h"

namespace {

// Finding and opening the fonts takes a while; a thread does it while the window and the
// graphics device are made, and keeps the text's face open until the game has opened its own.
class FontWarmUp {
 public:
  FontWarmUp() = default;
  FontWarmUp(const FontWarmUp&) = delete;
  FontWarmUp& operator=(const FontWarmUp&) = delete;
  ~FontWarmUp() { Finish(); }

  void Start() {
    thread_ = std::thread([this] {
      font::Prepare();
      face_ = CGLYPHRASTER::OpenFont();
    });
  }
  void Finish() {
    if (thread_.joinable()) thread_.join();
    face_.reset();
  }

 private:
  std::thread thread_;
  std::unique_ptr<font::Face> face_;
};

struct Shell {
  RunOptions options;
  InputReplay replay;
  std::optional<InputMonkey> monkey;
  sys::InstanceLock lock;
  std::optional<speech::Speaker> speaker;
  PlayerScreenshots screenshots;
};

// Speech starts silent and reaches the desktop's service only when something is first said.
void StartSpeech(Shell& shell) {
  speech::Options options;
  options.useService = !shell.options.headless;
  options.logPath = shell.options.speechLog;
  options.log = [](const std::string& line) { g_log.LogMessage(1, enc::Utf8ToCp932(line).value_or(line)); };
  shell.speaker.emplace(std::move(options));
  g_narrator.Attach(&*shell.speaker);
  g_narrator.SetOn(player_settings::Current().speech);
}

void StopSpeech(Shell& shell) {
  g_narrator.Attach(nullptr);
  shell.speaker.reset();  // says what is queued into the speech log first
}

void Message(std::string_view caption, std::string_view utf8Text) {
  sys::ShowMessageBox(caption, enc::Msg(utf8Text), true);
}

// Files the program writes go beside the game unless told otherwise; the installed demo and a
// game folder that cannot be written (a system-wide install) send them to the user's data folder.
void ChooseUserDir(const RunOptions& options, bool installedGame) {
  if (!options.userDir.empty()) {
    fs::MakeDirs(options.userDir);
    SetUserDir(options.userDir);
    return;
  }
  if (!installedGame && fs::IsWritableDir("")) return;
  std::string base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::string(home) + "/.local/share";
  } else {
    return;
  }
  std::string dir = base + "/velkor/" + UserFolderName(enc::Cp932ToUtf8(g_appData.appTitle));
  if (!fs::MakeDirs(dir)) return;
  SetUserDir(dir);
  g_log.LogMessage(1, "user files: " + enc::Utf8ToCp932(dir).value_or(dir));
}

// The window's icon and mouse cursor come from the system package when the game has them;
// otherwise the desktop's own stay.
void SetWindowPictures() {
  CIMAGE picture;
  if (picture.LoadPNG("SYSTEM\\icon.png", g_packSystem) == 0) {
    g_window->SetIcon(reinterpret_cast<const uint32_t*>(picture.Pixels()), picture.Width(), picture.Height());
  }
  if (picture.LoadPNG("SYSTEM\\cursor.png", g_packSystem) == 0) {
    g_window->SetCursor(reinterpret_cast<const uint32_t*>(picture.Pixels()), picture.Width(), picture.Height(), 0, 0);
  }
}

// The demo game installed with the program, when there is one: its folder, else "".
std::string InstalledDemoDir() {
#ifdef VELKOR_DEMO_FROM_BIN
  const std::string bin = fs::ExecutableDir();
  if (bin.empty()) return {};
  const std::string demo = bin + "/" VELKOR_DEMO_FROM_BIN;
  if (fs::Exists(demo + "/system.pkd")) return demo;
#endif
  return {};
}

// The player's scaling, and the window where the last run left it.
void PlaceWindow() {
  const PlayerSettings& ps = player_settings::Current();
  switch (ps.scaling) {
    case Scaling::kSmooth: g_window->SetScaleMode(gfx::ScaleMode::kSmooth); break;
    case Scaling::kSharp: g_window->SetScaleMode(gfx::ScaleMode::kSharp); break;
    case Scaling::kInteger: g_window->SetScaleMode(gfx::ScaleMode::kInteger); break;
  }
  if (g_window->Headless()) return;
  sys::WindowPlacement place;
  place.width = ps.windowWidth;
  place.height = ps.windowHeight;
  place.positioned = ps.windowPositioned;
  place.x = ps.windowX;
  place.y = ps.windowY;
  place.fullscreenDisplay = ps.fullscreenDisplay - 1;
  g_window->Place(place);
}

// Kept for the next run.
void RememberWindow() {
  if (!g_window || g_window->Headless()) return;
  const sys::WindowPlacement p = g_window->Placement();
  player_settings::SetWindow(p.width, p.height, p.positioned, p.x, p.y, p.fullscreenDisplay + 1);
}

bool InitInstance(Shell& shell) {
  sys::VideoOptions video;
  video.headless = shell.options.headless;
  // A virtual clock drives the run as fast as it goes.
  video.vsync = shell.options.fixedStepMs == 0;
  video.createDevice = false;  // made last, once sound and input exist
  if (!sys::RendererSettingInEnvironment()) {
    switch (player_settings::Renderer()) {
      case RendererChoice::kAuto: video.renderer = sys::RendererSetting::kAuto; break;
      case RendererChoice::kGl: video.renderer = sys::RendererSetting::kGl; break;
      case RendererChoice::kSoftware: video.renderer = sys::RendererSetting::kSoftware; break;
    }
  }
  g_window = sys::Window::Create(g_appData.appTitle, video);
  if (!g_window) {
    g_log.Log(2, "InitInstance", 0, "window: " + sys::VideoError());
    return false;
  }
  if (sys::HeadlessForNoDisplay()) g_log.Log(1, "InitInstance", 0, "no display: running without a window");
  PlaceWindow();

  g_app.adv.fullInstall = 1;
  g_log.LogMessage(1, enc::Msg("フルインストール"));

  const std::string& caption = g_appData.appTitle;
  if (!g_packThumb.Open("thumb.pkd")) {
    Message(caption, "thumb.pkd not found. Initialize failed.");
    return false;
  }
  if (!g_packBg.Open("bg.pkd")) {
    Message(caption, "bg.pkd not found. Initialize failed.");
    return false;
  }
  if (!g_packChr.Open("chr.pkd")) {
    Message(caption, "chr.pkd not found. Initialize failed.");
    return false;
  }

  if (!ReadSystemData()) {
    ResetSystemData();
    WriteSystemData();
  }
  const std::string& cl = shell.options.commandLine;
  bool changed = false;
  if (cl.find("-low_movie") != std::string::npos) {
    g_systemData.movieHighQuality = 0;
    changed = true;
  }
  if (cl.find("-full") != std::string::npos) {
    g_systemData.windowed = 0;
    changed = true;
  }
  if (cl.find("-window") != std::string::npos) {
    g_systemData.windowed = 1;
    WriteSystemData();
  } else if (changed) {
    WriteSystemData();
  }
  // -gallery cg|omoide|movie|sound: the title opens that gallery (for tests and authors).
  if (const std::size_t at = cl.find("-gallery "); at != std::string::npos) {
    const std::size_t start = at + 9, end = cl.find(' ', start);
    const std::string name = cl.substr(start, end == std::string::npos ? std::string::npos : end - start);
    g_app.adv.startTitleState = CADV::GalleryTitleState(name);
    if (g_app.adv.startTitleState == 0) g_log.LogMessage(2, "-gallery " + name + ": not cg, omoide, movie or sound");
  }

  if (!ReadPadSetting(g_padSetting)) {
    Message(caption, "padsetting.txt not found. Initialize failed.");
    return false;
  }

  if (shell.replay.UsesPad() && g_eventInput.PadCount() == 0) g_eventInput.AddPad({"replay pad", "replay pad", 0x15});
  sys::WindowEvents events;
  g_window->PumpEvents(events, g_eventInput);  // opens the pads attached now
  g_input.Create(&g_eventInput);

  g_log.Log(0, "InitInstance", 0, "DirectSound Create");
  // Headless runs never touch a sound card; the frame loop drives the mixer instead.
  audio::OutputConfig audioConfig;
  audioConfig.noDevice = g_window->Headless();
  audioConfig.wavPath = shell.options.audioOut;
  audioConfig.floatWav = shell.options.audioFloat;
  audioConfig.log = [](const std::string& text) { g_log.Log(1, "audio", 0, text); };
  CreateSound(audioConfig, g_systemData);

  if (!g_app.ready) {
    if (!g_window->CreateDevice()) {
      g_log.Log(2, "InitInstance", 0, "graphics device: " + sys::VideoError());
      Message("", "DirectXデバイスの作成に失敗しました");
      Message("", "DirectX Create Failed...");
      return false;
    }
    g_log.Log(0, "InitInstance", 0, "renderer: " + g_window->RendererName());
    if (!g_app.CreateDevice(g_window.get(), true)) {
      Message("", "DirectX Create Failed...");
      return false;
    }
  }
  // Only now: loading the movie module beside the device's own set-up slowed both.
  g_app.adv.OpenOpeningAhead();
  SetWindowPictures();
  g_window->Show();
  g_window->Raise();
  g_app.windowActive = 1;
  return true;
}

void TakeScreenshots(Shell& shell, int64_t frame) {
  for (const auto& shot : shell.options.shots) {
    if (shot.frame != frame) continue;
    static std::vector<uint32_t> pixels(gfx::kScreenWidth * gfx::kScreenHeight);
    if (!g_app.device || !g_app.device->ReadBackBuffer(pixels.data()) ||
        !img::WritePng(shot.path, pixels.data(), gfx::kScreenWidth, gfx::kScreenHeight, false)) {
      std::fprintf(stderr, "velkor: cannot write the screenshot %s\n", shot.path.c_str());
    }
  }
}

void WriteLogFile(const std::string& path) {
  std::string text;
  for (const auto& line : g_log.Lines()) text += enc::Cp932ToUtf8(line);
  if (!fs::WriteFileAtomic(path, text.data(), text.size())) {
    std::fprintf(stderr, "velkor: cannot write the log file %s\n", path.c_str());
  }
}

int RunLoop(Shell& shell) {
  const RunOptions& o = shell.options;
  int64_t frame = 0;
  g_app.afterDraw = [&] {
    TakeScreenshots(shell, frame);
    shell.screenshots.AfterDraw(g_app.device);
  };
  for (;;) {
    ++frame;
    bool close = shell.replay.Apply(frame, g_eventInput);
    if (shell.monkey) shell.monkey->Apply(frame, g_eventInput);
    sys::WindowEvents events;
    g_window->PumpEvents(events, g_eventInput);
    if (events.activated) {
      g_input.Acquire();
      g_app.windowActive = 1;
    }
    if (events.deactivated) g_app.windowActive = 0;
    if (close || events.closeRequested || (o.frames > 0 && frame > o.frames)) {
      // Closing the window ends the program without a question.
      g_app.ReleaseDevice();
      return 0;
    }
    if (o.fixedStepMs) sys::AdvanceVirtualClock(o.fixedStepMs);
    g_app.Frame();
    if (g_app.quitPosted && shell.monkey) {
      // A soak goes on past a quit the random input confirmed.
      g_log.LogMessage(1, "monkey: the quit request is ignored");
      g_app.quitPosted = false;
      g_app.quitRequest = 0;
      g_app.ready = 1;
    }
    if (g_app.quitPosted) return 0;
  }
}

}  // namespace

int RunProgram(const std::vector<std::string>& args) {
  sys::ShareOneHeap();
  Shell shell;
  std::string error;
  auto options = ParseOptions(args, &error);
  if (!options) {
    std::fprintf(stderr, "velkor: %s\n%s", error.c_str(), UsageText());
    return 2;
  }
  if (options->help || options->version) {
    std::fputs(options->help ? HelpText() : VersionText(), stdout);
    return 0;
  }
  shell.options = std::move(*options);
  const std::string startFolder = fs::CurrentDir();
  AnchorPaths(shell.options, startFolder);
  const RunOptions& o = shell.options;

  if (!o.gameDir.empty() && !fs::ChangeDir(o.gameDir)) {
    std::fprintf(stderr, "velkor: cannot enter the game folder %s\n", o.gameDir.c_str());
    return 2;
  }
  // Started without a game folder where there is no game: the demo installed with the program.
  bool installedGame = false;
  if (o.gameDir.empty() && !fs::Resolve("system.pkd")) {
    const std::string demo = InstalledDemoDir();
    if (!demo.empty() && fs::ChangeDir(demo)) {
      installedGame = true;
    } else {
      std::fprintf(stderr, "velkor: no game here: no system.pkd in %s%s%s; give the folder of a game with --game-dir DIR\n",
                   startFolder.c_str(), demo.empty() ? " and no installed demo" : " nor in ", demo.c_str());
    }
  }
  if (o.headless || !sys::DisplayAvailable()) sys::SetMessageBoxesToStderr(true);
  if (o.logStdout) {
    g_log.SetMirror([](std::string_view line) {
      std::string u = enc::Cp932ToUtf8(line);
      std::fwrite(u.data(), 1, u.size(), stdout);
      std::fflush(stdout);
    });
  }
  if (o.fixedStepMs) {
    sys::UseVirtualClock();
    g_app.noSleep = true;
  }
  if (o.seed) std::srand(*o.seed);
  if (!o.inputFile.empty() && !shell.replay.Load(o.inputFile, &error)) {
    std::fprintf(stderr, "velkor: %s\n", error.c_str());
    return 2;
  }
  if (o.monkeySeed) shell.monkey.emplace(*o.monkeySeed);
  if (o.author) author::Enable();

  int exitCode = 0;
  bool dumpLog = false;
  FontWarmUp fonts;
  fonts.Start();
  if (!g_packSystem.Open("system.pkd")) {
    Message("", "system.pkd not found. Initialize failed.");
    exitCode = -1;
  } else if (!ReadAppData()) {
    Message("", "アプリケーション初期化情報の取得に失敗しました。");
    exitCode = -1;
  } else {
    g_app.storySave = g_appData.storySave ? 1 : 0;
    g_app.titleMenu = g_appData.titleMenu ? 1 : 0;
    ChooseUserDir(o, installedGame);
    if (!shell.lock.Acquire(GetUserDir(), g_appData.appTitle)) {
      // Another copy runs: it keeps the screen and this one ends quietly.
      return 0;
    }
    g_log.LogMessage(1, g_appData.appTitle + enc::Msg(" Version 1.0 BUILD 1 (2008/03/09)を起動しました。"));
    player_settings::Load();
    StartSpeech(shell);
    image_ahead::Start(g_packSystem, CADV::StartupPictures());
    if (InitInstance(shell)) {
      g_app.GameInit();
      fonts.Finish();
      image_ahead::Finish();
      CMOVIE::DropAhead();  // when the opening did not take it
      exitCode = RunLoop(shell);
      RememberWindow();
      // S and W held at exit: the log goes to a file named after today's date.
      dumpLog = g_input.KeyHeld(0x1F) && g_input.KeyHeld(0x11);
    }
  }
  image_ahead::Finish();
  CMOVIE::DropAhead();
  StopSpeech(shell);
  if (!o.logFile.empty()) WriteLogFile(o.logFile);
  if (dumpLog) {
    int year = 0, month = 0, day = 0;
    sys::LocalDate(&year, &month, &day);
    char name[64];
    std::snprintf(name, sizeof name, "velkor_20%02d%02d%02d.log", (year - 2000) % 100, month, day);
    g_log.DumpLog(name);
  }
  return exitCode;
}
