// The galleries' lists in the system package, read at start-up with the script reader: every
// token that is not a line end and not empty is one entry, up to "EOF"; an entry's fields are
// joined by commas. The CG list lives in cglist.h; the recollection and sound lists here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CSCRIPT;

namespace gallery {

// The next entry token of `script`, or an empty view at its end.
std::string_view NextEntry(CSCRIPT& script);
// The comma-separated fields of an entry; at most `limit` of them, empty ones kept.
void SplitFields(std::string_view entry, std::vector<std::string_view>& fields, std::size_t limit = 8);

}  // namespace gallery

// "CONFIG\OMOIDEMODE.TXT": "total,perPage"; a later entry overwrites an earlier one.
struct OmoideList {
  static constexpr int32_t kMaxTotal = 20;   // the gallery flags hold 20 recollection flags
  static constexpr int32_t kMaxPerPage = 12;

  int32_t total = 0;
  int32_t perPage = kMaxPerPage;

  // False (list kept) when the file cannot be read; values outside the bounds are clamped with a
  // log line.
  bool Load();
  void Read(CSCRIPT& script);
  // Page buttons shown: ⌊total / perPage⌋ + 1, only when one page cannot hold them all.
  int32_t PageButtons() const { return total > perPage ? total / perPage + 1 : 0; }
};

// "CONFIG\SOUNDMODE.TXT": "title,file" per entry, the file under "SOUND\BGM\".
struct SoundList {
  static constexpr int kMaxTracks = 20;
  struct Track {
    std::string title;  // CP932
    std::string file;
  };

  std::vector<Track> tracks;

  bool Load();
  void Read(CSCRIPT& script);
  int32_t Count() const { return static_cast<int32_t>(tracks.size()); }
};
