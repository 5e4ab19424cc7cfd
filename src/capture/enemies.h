// Enemies: up to 16 creatures of eight kinds that roam the unclaimed area. They hurt the player
// only while it cuts, by touching it or by touching its line (which launches sparks). A capture
// that encloses one kills it; the dead come back after a while, fewer as the field shrinks.
// The table itself is the stage file's; this is the code over it and its pictures.
#pragma once

#include <cstdint>
#include <span>

#include "capture/captureworld.h"
#include "capture/stagefile.h"
#include "media/csprite.h"
#include "media/ctexture.h"
#include "platform/gfx.h"

class Sparks;

namespace enemy {

constexpr int32_t kRespawnMs = 10000;
constexpr int32_t kSpawnMs = 2560;
constexpr int32_t kBumpMs = 500;
constexpr int kRespawnTries = 10000;
// A file may ask for any speed; more steps than this a frame would only stall the game.
constexpr int32_t kMaxSpeed = 16;

// How many may be alive (spawning ones included) with `remainingBlocks` unclaimed blocks.
int RespawnLimit(int remainingBlocks);

// Stage start: every entry alive, its timers and animation back to 0; kind 1 walks at speed 1.
void ResetForStage(std::span<EnemyEntry> table);

// One frame of one entry: respawn, movement by kind, the hit test, death when enclosed, sparks
// from the cut line.
void StepEntry(CaptureWorld& world, std::span<EnemyEntry> table, int index, Sparks& sparks);
// Every entry in order.
void Step(CaptureWorld& world, std::span<EnemyEntry> table, Sparks& sparks);

// Every alive entry explodes (64 × 64) and dies, waiting the full respawn time.
void KillAllAlive(CaptureWorld& world, std::span<EnemyEntry> table);
// The enemy-bomb item: as above, and every entry's respawn wait starts over.
void Bomb(CaptureWorld& world, std::span<EnemyEntry> table);

// Facing in degrees clockwise from up for a direction (0 standing).
float Facing(int32_t stepX, int32_t stepY);

// The frame table: row kind × 2 + moving, up to 9 picture numbers, -1 ends a row early.
inline constexpr int kFrameColumns = 9;
extern const int8_t kFrameTable[16][kFrameColumns];

}  // namespace enemy

// Loads a small picture (up to 256 × 256) of the system package into `texture`; false when it is
// missing or cannot be made, so the caller draws a plain square instead.
bool LoadActorPicture(CTEXTURE& texture, gfx::Device* device, const char* name);

// The enemies as the game drives them: the step over the table, and the pictures: z0..z4 with
// ten frames each for kinds 0..4, kinds 5 and 6 with the first eight of z1, kind 7 with z5's
// eight.
class Enemies {
 public:
  static constexpr int kSets = 6;
  static constexpr int kFramesPerSet = 10;

  void Step(CaptureWorld& world, std::span<EnemyEntry> table, Sparks& sparks) { enemy::Step(world, table, sparks); }

  bool LoadPictures(gfx::Device* device);
  void ReleasePictures();
  // Alive entries, and the spawning ones fading in; a missing picture is a plain square.
  void Draw(gfx::Device* device, std::span<const EnemyEntry> table);

 private:
  CTEXTURE textures_[kSets][kFramesPerSet];
  CSPRITE sprite_;
};
