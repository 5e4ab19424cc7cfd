#include "adv/cglist.h"

#include "adv/gallerylists.h"
#include "core/clog.h"
#include "core/jtext.h"
#include "script/cscript.h"

namespace {

constexpr const char* kFile = "CONFIG\\CGMODE.TXT";

// The part of a name before its first ".", in lower case (ASCII letters only: the names are
// Shift-JIS, whose second bytes must stay as they are).
std::string Stem(std::string_view s) {
  std::string out(s.substr(0, s.find('.')));
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
      ++i;  // a double-byte character
    } else if (c >= 'A' && c <= 'Z') {
      out[i] = static_cast<char>(c - 'A' + 'a');
    }
  }
  return out;
}

}  // namespace

bool CCGLIST::Load() {
  CSCRIPT script;
  if (!script.Load(kFile)) {
    g_log.LogMessage(2, jtext::Jp("コンフィグファイル CONFIG\\CGMODE.TXT の読み込みに失敗しました"));
    return false;
  }
  Read(script);
  return true;
}

void CCGLIST::Read(CSCRIPT& script) {
  names_.clear();
  entryFirst_.clear();
  entryFirstFlag_.clear();
  entryTotal_.clear();
  std::vector<std::string_view> fields;
  bool namesFull = false;
  for (std::string_view token = gallery::NextEntry(script); !token.empty(); token = gallery::NextEntry(script)) {
    if (EntryCount() == kMaxEntries) {
      g_log.LogMessage(2, "CONFIG\\CGMODE.TXT: more than 60 entries; the rest are left out");
      break;
    }
    // One field more than the flags can hold tells that names were left out.
    gallery::SplitFields(token, fields, kMaxNames + 1);
    const int entry = EntryCount();
    int total = 0;
    for (std::string_view name : fields) {
      if (name.empty()) continue;
      if (NameCount() == kMaxNames) {
        if (!namesFull) g_log.LogMessage(2, "CONFIG\\CGMODE.TXT: more than 60 names; the rest have no flag");
        namesFull = true;
        break;
      }
      // A name listed twice is one picture: @bg_load sets the flag of its first place.
      std::string stem = Stem(name);
      int flag = NameCount();
      for (int i = 0; i < NameCount(); ++i) {
        if (names_[i].stem == stem) {
          flag = i;
          break;
        }
      }
      if (total == 0) {
        entryFirst_.emplace_back(name);
        entryFirstFlag_.push_back(flag);
      }
      ++total;
      names_.push_back({std::move(stem), entry, flag});
    }
    if (total > 0) entryTotal_.push_back(total);
  }
  g_log.LogMessage(1, jtext::Format(jtext::Jp("CGモード 全CG数 %d枚/サムネイル枚数 %d枚").c_str(), NameCount(), EntryCount()));
}

int CCGLIST::EntrySeen(int entry, const uint8_t* cgFlags) const {
  int seen = 0;
  for (int i = 0; i < NameCount(); ++i) seen += names_[i].entry == entry && cgFlags[names_[i].flag] != 0;
  return seen;
}

int CCGLIST::FlagOf(std::string_view name) const {
  const std::string stem = Stem(name);
  if (stem == "black" || stem.empty()) return -1;
  for (int i = 0; i < NameCount(); ++i) {
    if (names_[i].stem == stem) return i;
  }
  return -1;
}
