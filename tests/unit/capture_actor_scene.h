// A capture world for the actors' tests: a playfield, a player, an enemy and item table, sparks
// and an event sink that writes down every sound and effect asked for, in order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "capture/captureworld.h"
#include "capture/enemies.h"
#include "capture/items.h"
#include "capture/player.h"
#include "capture/playfield.h"
#include "capture/sparks.h"
#include "capture/stagefile.h"

namespace testing_support {

// Each override turns one event into one text entry appended to `log`, so a test can compare the
// order of sounds and effects as plain strings; `Explosion` truncates its floats toward zero, so a
// centre of 12.7, 40.2 is logged as "12,40".
class RecordingEvents : public CaptureEvents {
 public:
  void PlaySingle(int32_t single) override { Add("single " + std::to_string(single)); }
  void PlayNumbered(int32_t n, bool loop) override { Add("numbered " + std::to_string(n) + (loop ? " loop" : "")); }
  void StopNumbered(int32_t n) override { Add("stop " + std::to_string(n)); }
  void PlayVoice(int32_t n) override { Add("voice " + std::to_string(n)); }
  void StopMusic() override { Add("stop music"); }
  void RestartMusic() override { Add("restart music"); }
  void Explosion(float cx, float cy, float w, float h) override {
    Add("explosion " + std::to_string(static_cast<int>(cx)) + "," + std::to_string(static_cast<int>(cy)) + " " +
        std::to_string(static_cast<int>(w)) + "x" + std::to_string(static_cast<int>(h)));
  }
  void Sparkles(int32_t x, int32_t y) override { Add("sparkles " + std::to_string(x) + "," + std::to_string(y)); }

  // Counts exact matches only, not substrings: "stop 3" never counts an entry "stop 30" or "stop
  // music".
  int Count(const std::string& e) const {
    int n = 0;
    for (const auto& s : log) n += s == e;
    return n;
  }
  // Every entry is followed by "; ", the last one included; meant for failure messages.
  std::string All() const {
    std::string s;
    for (const auto& e : log) s += e + "; ";
    return s;
  }

  std::vector<std::string> log;

 private:
  void Add(std::string e) { log.push_back(std::move(e)); }
};

// Draws from a fixed sequence: 7, 8, 9, ...
inline int g_sceneDraw = 0;
// Each call returns the counter plus 7 and then advances it; the constructor of ActorScene never
// resets `g_sceneDraw`, so draws go on from where the previous scene left them unless a test sets
// it back.
inline int CountingDraw() { return 7 + g_sceneDraw++; }

// Owns the playfield, player and sparks on the heap and wires raw pointers to them and to `events`
// into `world`, so `world` is only usable while this scene lives.
struct ActorScene {
  ActorScene() {
    field->Reset();
    player->Reset();
    // Set after `Reset` so that enemies move in these tests whatever the reset leaves this flag
    // at.
    player->enemiesFrozen = false;
    world.field = field.get();
    world.player = player.get();
    world.events = &events;
    world.random = CountingDraw;
    // The default step until `Frame` overwrites it with the step it is given.
    world.frameMs = 16;
  }

  // Everything captured, then a bordered box (l, t)..(r, b) unclaimed inside.
  void Box(int32_t l, int32_t t, int32_t r, int32_t b) {
    for (int32_t x = 0; x < Playfield::kWidth; ++x) {
      for (int32_t y = 0; y < Playfield::kHeight; ++y) {
        // Bounds are inclusive: with Box(10, 10, 20, 20), cell (10, 15) is border, (15, 15)
        // unclaimed and (5, 5) captured.
        const bool inside = x >= l && x <= r && y >= t && y <= b;
        const bool edge = x == l || x == r || y == t || y == b;
        field->Set(x, y, !inside ? Playfield::kCaptured : (edge ? Playfield::kBorder : Playfield::kUnclaimed));
      }
    }
  }

  // A straight cut from (x0, y0) to (x1, y1), one axis only.
  void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    // Each step is the sign of the difference: x0 3 and x1 7 give dx 1, equal ends give 0; both
    // ends are marked, and the loop stops only on reaching (x1, y1) exactly, which the one-axis
    // rule guarantees.
    const int32_t dx = (x1 > x0) - (x1 < x0), dy = (y1 > y0) - (y1 < y0);
    for (int32_t x = x0, y = y0;; x += dx, y += dy) {
      field->Set(x, y, Playfield::kCut);
      if (x == x1 && y == y1) break;
    }
  }

  // Takes the next free slot and resets it to defaults before filling it in, so nothing from an
  // earlier use of the slot remains; the home position is the starting position.
  EnemyEntry& AddEnemy(int32_t kind, int32_t x, int32_t y, int32_t stepX, int32_t stepY, int32_t speed = 1) {
    EnemyEntry& e = enemies[enemyCount++];
    e = EnemyEntry{};
    e.kind = kind;
    e.x = e.homeX = x;
    e.y = e.homeY = y;
    e.stepX = stepX;
    e.stepY = stepY;
    e.speed = speed;
    return e;
  }
  ItemEntry& AddItem(int32_t kind, int32_t x, int32_t y) {
    ItemEntry& it = items[itemCount++];
    it = ItemEntry{};
    it.kind = kind;
    it.x = x;
    it.y = y;
    // Marked present so the item takes part in the step.
    it.present = 1;
    return it;
  }

  // The spans cover only the slots filled so far, not the whole fixed arrays.
  std::span<EnemyEntry> EnemyTable() { return {enemies, static_cast<std::size_t>(enemyCount)}; }
  std::span<ItemEntry> ItemTable() { return {items, static_cast<std::size_t>(itemCount)}; }

  // One frame of the actors in the game's order: items, enemies, sparks.
  void Frame(int32_t ms) {
    world.frameMs = ms;
    // Items are stepped with the enemy table in view, and enemies are given the spark pool.
    item::Step(world, ItemTable(), EnemyTable());
    enemy::Step(world, EnemyTable(), *sparks);
    sparks->Step(world);
  }
  void Run(int32_t totalMs, int32_t frameMs) {
    // Runs ceil(totalMs / frameMs) frames: 100 ms at 16 ms per frame is 7 frames, 112 ms in all;
    // frameMs must be above zero or the loop never ends.
    for (int32_t t = 0; t < totalMs; t += frameMs) Frame(frameMs);
  }

  std::unique_ptr<Playfield> field = std::make_unique<Playfield>();
  std::unique_ptr<Player> player = std::make_unique<Player>();
  std::unique_ptr<Sparks> sparks = std::make_unique<Sparks>();
  RecordingEvents events;
  CaptureWorld world;
  // Sized by the stage file's limits; `enemyCount` and `itemCount` say how many slots are in use.
  EnemyEntry enemies[StageFile::kMaxEnemies];
  int enemyCount = 0;
  ItemEntry items[StageFile::kMaxItems];
  int itemCount = 0;
};

}  // namespace testing_support
