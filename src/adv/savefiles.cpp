/*
 * Builds the save slots' file paths, shrinks a frame into the slot picture, and checks a read
 * record before it is used.
 */
#include "adv/savefiles.h"

#include <cstdio>
#include <cstring>

#include "core/paths.h"
#include "script/cdib.h"

namespace savefile {

std::string Folder() { return GetUserDir() + "SAVE/"; }

std::string RecordPath(int slot) { return Folder() + std::to_string(slot) + ".dat"; }

std::string PictureName(int slot) { return "SAVE\\" + std::to_string(slot) + ".bmp"; }

bool TakeThumbnail(const uint32_t* frame, CDIB& canvas) {
  if (!canvas.CreateCanvas(kThumbWidth, kThumbHeight)) return false;
  uint8_t* p = canvas.Pixels();
  for (int k = 0; k < kThumbHeight; ++k) {
    for (int x = 0; x < kThumbWidth; ++x, p += 4) {
      // Takes every fifth pixel of every fifth row; the last sample is frame (795, 595).
      const uint32_t c = frame[static_cast<std::size_t>(5 * k) * 800 + 5 * x];
      p[0] = static_cast<uint8_t>(c);
      p[1] = static_cast<uint8_t>(c >> 8);
      p[2] = static_cast<uint8_t>(c >> 16);
      p[3] = 0;
    }
  }
  return true;
}

bool DecodeRecord(const std::vector<uint8_t>& bytes, SAVEDATA& out) {
  // Size and version must both match, so an older or damaged record never reaches out.
  if (bytes.size() != sizeof(SAVEDATA)) return false;
  SAVEDATA record;
  std::memcpy(&record, bytes.data(), sizeof record);
  if (record.version != SAVEDATA::kVersion) return false;
  out = record;
  return true;
}

}  // namespace savefile
