// scptool: shows how the engine's script reader cuts a script into tokens, and checks scripts
// for what would go wrong when the engine runs them.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/clog.h"
#include "lint.h"
#include "media/cpack.h"
#include "media/pkdformat.h"
#include "platform/encoding.h"
#include "platform/file.h"
#include "script/cscript.h"

namespace {

constexpr const char* kUsage =
    "usage: scptool tokens [--pkd PACKAGE] FILE\n"
    "       scptool lint [--game DIR] [--pkd PACKAGE] FILE...\n"
    "       scptool lint [--game DIR] --all PACKAGE   (every script, and the gallery lists)\n";

int Usage(int code) {
  std::fputs(kUsage, stderr);
  return code;
}

int Fail(const std::string& message, int code = 1) {
  std::fprintf(stderr, "scptool: %s\n", message.c_str());
  return code;
}

int Tokens(int argc, char** argv) {
  const char* pkdPath = nullptr;
  const char* file = nullptr;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--pkd") == 0 && i + 1 < argc) {
      pkdPath = argv[++i];
    } else if (!file) {
      file = argv[i];
    } else {
      return Usage(1);
    }
  }
  if (!file) return Usage(1);

  CSCRIPT script;
  if (pkdPath) {
    CPACK pack;
    if (!pack.OpenFile(pkdPath)) return Fail(std::string("cannot open package ") + pkdPath);
    auto name = enc::Utf8ToCp932(file);
    if (!name) return Fail(std::string("name has no Shift-JIS form: ") + file);
    if (pack.GetSize(*name) < 0) return Fail(std::string("no member ") + file + " in " + pkdPath);
    script.Load(*name, pack);
  } else {
    std::vector<uint8_t> data;
    if (!fs::ReadFile(file, data)) return Fail(std::string("cannot read ") + file);
    script.LoadFromMemory(file, data.data(), data.size());
  }
  for (;;) {
    std::string_view t = script.GetToken();
    std::printf("%d\t%s\n", script.GetLine(), lint::ShowToken(t).c_str());
    if (t == "EOF") break;
  }
  for (const auto& line : g_log.Lines()) std::fprintf(stderr, "%s", enc::Cp932ToUtf8(line).c_str());
  return 0;
}

// One script to check: the name it is shown by and its bytes.
struct Script {
  std::string shownName;  // UTF-8
  std::string name;       // CP932, as the engine loads it
  std::vector<uint8_t> data;
  std::string scriptDir;  // loose scripts: the folder standing for "SCP\"
};

std::string Parent(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

int Lint(int argc, char** argv) {
  std::string gameDir, pkdPath, allPath;
  std::vector<std::string> files;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--game" && hasValue) {
      gameDir = argv[++i];
    } else if (a == "--pkd" && hasValue) {
      pkdPath = argv[++i];
    } else if (a == "--all" && hasValue) {
      allPath = argv[++i];
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage(2);
    } else {
      files.push_back(a);
    }
  }
  if (!allPath.empty() && (!pkdPath.empty() || !files.empty())) return Usage(2);
  if (allPath.empty() && files.empty()) return Usage(2);

  lint::Game game;
  lint::Context context;
  if (!gameDir.empty()) {
    std::string error;
    if (!game.Open(gameDir, &error)) return Fail(error, 2);
    context.game = &game;
  }

  CPACK pack;
  std::vector<Script> scripts;
  const std::string& packPath = allPath.empty() ? pkdPath : allPath;
  if (!packPath.empty()) {
    if (!pack.OpenFile(packPath)) return Fail("cannot open package " + packPath, 2);
    context.scripts = &pack;
  }
  if (!allPath.empty()) {
    // Every script of the package under its stored name; a later entry of the same name wins,
    // as in the engine.
    auto directory = pkd::ReadDirectory(allPath);
    if (!directory) return Fail("cannot read package " + allPath, 2);
    std::map<std::string, std::string> byFolded;
    for (const auto& e : directory->entries) {
      const std::string folded = pkd::FoldName(e.name);
      if (folded.rfind("SCP\\", 0) == 0 && folded.size() > 4 && folded.substr(folded.size() - 4) == ".SCP") {
        byFolded[folded] = e.name;
      }
    }
    for (const auto& [folded, stored] : byFolded) {
      auto data = pack.ReadAll(stored);
      if (!data) return Fail("cannot read " + enc::Cp932ToUtf8(stored) + " in " + allPath, 2);
      data->pop_back();  // the terminating NUL ReadAll adds
      scripts.push_back({enc::Cp932ToUtf8(stored), stored, std::move(*data), {}});
    }
  }
  for (const std::string& file : files) {
    if (!pkdPath.empty()) {
      auto name = enc::Utf8ToCp932(file);
      if (!name) return Fail("name has no Shift-JIS form: " + file, 2);
      auto data = pack.ReadAll(*name);
      if (!data) return Fail("no member " + file + " in " + pkdPath, 2);
      data->pop_back();
      scripts.push_back({file, *name, std::move(*data), {}});
    } else {
      std::vector<uint8_t> data;
      if (!fs::ReadFile(file, data)) return Fail("cannot read " + file, 2);
      scripts.push_back({file, enc::Utf8ToCp932(file).value_or(file), std::move(data), Parent(file)});
    }
  }

  std::size_t errors = 0;
  // A whole system package: its gallery lists too, and "#if" must name a CG of its list.
  CCGLIST cgList;
  if (!allPath.empty()) {
    for (const lint::FileDiagnostic& f : lint::LintGalleryLists(pack, context, cgList)) {
      std::printf("%s:%d: error: %s\n", f.file.c_str(), f.diagnostic.line, f.diagnostic.text.c_str());
      ++errors;
    }
    if (pack.GetSize("CONFIG\\CGMODE.TXT") > 0) context.cgList = &cgList;
    for (const lint::FileDiagnostic& f : lint::LintAppData(pack)) {
      std::printf("%s:%d: error: %s\n", f.file.c_str(), f.diagnostic.line, f.diagnostic.text.c_str());
      ++errors;
    }
  }
  for (const Script& s : scripts) {
    context.scriptDir = s.scriptDir;
    for (const lint::Diagnostic& d : lint::LintScript(s.name, s.data.data(), s.data.size(), context)) {
      std::printf("%s:%d: error: %s\n", s.shownName.c_str(), d.line, d.text.c_str());
      ++errors;
    }
  }
  std::printf("%zu errors in %zu scripts\n", errors, scripts.size());
  return errors ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc >= 2 && std::strcmp(argv[1], "tokens") == 0) return Tokens(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "lint") == 0) return Lint(argc, argv);
  return Usage(2);
}
