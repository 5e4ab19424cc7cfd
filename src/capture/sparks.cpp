/*
 * Moves and draws a ring of 128 sparks that run along the playfield's cut cells. Launch overwrites
 * the ring's next slot even if that spark is still active. Step moves each active spark up to
 * three cells a frame and stops it at the border, at the grid's edge or on the player. Draw
 * doubles grid coordinates into screen pixels and draws around a glow disc that LoadPictures
 * builds in memory.
 */
#include "capture/sparks.h"

#include <cmath>
#include <cstdlib>

#include "capture/player.h"
#include "capture/playfield.h"

namespace {

constexpr uint32_t kSparkColour = 0xCC3300u;  // RGB (204, 51, 0)
constexpr int kDiscSize = 32;
constexpr float kRadiansPerDegree = 3.14159265f / 180.0f;

bool IsDirection(int32_t d) { return d == kDirUp || d == kDirDown || d == kDirRight || d == kDirLeft; }

}  // namespace

void Sparks::Launch(int32_t x, int32_t y, int32_t dir) {
  if (!IsDirection(dir)) return;
  Spark& s = sparks_[next_];
  next_ = (next_ + 1) % kCount;
  s.active = true;
  s.steps = kStepsPerFrame;
  s.pulse = 0;
  s.x = x;
  s.y = y;
  s.dir = dir;
}

void Sparks::Clear() {
  for (Spark& s : sparks_) s.active = false;
}

int Sparks::ActiveCount() const {
  int n = 0;
  for (const Spark& s : sparks_) n += s.active;
  return n;
}

void Sparks::StepOne(CaptureWorld& world, Spark& s) {
  const Playfield& f = *world.field;
  const Player& p = *world.player;
  for (int i = 0; i < s.steps; ++i) {
    const int32_t nx = s.x + DirX(s.dir), ny = s.y + DirY(s.dir);
    // The spark's 2 × 2 square against the player's 8 × 8 one.
    if (std::abs(nx - p.x) < 5 && std::abs(ny - p.y) < 5 && !p.captureInProgress) {
      HitPlayer(world);
      return;
    }
    // A cell ahead that is neither cut nor border means the line turns. The spark steps left (or
    // up, when moving sideways) unless that cell is unclaimed; otherwise it steps right (or down),
    // but only onto a cut cell. With neither, it stays put for this step.
    const uint8_t ahead = f.At(nx, ny);
    if (ahead == Playfield::kCut) {
      s.x = nx;
      s.y = ny;
    } else if (ahead == Playfield::kBorder) {
      s.active = false;
      return;
    } else if (s.dir == kDirUp || s.dir == kDirDown) {
      // The line turns or ends here.
      if (f.At(s.x - 1, s.y) != Playfield::kUnclaimed) {
        --s.x;
        s.dir = kDirLeft;
      } else if (f.At(s.x + 1, s.y) == Playfield::kCut) {
        ++s.x;
        s.dir = kDirRight;
      }
    } else {
      if (f.At(s.x, s.y - 1) != Playfield::kUnclaimed) {
        --s.y;
        s.dir = kDirUp;
      } else if (f.At(s.x, s.y + 1) == Playfield::kCut) {
        ++s.y;
        s.dir = kDirDown;
      }
    }
    // A turn into captured cells at the grid's edge would otherwise walk off it for ever.
    if (s.x < 0 || s.x >= Playfield::kWidth || s.y < 0 || s.y >= Playfield::kHeight) {
      s.active = false;
      return;
    }
  }
}

void Sparks::Step(CaptureWorld& world) {
  for (Spark& s : sparks_) {
    if (!s.active) continue;
    if (!world.player->enemiesFrozen) StepOne(world, s);
    s.pulse += world.frameMs;
    // Keeps pulse at 720 or below; 725 becomes 5. The glow repeats every 72, and 360 is a multiple
    // of 72, so the wrap causes no jump.
    if (s.pulse > 720) s.pulse %= 360;
  }
}

bool Sparks::LoadPictures(gfx::Device* device) {
  if (!device) return false;
  uint32_t pixels[kDiscSize * kDiscSize];
  for (int y = 0; y < kDiscSize; ++y) {
    for (int x = 0; x < kDiscSize; ++x) {
      const float r = std::hypot(x + 0.5f - kDiscSize / 2.0f, y + 0.5f - kDiscSize / 2.0f) / (kDiscSize / 2.0f);
      // The disc is opaque out to 0.45 radii, then alpha falls linearly to the rim and is squared;
      // r = 0.725 gives a = 0.5 and alpha 63. The disc is white, so the sprite's colour tints it.
      const float a = r >= 1 ? 0.0f : (r < 0.45f ? 1.0f : 1.0f - (r - 0.45f) / 0.55f);
      pixels[y * kDiscSize + x] = (static_cast<uint32_t>(a * a * 255.0f) << 24) | 0xFFFFFFu;
    }
  }
  if (!disc_.Create(device, kDiscSize, kDiscSize, gfx::Format::ARGB8888)) return false;
  return disc_.Upload(pixels) == 0;
}

void Sparks::ReleasePictures() { disc_.Release(); }

void Sparks::Draw(gfx::Device* device) {
  if (!device) return;
  CTEXTURE* disc = disc_.Valid() ? &disc_ : nullptr;
  for (const Spark& s : sparks_) {
    if (!s.active) continue;
    const float cx = 2.0f * s.x, cy = 2.0f * s.y;
    if (disc) {
      sprite_.Setup(0, 0, 24, 24, 0, 0, 1, 1, disc);
    } else {
      sprite_.SetupRect(0, 0, 24, 24);
      sprite_.SetBlendMode(0);
    }
    sprite_.SetColor(kSparkColour);
    sprite_.Draw(device, cx - 12, cy - 12, 24, 24);
    // The glow scale ranges from −0.6 to 1.0. Pulse 18 gives sin 90° and a full 24-pixel glow,
    // pulse 0 gives 0.2 and 4.8 pixels, and a non-positive scale draws no glow.
    const float p = 0.8f * std::sin(static_cast<float>(s.pulse) * 5.0f * kRadiansPerDegree) + 0.2f;
    if (p <= 0) continue;
    const float size = 24.0f * p;
    if (disc) {
      sprite_.Setup(0, 0, size, size, 0, 0, 1, 1, disc);
    } else {
      sprite_.SetupRect(0, 0, size, size);
    }
    sprite_.SetBlendMode(2);
    sprite_.SetAlpha(64);
    sprite_.Draw(device, cx - size / 2, cy - size / 2, size, size);
  }
}

int LaunchFromCut(const CaptureWorld& world, Sparks& sparks, int32_t x, int32_t y) {
  const Playfield& f = *world.field;
  auto cut = [&](int32_t d) { return f.At(x + DirX(d), y + DirY(d)) == Playfield::kCut; };
  int32_t a = kDirNone;
  // The loop order makes right win over left, left over down, and down over up.
  for (int32_t d : {kDirUp, kDirDown, kDirLeft, kDirRight}) {
    if (cut(d)) a = d;
  }
  if (a == kDirNone) return 0;
  int32_t b = kDirNone;
  const bool vertical = a == kDirUp || a == kDirDown;
  const int32_t across[2] = {vertical ? kDirLeft : kDirUp, vertical ? kDirRight : kDirDown};
  // The opposite of A is tried first so that a straight line sends sparks both ways; cut cells
  // above and below give A down and B up.
  for (int32_t d : {Opposite(a), across[0], across[1]}) {
    if (cut(d)) {
      b = d;
      break;
    }
  }
  sparks.Launch(x, y, a);
  if (b == kDirNone) return 1;
  sparks.Launch(x, y, b);
  return 2;
}
