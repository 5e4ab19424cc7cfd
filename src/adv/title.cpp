// The title screen: the title picture and music, the menu of seven labels, the fade into the
// story, and the way back to the title from the story. A game that asks for it ("TITLE_MENU ON"
// in its application information) has rows 1 to 4 open: 1 continues a saved game through the
// load screen, 2 opens the CG gallery, 3 the recollections, and 4 the sound player from the left
// half of its label or the movie player from the right half.
#include <algorithm>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "adv/cadv.h"
#include "adv/systemimages.h"
#include "core/apphost.h"
#include "core/clog.h"
#include "core/jtext.h"
#include "media/cimage.h"
#include "media/cpack.h"
#include "media/soundplayers.h"

namespace {

constexpr int kLabelRows = 7;
constexpr int32_t kLabelTop[kLabelRows] = {224, 260, 296, 332, 368, 404, 440};
// Rows that can be hovered and chosen: start, configuration, quit. The gallery rows show dark
// unless the game opens them.
constexpr int kChoosableRows[] = {0, 5, 6};
constexpr int kFullMenuRows[] = {0, 1, 2, 3, 4, 5, 6};
constexpr int kContinueRow = 1, kSoundMovieRow = 4;
// Row 4's halves: the label's first eight cell columns (x 32 to 159) are sound, the rest movies.
constexpr int32_t kRowHalfX = 160;
constexpr int kHalfColumns = 8;

constexpr const char* kTitleMusic = "SOUND\\BGM\\title.ogg";
constexpr const char* kTitlePicture = "SYSTEM\\TITLE\\title.png";
constexpr const char* kBlankPicture = "SYSTEM\\blank.png";
constexpr const char* kBattlePanel = "SYSTEM\\battle_select.png";

}  // namespace

// The title picture is the stage's background: buffer 0 in front, the blank picture behind.
void CADV::LoadTitlePicture() {
  stage.StopAnimations();
  stage.bg.SetFront(0);
  if (stage.bg.Path(0) != kTitlePicture && !stage.bg.SubBGLoadFromPNG(0, kTitlePicture)) {
    g_log.LogMessage(2, jtext::Format("%s: cannot load", kTitlePicture));
  }
  if (stage.bg.Path(1) != kBlankPicture) stage.bg.SubBGLoadFromPNG(1, kBlankPicture);
}

std::vector<std::string> CADV::StartupPictures() {
  // In the order the start loads them: the window's pictures, the stage, the text window, the
  // dialogs and menu, the title.
  std::vector<std::string> names = {"SYSTEM\\icon.png",          "SYSTEM\\cursor.png",         kBlankPicture,
                                    "textbox\\textbox_bg1.png", "textbox\\textbox_bg2.png", "textbox\\text_table1.png",
                                    sysimg::kDialogImage,        sysimg::kMenuImage,          kTitlePicture};
  for (int i = 0; i < kLabelRows; ++i) names.push_back("SYSTEM\\TITLE\\" + std::to_string(i) + ".png");
  names.push_back(kBattlePanel);
  return names;
}

void CADV::DrawTitlePicture() { stage.DrawBackground(Clock()); }

void CADV::TITLE_Init() {
  g_bgm.Stop();
  for (auto& channel : g_seScript) channel.Stop();
  for (auto& channel : g_seSystem) channel.Stop();
  titleState = 0;
  titleAtlas_.Reset();
  CIMAGE picture;
  for (int i = 0; i < kLabelRows; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "SYSTEM\\TITLE\\%d.png", i);
    if (picture.LoadPNG(name, g_packSystem) != 0) picture.Free();
    titleAtlas_.Add(picture, 16, 3, 32, static_cast<float>(kLabelTop[i]), labelCells_[i]);
  }
  if (picture.LoadPNG(kBattlePanel, g_packSystem) != 0) picture.Free();
  titleAtlas_.Add(picture, 44, 12, 0, 0, battlePanelCells);
  LoadTitlePicture();
  if (g_bgm.Open(kTitleMusic) != 0) g_log.LogMessage(1, jtext::Format("%s: cannot open", kTitleMusic));
  for (int i = 0; i < static_cast<int>(std::size(sysimg::kSystemSounds)); ++i) {
    g_seSystem[i].LoadFile(sysimg::kSystemSounds[i]);
  }
  fadeSprite_.SetAlpha(255);
}

void CADV::TITLE_Flip() {
  Host().SetCaptureRound(0);
  if (titleState < 21) {
    DrawFade(255);
    titleState = 20;
  }
  switch (titleState) {
    case 20:
      DrawTitlePicture();
      if (!g_bgm.IsPlaying() && (g_bgm.Open(kTitleMusic) != 0 || !g_bgm.Play(true))) {
        g_log.LogMessage(1, jtext::Format("%s: cannot play", kTitleMusic));
      }
      titleState = 21;
      break;

    case 21: {
      const bool fullMenu = Host().titleMenu != 0;
      bool hovered = false;
      if (!confirmOpen) {
        const ScreenRect pointer = BoxAt(cursor, 4);
        const std::span<const int> rows = fullMenu ? std::span<const int>(kFullMenuRows) : std::span<const int>(kChoosableRows);
        for (int row : rows) {
          if (RectsOverlap(pointer, {32, kLabelTop[row], 288, kLabelTop[row] + 32})) {
            titleChoice = row;
            hovered = true;
            if (row == kSoundMovieRow) titleMovieHalf_ = cursor.x >= kRowHalfX;
          }
        }
      }
      DrawTitlePicture();
      gfx::Device* device = Host().Device();
      for (int row = 0; row < kLabelRows; ++row) {
        const bool dark = !fullMenu && row >= 1 && row <= 4;
        const uint32_t tint = dark ? 0x333333 : row == titleChoice ? 0xFFFFFF : 0xCCCC55;
        for (std::size_t i = 0; i < std::size(labelCells_[row]); ++i) {
          CSPRITE& cell = labelCells_[row][i];
          // Of row 4 only the half that would be opened is lit.
          const bool otherHalf = row == kSoundMovieRow && tint == 0xFFFFFF &&
                                 (static_cast<int>(i % 16) >= kHalfColumns) != titleMovieHalf_;
          cell.SetColor(fullMenu && otherHalf ? 0xCCCC55 : tint);
          cell.DrawStored(device);
        }
      }
      if (confirmOpen || altEnterHeld || !Host().windowActive) break;
      const bool accept = (hovered && cursorInside && leftClick) || Host().IsPressed(4, 0);
      if (!accept) break;
      g_seSystem[sysimg::kSoundOk].Play(false);
      if (titleChoice == 0) {
        fadeAlpha = 0;
        origin = 2;
        titleState = 22;
      } else if (titleChoice == 5) {
        configReturnMode = MODE_TITLE;
        origin = 2;
        mode = MODE_CONFIG;
      } else if (titleChoice == 6) {
        OpenQuitConfirm();
      } else if (fullMenu && titleChoice == kContinueRow) {
        SaveLoad_Open(false);
        saveLoadReturnMode = MODE_TITLE;
      } else if (fullMenu && titleChoice >= 2 && titleChoice <= 4) {
        // The galleries open through their title states, in the next frame.
        static constexpr int32_t kGalleryState[] = {30, 40, 60};
        titleState = titleChoice == kSoundMovieRow && titleMovieHalf_ ? 50 : kGalleryState[titleChoice - 2];
      }
      break;
    }

    case 22:
      DrawTitlePicture();
      fadeAlpha += static_cast<float>(elapsedMs) * 0.512f;
      DrawFade(std::min(static_cast<int32_t>(fadeAlpha), 255));
      if (fadeAlpha > 256) StartStory();
      break;

    case 30:
    case 40:
    case 50:
    case 60: {
      static constexpr int32_t kGalleryMode[] = {MODE_CGMODE, MODE_OMOIDEMODE, MODE_MOVIEMODE, MODE_SOUNDMODE};
      ReopenGallery(kGalleryMode[titleState / 10 - 3]);
      break;
    }

    default:
      break;
  }
}

// The end of the title's fade: a new story from the start-up script.
void CADV::StartStory() {
  fadeSprite_.SetAlpha(255);
  BeginStory("SCP\\startup.scp", 6);
  // Saving in a story begun from the title is the game's choice.
  saveAllowed = Host().storySave != 0;
  rollback = saveData.rollback = 1;
  Host().ResetCaptureScore();
}

// A game loaded from the title's load screen: the story goes on from the record, saved as the
// game allows for a story begun from the title, with nothing left over from a story before.
void CADV::ContinueFromTitle() {
  fadeSprite_.SetAlpha(255);
  saveAllowed = Host().storySave != 0;
  skipHeld = 0;
  pageResult = 0;
  voicePending = 0;
  textCountdown = 0;
  noWait = 0;
  autoElapsed = 0;
}

// A fresh story running `path`: variables, stage, menu and text window as at a new game.
void CADV::BeginStory(const char* path, int32_t fromOrigin) {
  mode = MODE_SCRIPT;
  waitState = kRun;
  LoadScript(path);
  ResetStory();
  menuState = 0;
  for (float& x : menuX) x = 800;
  textBox.visible = false;
  DrawFade(255);
  autoMode = skipMode = 0;
  origin = fromOrigin;
}

void CADV::ReturnToTitle() {
  g_bgm.Stop();
  for (int k = 0; k < 8; ++k) {
    if (g_seScript[k].IsPlaying()) g_seScript[k].FadeOut(1);
    g_voice[k].Stop();
  }
  WriteReadProgress();
  TITLE_Init();
  mode = MODE_TITLE;
  titleState = 20;
  confirmOpen = confirmToTitle = false;
  if (!g_bgm.Play(true)) g_log.LogMessage(1, jtext::Format("%s: cannot play", kTitleMusic));
}
