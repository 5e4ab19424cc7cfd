// Feeds arbitrary bytes to the gallery list readers: the CG list, the recollection list and the
// sound list, each reading the same file as its own.
#include <cstdint>

#include "adv/cglist.h"
#include "adv/gallerylists.h"
#include "script/cscript.h"

// The engine's global objects load the font configuration before the first input; fontconfig
// keeps part of what it parsed unreachable. The lists persisting between inputs make the leak
// checker look, so it is told about that library's allocations.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Kept between inputs, as a list read again keeps what a failed read leaves.
  static CCGLIST cg;
  static OmoideList omoide;
  static SoundList sound;
  CSCRIPT script;
  script.LoadFromMemory("CONFIG\\CGMODE.TXT", data, size);
  cg.Read(script);
  if (cg.NameCount() > CCGLIST::kMaxNames || cg.EntryCount() > CCGLIST::kMaxEntries) __builtin_trap();
  uint8_t flags[CCGLIST::kMaxNames] = {};
  for (int i = 0; i < CCGLIST::kMaxNames; i += 3) flags[i] = 1;
  int names = 0;
  for (int t = 0; t < cg.EntryCount(); ++t) {
    const int total = cg.EntryTotal(t), seen = cg.EntrySeen(t, flags), first = cg.EntryFirstFlag(t);
    if (total < 1 || seen < 0 || seen > total || first < 0 || first >= cg.NameCount()) __builtin_trap();
    if (cg.FlagOf(cg.EntryFirst(t)) != first && cg.FlagOf(cg.EntryFirst(t)) != -1) __builtin_trap();
    names += total;
  }
  if (names != cg.NameCount()) __builtin_trap();

  script.LoadFromMemory("CONFIG\\OMOIDEMODE.TXT", data, size);
  omoide.Read(script);
  if (omoide.total < 0 || omoide.total > OmoideList::kMaxTotal) __builtin_trap();
  if (omoide.perPage < 1 || omoide.perPage > OmoideList::kMaxPerPage) __builtin_trap();
  if (omoide.PageButtons() > OmoideList::kMaxTotal + 1) __builtin_trap();

  script.LoadFromMemory("CONFIG\\SOUNDMODE.TXT", data, size);
  sound.Read(script);
  if (sound.Count() > SoundList::kMaxTracks) __builtin_trap();
  for (const SoundList::Track& t : sound.tracks) {
    if (t.file.empty()) __builtin_trap();
  }
  return 0;
}
