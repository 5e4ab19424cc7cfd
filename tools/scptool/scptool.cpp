// scptool: shows how the engine's script reader cuts a script into tokens, and checks scripts
// for what would go wrong when the engine runs them.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/clog.h"
#include "lint.h"
#include "media/cpack.h"
#include "platform/encoding.h"
#include "platform/file.h"
#include "script/cscript.h"

namespace {

// Printed to standard error on misuse and to standard output for --help.
constexpr const char* kUsage =
    "usage: scptool tokens [--pkd PACKAGE] FILE\n"
    "       scptool lint [--game DIR] [--pkd PACKAGE] FILE...\n"
    "       scptool lint [--game DIR] --all PACKAGE   (every script, and the gallery lists)\n"
    "       scptool lint --game DIR                   (the game's files and its system.pkd)\n";

// Returns `code` so that callers can return it in one step: 1 from the tokens command, 2 from the
// lint command and from main.
int Usage(int code) {
  std::fputs(kUsage, stderr);
  return code;
}

// The lint command passes 2, which keeps setup failures apart from the 1 that PrintReport returns
// when a script has errors.
int Fail(const std::string& message, int code = 1) {
  std::fprintf(stderr, "scptool: %s\n", message.c_str());
  return code;
}

int Tokens(int argc, char** argv) {
  const char* pkdPath = nullptr;
  const char* file = nullptr;
  // argv[1] is the command word, so options start at 2. A trailing "--pkd" with no value is taken
  // as the file name.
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
    // Only a negative size counts as missing, so an empty member is still tokenised.
    if (pack.GetSize(*name) < 0) return Fail(std::string("no member ") + file + " in " + pkdPath);
    script.Load(*name, pack);
  } else {
    std::vector<uint8_t> data;
    if (!fs::ReadFile(file, data)) return Fail(std::string("cannot read ") + file);
    script.LoadFromMemory(file, data.data(), data.size());
  }
  for (const lint::LinedToken& t : lint::ReadLinedTokens(script)) {
    std::printf("%d\t%s\n", t.line, lint::ShowToken(t.text).c_str());
  }
  // The reader's log lines are CP932 and are printed as they are, with no line feed added.
  for (const auto& line : g_log.Lines()) std::fprintf(stderr, "%s", enc::Cp932ToUtf8(line).c_str());
  return 0;
}

// Only '/' separates folders: "a/b/x.scp" gives "a/b", "x.scp" gives "." and "/x.scp" gives "/".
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
  // --all checks a whole package, so it cannot be combined with --pkd or with listed files.
  if (!allPath.empty() && (!pkdPath.empty() || !files.empty())) return Usage(2);
  if (allPath.empty() && files.empty() && gameDir.empty()) return Usage(2);

  lint::Game game;
  lint::Context context;
  if (!gameDir.empty()) {
    std::string error;
    if (!game.Open(gameDir, &error)) return Fail(error, 2);
    context.game = &game;
  }

  std::vector<lint::FileDiagnostic> found;
  std::size_t scripts = 0;
  CPACK pack;
  const std::string& packPath = allPath.empty() ? pkdPath : allPath;
  if (!packPath.empty()) {
    if (!pack.OpenFile(packPath)) return Fail("cannot open package " + packPath, 2);
    // Lets scripts named by @load and by choices be looked up in this package instead of in loose
    // files.
    context.scripts = &pack;
  }
  if (!allPath.empty()) {
    scripts = lint::LintPackage(pack, allPath, context, found);
  } else if (files.empty()) {
    // The game folder alone: its files and everything in its system package.
    if (!game.hasSystem) {
      for (lint::FileDiagnostic& f : lint::LintGameFiles(game)) found.push_back(std::move(f));
    } else {
      // LintPackage reads the package directory from a file path, so the native path of system.pkd
      // inside the game folder is looked up.
      auto native = fs::Resolve("system.pkd", gameDir);
      scripts = lint::LintPackage(game.system, *native, context, found);
    }
  }
  for (const std::string& file : files) {
    std::string name, shown = file, scriptDir;
    std::vector<uint8_t> data;
    if (!pkdPath.empty()) {
      auto cp = enc::Utf8ToCp932(file);
      if (!cp) return Fail("name has no Shift-JIS form: " + file, 2);
      auto member = pack.ReadAll(*cp);
      if (!member) return Fail("no member " + file + " in " + pkdPath, 2);
      // Drops the terminating NUL that ReadAll adds, so the script is linted at its true size.
      member->pop_back();
      name = *cp;
      data = std::move(*member);
    } else {
      if (!fs::ReadFile(file, data)) return Fail("cannot read " + file, 2);
      // A path with no Shift-JIS form is passed on in UTF-8, while `shown` keeps the argument as
      // typed.
      name = enc::Utf8ToCp932(file).value_or(file);
      scriptDir = Parent(file);
    }
    context.scriptDir = scriptDir;
    for (lint::Diagnostic& d : lint::LintScript(name, data.data(), data.size(), context)) found.push_back({shown, std::move(d)});
    ++scripts;
  }

  // The lint exit status is 1 when any error was found and 0 otherwise; setup failures have
  // already returned 2.
  return lint::PrintReport(found, scripts);
}

}  // namespace

int main(int argc, char** argv) {
  // --help is recognised only as the sole argument; anything else must start with a command word.
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc >= 2 && std::strcmp(argv[1], "tokens") == 0) return Tokens(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "lint") == 0) return Lint(argc, argv);
  return Usage(2);
}
