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
#include "script/cscript.h"

namespace lint {

struct Diagnostic {
  int line = 0;      // the engine reader's line, counted from 1; 0 for a whole file
  std::string text;  // UTF-8
  bool warning = false;  // works, but likely not as meant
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

// A token of a script with the source line it stands on, counted from 1.
struct LinedToken {
  std::string_view text;  // points into the script's tokens
  int line = 0;
};

// Every token `script` hands out, up to and with "EOF", each with its own source line (the
// reader's own count lags behind after blank and comment lines).
std::vector<LinedToken> ReadLinedTokens(CSCRIPT& script);

// Problems of a script's bytes as Shift-JIS: a UTF-8 file is one report; otherwise the first
// byte that is not Shift-JIS, with how many more lines hold such bytes. False when `utf8`: the
// rest of the checks would only repeat it.
bool EncodingProblems(const uint8_t* data, std::size_t size, std::vector<Diagnostic>& out);

// The files the engine reads at start-up and on its screens that the game folder lacks: what
// stops the program is an error, what leaves a screen blank or silent a warning. `startup`:
// also report a missing SCP\startup.scp.
std::vector<FileDiagnostic> LintGameFiles(const Game& game, bool startup = true);

// The command word nearest to an unknown `word`, one or two edits away; empty when none is.
std::string_view NearestCommand(std::string_view word);

// Every script of the system package `pack` (under the names it stores), with the gallery lists
// and, when `context.game` is set, the game's files. Returns the number of scripts checked.
std::size_t LintPackage(const CPACK& pack, const std::string& packPath, Context context, std::vector<FileDiagnostic>& out);

// "file:line: error: text" (or "file: warning: text" for a whole file).
std::string FormatDiagnostic(const FileDiagnostic& d);

// "1 error, 2 warnings": counts with their nouns in the right number.
std::string Summary(std::size_t errors, std::size_t warnings);

// Prints every diagnostic and the summary line on standard output; the exit status of a lint
// run: 1 when there is an error, else 0.
int PrintReport(const std::vector<FileDiagnostic>& found, std::size_t scripts);

// A token for people: CP932 text in UTF-8, with line feed and carriage return escaped (and the
// backslash too, unless told otherwise).
std::string ShowToken(std::string_view token, bool escapeBackslash = true);

}  // namespace lint
