#include "adv/cglist.h"

#include "core/clog.h"
#include "core/jtext.h"
#include "script/cscript.h"

namespace {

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

void CCGLIST::Read(CSCRIPT& script) {
  names_.clear();
  entryFirst_.clear();
  for (std::string_view token = script.GetToken(); token != "EOF"; token = script.GetToken()) {
    if (token.empty() || token == "\n") continue;
    if (EntryCount() == kMaxEntries) {
      g_log.LogMessage(2, "CONFIG\\CGMODE.TXT: more than 60 entries; the rest are left out");
      break;
    }
    const int entry = EntryCount();
    bool first = true;
    for (std::size_t start = 0; start <= token.size();) {
      std::size_t comma = token.find(',', start);
      if (comma == std::string_view::npos) comma = token.size();
      const std::string_view name = token.substr(start, comma - start);
      start = comma + 1;
      if (name.empty()) continue;
      if (NameCount() == kMaxNames) {
        g_log.LogMessage(2, "CONFIG\\CGMODE.TXT: more than 60 names; the rest have no flag");
        break;
      }
      if (first) entryFirst_.emplace_back(name);
      first = false;
      names_.push_back({Stem(name), entry});
    }
  }
  g_log.LogMessage(1, jtext::Format(jtext::Jp("CGモード 全CG数 %d枚/サムネイル枚数 %d枚").c_str(), NameCount(), EntryCount()));
}

int CCGLIST::FlagOf(std::string_view name) const {
  const std::string stem = Stem(name);
  if (stem == "black" || stem.empty()) return -1;
  for (int i = 0; i < NameCount(); ++i) {
    if (names_[i].stem == stem) return i;
  }
  return -1;
}
