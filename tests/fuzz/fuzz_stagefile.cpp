// Feeds arbitrary bytes to the stage file reader: every section, blocks and records.
#include <cstdint>

#include "capture/stagefile.h"
#include "script/cscript.h"

// The engine's global objects load the font configuration before the first input; fontconfig
// keeps part of what it parsed unreachable. The table persisting between inputs makes the leak
// checker look, so it is told about that library's allocations.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {
int Draw() {
  static unsigned n = 0;
  return static_cast<int>(++n * 2654435761u >> 1);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CSCRIPT script;
  script.LoadFromMemory("STAGEDATA\\fuzz.conf", data, size);
  static StageFile file;  // values persist between files, as between stages
  file.random = Draw;
  file.Read(script);
  if (file.enemyCount < 0 || file.enemyCount > StageFile::kMaxEnemies) __builtin_trap();
  if (file.itemCount < 0 || file.itemCount > StageFile::kMaxItems) __builtin_trap();
  for (int i = 0; i < file.enemyCount; ++i) {
    const EnemyEntry& e = file.enemies[i];
    if (e.x < 0 || e.x >= 400 || e.y < 0 || e.y >= 300) __builtin_trap();
  }
  return 0;
}
