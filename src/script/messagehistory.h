// The messages the story has shown, newest last: a fixed ring of 50 entries, each with the
// speaker's name, whether its name plate was shown, up to three lines and the save record as it
// was when the message began (the history screen jumps back through it).
#pragma once

#include <cstdint>
#include <string_view>

#include "script/savedata.h"

class CMESSAGEHISTORY {
 public:
  static constexpr int kEntries = 50;
  static constexpr int kLines = 3;
  static constexpr std::size_t kLineBytes = 60;
  // The name table holds up to 17 bytes of a name.
  static constexpr std::size_t kNameBytes = 17;

  struct Entry {
    char name[kNameBytes + 1];
    uint8_t nameShown;
    char lines[kLines][kLineBytes + 2];
    SAVEDATA record;
  };

  CMESSAGEHISTORY() { Clear(); }

  void Clear();
  // Starts a new entry with a copy of `record`; when the ring is full the oldest drops out.
  void Add(const SAVEDATA& record);
  // Name and line k of the newest entry; nothing while the history is empty. A line longer than
  // 60 bytes is stored as a marker text.
  void SetName(std::string_view name, bool shown);
  void SetLine(int k, std::string_view text);

  int32_t Count() const { return count_; }
  // Entry i, 0 the oldest; i must be below Count().
  const Entry& At(int i) const { return entries_[(first_ + i) % kEntries]; }

 private:
  Entry* Newest() { return count_ == 0 ? nullptr : &entries_[(first_ + count_ - 1) % kEntries]; }

  Entry entries_[kEntries];
  int32_t first_ = 0;
  int32_t count_ = 0;
};
