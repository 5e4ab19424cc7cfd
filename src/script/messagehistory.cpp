/*
 * Keeps the last 50 messages in a fixed ring: first_ marks the oldest entry and count_ the filled
 * ones. Add must open an entry before SetName and SetLine can fill it.
 */
#include "script/messagehistory.h"

#include <cstring>
#include <string>

#include "platform/encoding.h"

void CMESSAGEHISTORY::Clear() {
  std::memset(entries_, 0, sizeof entries_);
  first_ = 0;
  count_ = 0;
}

void CMESSAGEHISTORY::Add(const SAVEDATA& record) {
  if (count_ == kEntries) {
    // In a full ring the oldest entry is overwritten: with first_ 0 and count_ 50, first_ becomes
    // 1 and the new entry lands at (1 + 49) % 50 = 0.
    first_ = (first_ + 1) % kEntries;
    --count_;
  }
  Entry& e = entries_[(first_ + count_) % kEntries];
  ++count_;
  std::memset(e.name, 0, sizeof e.name);
  e.nameShown = 0;
  std::memset(e.lines, 0, sizeof e.lines);
  e.record = record;
}

void CMESSAGEHISTORY::SetName(std::string_view name, bool shown) {
  Entry* e = Newest();
  if (!e) return;
  SAVEDATA::SetName(e->name, sizeof e->name, name);
  e->nameShown = shown ? 1 : 0;
}

void CMESSAGEHISTORY::SetLine(int k, std::string_view text) {
  Entry* e = Newest();
  if (!e || k < 0 || k >= kLines) return;
  // The marker is built once, on first use.
  static const std::string kTooLong = enc::Msg("◆文字数制限オーバー◆");
  if (text.size() > kLineBytes) text = kTooLong;
  SAVEDATA::SetName(e->lines[k], sizeof e->lines[k], text);
}
