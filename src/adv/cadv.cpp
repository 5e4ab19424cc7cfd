#include "adv/cadv.h"

#include <algorithm>

#include "adv/systemimages.h"
#include "core/apphost.h"
#include "core/clog.h"
#include "core/jtext.h"
#include "core/systemdata.h"
#include "media/cimage.h"
#include "media/cimageahead.h"
#include "media/cinput.h"
#include "media/cpack.h"
#include "platform/clock.h"

CADV::CADV() = default;
CADV::~CADV() = default;

// Start-up: the pictures every screen shares, the title, then the opening movie.
bool CADV::Init() {
  mode = MODE_OPENING;
  stage.Create(Host().Device());
  textBox.Create(Host().Device());
  textBox.SetStyle(g_systemData.textStyle);
  CreateChoiceLabels(Host().Device());
  LoadPictures();
  TITLE_Init();
  // A gallery asked for on the command line opens when the title is first shown.
  if (startTitleState != 0) titleState = startTitleState;
  galleryFlags.Load();
  LoadReadProgress(readLines);
  ready = true;
  // Every picture decoded ahead has been taken by now; their memory goes back to the heap for
  // the movie's textures instead of the process growing by as much.
  image_ahead::Finish();
  PlayOpening();
  ReadGalleryLists();
  return true;
}

void CADV::LoadSystemTexture(CTEXTURE& texture, const char* name) {
  gfx::Device* device = Host().Device();
  CIMAGE picture;
  if (picture.LoadPNG(name, g_packSystem) != 0) {
    g_log.LogMessage(2, jtext::Format("%s: cannot load", name));
    return;
  }
  if (device && texture.Create(device, picture.Width(), picture.Height(), gfx::Format::ARGB8888)) {
    texture.Upload(picture.Pixels());
  }
}

void CADV::CutSystemPicture(CCELLATLAS& atlas, const char* name, int columns, int rows, CSPRITE* cells) {
  CIMAGE picture;
  if (picture.LoadPNG(name, g_packSystem) != 0) {
    g_log.LogMessage(2, jtext::Format("%s: cannot load", name));
    picture.Free();
  }
  atlas.Reset();
  atlas.Add(picture, columns, rows, 0, 0, cells);
}

void CADV::LoadPictures() {
  LoadSystemTexture(dialogTexture_, sysimg::kDialogImage);
  LoadSystemTexture(menuTexture_, sysimg::kMenuImage);
  LoadTitlePicture();
  fadeSprite_.SetupRect(0, 0, gfx::kScreenWidth, gfx::kScreenHeight);
  fadeSprite_.SetColor(0x000000);
  fadeSprite_.SetAlpha(255);
}

int CADV::Frame(int32_t ms) {
  AppHost& app = Host();
  elapsedMs = ms;
  frameMs = ms;
  cursor = app.cursor;
  leftClick = app.leftClick != 0;
  rightClick = app.rightClick != 0;
  cursorInside = app.cursorInside != 0;
  if (!ready) {
    leftClick = rightClick = false;
    return -1;
  }

  // Held every frame of the chord (no click counts meanwhile); the switch itself is asked for
  // once per press, or the window would flip back and forth while the keys are down.
  altEnterHeld = (g_input.KeyHeld(0x38) || g_input.KeyHeld(0xB8)) && g_input.KeyHeld(0x1C);
  const bool chordPressed = altEnterHeld && !altEnterWasHeld_;
  const bool chordHeld = altEnterHeld;
  altEnterWasHeld_ = altEnterHeld;

  InputStep();
  frameTime = sys::NowMs();
  DrawStep();
  if (confirmOpen) {
    quitRequested = false;
    CONFIRM_Proc();
  }
  if (resetConfirmOpen) RESET_Proc();
  Narrate();
  prevFrameTime = frameTime;
  leftClick = rightClick = false;
  if (quitRequested) app.quitRequest = 1;
  // The configuration screen asks for the switch by setting the flag the chord sets.
  const bool switchAsked = chordPressed || (altEnterHeld && !chordHeld);
  if (switchAsked) {
    g_systemData.windowed = g_systemData.windowed ? 0 : 1;
    return 1;
  }
  return 0;
}

void CADV::InputStep() {
  switch (mode) {
    case MODE_OPENING: OPENING_Proc(); break;
    case MODE_SCRIPT: StepInput(); break;
    case MODE_CONFIG: CONFIG_Proc(); break;
    case MODE_SAVELOAD: SaveLoad_Proc(); break;
    case MODE_CGMODE: CGMODE_Proc(); break;
    case MODE_OMOIDEMODE: OMOIDEMODE_Proc(); break;
    case MODE_MOVIEMODE: MOVIEMODE_Proc(); break;
    case MODE_SOUNDMODE: SOUNDMODE_Proc(); break;
    default: break;  // the other screens read their input in their draw step
  }
}

void CADV::DrawStep() {
  switch (mode) {
    case MODE_OPENING: OPENING_Flip(); break;
    case MODE_SCRIPT:
      StepDraw();
      if (Host().CaptureRound() == 1 || Host().CaptureRound() == 2) Host().DrawCaptureHud();
      break;
    case MODE_TITLE: TITLE_Flip(); break;
    case MODE_SAVELOAD: SaveLoad_Flip(); break;
    case MODE_CONFIG: CONFIG_Flip(); break;
    case MODE_BACKLOG: BACKLOG_Flip(); break;
    case MODE_CGMODE: CGMODE_Flip(); break;
    case MODE_OMOIDEMODE: OMOIDEMODE_Flip(); break;
    case MODE_MOVIEMODE: MOVIEMODE_Flip(); break;
    case MODE_SOUNDMODE: SOUNDMODE_Flip(); break;
    default: break;  // 0 before start-up, 7 and 10: no screen
  }
}

void CADV::DeviceLost() { fonts_.Release(); }

void CADV::DeviceRestore() { fonts_.Create(Host().Device()); }

// --- what the interpreter asks ---

int32_t CADV::TextSpeed() const { return g_systemData.textSpeed; }
int32_t CADV::AutoSpeed() const { return g_systemData.autoSpeed; }
bool CADV::SkipAtChoice() const { return g_systemData.skipAtChoice == 1; }
bool CADV::AutoAtChoice() const { return g_systemData.autoAtChoice == 1; }
bool CADV::SkipUnread() const { return g_systemData.skipUnread == 1; }
bool CADV::WindowActive() const { return Host().windowActive != 0; }
bool CADV::TabPressed() { return g_input.KeyPressed(0x0F); }
bool CADV::SkipButtonHeld() { return Host().IsHeld(6, 0); }

bool CADV::CursorIn(const ScreenRect& area) const {
  return cursor.x >= area.left && cursor.x <= area.right && cursor.y >= area.top && cursor.y <= area.bottom;
}

void CADV::SystemVariableChanged() { WriteSystemData(); }

void CADV::StartCapture(std::string_view stageName) { Host().StartCapture(stageName); }

// A gallery opened from the title, or again at the end of its script.
void CADV::ReopenGallery(int32_t galleryMode) {
  switch (galleryMode) {
    case MODE_CGMODE: CGMODE_Open(); break;
    case MODE_OMOIDEMODE: OMOIDEMODE_Init(); break;
    case MODE_MOVIEMODE: MOVIEMODE_Init(); break;
    case MODE_SOUNDMODE: SOUNDMODE_Init(); break;
    default: return;
  }
  mode = galleryMode;
  origin = 6;
  titleState = 20;
}

void CADV::OpenCgGallery() {
  CGMODE_Open();
  mode = MODE_CGMODE;
}

void CADV::WriteReadProgress() { SaveReadProgress(readLines); }

void CADV::SetOmoideFlag(int n) {
  galleryFlags.bytes[GalleryFlags::kOmoideFirst - 1 + n] = 1;
  galleryFlags.Save();
}

void CADV::ReadGalleryLists() {
  cgList.Load();
  omoideList.Load();
  soundList.Load();
}

int32_t CADV::GalleryTitleState(std::string_view name) {
  if (name == "cg") return 30;
  if (name == "omoide") return 40;
  if (name == "movie") return 50;
  if (name == "sound") return 60;
  return 0;
}

bool CADV::LookUpCg(std::string_view name, bool& seen) {
  const int flag = cgList.FlagOf(name);
  if (flag < 0) return false;
  seen = galleryFlags.bytes[GalleryFlags::kCgFirst + flag] != 0;
  return true;
}

void CADV::MarkCgSeen(std::string_view name) {
  const int flag = cgList.FlagOf(name);
  if (flag < 0 || galleryFlags.bytes[GalleryFlags::kCgFirst + flag]) return;
  galleryFlags.bytes[GalleryFlags::kCgFirst + flag] = 1;
  galleryFlags.Save();
}

void CADV::SetMovieFlag(int i) {
  galleryFlags.bytes[GalleryFlags::kMovieFirst + i] = 1;
  galleryFlags.Save();
}
