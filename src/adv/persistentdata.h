// What the player has reached across runs, apart from the save slots: the galleries' unlock
// flags ("data.dat", 120 bytes) and the highest line read per script ("text.dat", scrambled
// 36-byte records).
#pragma once

#include <cstdint>
#include <map>
#include <string>

struct GalleryFlags {
  static constexpr int kSize = 120;
  static constexpr int kCgFirst = 0, kCgCount = 60;
  static constexpr int kOmoideFirst = 60;  // flag n (1..20) is byte 59 + n
  static constexpr int kMovieFirst = 90;   // "f1add.mpg" … "f9add.mpg"

  uint8_t bytes[kSize] = {};

  // False (all flags clear) when the file is missing or short.
  bool Load();
  // Written whole, so that a crash never leaves half a file.
  bool Save() const;
};

// "text.dat": the read-progress table. False (and an error line) when the file is missing or
// cannot be written.
bool LoadReadProgress(std::map<std::string, int32_t>& table);
bool SaveReadProgress(const std::map<std::string, int32_t>& table);
