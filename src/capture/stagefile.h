// A stage definition file (STAGEDATA\<name>.conf): stage and round, time limit, enemy and item
// tables, the two playfield pictures, music, follow-up scripts and the boss. Values persist
// between loads: a section a file leaves out keeps what the previous stage set.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CSCRIPT;

struct EnemyEntry {
  int32_t kind = 0;
  int32_t x = 0, y = 0;
  int32_t homeX = 0, homeY = 0;
  int32_t speed = 0;
  int32_t stepX = 0, stepY = 0;  // kind 7: stepY holds the circle radius
  int32_t angle = 0;

  // Run-time state (stage start resets it).
  bool dead = false;
  bool spawning = false;      // fading in after a respawn; still counted dead until it ends
  int32_t animFrame = 0;      // index into the kind's row of the frame table
  int32_t animMs = 0;
  int32_t mode = 0;           // kind 1: 0 resting, 1 chasing; kind 2: 0 idle, 1 accelerating, 2 decelerating
  int32_t modeMs = 0;
  int32_t bumpMs = 0;         // until the next bounce off another enemy or spark launch
  int32_t moving = 0;         // 1 when the last frame moved it: selects the animation row
  int32_t respawnMs = 0;      // -1 once the wait after a death has run out
  int32_t spawnMs = 0;
};

// Draws an entry's direction by kind, as a file record or a respawn does: ±1 steps, and for kind
// 7 (whose stepY holds the radius) the start angle and the place on its circle. `random` may be
// null for the C library's generator.
void DrawEnemyDirection(EnemyEntry& e, int (*random)());

struct ItemEntry {
  int32_t kind = 0;
  int32_t x = 0, y = 0;
  uint8_t present = 0;
  int32_t timer = 0;
};

class StageFile {
 public:
  static constexpr int kMaxEnemies = 16;
  static constexpr int kMaxItems = 64;
  static constexpr int32_t kDefaultTimeMs = 180000;

  // Resets the time limit, then reads STAGEDATA\<name>.conf from the system package. False when
  // the file cannot be opened; the stored values are then those of the previous stage.
  bool Load(std::string_view name);
  // Reads the sections of a stage file already loaded into `script` (the time limit untouched).
  void Read(CSCRIPT& script);
  // Stage start: every enemy back at the place and direction its file gave it. A table kept
  // from an earlier file would otherwise start where the last stage left it (or respawned it).
  void RestartEnemies();

  int32_t stage = 0;
  int32_t round = 0;
  int32_t timeMs = kDefaultTimeMs;
  EnemyEntry enemies[kMaxEnemies];
  int32_t enemyCount = 0;
  ItemEntry items[kMaxItems];
  int32_t itemCount = 0;
  std::string coverName, rewardName;
  std::string bgmName;
  std::string nextScript, gameOverScript;
  bool bossHpReset = true;
  int32_t bossKind = -1;  // -1: no boss placed yet

  // Which sections the last read found; the capture game acts on them (new stage, pictures,
  // music, boss placement).
  bool roundRead = false, bgRead = false, bgmRead = false, bossRead = false;

  // Draws for "rnd" and the random directions; the C library's generator unless a test sets one.
  int (*random)() = nullptr;

 private:
  int Random() const;
  EnemyEntry enemyStarts_[kMaxEnemies];  // the enemy table as the last *TEKISET read it
  // The value of a single-value section, or false when the label is absent.
  static bool ReadValue(CSCRIPT& script, std::string_view key, std::string* value);
  void ReadEnemies(CSCRIPT& script);
  void ReadItems(CSCRIPT& script);
  // Takes the next record of a block; false at ":ENDDATA" or the end of the file.
  static bool NextRecord(CSCRIPT& script, std::string_view* record);
  void Warn(const CSCRIPT& script, std::string_view what) const;
};
