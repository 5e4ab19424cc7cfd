/*
 * Looks members up in a pack file's directory and reads them. Load reads the directory into a map
 * keyed by folded names. GetSize and Read check loose::Find first, so a loose file found there
 * takes the place of a member with the same name. Read copies a member's bytes from the pack and
 * unscrambles them in place. ReadAll sizes a member with GetSize and then reads it whole.
 */
#include "media/cpack.h"

#include <cstdint>

#include "media/loosefirst.h"
#include "media/pkdformat.h"
#include "platform/clock.h"
#include "platform/encoding.h"
#include "platform/file.h"
#include "core/clog.h"

namespace {

// Author mode's loose files, read as members are: sizes past 2 GiB count as missing.
int32_t LooseSize(const std::string& native) {
  fs::File f;
  if (!f.Open(native) || f.Size() < 0 || f.Size() > INT32_MAX) return -1;
  return static_cast<int32_t>(f.Size());
}

int32_t LooseRead(const std::string& native, void* buffer, std::size_t capacity) {
  fs::File f;
  if (!f.Open(native) || f.Size() < 0 || f.Size() > INT32_MAX || static_cast<std::size_t>(f.Size()) > capacity) return -1;
  const int64_t size = f.Size();
  // An empty file returns 0 without a read, so ReadAt is never asked for zero bytes.
  return size == 0 || f.ReadAt(0, buffer, size) == size ? static_cast<int32_t>(size) : -1;
}

}  // namespace

bool CPACK::Open(std::string_view path) {
  auto native = fs::Resolve(path);
  return Load(std::string(path), native ? *native : std::string());
}

bool CPACK::OpenFile(const std::string& nativePath) {
  return Load(enc::Utf8ToCp932(nativePath).value_or(nativePath), nativePath);
}

bool CPACK::Load(std::string path, const std::string& nativePath) {
  // Both paths are stored and the old directory cleared before any check, so a failed load leaves
  // an empty directory with count_ 0.
  path_ = std::move(path);
  nativePath_ = nativePath;
  directory_.clear();
  count_ = 0;
  if (nativePath.empty()) return false;
  std::string error;
  auto dir = pkd::ReadDirectory(nativePath, &error);
  if (!dir) {
    g_log.Log(2, "CPACK::Open", 0, path_ + ": " + error);
    return false;
  }
  // count_ is the count the directory declares, not the map's size: duplicate names fold into one
  // entry and do not lower it.
  count_ = dir->declaredCount;
  for (const auto& problem : dir->problems) g_log.Log(2, "CPACK::Open", 0, path_ + ": " + problem);
  for (auto& e : dir->entries) {
    std::string folded = pkd::FoldName(e.name);
    directory_[folded] = Entry{folded, e.size, e.offset};  // a later entry replaces an earlier one
  }
  return true;
}

int32_t CPACK::GetSize(std::string_view name) const {
  if (auto file = loose::Find(name)) return LooseSize(*file);
  auto it = directory_.find(pkd::FoldName(name));
  return it == directory_.end() ? -1 : it->second.size;
}

int32_t CPACK::Read(std::string_view name, void* buffer, std::size_t capacity) const {
  if (auto file = loose::Find(name)) return LooseRead(*file, buffer, capacity);
  auto it = directory_.find(pkd::FoldName(name));
  if (it == directory_.end()) return -1;
  const Entry& e = it->second;
  if (static_cast<std::size_t>(e.size) > capacity) return -1;
  if (e.size == 0) return 0;

  // Transient failures (a file briefly locked or a short read) are retried; a member that lies
  // past the end of the file is final and fails at once.
  constexpr int kAttempts = 10;
  constexpr int kTries = 10;
  constexpr uint32_t kWaitMs = 100;
  // At most 10 opens with 10 reads each. Each failed read sleeps 100 ms, so a member that never
  // reads fails after about 10 s. A failed open is retried at once, with no sleep.
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    fs::File file;
    if (!file.Open(nativePath_)) continue;
    // The sum is taken in 64 bits: offset 100 and size 50 need a file of at least 150 bytes.
    if (file.Size() < int64_t{e.offset} + e.size) {
      g_log.Log(2, "CPACK::Read", 0, path_ + ": member " + e.name + " lies past the end of the file");
      return -1;
    }
    for (int tryNo = 0; tryNo < kTries; ++tryNo) {
      if (file.ReadAt(e.offset, buffer, e.size) == e.size) {
        pkd::UnscrambleInPlace(static_cast<uint8_t*>(buffer), static_cast<std::size_t>(e.size));
        return e.size;
      }
      sys::SleepMs(kWaitMs);
    }
  }
  g_log.Log(2, "CPACK::Read", 0, path_ + ": cannot read member " + e.name);
  return -1;
}

std::optional<std::vector<uint8_t>> CPACK::ReadAll(std::string_view name) const {
  int32_t size = GetSize(name);
  if (size < 0) return std::nullopt;
  // The buffer is one byte larger than the member and starts zeroed, so a trailing zero follows
  // the member's bytes.
  std::vector<uint8_t> buf(static_cast<std::size_t>(size) + 1, 0);
  if (Read(name, buf.data(), buf.size()) != size) return std::nullopt;
  return buf;
}
