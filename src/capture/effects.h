// The capture game's passing effects: explosions, the shards of cover that break away from a
// capture, and the sparkles of a taken item. Fixed rings; a full ring overwrites its oldest.
#pragma once

#include <cstdint>

#include "media/csprite.h"
#include "media/ctexture.h"

namespace gfx {
class Device;
}

struct Explosion {
  bool active = false;
  float x = 0, y = 0, w = 0, h = 0;
  int32_t frame = 0;
  int32_t timerMs = 0;
};

// One triangle of a captured rectangle, textured with the cover it took away.
struct Shard {
  bool active = false;
  int32_t life = 0;
  float cx = 0, cy = 0;       // centre of its rectangle, pixels
  float texX = 0, texY = 0;   // where that centre was on the cover
  float halfW = 0, halfH = 0;
  int32_t half = 0;           // 0: upper-left triangle, 1: lower-right
  float angle[3] = {0, 0, 0};  // degrees about x, y, z
  float turn[3] = {0, 0, 0};   // degrees per ms
  float driftX = 0, fallY = 0;  // pixels per ms
};

struct Sparkle {
  bool active = false;
  float x = 0, y = 0;
  float size = 0, growth = 0;
  int32_t colour = 0;
  int32_t lifeMs = 0;
};

class Effects {
 public:
  static constexpr int kExplosions = 1452;
  static constexpr int kShards = 100;
  static constexpr int kSparkles = 256;
  static constexpr int32_t kShardLife = 2550;
  static constexpr int32_t kSparkleMs = 800;

  void Explode(float cx, float cy, float w, float h);
  // Two shards for the rectangle (x0, y0)–(x1, y1) in pixels of the screen and of the cover.
  void Break(float x0, float y0, float x1, float y1, int (*random)());
  // Sixteen sparkles rising from the item at cell (x, y).
  void Sparkles(int32_t x, int32_t y, int (*random)());
  void ClearSparkles();

  void StepExplosions(int32_t frameMs);
  void StepShards(int32_t frameMs);
  void StepSparkles(int32_t frameMs);
  void DrawExplosions(gfx::Device* device);
  void DrawShards(gfx::Device* device, CTEXTURE* cover);
  void DrawSparkles(gfx::Device* device, CTEXTURE* sheet);

  void LoadPictures(gfx::Device* device);
  void ReleasePictures();

  int32_t ActiveExplosions() const;
  int32_t ActiveShards() const;
  int32_t ActiveSparkles() const;
  const Explosion& ExplosionAt(int i) const { return explosions_[i]; }

 private:
  Explosion explosions_[kExplosions];
  int nextExplosion_ = 0;
  Shard shards_[kShards];
  int nextShard_ = 0;
  Sparkle sparkles_[kSparkles];
  int nextSparkle_ = 0;
  CTEXTURE frames_[4];
  CSPRITE sprite_;
};
