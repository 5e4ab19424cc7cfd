// Files on the Linux file system, reached from the engine's CP932 paths.
//
// The engine names files with CP932 byte strings and backslashes, written for a case-insensitive
// file system. The resolver walks such a name component by component below a base folder,
// matches each component against the folder's entries (exact first, then ASCII-only case
// folding) and returns the native (UTF-8) path. Absolute paths and ".." are refused.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fs {

// Existing file or folder named by `cp932Path` below `base` (native; "" is the current folder).
std::optional<std::string> Resolve(std::string_view cp932Path, std::string_view base = {});

// Native path for writing `cp932Path` below `base`: every folder must exist; the last component
// matches an existing entry when there is one, otherwise it is the component itself in UTF-8.
std::optional<std::string> ResolveForWrite(std::string_view cp932Path, std::string_view base = {});

// The components of a CP932 path in UTF-8; nothing for absolute paths and "..".
std::optional<std::vector<std::string>> SplitPath(std::string_view cp932Path);

// Joins two native paths.
std::string Join(std::string_view dir, std::string_view name);

// A file opened for reading. Closed when destroyed.
class File {
 public:
  File() = default;
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;

  bool Open(const std::string& nativePath);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  // Current size in bytes, or -1.
  int64_t Size() const;
  // Reads up to `n` bytes at `offset`; returns the number read (0 at the end) or -1 on error.
  // Retries interrupted and partial reads until `n` bytes or the end.
  int64_t ReadAt(int64_t offset, void* buffer, int64_t n) const;

 private:
  int fd_ = -1;
};

// Whole file into `out`; false when it cannot be read or is larger than `maxBytes`.
bool ReadFile(const std::string& nativePath, std::vector<uint8_t>& out, int64_t maxBytes = int64_t{1} << 31);

// Replaces the file so that a crash or a full disk leaves either the old or the new contents:
// writes a temporary file beside it, flushes it and renames it over the old one. On failure
// `error`, when given, says which step failed and why (the system's reason, in English).
bool WriteFileAtomic(const std::string& nativePath, const void* data, std::size_t size, std::string* error = nullptr);

// Appends bytes to the file, creating it when missing.
bool AppendFile(const std::string& nativePath, const void* data, std::size_t size);

struct DirEntry {
  std::string name;  // native (UTF-8) name
  bool isDir = false;
};
// Entries of a folder, sorted by name, without "." and "..". Empty when it cannot be read.
std::vector<DirEntry> ListDir(const std::string& nativePath);

bool IsDir(const std::string& nativePath);
bool RemoveFile(const std::string& nativePath);
bool Exists(const std::string& nativePath);
// Changes the current folder (the game folder).
bool ChangeDir(const std::string& nativePath);
// True when files can be created in the folder.
bool IsWritableDir(const std::string& nativePath);

// A file's last modification in local time; weekday 0 is Sunday.
struct FileTime {
  int year = 0, month = 0, day = 0, weekday = 0, hour = 0, minute = 0, second = 0;
};
// False when the file's status cannot be had.
bool ModifiedTime(const std::string& nativePath, FileTime& out);

// Creates the folder and its parents; true when it exists afterwards.
bool MakeDirs(const std::string& nativePath);

}  // namespace fs
