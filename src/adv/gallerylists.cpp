/*
 * Reads the recollection and sound gallery lists from their files. Each Load opens its file
 * through LoadList, which logs a failure. Read then pulls entries with NextEntry until it returns
 * an empty view, and cuts each entry with SplitFields. The recollection list keeps its last valid
 * entry and clamps it. The sound list is rebuilt from scratch, one track per valid entry, up to
 * its limit.
 */
#include "adv/gallerylists.h"

#include <algorithm>

#include "core/clog.h"
#include "core/jtext.h"
#include "script/cscript.h"
#include "script/scriptargs.h"

namespace gallery {

// The loop ends only on a usable token or on "EOF". The empty view returned at "EOF" is what
// callers treat as the end.
std::string_view NextEntry(CSCRIPT& script) {
  for (std::string_view token = script.GetToken(); token != "EOF"; token = script.GetToken()) {
    if (!token.empty() && token != "\n" && token != "\r") return token;
  }
  return {};
}

// Because of `start <= size`, a trailing comma yields a final empty field: "a," gives "a" and "".
// An empty entry gives one empty field. Fields past `limit` are dropped, not joined: "t,f,x" with
// limit 2 gives "t" and "f". The views point into the entry's own storage.
void SplitFields(std::string_view entry, std::vector<std::string_view>& fields, std::size_t limit) {
  fields.clear();
  for (std::size_t start = 0; start <= entry.size() && fields.size() < limit;) {
    std::size_t comma = entry.find(',', start);
    if (comma == std::string_view::npos) comma = entry.size();
    fields.push_back(entry.substr(start, comma - start));
    start = comma + 1;
  }
}

}  // namespace gallery

namespace {

constexpr const char* kOmoideFile = "CONFIG\\OMOIDEMODE.TXT";
constexpr const char* kSoundFile = "CONFIG\\SOUNDMODE.TXT";

bool LoadList(CSCRIPT& script, const char* path) {
  if (script.Load(path)) return true;
  g_log.LogMessage(2, jtext::Format(jtext::Jp("コンフィグファイル %s の読み込みに失敗しました").c_str(), path));
  return false;
}

}  // namespace

// If the file cannot be read, total and perPage are left untouched.
bool OmoideList::Load() {
  CSCRIPT script;
  if (!LoadList(script, kOmoideFile)) return false;
  Read(script);
  return true;
}

void OmoideList::Read(CSCRIPT& script) {
  std::vector<std::string_view> fields;
  for (std::string_view entry = gallery::NextEntry(script); !entry.empty(); entry = gallery::NextEntry(script)) {
    gallery::SplitFields(entry, fields, 2);
    if (fields.size() < 2) {
      g_log.LogMessage(2, jtext::Format("%s: '%s' is not total,perPage; left out", kOmoideFile, std::string(entry).c_str()));
      continue;
    }
    // Each valid entry overwrites the previous one, so the last wins.
    total = args::Number(fields[0]);
    perPage = args::Number(fields[1]);
  }
  // More thumbnails than flags could never open, and a page of no cells would divide by zero.
  const int32_t boundedTotal = std::clamp(total, 0, kMaxTotal);
  // For example, "30,0" becomes 20,1, and a log line reports both pairs.
  const int32_t boundedPerPage = std::clamp(perPage, 1, kMaxPerPage);
  if (boundedTotal != total || boundedPerPage != perPage) {
    g_log.LogMessage(2, jtext::Format("%s: %d,%d is outside 0..%d,1..%d; %d,%d is used", kOmoideFile, total, perPage,
                                      kMaxTotal, kMaxPerPage, boundedTotal, boundedPerPage));
  }
  total = boundedTotal;
  perPage = boundedPerPage;
  g_log.LogMessage(1, jtext::Format(jtext::Jp("思いでモード 全サムネイル枚数 %d枚/1ページの表示サムネイル数 %d枚").c_str(), total,
                                    perPage));
}

bool SoundList::Load() {
  CSCRIPT script;
  if (!LoadList(script, kSoundFile)) return false;
  Read(script);
  return true;
}

void SoundList::Read(CSCRIPT& script) {
  // Clearing first means a second read replaces the list instead of adding to it.
  tracks.clear();
  std::vector<std::string_view> fields;
  for (std::string_view entry = gallery::NextEntry(script); !entry.empty(); entry = gallery::NextEntry(script)) {
    // The limit is checked before adding, so the 21st entry ends the read.
    if (Count() == kMaxTracks) {
      g_log.LogMessage(2, jtext::Format("%s: more than %d tracks; the rest are left out", kSoundFile, kMaxTracks));
      break;
    }
    gallery::SplitFields(entry, fields, 2);
    // A title may be empty but a file may not: "Opening," and "Opening" are both left out.
    if (fields.size() < 2 || fields[1].empty()) {
      g_log.LogMessage(2, jtext::Format("%s: '%s' names no file; left out", kSoundFile, std::string(entry).c_str()));
      continue;
    }
    tracks.push_back({std::string(fields[0]), std::string(fields[1])});
  }
  g_log.LogMessage(1, jtext::Format(jtext::Jp("サウンドモード 全BGM数 %d曲").c_str(), Count()));
}
