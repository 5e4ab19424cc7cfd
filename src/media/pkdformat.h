// The package file format: "PACK", a signed entry count, then 136-byte directory entries and
// the members' bytes, all scrambled byte by byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pkd {

inline constexpr char kMagic[4] = {'P', 'A', 'C', 'K'};
inline constexpr int64_t kHeaderSize = 8;
inline constexpr int64_t kEntrySize = 136;
inline constexpr std::size_t kNameSize = 128;

inline constexpr uint8_t Unscramble(uint8_t s) { return static_cast<uint8_t>((s + 0x3B) ^ 0xD3); }
inline constexpr uint8_t Scramble(uint8_t p) { return static_cast<uint8_t>((p ^ 0xD3) - 0x3B); }

void UnscrambleInPlace(uint8_t* data, std::size_t size);
void ScrambleInPlace(uint8_t* data, std::size_t size);

// Upper-cases 'a'..'z' and leaves every other byte alone, double-byte characters included.
std::string FoldName(std::string_view name);

struct Entry {
  std::string name;  // as stored, cut at its NUL or at 128 bytes
  int32_t size = 0;
  int32_t offset = 0;
};

// What a package's header and directory hold. Entries that cannot be read from the file
// (negative size, bytes outside the file) are reported in `problems` and left out of `entries`.
struct Directory {
  int32_t declaredCount = 0;
  int64_t fileSize = 0;
  std::vector<Entry> entries;         // the sound entries, in file order
  std::vector<Entry> damaged;         // listed, but their bytes lie outside the file
  std::vector<std::string> problems;  // one line each, names in CP932
};

// Reads the header and directory of the package file at `nativePath`. Nothing when the file
// cannot be opened or its header is not a package header. Never allocates more than the file size.
std::optional<Directory> ReadDirectory(const std::string& nativePath, std::string* error = nullptr);

}  // namespace pkd

namespace pkd {

struct Member {
  std::string name;  // CP932, at most 127 bytes
  std::vector<uint8_t> data;
};

// The bytes of a package holding `members` in the given order: header, directory, then the data.
// Nothing when a name does not fit in its 128 bytes or the package would exceed 2 GiB.
std::optional<std::vector<uint8_t>> Build(const std::vector<Member>& members, std::string* error = nullptr);

}  // namespace pkd
