// The files a game folder must hold for the engine to start and draw its screens, and what the
// player sees when one is missing.
#include <string>
#include <vector>

#include "adv/configimages.h"
#include "adv/galleryimages.h"
#include "adv/saveloadimages.h"
#include "adv/systemimages.h"
#include "lint.h"
#include "platform/file.h"

namespace lint {

namespace {

// kSystem files are looked up as members of system.pkd, kLoose files as plain files under the game
// folder.
enum class Where { kSystem, kLoose };

// One required file, and the report made when it is absent.
struct Needed {
  const char* path;  // CP932 (all ASCII here)
  Where where;
  // Check passes !stops as the diagnostic's warning flag, so a file whose absence stops the game
  // is an error and any other is a warning.
  bool stops;         // the program cannot start or the story cannot begin without it
  const char* without;  // what happens without it
};

// Checked for every game, in this order, by LintGameFiles; several paths are constants from the
// adv image headers rather than literals.
const Needed kStart[] = {
    {"padsetting.txt", Where::kLoose, true, "the program stops at start (\"padsetting.txt not found. Initialize failed.\")"},
    {"CONFIG\\APPDATA.TXT", Where::kSystem, true, "the program stops at start: it has no title"},
    {"textbox\\textbox_bg1.png", Where::kSystem, false, "the text window is drawn without its background"},
    {"textbox\\textbox_bg2.png", Where::kSystem, false, "the text window is drawn without its frame"},
    {"textbox\\text_table1.png", Where::kSystem, false, "the name plate and the click marks are not drawn"},
    {"SYSTEM\\blank.png", Where::kSystem, false, "the stage starts without its blank background"},
    {sysimg::kDialogImage, Where::kSystem, false, "the dialogs (quit, save, load) are drawn without boxes and buttons"},
    {sysimg::kMenuImage, Where::kSystem, false, "the in-story menu, the auto and skip buttons and the history's buttons are not drawn"},
    {"SYSTEM\\TITLE\\title.png", Where::kSystem, false, "the title screen's background is black"},
    {"SYSTEM\\battle_select.png", Where::kSystem, false, "timed choices are drawn without their panel"},
    {cfgimg::kBackgroundImage, Where::kSystem, false, "the configuration screen's background is black"},
    {cfgimg::kPartsImage, Where::kSystem, false, "the configuration screen has no frame, tabs or buttons"},
    {slimg::kSaveBackground, Where::kSystem, false, "the save screen's background is black"},
    {slimg::kLoadBackground, Where::kSystem, false, "the load screen's background is black"},
    {slimg::kPartsImage, Where::kSystem, false, "the save and load screens have no slot frames or buttons"},
    {galimg::kCgBackground, Where::kSystem, false, "the CG gallery's background is black"},
    {galimg::kOmoideBackground, Where::kSystem, false, "the recollection gallery's background is black"},
    {galimg::kSoundBackground, Where::kSystem, false, "the sound gallery's background is black"},
    {galimg::kClosedThumbnail, Where::kSystem, false, "the galleries show nothing for entries not yet seen"},
    {galimg::kPartsImage, Where::kSystem, false, "the galleries have no return, page or player buttons"},
    {"SOUND\\BGM\\title.ogg", Where::kLoose, false, "the title screen is silent"},
};

// Only for a game with stages.
const Needed kCapture[] = {
    {"STAGEDATA\\stage_sys1.png", Where::kSystem, false, "the capture game's small sprites are not drawn"},
    {"STAGEDATA\\STRINGS.png", Where::kSystem, false, "the capture game's labels are not drawn"},
    {"STAGEDATA\\player\\player00.png", Where::kSystem, false, "the capture game's player is not drawn"},
    {"STAGEDATA\\star.png", Where::kSystem, false, "the boss's stars are not drawn"},
    {"STAGEDATA\\ZANKI.png", Where::kSystem, false, "the lives panel is not drawn"},
    {"SOUND\\kiri.wav", Where::kLoose, false, "cutting is silent"},
    {"SOUND\\kakomi.wav", Where::kLoose, false, "capturing is silent"},
};

// Resolved with fs::Resolve against the game folder; a folder of that name does not count as the
// file.
bool Loose(const Game& game, const std::string& path) {
  auto native = fs::Resolve(path, game.dir);
  return native && !fs::IsDir(*native);
}

void Check(const Game& game, const Needed& n, std::vector<FileDiagnostic>& out) {
  // A member of size 0 counts as missing, the same as one not listed; with no system.pkd open,
  // every system file is missing.
  const bool there = n.where == Where::kLoose ? Loose(game, n.path) : game.hasSystem && game.system.GetSize(n.path) > 0;
  if (there) return;
  const char* place = n.where == Where::kLoose ? "the game folder" : "system.pkd";
  out.push_back({n.path, {0, std::string(n.path) + " not found in " + place + ": " + n.without, !n.stops}});
}

}  // namespace

// Reports missing packages first, then startup.scp when `startup` is set, the start files, the
// seven title menu rows, the interface sounds, and finally the capture files only for a game whose
// system.pkd holds stage data. Results follow that order, with no sorting.
std::vector<FileDiagnostic> LintGameFiles(const Game& game, bool startup) {
  std::vector<FileDiagnostic> out;
  const struct {
    const char* name;
    bool open;
  } packages[] = {{"system.pkd", game.hasSystem}, {"bg.pkd", game.hasBg}, {"chr.pkd", game.hasChr}, {"thumb.pkd", game.hasThumb}};
  for (const auto& p : packages) {
    if (!p.open) {
      out.push_back({p.name, {0, std::string(p.name) + " not found (or not a package): the program stops at start (\"" + p.name +
                                     " not found. Initialize failed.\")"}});
    }
  }
  // Skipped when system.pkd did not open, since that is already reported as stopping the program.
  if (startup && game.hasSystem && game.system.GetSize("SCP\\startup.scp") <= 0) {
    out.push_back({"SCP\\startup.scp", {0, "SCP\\startup.scp not found in system.pkd: a new game has no story to run"}});
  }
  for (const Needed& n : kStart) Check(game, n, out);
  // Rows 0 to 6 of the title menu each have their own picture, SYSTEM\TITLE\0.png through 6.png; a
  // missing one is only a warning.
  for (int i = 0; i <= 6; ++i) {
    const std::string path = "SYSTEM\\TITLE\\" + std::to_string(i) + ".png";
    if (game.hasSystem && game.system.GetSize(path) <= 0) {
      out.push_back({path, {0, path + " not found in system.pkd: row " + std::to_string(i) + " of the title's menu is not drawn", true}});
    }
  }
  // Each interface sound is a loose file; a missing one is a warning, since the sound is simply
  // not heard.
  for (const char* sound : sysimg::kSystemSounds) {
    if (!Loose(game, sound)) out.push_back({sound, {0, std::string(sound) + " not found in the game folder: that interface sound is silent", true}});
  }
  bool stages = false;
  if (game.hasSystem) {
    // A game counts as having stages when any folded member name starts with STAGEDATA\; rfind
    // from position 0 tests only the prefix.
    for (const auto& [folded, entry] : game.system.Directory()) stages = stages || folded.rfind("STAGEDATA\\", 0) == 0;
  }
  if (stages) {
    for (const Needed& n : kCapture) Check(game, n, out);
  }
  return out;
}

}  // namespace lint
