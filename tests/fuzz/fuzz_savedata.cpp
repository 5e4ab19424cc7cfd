// Feeds arbitrary bytes to the readers of the files the game keeps for the player: a save record
// (and every name field it holds, read as the restore reads them), the read-progress table and
// the gallery flags.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "adv/persistentdata.h"
#include "adv/savefiles.h"
#include "core/paths.h"
#include "fuzz_support.h"
#include "platform/file.h"

namespace {

std::size_t NamesLength(const SAVEDATA& r) {
  std::size_t n = SAVEDATA::Name(r.scriptName, sizeof r.scriptName).size();
  for (const auto& slot : r.chrFiles) {
    for (const auto& name : slot) n += SAVEDATA::Name(name, sizeof name).size();
  }
  for (const auto& name : r.bgFiles) n += SAVEDATA::Name(name, sizeof name).size();
  for (const auto& name : r.seFiles) n += SAVEDATA::Name(name, sizeof name).size();
  n += SAVEDATA::Name(r.bgmFile, sizeof r.bgmFile).size();
  n += SAVEDATA::Name(r.clickImage, sizeof r.clickImage).size();
  n += SAVEDATA::Name(r.movieFile, sizeof r.movieFile).size();
  n += SAVEDATA::Name(r.comment, sizeof r.comment).size();
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = fuzz::ScratchPath("savedata", "/");
  static const bool made = fs::MakeDirs(dir);
  if (!made) return 0;
  SetUserDir(dir);
  SAVEDATA record;
  if (savefile::DecodeRecord(std::vector<uint8_t>(data, data + size), record) && NamesLength(record) > 10000) {
    __builtin_trap();  // every name field is bounded by its size
  }
  if (!fuzz::WriteInput(dir + "text.dat", data, size) || !fuzz::WriteInput(dir + "data.dat", data, size)) return 0;
  std::map<std::string, int32_t> table;
  LoadReadProgress(table);
  GalleryFlags flags;
  flags.Load();
  return 0;
}
