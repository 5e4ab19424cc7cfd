// The voices of the current message: up to 16 names, one per page, spoken in turn on eight of
// the voice players used round-robin, so that a new voice can start while the last one fades.
#pragma once

#include <cstdint>
#include <string_view>

class CVOICEQUEUE {
 public:
  static constexpr int kSlots = 16;
  static constexpr std::size_t kNameBytes = 64;
  static constexpr int kPlayers = 8;

  // Forgets the previous names and takes the comma-separated list (a seventeenth name starts
  // again at the first slot); the next page speaks the first name.
  void Set(std::string_view list);
  // The name of the current slot, and moves the slot on (after the last back to the first).
  std::string_view TakeNext();
  // The player that speaks next, 0..7, and moves on.
  int NextPlayer();
  int LastPlayer() const { return lastPlayer_; }
  int Slot() const { return slot_; }

 private:
  char names_[kSlots][kNameBytes] = {};
  int slot_ = 0;
  int player_ = 0;
  int lastPlayer_ = -1;
};
