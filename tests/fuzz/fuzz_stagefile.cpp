// Feeds arbitrary bytes to the stage file reader: every section, blocks and records; then starts
// a stage as the game does and plays a second of the enemies, items and sparks over the tables it
// read, on a fresh playfield. The reader keeps its tables between inputs, as between stages.
#include <cstdint>
#include <span>

#include "capture/captureworld.h"
#include "capture/enemies.h"
#include "capture/items.h"
#include "capture/player.h"
#include "capture/playfield.h"
#include "capture/sparks.h"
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

  static Playfield field;
  static Player player;
  static Sparks sparks;
  field.Reset();
  player.Reset();
  sparks.Clear();
  CaptureEvents events;
  CaptureWorld world;
  world.field = &field;
  world.player = &player;
  world.events = &events;
  world.random = Draw;
  world.frameMs = 16;
  const std::span<EnemyEntry> enemies(file.enemies, static_cast<std::size_t>(file.enemyCount));
  const std::span<ItemEntry> items(file.items, static_cast<std::size_t>(file.itemCount));
  file.RestartEnemies();
  enemy::ResetForStage(enemies);
  // A cut down the middle, so enemies meet the line and launch sparks along it.
  for (int32_t y = Playfield::kTop + 1; y < 200; ++y) field.Set(201, y, Playfield::kCut);
  player.x = 201;
  player.y = 199;
  player.cutting = true;
  for (int frame = 0; frame < 60; ++frame) {
    item::Step(world, items, enemies);
    enemy::Step(world, enemies, sparks);
    sparks.Step(world);
    if (player.dying) player.Reset(), player.cutting = true;
  }
  // Every actor stays on the grid, alive or dead: the next file may keep this table.
  for (const EnemyEntry& e : enemies) {
    if (e.x < 0 || e.x >= Playfield::kWidth || e.y < 0 || e.y >= Playfield::kHeight) __builtin_trap();
  }
  return 0;
}
