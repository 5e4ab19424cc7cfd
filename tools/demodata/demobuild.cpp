// demobuild: lays out the demo game's source tree from the sources in demo/ and what is made by
// program, for gametool build to turn into the game folder.
//
//   demobuild SOURCE STAGE GAME
//
// SOURCE/packages/<name>/ becomes STAGE/packages/<name>/ with the generated pictures beside the
// copied sources, and SOURCE/files/ is copied into STAGE/. The sounds are written straight into
// GAME. Files are only rewritten when their contents change; names starting with '.' are left out.
#include <cstdio>
#include <string>
#include <vector>

#include "backgrounds.h"
#include "characters.h"
#include "capturepictures.h"
#include "capturesounds.h"
#include "configpictures.h"
#include "gallerypictures.h"
#include "enemypictures.h"
#include "glyphsheet.h"
#include "hudpictures.h"
#include "output.h"
#include "pictures.h"
#include "sounds.h"
#include "textwindow.h"
#include "uipictures.h"
#include "platform/file.h"
#include "platform/png.h"

namespace {

std::vector<uint8_t> TitlePng() {
  demo::Picture pic = demo::TitlePicture();
  return img::EncodePng(pic.pixels.data(), pic.width, pic.height, false).value_or(std::vector<uint8_t>{});
}

template <int Index>
std::vector<uint8_t> TitleLabelPng() {
  return demo::TitleLabelPng(Index);
}

// Files made by program, written into the package folders after the copied sources.
struct GeneratedFile {
  const char* path;  // below the stage folder
  std::vector<uint8_t> (*make)();
};
const GeneratedFile kGenerated[] = {
    {"system/SYSTEM/TITLE/title.png", TitlePng},
    {"system/TEXTBOX/glyph.bmp", demo::GlyphSheetBmp},
    {"system/SYSTEM/dialog_base1.png", demo::DialogPng},
    {"system/SYSTEM/menu.png", demo::MenuPng},
    {"system/SYSTEM/icon.png", demo::IconPng},
    {"system/SYSTEM/cursor.png", demo::CursorPng},
    {"system/SYSTEM/blank.png", demo::BlankPng},
    {"system/SYSTEM/battle_select.png", demo::BattlePanelPng},
    {"system/CONFIG/OPTION.png", demo::ConfigBackgroundPng},
    {"system/CONFIG/parts.png", demo::ConfigPartsPng},
    {"system/CONFIG/save.png", demo::SaveBackgroundPng},
    {"system/CONFIG/load.png", demo::LoadBackgroundPng},
    {"system/CONFIG/saveparts.png", demo::SavePartsPng},
    {"system/SYSTEM/TITLE/0.png", TitleLabelPng<0>},
    {"system/SYSTEM/TITLE/1.png", TitleLabelPng<1>},
    {"system/SYSTEM/TITLE/2.png", TitleLabelPng<2>},
    {"system/SYSTEM/TITLE/3.png", TitleLabelPng<3>},
    {"system/SYSTEM/TITLE/4.png", TitleLabelPng<4>},
    {"system/SYSTEM/TITLE/5.png", TitleLabelPng<5>},
    {"system/SYSTEM/TITLE/6.png", TitleLabelPng<6>},
    {"bg/BG/bg01.png", demo::ValleyDawnPng},
    {"bg/BG/bg02.png", demo::ForestClearingPng},
    {"bg/BG/bg03.png", demo::CrystalRuinsPng},
    {"chr/CHR/mina_01.png", demo::Mina1Png},
    {"chr/CHR/mina_02.png", demo::Mina2Png},
    {"chr/CHR/leon_01.png", demo::Leon1Png},
    {"chr/CHR/leon_02.png", demo::Leon2Png},
    {"chr/CHR/sora_01.png", demo::Sora1Png},
    {"chr/CHR/sora_02.png", demo::Sora2Png},
    {"system/TEXTBOX/textbox_bg1.png", demo::TextboxBg1Png},
    {"system/TEXTBOX/textbox_bg2.png", demo::TextboxBg2Png},
    {"system/TEXTBOX/text_table1.png", demo::TextTablePng},
};

std::string g_stage;

// Generated pictures live among the copied sources; pruning must leave them.
bool IsGenerated(const std::string& stagePath) {
  for (const auto& p : kGenerated) {
    if (fs::Join(g_stage, p.path) == stagePath) return true;
  }
  return false;
}

// Copies `src` into `dst`; removes files of `dst` that `src` lacks.
bool Mirror(const std::string& src, const std::string& dst, bool prune) {
  if (!fs::MakeDirs(dst)) {
    std::fprintf(stderr, "demobuild: cannot create %s\n", dst.c_str());
    return false;
  }
  std::vector<std::string> wanted;
  for (const auto& e : fs::ListDir(src)) {
    if (e.name.empty() || e.name[0] == '.') continue;
    std::string from = fs::Join(src, e.name), to = fs::Join(dst, e.name);
    wanted.push_back(e.name);
    if (e.isDir) {
      if (!Mirror(from, to, prune)) return false;
      continue;
    }
    std::vector<uint8_t> data;
    if (!fs::ReadFile(from, data)) {
      std::fprintf(stderr, "demobuild: cannot read %s\n", from.c_str());
      return false;
    }
    if (!demo::WriteIfChanged(to, data)) return false;
  }
  if (prune) {
    for (const auto& e : fs::ListDir(dst)) {
      bool keep = false;
      for (const auto& w : wanted) keep = keep || w == e.name;
      if (!keep && !e.isDir && !IsGenerated(fs::Join(dst, e.name))) fs::RemoveFile(fs::Join(dst, e.name));
    }
  }
  return true;
}

bool WriteGeneratedFiles(const std::string& stage) {
  for (const auto& item : kGenerated) {
    if (!demo::WriteGenerated(fs::Join(stage, item.path), item.make())) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: demobuild SOURCE STAGE GAME\n", stderr);
    return 1;
  }
  std::string source = argv[1], tree = argv[2], game = argv[3];
  const std::string stage = fs::Join(tree, "packages");
  g_stage = stage;
  for (const char* pkg : {"system", "bg", "chr", "thumb"}) {
    if (!Mirror(fs::Join(fs::Join(source, "packages"), pkg), fs::Join(stage, pkg), true)) return 1;
  }
  if (!WriteGeneratedFiles(stage) || !demo::WriteCapturePictures(stage)) return 1;
  if (!demo::WriteGalleryPictures(stage)) return 1;
  if (!demo::WriteEnemyPictures(stage)) return 1;
  if (!demo::WriteHudPictures(stage)) return 1;
  if (!Mirror(fs::Join(source, "files"), tree, false)) return 1;
  if (!demo::WriteSounds(game)) return 1;
  if (!demo::WriteCaptureSounds(game, stage)) return 1;
  return 0;
}
