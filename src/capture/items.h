// Items: placed by the stage file and taken by capturing the cell they stand on. Ten kinds:
// obstacle (blocks cuts while present), power, jingle, speed-up, enemy bomb, three letters (all
// three start the bomb), time and extra life. Also the power-level ring drawn over the player.
#pragma once

#include <cstdint>
#include <span>

#include "capture/captureworld.h"
#include "capture/stagefile.h"
#include "media/csprite.h"
#include "media/ctexture.h"
#include "platform/gfx.h"

namespace item {

enum Kind : int32_t {
  kObstacle = 0,
  kPower = 1,
  kJingle = 2,
  kSpeedUp = 3,
  kEnemyBomb = 4,
  kLetter1 = 5,
  kLetter2 = 6,
  kLetter3 = 7,
  kTime = 8,
  kExtraLife = 9,
};
constexpr int kKinds = 10;
constexpr int32_t kMaxPower = 5;
constexpr int32_t kJingleMs = 5100;
constexpr int32_t kSpeedUpMs = 1000;
constexpr int32_t kTimeBonusMs = 10000;

// The items step: an item whose cell a capture has enclosed is taken (sparkles, its effect with
// its sounds); the others' pulse advances. Then three letters held start the bomb, in play only
// (a bomb in the intro, clear or game over would undo them): letters taken elsewhere wait.
void Step(CaptureWorld& world, std::span<ItemEntry> items, std::span<EnemyEntry> enemies);
// One item's effect and sounds (the voice of a letter follows in Step, after all items).
void Apply(CaptureWorld& world, int32_t kind, std::span<EnemyEntry> enemies);

// The jingle's and the speed-up's time running down (the game loop calls them each frame).
void TickJingle(CaptureWorld& world);
void TickSpeedUp(CaptureWorld& world);

// The drawn size in pixels: obstacles stay 32, the others pulse a little larger.
float PulseSize(const ItemEntry& item);

}  // namespace item

class Items {
 public:
  void Step(CaptureWorld& world, std::span<ItemEntry> items, std::span<EnemyEntry> enemies) {
    item::Step(world, items, enemies);
  }

  // STAGEDATA\ITEM\item0..9.png and Lv1..5.png; a missing one is drawn as a plain square.
  bool LoadPictures(gfx::Device* device);
  void ReleasePictures();
  // The present items at their pulse size.
  void Draw(gfx::Device* device, std::span<const ItemEntry> items);
  // The ring of power level 1..5 over the player at cell (x, y); nothing at level 0.
  void DrawPowerOverlay(gfx::Device* device, int32_t x, int32_t y, int32_t power);

 private:
  CTEXTURE pictures_[item::kKinds];
  CTEXTURE levels_[item::kMaxPower];
  CSPRITE sprite_;
};
