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
};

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
  // The value of a single-value section, or false when the label is absent.
  static bool ReadValue(CSCRIPT& script, std::string_view key, std::string* value);
  void ReadEnemies(CSCRIPT& script);
  void ReadItems(CSCRIPT& script);
  // Takes the next record of a block; false at ":ENDDATA" or the end of the file.
  static bool NextRecord(CSCRIPT& script, std::string_view* record);
  void Warn(const CSCRIPT& script, std::string_view what) const;
};
