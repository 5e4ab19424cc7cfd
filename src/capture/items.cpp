/*
 * Runs the capture game's items. Each step takes the present items whose cell the playfield now
 * marks as captured. It applies their effect, and plays their sounds only when the world has an
 * event sink, then advances the pulse timer of the items left. After all items are handled, three
 * held letters become a bomb request, and the letter voice is picked from the count held before
 * the reset. The tick functions count the jingle and speed-up times down by the frame time. Items
 * loads, draws and releases the item and power-level pictures, and draws a flat square for any
 * picture that is missing.
 */
#include "capture/items.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "capture/enemies.h"
#include "capture/player.h"
#include "capture/playfield.h"

namespace item {

namespace {

// Adds in 64 bits and clamps to the int32 range, so stacked bonuses stop at INT32_MAX instead of
// wrapping; e.g. INT32_MAX - 100 plus 5100 gives INT32_MAX.
int32_t SaturatingAdd(int32_t a, int32_t b) {
  const int64_t sum = static_cast<int64_t>(a) + b;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

int LettersHeld(const CaptureWorld& world) { return world.letters[0] + world.letters[1] + world.letters[2]; }

}  // namespace

// Each case changes world or player state first, then plays sounds only when the event sink
// exists; a null sink keeps the effect but makes it silent.
void Apply(CaptureWorld& world, int32_t kind, std::span<EnemyEntry> enemies) {
  CaptureEvents* ev = world.events;
  Player& p = *world.player;
  switch (kind) {
    case kPower:
      // Power stops at kMaxPower: at 5, another power item leaves it at 5 but still plays its
      // sounds.
      p.power = std::min(p.power + 1, kMaxPower);
      if (ev) {
        ev->PlayNumbered(10);
        ev->PlayVoice(11);
      }
      break;
    case kJingle:
      world.jingle = true;
      // A jingle taken while one runs extends the time left instead of restarting it: 2000 ms left
      // becomes 7100.
      world.jingleMs = SaturatingAdd(world.jingleMs, kJingleMs);
      if (ev) {
        ev->StopMusic();
        ev->PlayNumbered(4, true);
        ev->PlayVoice(13);
      }
      break;
    case kSpeedUp:
      p.speedUp = true;
      world.speedUpMs = SaturatingAdd(world.speedUpMs, kSpeedUpMs);
      if (ev) {
        ev->PlayNumbered(5);
        ev->PlayVoice(14);
      }
      break;
    case kEnemyBomb:
      enemy::Bomb(world, enemies);
      if (ev) {
        ev->PlayNumbered(1);
        ev->PlayVoice(15);
      }
      break;
    case kLetter1:
    case kLetter2:
    case kLetter3:
      // kind - kLetter1 maps the three letter kinds to indices 0, 1, 2; a letter taken twice is
      // just set again.
      world.letters[kind - kLetter1] = true;
      if (ev) ev->PlayNumbered(9);
      break;
    case kTime:
      world.timeLeftMs = SaturatingAdd(world.timeLeftMs, kTimeBonusMs);
      if (ev) {
        ev->PlayNumbered(7);
        ev->PlayVoice(12);
      }
      break;
    case kExtraLife:
      p.lives = SaturatingAdd(p.lives, 1);
      if (ev) ev->PlayNumbered(8);
      break;
    default:  // the obstacle, and kinds no file should hold
      break;
  }
}

void Step(CaptureWorld& world, std::span<ItemEntry> items, std::span<EnemyEntry> enemies) {
  bool letterTaken = false;
  for (ItemEntry& it : items) {
    if (!it.present) continue;
    // An item is taken only once its cell is captured; present is cleared before Apply, so no
    // later step applies it again.
    if (world.field->At(it.x, it.y) == Playfield::kCaptured) {
      it.present = 0;
      if (world.events) world.events->Sparkles(it.x, it.y);
      Apply(world, it.kind, enemies);
      letterTaken = letterTaken || (it.kind >= kLetter1 && it.kind <= kLetter3);
      continue;
    }
    // The timer advances twice the frame time and wraps at 1800, which PulseSize reads as tenths
    // of a degree up to 180; e.g. 1790 plus 2 × 16 gives 22.
    it.timer = (it.timer + 2 * world.frameMs) % 1800;
  }
  // The letters held are counted before the bomb takes them, so the third letter has its voice.
  const int held = LettersHeld(world);
  // The bomb starts only in phase 0 and when the world is neither stopped nor pending a clear;
  // otherwise the letters stay held and this check runs again on later steps.
  if (held == 3 && world.phase == 0 && !world.stopped && !world.clearPending) {
    world.bombRequested = true;
    world.letters[0] = world.letters[1] = world.letters[2] = false;
    world.maxPower = true;
  }
  if (letterTaken && world.events) {
    // Indexed by the count held before any reset: one letter plays 18, two play 17, three play 16;
    // entry 0 is never read because held > 0 is checked.
    static constexpr int32_t kVoiceByLetters[4] = {-1, 18, 17, 16};
    if (held > 0) world.events->PlayVoice(kVoiceByLetters[held]);
  }
}

void TickJingle(CaptureWorld& world) {
  if (!world.jingle) return;
  // The jingle ends only once its time drops below zero, so exactly 0 ms left still runs one more
  // frame.
  world.jingleMs -= world.frameMs;
  if (world.jingleMs >= 0) return;
  // A later jingle gets its full time, not what this one overran.
  world.jingle = false;
  world.jingleMs = 0;
  if (world.events) {
    world.events->StopNumbered(4);
    world.events->RestartMusic();
  }
}

void TickSpeedUp(CaptureWorld& world) {
  Player& p = *world.player;
  if (!p.speedUp) return;
  // Counts down like the jingle: at 0 ms left the speed-up lasts one more frame, and it ends below
  // zero.
  world.speedUpMs -= world.frameMs;
  if (world.speedUpMs >= 0) return;
  p.speedUp = false;
  world.speedUpMs = 0;
}

float PulseSize(const ItemEntry& it) {
  if (it.kind == kObstacle) return 32.0f;
  constexpr float kRadiansPerDegree = 3.14159265f / 180.0f;
  // Because the timer stays in 0..1799, the angle stays in 0..180 degrees and the sine is never
  // negative, so the size runs from 32 up to 36.8 and back; e.g. timer 900 gives 90 degrees and
  // 36.8.
  return 32.0f * (1.0f + 0.15f * std::sin(static_cast<float>(it.timer) / 10.0f * kRadiansPerDegree));
}

}  // namespace item

// Every picture is tried even after a failure, since the load is evaluated before && all; the
// result is false if any load failed, and a null device loads nothing.
bool Items::LoadPictures(gfx::Device* device) {
  if (!device) return false;
  bool all = true;
  char name[64];
  for (int kind = 0; kind < item::kKinds; ++kind) {
    std::snprintf(name, sizeof name, "STAGEDATA\\ITEM\\item%d.png", kind);
    all = LoadActorPicture(pictures_[kind], device, name) && all;
  }
  for (int level = 1; level <= item::kMaxPower; ++level) {
    std::snprintf(name, sizeof name, "STAGEDATA\\ITEM\\Lv%d.png", level);
    all = LoadActorPicture(levels_[level - 1], device, name) && all;
  }
  return all;
}

void Items::ReleasePictures() {
  for (CTEXTURE& t : pictures_) t.Release();
  for (CTEXTURE& t : levels_) t.Release();
}

void Items::Draw(gfx::Device* device, std::span<const ItemEntry> items) {
  if (!device) return;
  // The flat colour of each kind, used when that kind's picture is not valid.
  static constexpr uint32_t kStandIn[item::kKinds] = {0x808080, 0xE02020, 0xF0D020, 0x30C040, 0x202020,
                                                      0xE040A0, 0x3070F0, 0xF0B020, 0xF0F0E0, 0xF05080};
  for (const ItemEntry& it : items) {
    // Kinds outside 0..kKinds-1 are skipped, so a bad kind value never indexes past pictures_ or
    // kStandIn.
    if (!it.present || it.kind < 0 || it.kind >= item::kKinds) continue;
    const float s = item::PulseSize(it);
    if (pictures_[it.kind].Valid()) {
      sprite_.Setup(0, 0, s, s, 0, 0, 1, 1, &pictures_[it.kind]);
    } else {
      sprite_.SetupRect(0, 0, s, s);
      sprite_.SetBlendMode(0);
      sprite_.SetColor(kStandIn[it.kind]);
    }
    // A cell maps to screen pixels at twice its coordinates, and the sprite is centred there: cell
    // (100, 50) at size 32 draws from (184, 84).
    sprite_.Draw(device, 2.0f * it.x - s / 2, 2.0f * it.y - s / 2, s, s);
  }
}

void Items::DrawPowerOverlay(gfx::Device* device, int32_t x, int32_t y, int32_t power) {
  // Only power 1..kMaxPower draws, using levels_[power - 1]; level 0 or a null device draws
  // nothing.
  if (!device || power < 1 || power > item::kMaxPower) return;
  CTEXTURE& t = levels_[power - 1];
  if (t.Valid()) {
    sprite_.Setup(0, 0, 32, 32, 0, 0, 1, 1, &t);
  } else {
    // A faint square, so the player under it still shows.
    sprite_.SetupRect(0, 0, 32, 32);
    sprite_.SetBlendMode(0);
    sprite_.SetColor(0xFFFFFF);
    sprite_.SetAlpha(64);
  }
  // Centred on the player's screen point in the same way as Draw: 2x - 16 for the 32-pixel box.
  sprite_.Draw(device, 2.0f * x - 16, 2.0f * y - 16, 32, 32);
}
