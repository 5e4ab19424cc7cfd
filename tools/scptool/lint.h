// scptool lint: reads a story script the way the engine does and reports what would go wrong
// when it runs: words that name no command, malformed arguments, unbalanced blocks, labels and
// scripts that are not there and, given the game folder, missing pictures, sounds and movies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "adv/cglist.h"
#include "media/cpack.h"

namespace lint {

struct Diagnostic {
  int line = 0;      // the engine reader's line, counted from 1
  std::string text;  // UTF-8
};

// The built game: its packages and the folder that holds SOUND and DATA.
struct Game {
  std::string dir;  // native
  CPACK system, bg, chr, thumb;
  bool hasSystem = false, hasBg = false, hasChr = false, hasThumb = false;

  // Opens the packages that are there; false (with `error`) when `dir` is not a folder.
  bool Open(const std::string& dir, std::string* error);
};

// Where the checks look things up.
struct Context {
  // Scripts named by `@load` and by choices: members of this package when set, otherwise loose
  // files in `scriptDir` (the folder standing for "SCP\").
  const CPACK* scripts = nullptr;
  std::string scriptDir;
  // Pictures, sounds and movies are checked only with a game.
  const Game* game = nullptr;
  // When set, "#if" must name a picture of the CG list.
  const CCGLIST* cgList = nullptr;
};

// A problem of a file other than a script.
struct FileDiagnostic {
  std::string file;  // UTF-8
  Diagnostic diagnostic;
};

// The galleries' lists in the system package `lists` (CONFIG\CGMODE.TXT, OMOIDEMODE.TXT and
// SOUNDMODE.TXT) that are there: entries past the engine's limits, and the scripts
// (looked up as `context` looks up scripts), thumbnails, pictures and music they name that are
// not there (the last three only with a game). `cgList` receives the CG list as the engine reads it.
std::vector<FileDiagnostic> LintGalleryLists(const CPACK& lists, const Context& context, CCGLIST& cgList);

// The application information CONFIG\APPDATA.TXT of the system package `system`, as the engine
// reads it: words it does not know, switches (STORY_SAVE, TITLE_MENU) that are neither on nor
// off, texts the engine cuts, and a missing title. Nothing when the package has no such file.
std::vector<FileDiagnostic> LintAppData(const CPACK& system);

// Every problem of the script `name` (CP932), whose bytes are given, in line order.
std::vector<Diagnostic> LintScript(std::string_view name, const uint8_t* data, std::size_t size, const Context& context);

// A token for people: CP932 text in UTF-8, with line feed and carriage return escaped (and the
// backslash too, unless told otherwise).
std::string ShowToken(std::string_view token, bool escapeBackslash = true);

}  // namespace lint
