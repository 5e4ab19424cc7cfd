/*
 * Launches, flies and draws the stars that captures send at the boss. Launch takes the ring's next
 * slot, and LaunchBomb fills the first slots in three fans. Step flies every active star one
 * millisecond at a time and steers it toward the boss every kSteerMs. On arrival it scores the
 * star, plays the hit effects and calls the boss's TakeStar. Draw tints each star by its launch
 * power.
 */
#include "capture/stars.h"

#include <algorithm>
#include <cmath>

#include "capture/boss.h"
#include "capture/player.h"
#include "capture/stagepicture.h"
#include "media/ctexture.h"

namespace {

constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;

// Star colours by launch power level.
constexpr uint32_t kColours[6] = {0x5599FFu, 0x7799DDu, 0x9999BBu, 0xBB9999u, 0xDD9977u, 0xFF9955u};

}  // namespace

void Stars::Launch(CaptureWorld& world, float x, float y) {
  Star& s = stars_[next_];
  next_ = (next_ + 1) % kCount;
  s.active = true;
  s.x = x;
  s.y = y;
  // The starting drift is 0, 0.2 or 0.4 across and 0 to 0.8 down, per millisecond.
  s.vx = static_cast<float>(world.Random() % 3) * 0.2f;
  s.vy = static_cast<float>(world.Random() % 5) * 0.2f;
  s.spin = 0;
  s.score = kScoreValue;
  s.power = world.player->power;
}

void Stars::LaunchBomb(const Boss& boss) {
  // The bomb writes from slot 0 without touching next_, overwriting any stars already there.
  int i = 0;
  for (int point = 0; point < 3; ++point) {
    const float a = 120.0f * point * kRadiansPerDegree;
    // The three points are 120° apart and 128 from the boss, the first straight above it.
    const float ox = boss.X() + 128 * std::sin(a), oy = boss.Y() - 128 * std::cos(a);
    for (int k = 0; k < kBombStars / 3; ++k, ++i) {
      // Each fan's stars leave 5° apart, going clockwise from straight up, at speed 0.55.
      const float d = 5.0f * k * kRadiansPerDegree;
      Star& s = stars_[i];
      s.active = true;
      s.x = ox;
      s.y = oy;
      s.vx = 0.55f * std::sin(d);
      s.vy = -0.55f * std::cos(d);
      s.spin = 0;
      s.score = kScoreValue;
      s.power = 4;
    }
  }
}

int32_t Stars::ActiveCount() const {
  return static_cast<int32_t>(std::count_if(stars_, stars_ + kCount, [](const Star& s) { return s.active; }));
}

void Stars::Step(CaptureWorld& world, Boss& boss) {
  const float bx = boss.X(), by = boss.Y();
  // The flight is integrated per millisecond and steered every kSteerMs, so a star never jumps
  // over the boss in a long frame.
  for (int32_t ms = 0; ms < world.frameMs; ++ms) {
    const bool steer = ++steerMs_ >= kSteerMs;
    if (steer) steerMs_ = 0;
    for (Star& s : stars_) {
      if (!s.active) continue;
      const float dx = bx - s.x, dy = by - s.y;
      if (steer) {
        if (dx * dx + dy * dy < 80000 && s.vx > 0.5f && s.vy > 0.5f) {
          s.vx /= 2;
          s.vy /= 2;
        }
        // Each steering tick nudges each axis 0.05 toward the boss and never lets it go above 0.5.
        s.vx = std::min(0.5f, s.vx + (dx > 0 ? 0.05f : (dx < 0 ? -0.05f : 0.0f)));
        s.vy = std::min(0.5f, s.vy + (dy > 0 ? 0.05f : (dy < 0 ? -0.05f : 0.0f)));
      }
      s.x += s.vx;
      s.y += s.vy;
      // A star outside 800 × 600 loses a tenth of its speed on each steering tick.
      if (steer && (s.x < 0 || s.x > 800 || s.y < 0 || s.y > 600)) {
        s.vx *= 0.9f;
        s.vy *= 0.9f;
      }
      const float hx = bx - s.x, hy = by - s.y;
      // A star arrives when it is within 50 of the boss's centre (50² = 2500).
      if (hx * hx + hy * hy >= 2500) continue;
      // Arrived.
      s.active = false;
      // The sound plays only while the cooldown is negative, then waits 50 ms, so several arrivals
      // close together sound once.
      if (world.hitSoundCooldownMs < 0) {
        world.events->PlaySingle(CaptureEvents::kCollisionSound);
        world.hitSoundCooldownMs = 50;
      }
      world.events->Explosion(s.x, s.y, 32, 32);
      world.score += 5 * s.score;
      boss.TakeStar(world);
    }
  }
  for (Star& s : stars_) {
    if (!s.active) continue;
    s.spin -= world.frameMs;
    // Wraps into 0..3599 tenths of a degree; −10 becomes 3590, which is drawn at 359°.
    if (s.spin < 0) s.spin = ((s.spin % 3600) + 3600) % 3600;
  }
}

void Stars::Draw(gfx::Device* device, bool maxPower) {
  if (!device) return;
  for (const Star& s : stars_) {
    if (!s.active) continue;
    const uint32_t colour = maxPower ? kColours[5] : kColours[std::clamp(s.power, 0, 5)];
    CTEXTURE* t = texture_ && texture_->Valid() ? texture_ : nullptr;  // a missing star: a square
    DrawCentred(device, sprite_, t, s.x, s.y, t ? 32.0f : 6.0f, t ? 32.0f : 6.0f, s.spin / 10.0f, colour, 255, 2);
  }
}
