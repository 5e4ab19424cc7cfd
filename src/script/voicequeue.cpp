/*
 * Holds a message's voice names in fixed slots and hands them out in turn, with a separate
 * round-robin counter over the eight players.
 */
#include "script/voicequeue.h"

#include <cstring>

#include "script/savedata.h"

void CVOICEQUEUE::Set(std::string_view list) {
  std::memset(names_, 0, sizeof names_);
  slot_ = 0;
  int n = 0;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    // n % kSlots wraps, so an eighteenth name overwrites the second slot.
    SAVEDATA::SetName(names_[n % kSlots], kNameBytes, name);
    ++n;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
}

std::string_view CVOICEQUEUE::TakeNext() {
  const std::string_view name = SAVEDATA::Name(names_[slot_], kNameBytes);
  slot_ = (slot_ + 1) % kSlots;
  return name;
}

int CVOICEQUEUE::NextPlayer() {
  lastPlayer_ = player_;
  player_ = (player_ + 1) % kPlayers;
  return lastPlayer_;
}
