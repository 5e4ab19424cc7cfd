/*
 * Writes the sources of a small playable demo game into a new or empty folder: its texts, the
 * pictures the demo painters draw, the title labels, the painters' own package folders and the
 * sounds. Texts are written as UTF-8 with LF for gametool build to convert. Order matters twice:
 * bg01 to bg03 are written before the gallery painter runs, and WriteSounds runs before bgm01.ogg
 * is read back and copied as theme.ogg. Any failure returns 1 and leaves what was already written.
 */
#include "starter.h"

#include <cstdio>
#include <vector>

#include "backgrounds.h"
#include "capturepictures.h"
#include "capturesounds.h"
#include "characters.h"
#include "configpictures.h"
#include "enemypictures.h"
#include "gallerypictures.h"
#include "hudpictures.h"
#include "output.h"
#include "pictures.h"
#include "platform/file.h"
#include "platform/png.h"
#include "sounds.h"
#include "textwindow.h"
#include "uipictures.h"

namespace gametool {

namespace {

// The texts, UTF-8 with LF line ends: gametool build converts them for the engine.
struct Text {
  // Relative to the new game's folder; paths under "packages/<name>/" end up in <name>.pkd when
  // built, and the rest are copied as loose files.
  const char* path;
  const char* text;
};

// The scripts name files written here: valley.png and mina.png from kPictures, theme.ogg copied in
// NewGame, and stage1.conf, which in turn names clear.scp and gameover.scp.
const Text kTexts[] = {
    {"packages/system/CONFIG/APPDATA.TXT",
     "// The game's name: the window's caption and the name of its folder of saves.\n"
     "APP_TITLE はじめてのゲーム\n"
     "// The start of each line of the log.\n"
     "LOG_PREFIX mygame\n"
     "// A story begun from the title may be saved and loaded.\n"
     "STORY_SAVE ON\n"},
    {"packages/system/SCP/startup.scp",
     "// A new game from the title starts here.\n"
     "// The speakers: number, name, colour of the name (4 hex digits), name plate on or off.\n"
     "@def_text\n"
     "{\n"
     "0 ナレーション FFFF off\n"
     "1 ミナ FCCF on\n"
     "}\n"
     "@rollback_on\n"
     "@SET_COMMENT \"はじまり\"\n"
     "@bg_load valley.png\n"
     "@bg_change 500\n"
     "@bgm_play theme.ogg\n"
     "@textwindow show\n"
     "// @chr_load fills the slot's hidden buffer; @chr_slide_in brings it in.\n"
     "@chr_load A,mina.png\n"
     "@chr_slide_in A,left,2,500\n"
     "@text,0,\n"
     "{\n"
     "霧の谷に朝が来た。\n"
     "}\n"
     "@text,1,\n"
     "{\n"
     "「星のかけらを集めに行こう！」\n"
     "}\n"
     "@select\n"
     "{\n"
     "行く,*go\n"
     "やめておく,*stay\n"
     "}\n"
     "go:\n"
     "@textwindow hide\n"
     "@chr_hide A\n"
     "// The capture game plays STAGEDATA\\stage1.conf and then goes on with the script it names.\n"
     "@CALL_VELKOR stage1\n"
     "stay:\n"
     "@text,1,\n"
     "{\n"
     "「じゃあ、また今度ね。」\n"
     "}\n"
     "@QUIT_TO_OP\n"},
    {"packages/system/SCP/clear.scp",
     "// After a cleared stage: the story goes on over the stage's reward picture.\n"
     "@textwindow show\n"
     "@text,1,\n"
     "{\n"
     "「やったね！」\n"
     "}\n"
     "@QUIT_TO_OP\n"},
    {"packages/system/SCP/gameover.scp",
     "// After a lost stage.\n"
     "@bg_load valley.png\n"
     "@bg_change 500\n"
     "@textwindow show\n"
     "@text,1,\n"
     "{\n"
     "「また挑戦しよう。」\n"
     "}\n"
     "@QUIT_TO_OP\n"},
    {"packages/system/STAGEDATA/stage1.conf",
     "// One round of the capture game. Each section is a label line and its value below it.\n"
     "STAGE:\n"
     "1\n"
     "ROUND:\n"
     "1\n"
     "// The time limit in seconds.\n"
     "TIME:\n"
     "120\n"
     "// Enemies: kind,x,y,speed (x and y in cells of 2 pixels, or rnd).\n"
     "TEKISET:\n"
     "0,rnd,rnd,2\n"
     "3,150,120,1\n"
     ":ENDDATA\n"
     "// Items: kind,x,y.\n"
     "ITEMSET:\n"
     "1,120,200\n"
     ":ENDDATA\n"
     "// The cover picture and the reward picture, STAGEDATA\\BG\\<name>.png.\n"
     "BGSET:\n"
     "cover01,reward01\n"
     "BGMSET:\n"
     "stage01.ogg\n"
     "NEXTSCP:\n"
     "clear.scp\n"
     "GAMEOVERSCP:\n"
     "gameover.scp\n"
     "BOSSHP:\n"
     "RESET\n"},
    {"padsetting.txt",
     ":PAD_NO\n1\n:TYPE\nANALOG\n:AXIS_XPOS\nIX,0,65535,1\n:AXIS_YPOS\nIY,0,65535,1\n:AXIS_ZPOS\nIZ,0,65535,1\n"
     ":AXIS_XROLL\nIRX,0,65535,1\n:AXIS_YROLL\nIRY,0,65535,1\n:AXIS_ZROLL\nIRZ,0,65535,1\n"
     ":BUTTON_1\nBUTTON_3\n:BUTTON_2\nBUTTON_2\n:BUTTON_3\nBUTTON_4\n:BUTTON_4\nBUTTON_1\n"
     ":BUTTON_L1\nBUTTON_5\n:BUTTON_L2\nBUTTON_7\n:BUTTON_L3\nBUTTON_11\n"
     ":BUTTON_R1\nBUTTON_6\n:BUTTON_R2\nBUTTON_8\n:BUTTON_R3\nBUTTON_12\n"
     ":BUTTON_SELECT\nBUTTON_9\n:BUTTON_START\nBUTTON_10\n"},
};

// Gives an empty result when encoding fails, which Write then reports like any other picture that
// was not made.
std::vector<uint8_t> TitlePng() {
  demo::Picture pic = demo::TitlePicture();
  return img::EncodePng(pic.pixels.data(), pic.width, pic.height, false).value_or(std::vector<uint8_t>{});
}

// Pictures and sounds made by program; the galleries' pictures are made from the backgrounds.
struct Made {
  const char* path;
  // Called once while NewGame writes; an empty result for a .png path counts as failure.
  std::vector<uint8_t> (*make)();
};

// Each entry is drawn only when NewGame reaches it, and all of them come before the gallery
// painter runs.
const Made kPictures[] = {
    {"packages/system/SYSTEM/TITLE/title.png", TitlePng},
    {"packages/system/SYSTEM/dialog_base1.png", demo::DialogPng},
    {"packages/system/SYSTEM/menu.png", demo::MenuPng},
    {"packages/system/SYSTEM/icon.png", demo::IconPng},
    {"packages/system/SYSTEM/cursor.png", demo::CursorPng},
    {"packages/system/SYSTEM/blank.png", demo::BlankPng},
    {"packages/system/SYSTEM/battle_select.png", demo::BattlePanelPng},
    {"packages/system/CONFIG/OPTION.png", demo::ConfigBackgroundPng},
    {"packages/system/CONFIG/parts.png", demo::ConfigPartsPng},
    {"packages/system/CONFIG/save.png", demo::SaveBackgroundPng},
    {"packages/system/CONFIG/load.png", demo::LoadBackgroundPng},
    {"packages/system/CONFIG/saveparts.png", demo::SavePartsPng},
    {"packages/system/TEXTBOX/textbox_bg1.png", demo::TextboxBg1Png},
    {"packages/system/TEXTBOX/textbox_bg2.png", demo::TextboxBg2Png},
    {"packages/system/TEXTBOX/text_table1.png", demo::TextTablePng},
    // The galleries' thumbnails are made from bg01 to bg03.
    {"packages/bg/BG/bg01.png", demo::ValleyDawnPng},
    {"packages/bg/BG/bg02.png", demo::ForestClearingPng},
    {"packages/bg/BG/bg03.png", demo::CrystalRuinsPng},
    {"packages/bg/BG/valley.png", demo::ValleyDawnPng},
    {"packages/chr/CHR/mina.png", demo::Mina1Png},
};

bool Write(const std::string& path, const std::vector<uint8_t>& data) {
  // Only empty data for a path containing ".png" is refused; an empty text or sound would be
  // written as it is.
  if (data.empty() && path.find(".png") != std::string::npos) {
    std::fprintf(stderr, "gametool: cannot make %s\n", path.c_str());
    return false;
  }
  return demo::WriteGenerated(path, data);
}

}  // namespace

int NewGame(const std::string& dir) {
  // A missing folder or an empty one is accepted; an existing file, or a folder with entries,
  // stops everything before any write.
  if (fs::Exists(dir) && (!fs::IsDir(dir) || !fs::ListDir(dir).empty())) {
    std::fprintf(stderr, "gametool: %s already exists and is not an empty folder\n", dir.c_str());
    return 1;
  }
  for (const Text& t : kTexts) {
    const std::string text(t.text);
    // Written byte for byte, still UTF-8 with LF as in kTexts.
    if (!Write(fs::Join(dir, t.path), std::vector<uint8_t>(text.begin(), text.end()))) return 1;
  }
  for (const Made& m : kPictures) {
    if (!Write(fs::Join(dir, m.path), m.make())) return 1;
  }
  // The labels are named 0.png to 6.png by index, next to title.png.
  for (int i = 0; i < demo::kTitleLabelCount; ++i) {
    const std::string path = "packages/system/SYSTEM/TITLE/" + std::to_string(i) + ".png";
    if (!Write(fs::Join(dir, path), demo::TitleLabelPng(i))) return 1;
  }
  const std::string packages = fs::Join(dir, "packages");
  // Each painter writes its own files below packages, and the || chain stops at the first one that
  // fails.
  if (!demo::WriteGalleryPictures(packages) || !demo::WriteCapturePictures(packages) || !demo::WriteEnemyPictures(packages) ||
      !demo::WriteHudPictures(packages)) {
    return 1;
  }
  // The sounds: the interface's, the music and voices, the capture game's effects and voices.
  if (!demo::WriteSounds(dir) || !demo::WriteCaptureSounds(dir, packages)) return 1;
  // The story's music under the name the script gives it.
  std::vector<uint8_t> theme;
  // bgm01.ogg must already exist from WriteSounds; its bytes are written again under the name that
  // startup.scp plays.
  if (!fs::ReadFile(fs::Join(dir, "SOUND/BGM/bgm01.ogg"), theme) || !Write(fs::Join(dir, "SOUND/BGM/theme.ogg"), theme)) return 1;
  // Creates an empty SAVE folder in the sources; build's CopyLoose creates each folder it copies,
  // so SAVE also appears in OUT.
  if (!fs::MakeDirs(fs::Join(dir, "SAVE"))) return 1;
  return 0;
}

}  // namespace gametool
