// A package archive: its directory in memory, members read whole and unscrambled on demand.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CPACK {
 public:
  struct Entry {
    std::string name;  // folded
    int32_t size = 0;
    int32_t offset = 0;
  };

  // Opens the package named by a game path (CP932, resolved below the game folder).
  bool Open(std::string_view path);
  // Opens the package at a native path.
  bool OpenFile(const std::string& nativePath);

  // Size of the member, or -1 when the package has no such member.
  int32_t GetSize(std::string_view name) const;
  // Reads the whole member, unscrambled, into `buffer` of `capacity` bytes. Returns its size, or
  // -1 when it is missing, larger than `capacity` or cannot be read (the buffer is then untouched
  // or undefined up to the member's size).
  int32_t Read(std::string_view name, void* buffer, std::size_t capacity) const;
  // The member in a buffer of its size plus one NUL byte, or nothing.
  std::optional<std::vector<uint8_t>> ReadAll(std::string_view name) const;

  const std::string& Path() const { return path_; }
  int32_t Count() const { return count_; }
  const std::map<std::string, Entry>& Directory() const { return directory_; }

 private:
  bool Load(std::string path, const std::string& nativePath);

  std::string path_;
  std::string nativePath_;
  std::map<std::string, Entry> directory_;
  int32_t count_ = 0;
};

extern CPACK g_packSystem;
extern CPACK g_packBg;
extern CPACK g_packChr;
extern CPACK g_packThumb;
