/*
 * Runs three kinds of passing screen effects, explosions, breaking shards of cover and rising
 * sparkles, each kept in a fixed array used as a ring. A trigger call (Explode, Break, Sparkles)
 * takes the next slot, overwriting it even while active. The matching Step call advances active
 * records by the frame's milliseconds, and the matching Draw call renders them. Explosions use
 * four pictures loaded by LoadPictures, shards are textured from the cover passed to DrawShards,
 * and sparkles take one cell of the sheet passed to DrawSparkles.
 */
#include "capture/effects.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "capture/stagepicture.h"
#include "core/matrix.h"

namespace {

constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;
constexpr uint32_t kSparkleColours[7] = {0xFF5555u, 0xFFAA33u, 0xFFFF55u, 0x55FF77u,
                                         0x55CCFFu, 0x7777FFu, 0xDD66FFu};

// N is deduced from the array type, so every slot is counted whether or not it was ever used.
template <class T, int N>
int32_t CountActive(const T (&records)[N]) {
  return static_cast<int32_t>(std::count_if(records, records + N, [](const T& r) { return r.active; }));
}

}  // namespace

void Effects::Explode(float cx, float cy, float w, float h) {
  Explosion& e = explosions_[nextExplosion_];
  nextExplosion_ = (nextExplosion_ + 1) % kExplosions;
  // Starts at picture 0 with a full 100 ms on its timer.
  e = {true, cx, cy, w, h, 0, 100};
}

// The timer restarts at 100 instead of carrying the overrun, so a long frame advances at most one
// picture. The fourth advance (frame 4) ends it, so an explosion lasts about 400 ms.
void Effects::StepExplosions(int32_t frameMs) {
  for (Explosion& e : explosions_) {
    if (!e.active) continue;
    e.timerMs -= frameMs;
    if (e.timerMs >= 0) continue;
    e.timerMs = 100;
    if (++e.frame > 3) e.active = false;
  }
}

void Effects::DrawExplosions(gfx::Device* device) {
  if (!device) return;
  for (const Explosion& e : explosions_) {
    if (!e.active) continue;
    // The mask keeps the index inside the four loaded pictures.
    CTEXTURE* t = &frames_[e.frame & 3];
    // The explosion is drawn twice with the same picture: once at its size, and once half as large
    // again, in a second colour at lower alpha.
    DrawCentred(device, sprite_, t, e.x, e.y, e.w, e.h, 0, 0xFFB060u, 224, 2);
    DrawCentred(device, sprite_, t, e.x, e.y, 1.5f * e.w, 1.5f * e.h, 0, 0xCC3300u, 128, 2);
  }
}

void Effects::Break(float x0, float y0, float x1, float y1, int (*random)()) {
  // An empty or inverted rectangle makes no shards.
  if (x1 <= x0 || y1 <= y0) return;
  const float drift = static_cast<float>(random() % 10) * 0.01f;  // 0..0.09 pixels per ms
  for (int half = 0; half < 2; ++half) {
    Shard& s = shards_[nextShard_];
    nextShard_ = (nextShard_ + 1) % kShards;
    s.active = true;
    s.life = kShardLife;
    s.cx = (x0 + x1) / 2;
    s.cy = (y0 + y1) / 2;
    s.texX = s.cx;
    s.texY = s.cy;
    s.halfW = (x1 - x0) / 2;
    s.halfH = (y1 - y0) / 2;
    s.half = half;
    for (int a = 0; a < 3; ++a) {
      // Starting angles are 0, 10 or 20 degrees, and turn rates 0 to 0.18 degrees per ms.
      s.angle[a] = 10.0f * static_cast<float>(random() % 3);
      s.turn[a] = static_cast<float>(random() % 19) * 0.01f;
    }
    s.driftX = half == 0 ? -drift : drift;  // the two halves part
    s.fallY = 0;
  }
}

void Effects::StepShards(int32_t frameMs) {
  for (Shard& s : shards_) {
    if (!s.active) continue;
    // fmod keeps each angle below 360.
    for (int a = 0; a < 3; ++a) s.angle[a] = std::fmod(s.angle[a] + s.turn[a] * frameMs, 360.0f);
    // Gravity of 0.0098 pixels per ms for every 16 ms, whatever the frame rate.
    s.fallY += 0.0098f * static_cast<float>(frameMs) / 16.0f;
    s.cx += s.driftX * frameMs;
    s.cy += s.fallY * frameMs;
    // Life falls 2 per ms, so kShardLife 2550 lasts 1275 ms unless the shard first falls below y
    // 600.
    s.life -= 2 * frameMs;
    if (s.life <= 0 || s.cy - s.halfH > 600) s.active = false;
  }
}

void Effects::DrawShards(gfx::Device* device, CTEXTURE* cover) {
  if (!device || !cover || !cover->Valid()) return;
  device->SetTexture(cover->Id());
  device->SetBlendMode(gfx::BlendMode::kAlpha);
  for (const Shard& s : shards_) {
    if (!s.active) continue;
    const mat::Matrix turn = mat::RotationX(s.angle[0] * kRadiansPerDegree) *
                             mat::RotationY(s.angle[1] * kRadiansPerDegree) *
                             mat::RotationZ(s.angle[2] * kRadiansPerDegree);
    // Corners of the triangle about the rectangle's centre; the fourth repeats the third.
    const float l = -s.halfW, r = s.halfW, t = -s.halfH, b = s.halfH;
    // Index 0 is the upper-left triangle of the rectangle and index 1 the lower-right; both share
    // the corners (r, t) and (l, b).
    const float corners[2][3][2] = {{{l, t}, {r, t}, {l, b}}, {{r, t}, {r, b}, {l, b}}};
    // The alpha is life / 10, so it fades from 255; for example, life 1275 gives 127.
    const uint32_t colour = (static_cast<uint32_t>(std::clamp(s.life / 10, 0, 255)) << 24) | 0x8F8F8Fu;
    gfx::Vertex v[4];
    for (int i = 0; i < 3; ++i) {
      const float cx = corners[s.half][i][0], cy = corners[s.half][i][1];
      const mat::Vec3 p = mat::TransformPoint({cx, cy, 0}, turn);
      // The texture coordinates take the cover position of each corner divided by 1024, so the
      // cover is addressed as a 1024-pixel-wide texture.
      v[i] = {s.cx + p.x - 0.5f, s.cy + p.y - 0.5f, 0, 1, colour, 0, (s.texX + cx) / 1024.0f, (s.texY + cy) / 1024.0f};
    }
    v[3] = v[2];  // a triangle as a strip of four
    device->DrawQuad(v);
  }
  // Called after the texture was bound on the device directly.
  CSPRITE::ForgetBoundTexture();
}

void Effects::Sparkles(int32_t x, int32_t y, int (*random)()) {
  for (int i = 0; i < 16; ++i) {
    Sparkle& s = sparkles_[nextSparkle_];
    nextSparkle_ = (nextSparkle_ + 1) % kSparkles;
    s.active = true;
    // Cell coordinates double into pixels, and x gets a jitter of −8..7.
    s.x = static_cast<float>(2 * x + random() % 16 - 8);
    s.y = static_cast<float>(2 * y);
    // Sizes run 4..19, growth 0.01..0.16 px per ms and life 800..1100 ms, so the later sparkles
    // are larger and last longer.
    s.size = 4.0f + static_cast<float>(i);
    s.growth = 0.01f * static_cast<float>(i + 1);
    s.colour = random() % 7;
    s.lifeMs = kSparkleMs + 20 * i;
  }
}

void Effects::ClearSparkles() {
  for (Sparkle& s : sparkles_) s.active = false;
}

void Effects::StepSparkles(int32_t frameMs) {
  for (Sparkle& s : sparkles_) {
    if (!s.active) continue;
    s.y -= 0.06f * frameMs;
    s.size += s.growth * frameMs;
    s.lifeMs -= frameMs;
    if (s.lifeMs <= 0) s.active = false;
  }
}

void Effects::DrawSparkles(gfx::Device* device, CTEXTURE* sheet) {
  if (!device) return;
  const TexturePart part = SystemCellPart(kCellSparkle);
  for (const Sparkle& s : sparkles_) {
    if (!s.active) continue;
    // The life is scaled against 800 ms, for example 400 ms giving 127. Sparkles created with more
    // than 800 ms stay opaque until they fall below it.
    const int32_t alpha = std::clamp(s.lifeMs * 255 / kSparkleMs, 0, 255);
    DrawCentred(device, sprite_, sheet, s.x, s.y, s.size, s.size, 0, kSparkleColours[s.colour % 7], alpha, 2,
                part);
  }
}

void Effects::LoadPictures(gfx::Device* device) {
  for (int i = 0; i < 4; ++i) {
    char name[48];
    // Pictures 0..3, one for each explosion frame.
    std::snprintf(name, sizeof name, "STAGEDATA\\bakuhatu%d.png", i);
    LoadStagePicture(device, name, frames_[i]);
  }
}

void Effects::ReleasePictures() {
  for (CTEXTURE& t : frames_) t.Release();
}

int32_t Effects::ActiveExplosions() const { return CountActive(explosions_); }
int32_t Effects::ActiveShards() const { return CountActive(shards_); }
int32_t Effects::ActiveSparkles() const { return CountActive(sparkles_); }
