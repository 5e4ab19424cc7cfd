/*
 * Keeps the galleries' unlock flags and the per-script read progress in two files in the work
 * folder. The flags are copied as raw bytes. The read progress is a run of 36-byte records: a
 * NUL-padded path of up to 31 bytes, then a 4-byte line, with each byte scrambled on write and
 * unscrambled on read. Both files are written through WriteFileAtomic.
 */
#include "adv/persistentdata.h"

#include <cstring>
#include <vector>

#include "core/clog.h"
#include "core/jtext.h"
#include "core/paths.h"
#include "platform/file.h"

namespace {

constexpr std::size_t kRecord = 36;
constexpr std::size_t kPathField = 32;
// Reading maps a byte b to (b ^ kXor) + kSubtract, and writing maps it to (b - kSubtract) ^ kXor;
// in 8-bit arithmetic each undoes the other.
constexpr uint8_t kSubtract = 0x3B, kXor = 0xD3;

std::string PathOf(const char* name) { return fs::Join(GetWorkDir(), name); }

void LogTextDatFailure() { g_log.LogMessage(2, jtext::Jp("text.datのopenに失敗しました。既読データーが失われます。")); }

}  // namespace

bool GalleryFlags::Load() {
  std::vector<uint8_t> data;
  std::memset(bytes, 0, sizeof bytes);
  if (!fs::ReadFile(PathOf("data.dat"), data, 1 << 20)) return false;
  // An empty file may come back with no buffer at all.
  if (!data.empty()) std::memcpy(bytes, data.data(), std::min(data.size(), sizeof bytes));
  // A short file still supplies the flags it holds, but the call reports false.
  return data.size() >= sizeof bytes;
}

bool GalleryFlags::Save() const { return fs::WriteFileAtomic(PathOf("data.dat"), bytes, sizeof bytes); }

bool LoadReadProgress(std::map<std::string, int32_t>& table) {
  std::vector<uint8_t> data;
  if (!fs::ReadFile(PathOf("text.dat"), data, 64 << 20)) {
    LogTextDatFailure();
    return false;
  }
  // A trailing part shorter than a record is ignored.
  for (std::size_t at = 0; at + kRecord <= data.size(); at += kRecord) {
    uint8_t record[kRecord];
    for (std::size_t i = 0; i < kRecord; ++i) record[i] = static_cast<uint8_t>((data[at + i] ^ kXor) + kSubtract);
    const void* zero = std::memchr(record, 0, kPathField);
    // With no NUL in the path field, the name takes 31 bytes, the most that saving writes.
    std::size_t length = zero ? static_cast<std::size_t>(static_cast<const uint8_t*>(zero) - record) : kPathField - 1;
    int32_t line;
    std::memcpy(&line, record + kPathField, 4);
    table[std::string(reinterpret_cast<const char*>(record), length)] = line;
  }
  return true;
}

bool SaveReadProgress(const std::map<std::string, int32_t>& table) {
  std::vector<uint8_t> data;
  data.reserve(table.size() * kRecord);
  for (const auto& [path, line] : table) {
    uint8_t record[kRecord] = {};
    std::memcpy(record, path.data(), std::min(path.size(), kPathField - 1));
    std::memcpy(record + kPathField, &line, 4);
    for (uint8_t b : record) data.push_back(static_cast<uint8_t>((b - kSubtract) ^ kXor));
  }
  if (!fs::WriteFileAtomic(PathOf("text.dat"), data.data(), data.size())) {
    LogTextDatFailure();
    return false;
  }
  return true;
}
