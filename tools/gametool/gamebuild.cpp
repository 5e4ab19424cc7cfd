/*
 * Builds the engine's game folder from a source tree. BuildGame walks the top of the source and
 * sends each folder under packages to Pack, every other folder to CopyLoose, and each top-level
 * file through a single read and write. Pack and CopyLoose recurse through folders and skip names
 * starting with a dot. Both pass every file through ReadForGame, which converts text files, before
 * its bytes are stored. The first failure stops the build with status 1, and outputs written
 * before it stay. Lint runs last, only when asked, on the finished folder.
 */
#include "gamebuild.h"

#include <cstdio>
#include <vector>

#include "gametext.h"
#include "lint.h"
#include "media/pkdformat.h"
#include "platform/encoding.h"
#include "platform/file.h"

namespace gametool {

namespace {

// Package members are stored with signed 32-bit sizes.
constexpr int64_t kMaxFileBytes = INT32_MAX;

// Always returns false, so a caller can report and fail in one statement as `return Fail(...)`.
bool Fail(const std::string& message) {
  std::fprintf(stderr, "gametool: %s\n", message.c_str());
  return false;
}

// The file's bytes as the game holds them: text converted, anything else as it is.
bool ReadForGame(const std::string& path, const std::string& name, std::vector<uint8_t>& data) {
  fs::File f;
  // The size is checked before reading so that an oversized file gets a message giving its size;
  // when Open fails, the read below reports the path instead.
  if (f.Open(path) && f.Size() > kMaxFileBytes) {
    return Fail(path + " is too large for the game (" + std::to_string(f.Size()) + " bytes)");
  }
  if (!fs::ReadFile(path, data, kMaxFileBytes)) return Fail("cannot read " + path);
  // Only the bare file name decides whether the bytes are text: "intro.SCP" is converted, while
  // "bg01.png" is stored as read.
  if (!IsGameText(name)) return true;
  std::string error;
  auto text = ToGameText(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), path, &error);
  if (!text) return Fail(error);
  data = std::move(*text);
  return true;
}

bool WriteIfChanged(const std::string& path, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> old;
  // An output whose bytes already match is left untouched; a missing or unreadable old file counts
  // as changed.
  if (fs::ReadFile(path, old) && old == data) return true;
  std::string error;
  if (!fs::WriteFileAtomic(path, data.data(), data.size(), &error)) return Fail("cannot write " + path + ": " + error);
  return true;
}

// Every file below `dir`, named by its path below the package folder with backslashes.
bool Collect(const std::string& dir, const std::string& prefix, std::vector<pkd::Member>& out) {
  for (const auto& e : fs::ListDir(dir)) {
    if (e.name.empty() || e.name[0] == '.') continue;
    const std::string path = fs::Join(dir, e.name);
    // Member names join the folders below the package folder with backslashes, so SCP then
    // startup.scp gives "SCP\startup.scp"; the package folder's own name is not part of it.
    const std::string rel = prefix.empty() ? e.name : prefix + "\\" + e.name;
    if (e.isDir) {
      if (!Collect(path, rel, out)) return false;
      continue;
    }
    // The stored name is the CP932 form of that path; a name that CP932 cannot hold stops the
    // build rather than being altered.
    auto name = enc::Utf8ToCp932(rel);
    if (!name) return Fail(path + ": the file name has no Shift-JIS (CP932) form");
    pkd::Member m;
    m.name = *name;
    if (!ReadForGame(path, e.name, m.data)) return false;
    out.push_back(std::move(m));
  }
  return true;
}

bool Pack(const std::string& dir, const std::string& outFile) {
  std::vector<pkd::Member> members;
  if (!Collect(dir, "", members)) return false;
  std::string error;
  // All members are built into one package in memory and written in a single step, so the package
  // is replaced whole or not at all.
  auto bytes = pkd::Build(members, &error);
  if (!bytes) return Fail(outFile + ": " + error);
  return WriteIfChanged(outFile, *bytes);
}

// Copies `src` into `dst`, converting text files; what `dst` holds besides is left alone.
bool CopyLoose(const std::string& src, const std::string& dst) {
  if (!fs::MakeDirs(dst)) return Fail("cannot create " + dst);
  for (const auto& e : fs::ListDir(src)) {
    if (e.name.empty() || e.name[0] == '.') continue;
    const std::string from = fs::Join(src, e.name), to = fs::Join(dst, e.name);
    if (e.isDir) {
      if (!CopyLoose(from, to)) return false;
      continue;
    }
    // Loose files keep their names as given; the conversion here only checks that a CP932 form
    // exists, and its result is dropped.
    if (!enc::Utf8ToCp932(e.name)) return Fail(from + ": the file name has no Shift-JIS (CP932) form");
    std::vector<uint8_t> data;
    if (!ReadForGame(from, e.name, data) || !WriteIfChanged(to, data)) return false;
  }
  return true;
}

int Lint(const std::string& out) {
  lint::Game game;
  std::string error;
  if (!game.Open(out, &error)) {
    Fail(error);
    return 1;
  }
  lint::Context context;
  context.game = &game;
  std::vector<lint::FileDiagnostic> found;
  std::size_t scripts = 0;
  // With a system package, lint checks it and returns how many scripts it saw, which goes into the
  // report; otherwise the game's files are checked and the count stays 0.
  if (game.hasSystem) {
    scripts = lint::LintPackage(game.system, fs::Join(out, "system.pkd"), context, found);
  } else {
    found = lint::LintGameFiles(game);
  }
  // The report's return value becomes the tool's exit status.
  return lint::PrintReport(found, scripts);
}

}  // namespace

int BuildGame(const std::string& src, const std::string& out, const BuildOptions& options) {
  if (!fs::IsDir(src)) {
    Fail("not a folder: " + src);
    return 1;
  }
  if (!fs::MakeDirs(out)) {
    Fail("cannot create " + out);
    return 1;
  }
  for (const auto& e : fs::ListDir(src)) {
    if (e.name.empty() || e.name[0] == '.') continue;
    const std::string path = fs::Join(src, e.name);
    // Each subfolder of packages becomes OUT/<subfolder>.pkd; files lying directly in packages are
    // skipped.
    if (e.isDir && e.name == "packages") {
      for (const auto& p : fs::ListDir(path)) {
        if (!p.isDir || p.name.empty() || p.name[0] == '.') continue;
        if (!Pack(fs::Join(path, p.name), fs::Join(out, p.name + ".pkd"))) return 1;
      }
    } else if (e.isDir) {
      if (!CopyLoose(path, fs::Join(out, e.name))) return 1;
    } else {
      std::vector<uint8_t> data;
      // A file at the top of SRC goes to the top of OUT, converted when it is text.
      if (!ReadForGame(path, e.name, data) || !WriteIfChanged(fs::Join(out, e.name), data)) return 1;
    }
  }
  return options.lint ? Lint(out) : 0;
}

}  // namespace gametool
