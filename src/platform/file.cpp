/*
 * Maps the engine's CP932 relative paths to native UTF-8 paths and wraps POSIX file calls.
 * SplitPath breaks a path into UTF-8 components. Resolve and ResolveForWrite then walk those
 * components from a base folder: MatchEntry tries the exact name with lstat, then the first entry
 * of the sorted ListDir that equals it under ASCII folding. File holds a read-only descriptor for
 * a regular file. WriteFileAtomic replaces a file through a flushed temporary and a rename.
 */
#include "platform/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <cstdio>
#include <system_error>

#include "platform/encoding.h"

namespace fs {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Splits a CP932 path at single-byte separators; the trail byte of a double-byte character is
// never a separator (ソ is 0x83 0x5C). Fails on absolute paths and "..".
}  // namespace

std::optional<std::vector<std::string>> SplitPath(std::string_view path) {
  std::vector<std::string> parts;
  if (path.empty() || IsSeparator(path[0])) return std::nullopt;
  if (path.size() >= 2 && path[1] == ':') return std::nullopt;  // drive letter
  std::string cur;
  for (std::size_t i = 0; i < path.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(path[i]);
    // A lead byte takes its trail byte with it, so a trail of 0x5C stays text. A lead byte that is
    // the last byte falls through and is kept alone.
    if (enc::IsLeadByte(b) && i + 1 < path.size()) {
      cur += path[i];
      cur += path[++i];
      continue;
    }
    if (IsSeparator(path[i])) {
      // Repeated separators make no empty component: "a//b" gives "a" and "b".
      if (!cur.empty()) parts.push_back(std::move(cur));
      cur.clear();
      continue;
    }
    cur += path[i];
  }
  if (!cur.empty()) parts.push_back(std::move(cur));
  std::vector<std::string> out;
  for (auto& p : parts) {
    // "." components are dropped, so "a/./b" is "a/b"; one ".." anywhere fails the whole path.
    if (p == ".") continue;
    if (p == "..") return std::nullopt;
    // A name with a NUL would be cut short by c_str(), so it is refused.
    auto u = enc::Cp932ToUtf8(p);
    if (u.find('\0') != std::string::npos) return std::nullopt;
    out.push_back(std::move(u));
  }
  if (out.empty()) return std::nullopt;
  return out;
}

namespace {

// Only a-z fold; multibyte UTF-8 bytes compare exactly, so full-width letters must match case.
bool EqualsAsciiFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return false;
  }
  return true;
}

// The entry of `dir` that matches `name`: exact wins, else the first folded match by name order.
std::optional<std::string> MatchEntry(const std::string& dir, const std::string& name) {
  std::string exact = Join(dir, name);
  struct stat st;
  if (::lstat(exact.c_str(), &st) == 0) return name;
  // Byte order makes the choice stable. Asking "Foo" with "FOO" and "foo" present misses exactly,
  // then "FOO" wins because 'F' sorts before 'f'.
  for (const auto& e : ListDir(dir.empty() ? std::string(".") : dir)) {
    if (EqualsAsciiFolded(e.name, name)) return e.name;
  }
  return std::nullopt;
}

}  // namespace

std::string Join(std::string_view dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  std::string s(dir);
  if (s.back() != '/') s += '/';
  s += name;
  return s;
}

std::optional<std::string> Resolve(std::string_view cp932Path, std::string_view base) {
  auto parts = SplitPath(cp932Path);
  if (!parts) return std::nullopt;
  std::string cur(base);
  for (const auto& p : *parts) {
    auto m = MatchEntry(cur, p);
    if (!m) return std::nullopt;
    cur = Join(cur, *m);
  }
  return cur;
}

std::optional<std::string> ResolveForWrite(std::string_view cp932Path, std::string_view base) {
  auto parts = SplitPath(cp932Path);
  if (!parts) return std::nullopt;
  std::string cur(base);
  for (std::size_t i = 0; i < parts->size(); ++i) {
    const auto& p = (*parts)[i];
    auto m = MatchEntry(cur, p);
    if (!m) {
      // Only the last component may be missing, and it then keeps the spelling asked for.
      if (i + 1 != parts->size()) return std::nullopt;
      m = p;
    }
    cur = Join(cur, *m);
  }
  return cur;
}

File::~File() { Close(); }

File::File(File&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

bool File::Open(const std::string& nativePath) {
  Close();
  fd_ = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return false;
  struct stat st;
  // A folder also opens read-only; it is closed and refused here.
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    Close();
    return false;
  }
  return true;
}

void File::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

int64_t File::Size() const {
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
  return st.st_size;
}

int64_t File::ReadAt(int64_t offset, void* buffer, int64_t n) const {
  if (fd_ < 0 || offset < 0 || n < 0) return -1;
  auto* p = static_cast<char*>(buffer);
  int64_t done = 0;
  while (done < n) {
    // pread leaves the file offset alone. After a short read it continues at offset + done: with n
    // = 100 and 60 bytes read, it asks for 40 at offset + 60.
    ssize_t r = ::pread(fd_, p + done, static_cast<std::size_t>(n - done), offset + done);
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (r == 0) break;
    done += r;
  }
  return done;
}

bool ReadFile(const std::string& nativePath, std::vector<uint8_t>& out, int64_t maxBytes) {
  File f;
  if (!f.Open(nativePath)) return false;
  int64_t size = f.Size();
  // The default limit is 1 << 31 bytes; a larger file is refused before out is resized.
  if (size < 0 || size > maxBytes) return false;
  out.resize(static_cast<std::size_t>(size));
  int64_t got = f.ReadAt(0, out.data(), size);
  // A file that shrank between Size and ReadAt gives a short count, and out is emptied.
  if (got != size) {
    out.clear();
    return false;
  }
  return true;
}

namespace {
bool WriteAll(int fd, const void* data, std::size_t size) {
  auto* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t w = ::write(fd, p, size);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    size -= static_cast<std::size_t>(w);
  }
  return true;
}
}  // namespace

bool WriteFileAtomic(const std::string& nativePath, const void* data, std::size_t size, std::string* error) {
  // fail reads errno when it runs, so each failure path restores the failing step's errno first.
  auto fail = [error](const char* step) {
    if (error) *error = std::string(step) + ": " + std::generic_category().message(errno);
    return false;
  };
  // Beside the target, in the same folder, so the rename stays on one file system.
  std::string tmp = nativePath + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot create the temporary file");
  // step keeps the first failure; close still runs so the descriptor is not left open.
  const char* step = nullptr;
  if (!WriteAll(fd, data, size)) {
    step = "cannot write";
  } else if (::fsync(fd) != 0) {
    step = "cannot flush";
  }
  int savedErrno = errno;
  if (::close(fd) != 0 && !step) {
    step = "cannot close";
    savedErrno = errno;
  }
  // The rename happens only after a full write, flush and close.
  if (!step && ::rename(tmp.c_str(), nativePath.c_str()) != 0) {
    step = "cannot replace the file";
    savedErrno = errno;
  }
  // On any failure the temporary is removed and the target is left as it was.
  if (step) {
    ::unlink(tmp.c_str());
    errno = savedErrno;
    return fail(step);
  }
  return true;
}

bool AppendFile(const std::string& nativePath, const void* data, std::size_t size) {
  int fd = ::open(nativePath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, data, size);
  // Close runs even after a failed write; either failure makes the result false.
  return (::close(fd) == 0) && ok;
}

std::vector<DirEntry> ListDir(const std::string& nativePath) {
  std::vector<DirEntry> out;
  DIR* d = ::opendir(nativePath.empty() ? "." : nativePath.c_str());
  if (!d) return out;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    bool dir = false;
    // d_type avoids a stat per entry; unknown types and links are stat-ed, so a link to a folder
    // counts as one.
    if (e->d_type == DT_DIR) {
      dir = true;
    } else if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
      dir = IsDir(Join(nativePath, n));
    }
    out.push_back({std::move(n), dir});
  }
  ::closedir(d);
  std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return out;
}

bool IsDir(const std::string& nativePath) {
  struct stat st;
  return ::stat(nativePath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool RemoveFile(const std::string& nativePath) { return ::unlink(nativePath.c_str()) == 0; }

bool Exists(const std::string& nativePath) {
  struct stat st;
  return ::stat(nativePath.c_str(), &st) == 0;
}

bool ChangeDir(const std::string& nativePath) { return ::chdir(nativePath.c_str()) == 0; }

bool IsWritableDir(const std::string& nativePath) {
  return IsDir(nativePath.empty() ? "." : nativePath) && ::access(nativePath.empty() ? "." : nativePath.c_str(), W_OK) == 0;
}

bool ModifiedTime(const std::string& nativePath, FileTime& out) {
  struct stat st;
  if (::stat(nativePath.c_str(), &st) != 0) return false;
  struct tm local;
  if (!::localtime_r(&st.st_mtime, &local)) return false;
  out = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday, local.tm_hour, local.tm_min, local.tm_sec};
  return true;
}

bool MakeDirs(const std::string& nativePath) {
  if (nativePath.empty() || IsDir(nativePath)) return true;
  auto slash = nativePath.find_last_of('/');
  // Parents are made first: "a/b/c" makes "a", then "a/b". slash > 0 skips a leading "/".
  if (slash != std::string::npos && slash > 0 && !MakeDirs(nativePath.substr(0, slash))) return false;
  // A folder created elsewhere between the checks still counts as success.
  return ::mkdir(nativePath.c_str(), 0755) == 0 || IsDir(nativePath);
}

}  // namespace fs
