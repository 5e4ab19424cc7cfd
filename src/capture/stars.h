// The stars a capture launches, one per newly captured block: they home in on the boss and each
// one that arrives costs it HP and adds to the score. A fixed ring of records, reused forever.
#pragma once

#include <cstdint>

#include "capture/captureworld.h"
#include "media/csprite.h"

namespace gfx {
class Device;
}
class Boss;
class CTEXTURE;

struct Star {
  bool active = false;
  float x = 0, y = 0;
  float vx = 0, vy = 0;
  int32_t spin = 0;  // tenths of a degree
  int32_t score = 0;
  int32_t power = 0;  // the power level at launch, for the colour
};

class Stars {
 public:
  static constexpr int kCount = 1485;
  // What a star adds to the score when it hits: five times its value.
  static constexpr int32_t kScoreValue = 10;
  // The homing rules act once per this many milliseconds, so the flight does not depend on the
  // frame rate.
  static constexpr int32_t kSteerMs = 16;
  static constexpr int kBombStars = 612;

  // A star from a captured block: the next record of the ring, a small random push.
  void Launch(CaptureWorld& world, float x, float y);
  // The bomb's shower: three points 120° apart at 128 pixels from the boss, 204 stars each in
  // directions 5° apart, into records 0..611.
  void LaunchBomb(const Boss& boss);
  // Flight, hits on the boss and drawing data, for one frame.
  void Step(CaptureWorld& world, Boss& boss);
  void Draw(gfx::Device* device, bool maxPower);
  void SetTexture(CTEXTURE* star) { texture_ = star; }

  int32_t ActiveCount() const;
  bool AnyInFlight() const { return ActiveCount() > 0; }
  const Star& At(int i) const { return stars_[i]; }
  Star& At(int i) { return stars_[i]; }

 private:
  Star stars_[kCount];
  int next_ = 0;
  int32_t steerMs_ = 0;
  CTEXTURE* texture_ = nullptr;
  CSPRITE sprite_;
};
