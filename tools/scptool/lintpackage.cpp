// A whole system package at once: its scripts, its gallery lists and, with the game, the files
// the engine needs beside them.
#include <map>
#include <string>
#include <vector>

#include "lint.h"
#include "media/pkdformat.h"
#include "platform/encoding.h"

namespace lint {

std::size_t LintPackage(const CPACK& pack, const std::string& packPath, Context context, std::vector<FileDiagnostic>& out) {
  context.scripts = &pack;
  if (context.game) {
    for (FileDiagnostic& f : LintGameFiles(*context.game, false)) out.push_back(std::move(f));
  }
  if (pack.GetSize("SCP\\startup.scp") <= 0) {
    out.push_back({"SCP\\startup.scp", {0, "SCP\\startup.scp not found in the package: a new game has no story to run"}});
  }
  // A later entry of the same name wins, as in the engine.
  std::map<std::string, std::string> byFolded;
  if (auto directory = pkd::ReadDirectory(packPath)) {
    for (const auto& e : directory->entries) {
      const std::string folded = pkd::FoldName(e.name);
      if (folded.rfind("SCP\\", 0) == 0 && folded.size() > 4 && folded.substr(folded.size() - 4) == ".SCP") {
        byFolded[folded] = e.name;
      }
    }
  }
  CCGLIST cgList;
  for (FileDiagnostic& f : LintGalleryLists(pack, context, cgList)) out.push_back(std::move(f));
  if (pack.GetSize("CONFIG\\CGMODE.TXT") > 0) context.cgList = &cgList;
  for (FileDiagnostic& f : LintAppData(pack)) out.push_back(std::move(f));
  for (const auto& [folded, stored] : byFolded) {
    const std::string shown = enc::Cp932ToUtf8(stored);
    auto data = pack.ReadAll(stored);
    if (!data) {
      out.push_back({shown, {0, "cannot be read from the package"}});
      continue;
    }
    data->pop_back();  // the terminating NUL ReadAll adds
    for (Diagnostic& d : LintScript(stored, data->data(), data->size(), context)) out.push_back({shown, std::move(d)});
  }
  return byFolded.size();
}

std::string FormatDiagnostic(const FileDiagnostic& f) {
  const Diagnostic& d = f.diagnostic;
  return f.file + (d.line > 0 ? ":" + std::to_string(d.line) : std::string()) + (d.warning ? ": warning: " : ": error: ") + d.text;
}

}  // namespace lint
