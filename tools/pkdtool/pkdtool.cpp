// pkdtool: makes, lists, checks and unpacks the game's package files.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "media/cpack.h"
#include "media/pkdformat.h"
#include "platform/encoding.h"
#include "platform/file.h"

namespace {

// Member sizes are stored as signed 32-bit numbers.
constexpr int64_t kMaxMemberBytes = INT32_MAX;

// Printed to standard error with status 1 by Usage on a bad command line, and to standard output
// with status 0 for --help or -h.
constexpr const char* kUsage =
    "usage: pkdtool pack OUT.pkd DIR\n"
    "       pkdtool list FILE\n"
    "       pkdtool extract FILE NAME [OUTFILE]\n"
    "       pkdtool unpack FILE DIR\n"
    "       pkdtool verify FILE\n";

// Returns 1 so that a caller can return it directly as the exit status.
int Usage() {
  std::fputs(kUsage, stderr);
  return 1;
}

// Every error path returns through this, so a failing command prints one "pkdtool: ..." line and
// exits with status 1.
int Fail(const std::string& message) {
  std::fprintf(stderr, "pkdtool: %s\n", message.c_str());
  return 1;
}

// Every file below `dir`, named by its path relative to `root` with backslashes.
bool Collect(const std::string& dir, const std::string& prefix, std::vector<pkd::Member>& out, std::string& error) {
  // Recurses into each subfolder with the name joined by a backslash, so file b.png in subfolder a
  // becomes member "a\b.png" in CP932. The first unconvertible name, oversized file or unreadable
  // file stops the whole walk with `error` set, and nothing collected so far is used.
  for (const auto& e : fs::ListDir(dir)) {
    std::string path = fs::Join(dir, e.name);
    std::string rel = prefix.empty() ? e.name : prefix + "\\" + e.name;
    if (e.isDir) {
      if (!Collect(path, rel, out, error)) return false;
      continue;
    }
    auto name = enc::Utf8ToCp932(rel);
    if (!name) {
      error = "file name has no Shift-JIS form: " + rel;
      return false;
    }
    pkd::Member m;
    m.name = *name;
    // Checked before reading, so a huge file is refused without being loaded.
    fs::File f;
    // When Open fails the size test is skipped and ReadFile below decides whether the file can be
    // read.
    if (f.Open(path) && f.Size() > kMaxMemberBytes) {
      error = path + " is too large for a package member (" + std::to_string(f.Size()) + " bytes, at most " +
              std::to_string(kMaxMemberBytes) + ")";
      return false;
    }
    if (!fs::ReadFile(path, m.data, kMaxMemberBytes)) {
      error = "cannot read " + path;
      return false;
    }
    out.push_back(std::move(m));
  }
  return true;
}

int Pack(const std::string& out, const std::string& dir) {
  // Nothing is written unless every file was collected and pkd::Build accepted the members.
  if (!fs::IsDir(dir)) return Fail("not a folder: " + dir);
  std::vector<pkd::Member> members;
  std::string error;
  if (!Collect(dir, "", members, error)) return Fail(error);
  auto bytes = pkd::Build(members, &error);
  if (!bytes) return Fail(error);
  if (!fs::WriteFileAtomic(out, bytes->data(), bytes->size())) return Fail("cannot write " + out);
  return 0;
}

// Prints the reader's error itself, so callers only need to return 1 when the result is empty.
std::optional<pkd::Directory> OpenDirectory(const std::string& file) {
  std::string error;
  auto dir = pkd::ReadDirectory(file, &error);
  if (!dir) Fail(file + ": " + error);
  return dir;
}

int List(const std::string& file) {
  auto dir = OpenDirectory(file);
  if (!dir) return 1;
  for (const auto& e : dir->entries) {
    // Size and offset are printed before the name, each right-aligned in ten columns; names are
    // converted back from CP932 to UTF-8 for the terminal.
    std::printf("%10d %10d %s\n", e.size, e.offset, enc::Cp932ToUtf8(e.name).c_str());
  }
  return 0;
}

bool OpenPack(const std::string& file, CPACK& pack) {
  // CPACK gives no reason when it fails, so the directory is read again only to fetch pkd's error
  // text for the message.
  if (!pack.OpenFile(file)) {
    std::string error;
    pkd::ReadDirectory(file, &error);
    Fail(file + ": " + error);
    return false;
  }
  return true;
}

// Why the directory entry named `cp932Name` cannot be read, when it is listed but damaged.
std::optional<std::string> DamagedEntry(const std::string& file, const std::string& cp932Name) {
  // Returns nullopt when the directory cannot be read or no damaged entry matches, leaving Extract
  // to try its other explanations. Names are compared folded on both sides, as Unpack and Verify
  // compare them.
  auto dir = pkd::ReadDirectory(file);
  if (!dir) return std::nullopt;
  const std::string folded = pkd::FoldName(cp932Name);
  for (const auto& e : dir->damaged) {
    if (pkd::FoldName(e.name) == folded) {
      return "its " + std::to_string(e.size) + " bytes at offset " + std::to_string(e.offset) +
             " lie outside the file (" + std::to_string(dir->fileSize) + " bytes)";
    }
  }
  return std::nullopt;
}

int Extract(const std::string& file, const std::string& name, const char* outFile) {
  CPACK pack;
  if (!OpenPack(file, pack)) return 1;
  auto cpName = enc::Utf8ToCp932(name);
  if (!cpName) return Fail("name has no Shift-JIS form: " + name);
  auto data = pack.ReadAll(*cpName);
  if (!data) {
    // Listed but unreadable is a damaged package, not a missing member.
    if (auto damage = DamagedEntry(file, *cpName)) return Fail("member " + name + " in " + file + " is damaged: " + *damage);
    // A size of 0 or more means the name is listed even though ReadAll failed, so the entry is
    // reported damaged without a location.
    if (pack.GetSize(*cpName) >= 0) return Fail("member " + name + " in " + file + " is damaged: it cannot be read");
    return Fail("no member " + name + " in " + file);
  }
  data->pop_back();  // the terminating NUL
  if (outFile) {
    if (!fs::WriteFileAtomic(outFile, data->data(), data->size())) return Fail(std::string("cannot write ") + outFile);
  } else if (!data->empty() && std::fwrite(data->data(), 1, data->size(), stdout) != data->size()) {
    return Fail("cannot write to standard output");
  }
  return 0;
}

int Unpack(const std::string& file, const std::string& outDir) {
  CPACK pack;
  if (!OpenPack(file, pack)) return 1;
  auto dir = OpenDirectory(file);
  if (!dir) return 1;
  // Later entries win, as in the engine; files get the stored spelling of the winning entry.
  std::map<std::string, std::string> names;
  for (const auto& e : dir->entries) names[pkd::FoldName(e.name)] = e.name;
  // The map orders the work by folded name, so files are written in that order rather than package
  // order; ReadAll is asked for the folded name.
  for (const auto& [folded, stored] : names) {
    std::string shown = enc::Cp932ToUtf8(stored);
    auto parts = fs::SplitPath(stored);
    // A name SplitPath rejects stops the whole unpack there, after the members before it were
    // already written.
    if (!parts) return Fail("unsafe member name: " + shown);
    std::string path = outDir;
    // All parts but the last are folders, created under outDir before the member's file is written
    // into them.
    for (std::size_t i = 0; i + 1 < parts->size(); ++i) path = fs::Join(path, (*parts)[i]);
    if (!fs::MakeDirs(path)) return Fail("cannot create " + path);
    path = fs::Join(path, parts->back());
    auto data = pack.ReadAll(folded);
    if (!data) return Fail("cannot read member " + shown);
    // Drops the terminating NUL that ReadAll appends, as Extract does.
    data->pop_back();
    if (!fs::WriteFileAtomic(path, data->data(), data->size())) return Fail("cannot write " + path);
  }
  // The readable members are out; the damaged ones are named and make the run fail.
  int status = 0;
  for (const auto& e : dir->damaged) {
    if (names.count(pkd::FoldName(e.name))) continue;  // a readable entry of that name was unpacked
    Fail("member " + enc::Cp932ToUtf8(e.name) + " in " + file + " is damaged: its " + std::to_string(e.size) +
         " bytes at offset " + std::to_string(e.offset) + " lie outside the file");
    status = 1;
  }
  return status;
}

int Verify(const std::string& file) {
  auto dir = OpenDirectory(file);
  if (!dir) return 1;
  // Starts from the problems the directory reader found, then adds name checks of its own.
  std::vector<std::string> problems = dir->problems;
  std::map<std::string, int> seen;
  for (const auto& e : dir->entries) {
    if (e.name.empty()) problems.push_back("an entry has an empty name");
    // A folded name is reported once, on its second occurrence, however often it repeats; the
    // spelling shown is that of the second entry.
    if (++seen[pkd::FoldName(e.name)] == 2) problems.push_back("duplicate name: " + e.name);
  }
  // Problems quote CP932 names, so each line is converted for the terminal.
  for (const auto& p : problems) std::printf("%s: %s\n", file.c_str(), enc::Cp932ToUtf8(p).c_str());
  if (!problems.empty()) return 1;
  std::printf("%s: ok, %zu members\n", file.c_str(), dir->entries.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Help is the only two-argument form; every other command needs the command word and at least
  // one more argument.
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc < 3) return Usage();
  std::string cmd = argv[1];
  // Each command is taken only with its exact argument count; a known word with the wrong count
  // falls through to Usage.
  if (cmd == "pack" && argc == 4) return Pack(argv[2], argv[3]);
  if (cmd == "list" && argc == 3) return List(argv[2]);
  if (cmd == "extract" && (argc == 4 || argc == 5)) return Extract(argv[2], argv[3], argc == 5 ? argv[4] : nullptr);
  if (cmd == "unpack" && argc == 4) return Unpack(argv[2], argv[3]);
  if (cmd == "verify" && argc == 3) return Verify(argv[2]);
  return Usage();
}
