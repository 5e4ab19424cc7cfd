/*
 * Drives the stage file's enemy table one frame at a time and draws it. For a dead entry,
 * StepEntry counts down its respawn wait and then places it on a random unclaimed cell, where it
 * fades in for kSpawnMs. For a live entry, it animates the entry, updates the mode timers of kinds
 * 1 and 2, and takes up to `speed` moves by kind. After each move it tests for a hit on the
 * cutting player, death on a captured cell, and sparks from the cut line. All shared state comes
 * through CaptureWorld: the field, player, events, random source and frame length. Enemies loads
 * the picture sets and draws each entry from the frame table.
 */
#include "capture/enemies.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "capture/player.h"
#include "capture/playfield.h"
#include "capture/sparks.h"
#include "media/cimage.h"
#include "media/cpack.h"

namespace enemy {

// Kinds 0..4 have ten pictures: five at rest, five in motion, each row swinging back and forth.
// Kinds 5 and 6 have z1's first eight; kind 7's eight turn round.
const int8_t kFrameTable[16][kFrameColumns] = {
    {0, 1, 2, 3, 4, 3, 2, 1, -1}, {5, 6, 7, 8, 9, 8, 7, 6, -1},  // 0
    {0, 1, 2, 3, 4, 3, 2, 1, -1}, {5, 6, 7, 8, 9, 8, 7, 6, -1},  // 1
    {0, 1, 2, 3, 4, 3, 2, 1, -1}, {5, 6, 7, 8, 9, 8, 7, 6, -1},  // 2
    {0, 1, 2, 3, 4, 3, 2, 1, -1}, {5, 6, 7, 8, 9, 8, 7, 6, -1},  // 3
    {0, 1, 2, 3, 4, 3, 2, 1, -1}, {5, 6, 7, 8, 9, 8, 7, 6, -1},  // 4
    {0, 1, 2, 3, 4, 3, 2, 1, -1}, {5, 6, 7, 6, -1, 0, 0, 0, 0},  // 5
    {0, 1, 2, 3, 4, 3, 2, 1, -1}, {5, 6, 7, 6, -1, 0, 0, 0, 0},  // 6
    {0, 1, 2, 3, 4, 5, 6, 7, -1}, {0, 1, 2, 3, 4, 5, 6, 7, -1},  // 7
};

namespace {

// The animation advances one frame table column every 50 ms.
constexpr int32_t kAnimationMs = 50;
// Only border cells stop movement. Captured cells can be entered, and an entry that reaches one
// dies there.
constexpr uint8_t kWall = Playfield::kBorder;

int Sign(int32_t v) { return (v > 0) - (v < 0); }

// A spawning entry still has `dead` set, so it must be counted explicitly.
bool Counted(const EnemyEntry& e) { return !e.dead || e.spawning; }

int CountAlive(std::span<const EnemyEntry> table) {
  int n = 0;
  for (const EnemyEntry& e : table) n += Counted(e);
  return n;
}

// An unknown kind animates on row 0. The loop carries the leftover milliseconds and can pass
// several columns in one long frame. For example, on row 11 (kind 5 moving), column 4 holds −1, so
// the sequence is 5, 6, 7, 6 and then column 0 again.
void Animate(EnemyEntry& e, int32_t frameMs) {
  const int row = e.kind >= 0 && e.kind < 8 ? e.kind * 2 + (e.moving ? 1 : 0) : 0;
  e.animMs += frameMs;
  while (e.animMs >= kAnimationMs) {
    e.animMs -= kAnimationMs;
    ++e.animFrame;
    if (e.animFrame >= kFrameColumns || kFrameTable[row][e.animFrame] < 0) e.animFrame = 0;
  }
}

void Respawn(CaptureWorld& world, EnemyEntry& e) {
  // Draws cells with x in 100..299 and y in 75..224. If none of the tries is unclaimed, the entry
  // stays dead with respawnMs at −1 and tries again on the next frame.
  for (int i = 0; i < kRespawnTries; ++i) {
    const int32_t x = 100 + world.Random() % 200;
    const int32_t y = 75 + world.Random() % 150;
    if (world.field->At(x, y) != Playfield::kUnclaimed) continue;
    // The chosen cell also becomes the home that kind 7 circles.
    e.x = e.homeX = x;
    e.y = e.homeY = y;
    e.spawning = true;
    e.spawnMs = kSpawnMs;
    DrawEnemyDirection(e, world.random);
    return;
  }
}

// Kinds 1 and 2 push off another enemy they run into; the other one waits before it may do so.
void Bump(std::span<EnemyEntry> table, int index) {
  EnemyEntry& e = table[index];
  // An entry still waiting from an earlier bump neither pushes off nor makes another entry wait.
  if (e.bumpMs >= 1) return;
  for (int j = 0; j < static_cast<int>(table.size()); ++j) {
    EnemyEntry& o = table[j];
    // Spawning entries have `dead` set and so cannot be bumped.
    if (j == index || o.dead) continue;
    // Only the first entry within 8 cells on both axes is used.
    if (std::abs(o.x - e.x) < 8 && std::abs(o.y - e.y) < 8) {
      o.bumpMs = kBumpMs;
      e.stepX = -e.stepX;
      e.stepY = -e.stepY;
      return;
    }
  }
}

// Kind 2 looks along its row and column for the cut line; a later find overrides an earlier.
void ScanForLine(const Playfield& f, EnemyEntry& e) {
  // Each scan covers the whole row or column to the grid edge, through walls. If nothing is found,
  // both steps stay 0 and Move scans again on the next step.
  for (int32_t y = 0; y < e.y; ++y) {
    if (f.At(e.x, y) == Playfield::kCut) {
      e.stepY = -1;
      break;
    }
  }
  for (int32_t y = e.y + 1; y < Playfield::kHeight; ++y) {
    if (f.At(e.x, y) == Playfield::kCut) {
      e.stepY = 1;
      break;
    }
  }
  for (int32_t x = 0; x < e.x; ++x) {
    if (f.At(x, e.y) == Playfield::kCut) {
      e.stepX = -1;
      break;
    }
  }
  for (int32_t x = e.x + 1; x < Playfield::kWidth; ++x) {
    if (f.At(x, e.y) == Playfield::kCut) {
      e.stepX = 1;
      break;
    }
  }
}

// The mode timers of kinds 1 and 2 count milliseconds, once a frame whatever the speed.
void FrameUpdate(CaptureWorld& world, EnemyEntry& e) {
  const Player& p = *world.player;
  if (e.kind == 1) {
    e.modeMs -= world.frameMs;
    if (e.modeMs <= 0) {
      // Kind 1 rests for 1000 ms (mode 0), then chases for 0, 300, 600, 900 or 1200 ms (mode 1). A
      // draw of 0 ends the chase on the next frame.
      if (e.mode == 0) {
        e.mode = 1;
        e.modeMs = (world.Random() % 5) * 300;
      } else {
        e.mode = 0;
        e.modeMs = 1000;
      }
    }
  } else if (e.kind == 2) {
    // When the player stops cutting, kind 2 goes back to waiting at speed 1.
    if (!p.cutting) {
      e.mode = 0;
      e.speed = 1;
      return;
    }
    // When a cut begins, kind 2 stands still, and its first step scans for the line.
    if (e.mode == 0) {
      e.stepX = e.stepY = 0;
      e.speed = 1;
      e.mode = 1;
      e.modeMs = 1000;
    }
    e.modeMs -= world.frameMs;
    if (e.modeMs <= 0) {
      // Adding 1000 instead of setting it keeps the overrun. Each second of mode 1 adds one step
      // per frame up to 4, and each second of mode 2 (after a wall or the cut line) removes one
      // down to 1.
      e.modeMs += 1000;
      if (e.mode == 1) e.speed = std::min(e.speed + 1, 4);
      if (e.mode == 2) e.speed = std::max(e.speed - 1, 1);
    }
  }
}

// Kinds 5 and 6 follow walls: `mirror` false keeps kind 5's turns, true kind 6's.
void Crawl(const Playfield& f, EnemyEntry& e, bool mirror) {
  auto wall = [&f](int32_t x, int32_t y) { return f.At(x, y) == kWall; };
  const int32_t sx = Sign(e.stepX), sy = Sign(e.stepY);
  auto turn = [&e](int32_t dx, int32_t dy) {
    e.stepX = dx;
    e.stepY = dy;
  };
  if (sx != 0) {
    // Moving right (sx 1) or left (sx -1); kind 5 turns clockwise at a wall, kind 6 the other way.
    const int32_t away = mirror ? -sx : sx;  // the side the turn at a wall goes to (down for kind 5 moving right)
    // A wall straight ahead gives the turn.
    if (wall(e.x + sx, e.y)) {
      turn(0, away);
    } else if (wall(e.x, e.y - 2 * away)) {
      e.x += 2 * sx;
      turn(0, -away);
    }
  } else if (sy != 0) {
    // Moving down (sy 1) or up (sy -1).
    const int32_t away = mirror ? sy : -sy;  // left for kind 5 moving down
    if (wall(e.x, e.y + sy)) {
      turn(away, 0);
    } else if (wall(e.x - 2 * away, e.y)) {
      e.y += 2 * sy;
      turn(-away, 0);
    }
  }
  // The move in the new direction always follows, without a further wall check.
  e.x += e.stepX;
  e.y += e.stepY;
}

void Circle(const Playfield& f, EnemyEntry& e) {
  constexpr double kRadiansPerDegree = 3.14159265358979 / 180.0;
  // The radius is held in stepY, and stepX only sets the direction of travel around the circle.
  const double r = std::clamp(static_cast<double>(e.stepY), -1000.0, 1000.0);
  const double a = e.angle * kRadiansPerDegree;
  // Angle 0 with radius 20 gives (homeX, homeY + 20), and angle 90 gives (homeX − 20, homeY).
  const int32_t tx = e.homeX - static_cast<int32_t>(std::trunc(std::sin(a) * r));
  const int32_t ty = e.homeY + static_cast<int32_t>(std::trunc(std::cos(a) * r));
  if (f.At(tx, ty) == Playfield::kUnclaimed) {
    e.x = tx;
    e.y = ty;
  } else {
    // A target cell that is not unclaimed stays unentered and reverses the direction of travel.
    e.stepX = -e.stepX;
  }
  // Each step moves the angle by one degree. The double modulo maps negative values into 0..359,
  // so −1 becomes 359.
  e.angle = ((e.angle + Sign(e.stepX)) % 360 + 360) % 360;
}

void Move(CaptureWorld& world, std::span<EnemyEntry> table, int index) {
  const Playfield& f = *world.field;
  const Player& p = *world.player;
  EnemyEntry& e = table[index];
  auto wall = [&f](int32_t x, int32_t y) { return f.At(x, y) == kWall; };
  const int32_t ox = e.x, oy = e.y;
  switch (e.kind) {
    // Kind 0 moves diagonally and bounces each axis on its own, so it reverses both at a corner.
    case 0:
      // Both axes look from the cell before the step.
      if (wall(ox + e.stepX, oy)) {
        e.stepX = -e.stepX;
      } else {
        e.x += e.stepX;
      }
      if (wall(ox, oy + e.stepY)) {
        e.stepY = -e.stepY;
      } else {
        e.y += e.stepY;
      }
      break;
    case 1:
    case 2:
      if (e.kind == 1) {
        if (e.mode == 0) break;
        // Kind 1 heads for the player on each axis where they differ. On an axis where they match,
        // it keeps its last step.
        if (p.x != e.x) e.stepX = p.x > e.x ? 1 : -1;
        if (p.y != e.y) e.stepY = p.y > e.y ? 1 : -1;
      } else {
        if (e.mode == 0) break;
        if (e.stepX == 0 && e.stepY == 0) ScanForLine(f, e);
      }
      Bump(table, index);
      if (e.stepX != 0) {
        if (!wall(ox + e.stepX, oy)) {
          e.x += e.stepX;
        } else if (e.kind == 1) {
          e.stepX = 0;
        } else {
          e.stepX = -e.stepX;
          e.mode = 2;
        }
      }
      if (e.stepY != 0) {
        if (!wall(ox, oy + e.stepY)) {
          e.y += e.stepY;
        } else if (e.kind == 1) {
          e.stepY = 0;
        } else {
          e.stepY = -e.stepY;
          e.mode = 2;
        }
      }
      break;
    case 3:
      // Kinds 3 and 4 check from the current cell and then always step, so the step after a
      // reversal is not checked.
      if (wall(e.x, e.y + e.stepY)) e.stepY = -e.stepY;
      e.y += e.stepY;
      break;
    case 4:
      if (wall(e.x + e.stepX, e.y)) e.stepX = -e.stepX;
      e.x += e.stepX;
      break;
    case 5:
    case 6:
      Crawl(f, e, e.kind == 6);
      break;
    case 7:
      Circle(f, e);
      break;
    default:
      break;
  }
}

}  // namespace

// Fewer unclaimed blocks allow fewer live entries. For example, 500 allows 3 and 1072 or more
// allows 10.
int RespawnLimit(int remainingBlocks) {
  if (remainingBlocks < 460) return 2;
  if (remainingBlocks < 613) return 3;
  if (remainingBlocks < 766) return 4;
  if (remainingBlocks < 1072) return 6;
  return 10;
}

void ResetForStage(std::span<EnemyEntry> table) {
  for (EnemyEntry& e : table) {
    e.dead = e.spawning = false;
    e.animFrame = e.animMs = 0;
    e.mode = e.modeMs = 0;
    e.bumpMs = 0;
    e.moving = 0;
    e.respawnMs = e.spawnMs = 0;
    if (e.kind == 1) e.speed = 1;
  }
}

void StepEntry(CaptureWorld& world, std::span<EnemyEntry> table, int index, Sparks& sparks) {
  // While the world is stopped, no timer runs, including respawn waits.
  if (world.stopped) return;
  EnemyEntry& e = table[index];
  Player& p = *world.player;
  const bool frozen = p.enemiesFrozen;
  if (e.dead) {
    // Respawn and fade-in timers pause while enemies are frozen, during a jingle and from phase 10
    // on.
    if (frozen || world.jingle || world.phase >= 10) return;
    if (e.spawning) {
      e.spawnMs -= world.frameMs;
      if (e.spawnMs < 0) e.dead = e.spawning = false;
      return;
    }
    // A respawnMs of −1 marks an entry whose wait is over and which is ready to come back.
    if (e.respawnMs != -1) {
      e.respawnMs -= world.frameMs;
      if (e.respawnMs < 0) e.respawnMs = -1;
    }
    // Entries fading in count as alive, or several would come back at once past the limit.
    if (e.respawnMs == -1 && CountAlive(table) < RespawnLimit(world.field->RemainingBlocks())) Respawn(world, e);
    return;
  }
  Animate(e, world.frameMs);
  if (frozen || world.jingle) {
    e.moving = 0;
    return;
  }
  // The bump guard falls by the frame length and stops at 0.
  e.bumpMs = std::max(e.bumpMs - world.frameMs, 0);
  FrameUpdate(world, e);
  const int32_t ox = e.x, oy = e.y;
  // A speed of 0 or less gives no moves, and the entry counts as not moving.
  const int32_t steps = std::clamp(e.speed, 0, kMaxSpeed);
  for (int32_t s = 0; s < steps; ++s) {
    Move(world, table, index);
    // A step off the grid's edge (only a file's start there allows one) stays on the edge cell,
    // which is captured: the enemy dies there instead of keeping a place outside the field.
    e.x = std::clamp(e.x, 0, Playfield::kWidth - 1);
    e.y = std::clamp(e.y, 0, Playfield::kHeight - 1);
    // The hit test runs after every move and only while the player cuts outside a capture. It
    // needs the entry within 8 cells on both axes.
    if (p.cutting && !p.captureInProgress && std::abs(e.x - p.x) < 9 && std::abs(e.y - p.y) < 9) HitPlayer(world);
    const uint8_t cell = world.field->At(e.x, e.y);
    if (cell == Playfield::kCaptured) {
      e.dead = true;
      e.spawning = false;
      e.respawnMs = kRespawnMs;
      if (world.events) world.events->PlaySingle(CaptureEvents::kCollisionSound);
      // The entry takes no further moves after dying.
      break;
    }
    // The bump guard limits sparks to one launch per 500 ms for each entry, and kind 2 starts
    // slowing down.
    if (cell == Playfield::kCut && p.cutting && e.bumpMs < 1) {
      LaunchFromCut(world, sparks, e.x, e.y);
      e.bumpMs = kBumpMs;
      if (e.kind == 2) e.mode = 2;
    }
  }
  // Moving is judged against the start of the frame, and it picks the animation row on the next
  // frame.
  e.moving = e.x != ox || e.y != oy ? 1 : 0;
}

void Step(CaptureWorld& world, std::span<EnemyEntry> table, Sparks& sparks) {
  for (int i = 0; i < static_cast<int>(table.size()); ++i) StepEntry(world, table, i, sparks);
}

void KillAllAlive(CaptureWorld& world, std::span<EnemyEntry> table) {
  for (EnemyEntry& e : table) {
    // Spawning entries have `dead` set and are skipped, so entries still fading in survive.
    if (e.dead) continue;
    // Cells double into pixels for the explosion's centre.
    if (world.events) world.events->Explosion(2.0f * e.x, 2.0f * e.y, 64, 64);
    e.dead = true;
    e.spawning = false;
    e.respawnMs = kRespawnMs;
  }
}

void Bomb(CaptureWorld& world, std::span<EnemyEntry> table) {
  KillAllAlive(world, table);
  // This also restarts the wait of entries that were already dead, so none comes back for a full
  // 10 s.
  for (EnemyEntry& e : table) e.respawnMs = kRespawnMs;
}

float Facing(int32_t stepX, int32_t stepY) {
  // Indexed by (sign x + 1) * 3 + (sign y + 1).
  static constexpr float kDegrees[9] = {-45, -90, 225, 0, 0, 180, 45, 90, 135};
  // For example, step (1, 0) gives index 7 and 90 degrees, and step (0, −1) gives index 3 and 0
  // degrees.
  return kDegrees[(Sign(stepX) + 1) * 3 + (Sign(stepY) + 1)];
}

}  // namespace enemy

bool LoadActorPicture(CTEXTURE& texture, gfx::Device* device, const char* name) {
  CIMAGE image;
  // The picture must load (LoadPNG returns 0) and have a size in 1..256 on both sides.
  if (image.LoadPNG(name, g_packSystem) != 0 || image.Width() <= 0 || image.Height() <= 0 || image.Width() > 256 ||
      image.Height() > 256) {
    return false;
  }
  return texture.Create(device, image.Width(), image.Height(), gfx::Format::ARGB8888) && texture.Upload(image.Pixels()) == 0;
}

bool Enemies::LoadPictures(gfx::Device* device) {
  if (!device) return false;
  bool all = true;
  for (int set = 0; set < kSets; ++set) {
    // Set 5 has only eight pictures.
    const int frames = set == 5 ? 8 : kFramesPerSet;
    for (int frame = 0; frame < frames; ++frame) {
      char name[64];
      std::snprintf(name, sizeof name, "STAGEDATA\\enemy\\z%d_n%02d.png", set, frame);
      // The load comes before `&& all`, so every picture is still attempted after an earlier one
      // fails.
      all = LoadActorPicture(textures_[set][frame], device, name) && all;
    }
  }
  return all;
}

void Enemies::ReleasePictures() {
  for (auto& set : textures_) {
    for (CTEXTURE& t : set) t.Release();
  }
}

void Enemies::Draw(gfx::Device* device, std::span<const EnemyEntry> table) {
  if (!device) return;
  // Plain squares stand in for missing pictures, one colour a kind.
  static constexpr uint32_t kStandIn[8] = {0xD02020, 0x30A040, 0x9040C0, 0x3060E0, 0xE07020, 0xA0A020, 0x20A0A0, 0x40D0E0};
  for (const EnemyEntry& e : table) {
    if (e.dead && !e.spawning) continue;
    const bool known = e.kind >= 0 && e.kind < 8;
    int set = 0, picture = -1;
    if (known) {
      const int row = e.kind * 2 + (e.moving ? 1 : 0);
      const int column = e.animFrame >= 0 && e.animFrame < enemy::kFrameColumns ? e.animFrame : 0;
      // A −1 column falls back to the row's first picture.
      picture = enemy::kFrameTable[row][column] >= 0 ? enemy::kFrameTable[row][column] : enemy::kFrameTable[row][0];
      // Kinds 0..4 use their own set, kind 7 set 5, and kinds 5 and 6 set 1.
      set = e.kind <= 4 ? e.kind : (e.kind == 7 ? 5 : 1);
    }
    CTEXTURE* texture = picture >= 0 && textures_[set][picture].Valid() ? &textures_[set][picture] : nullptr;
    if (texture) {
      sprite_.Setup(0, 0, 32, 32, 0, 0, 1, 1, texture);
    } else {
      sprite_.SetupRect(0, 0, 32, 32);
      sprite_.SetColor(known ? kStandIn[e.kind] : 0x808080u);
    }
    if (e.spawning) {
      sprite_.SetBlendMode(2);
      // The alpha rises from 0 when spawning starts (2560 ms) to 256 as it ends.
      sprite_.SetAlpha(256 - e.spawnMs / 10);
    } else {
      sprite_.SetBlendMode(0);
      sprite_.SetAlpha(255);
    }
    // Cells are two pixels wide, and the 32 × 32 sprite is centred on the entry's cell.
    const float x = 2.0f * e.x - 16, y = 2.0f * e.y - 16;
    // Kinds 3, 4 and 7 are drawn upright, whatever their direction.
    const bool turns = e.kind == 0 || e.kind == 1 || e.kind == 2 || e.kind == 5 || e.kind == 6;
    if (turns) {
      sprite_.DrawRotated(device, x, y, 32, 32, enemy::Facing(e.stepX, e.stepY));
    } else {
      sprite_.Draw(device, x, y, 32, 32);
    }
  }
}
