/*
 * Reads and writes the package format. ReadDirectory checks the magic and the signed entry count,
 * unscrambles only as many directory entries as the file can hold, and sorts each entry into
 * `entries` or `damaged` by whether its byte range lies inside the file. Problems found after the
 * header are added to `problems` and reading goes on. Build lays out the header, the directory and
 * the member data in one zeroed vector, then scrambles each directory entry and each member's
 * bytes, leaving the 8-byte header plain.
 */
#include "media/pkdformat.h"

#include <climits>
#include <cstring>

#include "platform/bytes.h"
#include "platform/file.h"

namespace pkd {

// The 32-byte blocks and the tail loop cover every byte once; for example, a size of 70 gives two
// blocks and then 6 single bytes.
void UnscrambleInPlace(uint8_t* data, std::size_t size) {
  // Fixed-size blocks let the compiler use vector instructions at every optimisation level.
  std::size_t i = 0;
  for (; i + 32 <= size; i += 32) {
    for (std::size_t k = 0; k < 32; ++k) data[i + k] = Unscramble(data[i + k]);
  }
  for (; i < size; ++i) data[i] = Unscramble(data[i]);
}

void ScrambleInPlace(uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) data[i] = Scramble(data[i]);
}

std::string FoldName(std::string_view name) {
  std::string s(name);
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

namespace {
int32_t ReadLE32(const uint8_t* p) { return static_cast<int32_t>(bytes::Le32(p)); }
}  // namespace

// `error` is set only when nothing is returned; trouble met after the header is reported through
// `problems` instead.
std::optional<Directory> ReadDirectory(const std::string& nativePath, std::string* error) {
  auto fail = [&](const char* why) -> std::optional<Directory> {
    if (error) *error = why;
    return std::nullopt;
  };
  fs::File file;
  if (!file.Open(nativePath)) return fail("cannot open the file");
  Directory dir;
  dir.fileSize = file.Size();
  uint8_t header[kHeaderSize];
  if (dir.fileSize < kHeaderSize || file.ReadAt(0, header, kHeaderSize) != kHeaderSize) {
    return fail("file too short for a package header");
  }
  if (std::memcmp(header, kMagic, 4) != 0) return fail("not a package (magic is not PACK)");
  dir.declaredCount = ReadLE32(header + 4);
  // A zero or negative count gives a directory with no entries and no problem line.
  if (dir.declaredCount <= 0) return dir;

  // Limiting the count to what fits keeps the allocation within the file size; for example, 308
  // bytes hold (308 − 8) / 136 = 2 entries, so a declared count of 5 reads 2 and adds a problem
  // line.
  int64_t fits = (dir.fileSize - kHeaderSize) / kEntrySize;
  int64_t count = dir.declaredCount;
  if (count > fits) {
    dir.problems.push_back("entry count " + std::to_string(count) + " but the file holds only " +
                           std::to_string(fits) + " directory entries");
    count = fits;
  }
  std::vector<uint8_t> raw(static_cast<std::size_t>(count * kEntrySize));
  if (file.ReadAt(kHeaderSize, raw.data(), static_cast<int64_t>(raw.size())) != static_cast<int64_t>(raw.size())) {
    return fail("cannot read the directory");
  }
  UnscrambleInPlace(raw.data(), raw.size());

  dir.entries.reserve(static_cast<std::size_t>(count));
  for (int64_t i = 0; i < count; ++i) {
    const uint8_t* e = raw.data() + i * kEntrySize;
    Entry entry;
    const char* name = reinterpret_cast<const char*>(e);
    // If the name has no NUL, it is cut at 128 bytes, so the name never runs into the size field.
    entry.name.assign(name, strnlen(name, kNameSize));
    entry.size = ReadLE32(e + kNameSize);
    entry.offset = ReadLE32(e + kNameSize + 4);
    // The sum is taken in 64 bits so that a large offset plus a size cannot wrap round and look as
    // if it fits.
    if (entry.size < 0 || entry.offset < 0 || int64_t{entry.offset} + entry.size > dir.fileSize) {
      dir.problems.push_back("entry " + std::to_string(i) + " [" + entry.name + "]: size " +
                             std::to_string(entry.size) + " at offset " + std::to_string(entry.offset) +
                             " lies outside the file (" + std::to_string(dir.fileSize) + " bytes)");
      dir.damaged.push_back(std::move(entry));
      continue;
    }
    dir.entries.push_back(std::move(entry));
  }
  return dir;
}

}  // namespace pkd

namespace pkd {

namespace {
void WriteLE32(uint8_t* p, int32_t v) { bytes::PutLe32(p, static_cast<uint32_t>(v)); }
}  // namespace

std::optional<std::vector<uint8_t>> Build(const std::vector<Member>& members, std::string* error) {
  // This counts the header, every directory entry and all member data; it is checked against
  // INT32_MAX because sizes and offsets are stored as signed 32-bit values.
  int64_t total = kHeaderSize + kEntrySize * static_cast<int64_t>(members.size());
  for (const auto& m : members) {
    // A name of at most 127 bytes leaves a zero byte to end it in its 128-byte field, and an
    // embedded NUL would cut the name when it is read back.
    if (m.name.size() >= kNameSize || m.name.find('\0') != std::string::npos) {
      if (error) *error = "member name too long for a package (127 bytes at most): " + m.name;
      return std::nullopt;
    }
    total += static_cast<int64_t>(m.data.size());
  }
  if (total > INT32_MAX) {
    if (error) *error = "package would exceed 2 GiB";
    return std::nullopt;
  }
  // The vector starts zeroed, so the name bytes after each name stay zero until the entry is
  // scrambled.
  std::vector<uint8_t> out(static_cast<std::size_t>(total), 0);
  std::memcpy(out.data(), kMagic, 4);
  WriteLE32(out.data() + 4, static_cast<int32_t>(members.size()));
  // The data of the first member starts right after the directory; with two members that is 8 + 2
  // × 136 = 280.
  int64_t offset = kHeaderSize + kEntrySize * static_cast<int64_t>(members.size());
  for (std::size_t i = 0; i < members.size(); ++i) {
    const auto& m = members[i];
    uint8_t* e = out.data() + kHeaderSize + kEntrySize * static_cast<int64_t>(i);
    std::memcpy(e, m.name.data(), m.name.size());
    WriteLE32(e + kNameSize, static_cast<int32_t>(m.data.size()));
    WriteLE32(e + kNameSize + 4, static_cast<int32_t>(offset));
    // All 136 bytes of the entry are scrambled, the zero padding after the name included.
    ScrambleInPlace(e, kEntrySize);
    if (!m.data.empty()) std::memcpy(out.data() + offset, m.data.data(), m.data.size());
    ScrambleInPlace(out.data() + offset, m.data.size());
    offset += static_cast<int64_t>(m.data.size());
  }
  return out;
}

}  // namespace pkd
