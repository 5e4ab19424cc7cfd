/*
 * Runs the capture game's boss: placing it, stepping it each frame, moving its shots, its defeat
 * and its drawing. Step checks for defeat first, then either finishes a warp or does player
 * contact and movement, then moves the shots. Kinds for which ScriptKind holds follow an
 * eight-step timed script. The other kinds wander the field by feelers, and kind 6 fires from a
 * turning ring. Shots live in the fixed shots_ slots and advance one millisecond per ShotPass.
 * CheckCapture starts a cross-fading warp when the boss's cell is captured. Positions are pixels,
 * and CellOf turns them into 2-pixel playfield cells.
 */
#include "capture/boss.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "capture/player.h"
#include "capture/playfield.h"
#include "capture/stagepicture.h"
#include "core/clog.h"

namespace {

constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;
float SinD(float degrees) { return std::sin(degrees * kRadiansPerDegree); }
float CosD(float degrees) { return std::cos(degrees * kRadiansPerDegree); }

// Wraps into 0..360. For example, -30 leaves fmod as -30 and becomes 330.
float WrapDegrees(float a) {
  a = std::fmod(a, 360.0f);
  return a < 0 ? a + 360.0f : a;
}

struct ScriptStep {
  int32_t ms;
  Boss::Action action;
};
// Step lengths in ms paired with actions. Every kind but 2 uses this table; kind 2's table doubles
// the rest and move times.
constexpr ScriptStep kScriptQuick[8] = {{700, Boss::kRest},   {500, Boss::kMove},  {700, Boss::kRest},
                                        {1000, Boss::kMove},  {500, Boss::kRest},  {2000, Boss::kCharge},
                                        {1725, Boss::kFire},  {2500, Boss::kRecover}};
constexpr ScriptStep kScriptSlow[8] = {{1400, Boss::kRest},  {1000, Boss::kMove}, {1400, Boss::kRest},
                                       {2000, Boss::kMove},  {1000, Boss::kRest}, {2000, Boss::kCharge},
                                       {1725, Boss::kFire},  {2500, Boss::kRecover}};

const ScriptStep* ScriptOf(int32_t kind) { return kind == 2 ? kScriptSlow : kScriptQuick; }

// Move directions of the scripted kinds: 0 up, 1 down, 2 left, 3 right.
constexpr float kMoveX[4] = {0, 0, -1, 1};
constexpr float kMoveY[4] = {-1, 1, 0, 0};

// Cells are 2 px wide. floor maps -1 px to cell -1 rather than 0.
int32_t CellOf(float pixels) { return static_cast<int32_t>(std::floor(pixels / 2)); }

uint32_t Rgb(float r, float g, float b) {
  // Each channel is clamped to 0..1 and rounded, so 0.5 gives 128.
  auto c = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return (c(r) << 16) | (c(g) << 8) | c(b);
}

}  // namespace

int32_t Boss::Damage(int32_t power, bool maxPower) {
  static constexpr int32_t kDamage[6] = {10, 11, 12, 14, 16, 20};
  if (maxPower) return 20;
  // Power is clamped to 0..5, so power 9 deals 20 and power -1 deals 10.
  return kDamage[std::clamp(power, 0, 5)];
}

void Boss::SetHeading(float degrees) {
  heading_ = degrees;
  // Heading 0 points up the screen (negative y), and 90 points right: (sin 90, -cos 90) = (1, 0).
  headX_ = SinD(degrees);
  headY_ = -CosD(degrees);
}

void Boss::Place(int32_t kind, bool resetHp, CaptureWorld& world) {
  // An unknown kind is logged and replaced with kind 0.
  if (kind < 0 || kind > 6) {
    char line[80];
    std::snprintf(line, sizeof line, "capture: boss kind %d unknown; kind 0 instead", kind);
    g_log.LogMessage(1, line);
    kind = 0;
  }
  active_ = true;
  defeating_ = false;
  // Starts on a 10-pixel grid: x 200..590, y 100..390.
  x_ = static_cast<float>(200 + 10 * (world.Random() % 40));
  y_ = static_cast<float>(100 + 10 * (world.Random() % 30));
  fullHp = kFullHp;
  // Without resetHp the earlier hp carries over, though fullHp is still reset.
  if (resetHp) hp = shownHp = kFullHp;
  moveDir_ = world.Random() % 4;
  kind_ = kind;
  SetHeading(0);
  if (kind == 1 || kind == 4) SetHeading(static_cast<float>(10 * (world.Random() % 36)));
  // The whole trail starts at the spawn point, so a wanderer's body begins stacked on its head.
  for (int i = 0; i < kTrail; ++i) {
    trailX_[i] = x_;
    trailY_[i] = y_;
    trailHeading_[i] = heading_;
  }
  // The first script step lasts 4500 ms and the first wander volley comes after 5000 ms.
  stepMs_ = 4500;
  fireMs_ = 5000;
  stepIndex_ = fireCount_ = axisToggle_ = trailMs_ = 0;
  u_ = v_ = ringMs_ = ringWraps_ = 0;
  frame_ = frameMs_ = defeatStep_ = 0;
  firedThisStep_ = false;
  spin_ = 0;
  warping_ = false;
  warpMs_ = 0;
  red_ = green_ = blue_ = 1;
  for (BossShot& s : shots_) {
    s.active = s.stuck = false;
    s.life = 3000;
    s.fade = 800;
    s.type = 0;
  }
}

Boss::Action Boss::CurrentAction() const {
  if (!ScriptKind()) return kMove;
  return ScriptOf(kind_)[stepIndex_].action;
}

int32_t Boss::ActiveShots() const {
  return static_cast<int32_t>(std::count_if(shots_, shots_ + kShots, [](const BossShot& s) { return s.active; }));
}

void Boss::Step(CaptureWorld& world, int32_t round) {
  if (defeating_) {
    StepDefeat(world);
    return;
  }
  // Defeat starts once hp reaches the round's threshold, but not in phase 20, which EndDefeat
  // sets.
  if (active_ && hp <= Threshold(round) && world.phase != 20) {
    StartDefeat(world);
    return;
  }
  if (!active_) return;
  if (warping_) {
    StepWarp(world);
  } else if (!world.player->enemiesFrozen && !world.jingle) {
    Contact(world);
    if (ScriptKind()) {
      StepScript(world);
    } else {
      StepWander(world);
    }
  }
  StepShots(world);
}

void Boss::StepWarp(CaptureWorld& world) {
  // The body reddens toward half green and blue... rather, red drops by 0.01 per ms down to 0.5
  // while the warp runs.
  red_ = std::max(0.5f, red_ - 0.01f * world.frameMs);
  warpMs_ -= world.frameMs;
  if (warpMs_ > 0) return;
  warpMs_ = 0;
  warping_ = false;
  x_ = warpX_;
  y_ = warpY_;
  // The body starts afresh at the new place rather than stretching across the field.
  for (int i = 0; i < kTrail; ++i) {
    trailX_[i] = x_;
    trailY_[i] = y_;
    trailHeading_[i] = heading_;
  }
}

void Boss::Contact(CaptureWorld& world) {
  const Player& p = *world.player;
  if (!p.cutting || p.captureInProgress) return;
  const int32_t bx = CellOf(x_), by = CellOf(y_);
  // The 32-cell square round the boss is tested against the 12-cell square round the player, only
  // while the player is cutting.
  if (bx - 16 < p.x + 6 && p.x - 6 < bx + 16 && by - 16 < p.y + 6 && p.y - 6 < by + 16) HitPlayer(world);
}

void Boss::Animate(int32_t frameMs, int32_t everyMs, int32_t frames) {
  frameMs_ += frameMs;
  // The remainder carries over, so a long frame advances several frames. For example, frameMs_ 250
  // with everyMs 100 advances two frames and keeps 50.
  while (frameMs_ >= everyMs) {
    frameMs_ -= everyMs;
    frame_ = (frame_ + 1) % frames;
  }
  // Guards a frame index left over from a call with more frames.
  if (frame_ >= frames) frame_ = 0;
}

void Boss::StepScript(CaptureWorld& world) {
  const int32_t ms = world.frameMs;
  const int32_t frames = (kind_ == 2 || kind_ == 5) ? kFrames : kFramesSmall;
  switch (ScriptOf(kind_)[stepIndex_].action) {
    case kRest:
      spin_ = 0;
      red_ = green_ = blue_ = 1;
      // Kinds 2 and 5 animate every 50 ms while resting; the others every 400 ms.
      Animate(ms, (kind_ == 2 || kind_ == 5) ? 50 : 400, frames);
      break;
    case kMove:
      spin_ = -0.005f;
      // The move goes 0.15 px per ms in moveDir_. Any claimed cell ahead stops it for the rest of
      // the frame.
      for (int32_t i = 0; i < ms; ++i) {
        const float nx = x_ + 0.15f * kMoveX[moveDir_], ny = y_ + 0.15f * kMoveY[moveDir_];
        if (world.field->At(CellOf(nx), CellOf(ny)) != Playfield::kUnclaimed) {
          stepMs_ = 0;  // refused: the step ends at once
          break;
        }
        x_ = nx;
        y_ = ny;
      }
      Animate(ms, 100, frames);
      break;
    case kCharge:
      // Charging spins up to -10° per frame. Green and blue drop 0.01 per frame, not per ms, down
      // to 0.5.
      spin_ = std::max(-10.0f, spin_ - 0.01f * ms);
      green_ = std::max(0.5f, green_ - 0.01f);
      blue_ = std::max(0.5f, blue_ - 0.01f);
      // Sound 11 is started only when it is not already playing.
      if (!world.events->NumberedPlaying(11)) world.events->PlayNumbered(11);
      Animate(ms, 100, frames);
      break;
    case kFire:
      if (kind_ == 0 || kind_ == 3) {
        // A spiral: the slot follows the remaining time, so each slot fires once per step.
        const int32_t t = std::max(0, stepMs_);
        // Kind 0 gives each slot 150 ms of the step and kind 3 gives 75 ms. At kind 0 with t 1500,
        // slot is 10 and the angle is -300°. As t runs down, the angle turns and the slot falls.
        const int slot = static_cast<int>(t * 2 / (kind_ == 3 ? 150 : 300));
        const float a = -0.2f * static_cast<float>(t);
        if (slot < kShots && !shots_[slot].active) {
          PutShot(slot, x_ + 48 * SinD(a), y_ - 48 * CosD(a), 5 * SinD(a), -5 * CosD(a), 0);
        }
      } else if (!firedThisStep_) {
        firedThisStep_ = true;
        // Kind 2 fires 4 shots at speed 10 toward 45, -45, -135 and -225°. Others fire 8 shots at
        // speed 7, 45° apart from 22.5°. A busy slot's shot is skipped.
        const int count = kind_ == 2 ? 4 : 8;
        const float first = kind_ == 2 ? 45.0f : 22.5f, step = kind_ == 2 ? 90.0f : 45.0f;
        const float speed = kind_ == 2 ? 10.0f : 7.0f;
        for (int k = 0; k < count; ++k) {
          const float a = first - step * static_cast<float>(k);
          if (shots_[k].active) continue;
          PutShot(k, x_ + 48 * SinD(a), y_ - 48 * CosD(a), speed * SinD(a), -speed * CosD(a), 1);
        }
      }
      Animate(ms, 100, frames);
      break;
    case kRecover:
      // Recovery eases the spin back to 0 and the tint back to white.
      spin_ = std::min(0.0f, spin_ + 0.005f * ms);
      green_ = std::min(1.0f, green_ + 0.01f);
      blue_ = std::min(1.0f, blue_ + 0.01f);
      Animate(ms, 100, frames);
      break;
  }
  heading_ = WrapDegrees(heading_ + spin_);
  stepMs_ -= ms;
  if (stepMs_ > 0) return;
  // After step 7 the script wraps to step 0. Each move step alternates axis: toggle 1 picks up or
  // down, toggle 0 picks left or right.
  stepIndex_ = (stepIndex_ + 1) % 8;
  stepMs_ = ScriptOf(kind_)[stepIndex_].ms;
  firedThisStep_ = false;
  if (ScriptOf(kind_)[stepIndex_].action == kMove) {
    axisToggle_ ^= 1;
    moveDir_ = axisToggle_ ? world.Random() % 2 : 2 + world.Random() % 2;
  }
}

void Boss::StepWander(CaptureWorld& world) {
  const Playfield& f = *world.field;
  const float speed = kind_ == 6 ? 0.05f : 0.075f;
  for (int32_t i = 0; i < world.frameMs; ++i) {
    u_ = (u_ + 1) % 36000;
    v_ = (v_ + 1) % 36000;
    // A wobble from two sines of the u/v counters, plus a -0.015° bias each ms.
    float heading = heading_ + 0.06f * SinD(0.01f * u_) + 0.03f * CosD(0.001f * v_) - 0.015f;
    int counts[2] = {0, 0};
    // Two feelers 20° either side of the heading. Each samples 64 points 2 px apart and counts
    // captured cells.
    for (int side = 0; side < 2; ++side) {
      const float a = heading + (side == 0 ? -20.0f : 20.0f);
      const float dx = SinD(a), dy = -CosD(a);
      for (int s = 1; s <= 64; ++s) {
        if (f.At(CellOf(x_ + dx * 2 * s), CellOf(y_ + dy * 2 * s)) == Playfield::kCaptured) ++counts[side];
      }
    }
    if (f.At(CellOf(x_), CellOf(y_)) == Playfield::kCaptured) {
      // Back to where the trail last stood on open ground: the newest point may itself lie on
      // the captured cell, and going back there again and again would hold the boss in place.
      for (int i = 0; i < kTrail; ++i) {
        if (f.At(CellOf(trailX_[i]), CellOf(trailY_[i])) == Playfield::kCaptured) continue;
        x_ = trailX_[i];
        y_ = trailY_[i];
        break;
      }
      heading += 180;
    } else if (counts[0] != counts[1]) {
      // For example, 10 captured on the left and 4 on the right turn by +3°.
      heading += static_cast<float>(counts[0] - counts[1]) / 2;  // away from the busier feeler
    } else if (kind_ == 6 && counts[0] > 0) {
      heading += 18;
    }
    SetHeading(WrapDegrees(heading));
    x_ += speed * headX_;
    y_ += speed * headY_;
    // Every 16 ms the trail shifts one place with the newest point at 0, so index i lies about
    // 16·i ms back.
    if (++trailMs_ >= 16) {
      trailMs_ = 0;
      std::copy_backward(trailX_, trailX_ + kTrail - 1, trailX_ + kTrail);
      std::copy_backward(trailY_, trailY_ + kTrail - 1, trailY_ + kTrail);
      std::copy_backward(trailHeading_, trailHeading_ + kTrail - 1, trailHeading_ + kTrail);
      trailX_[0] = x_;
      trailY_[0] = y_;
      trailHeading_[0] = heading_;
    }
  }
  Animate(world.frameMs, 100, kFrames);
  if (kind_ == 6) {
    FireRing(world);
  } else {
    FireWander(world);
  }
}

void Boss::FireWander(CaptureWorld& world) {
  fireMs_ -= world.frameMs;
  if (fireMs_ <= 0) {
    // Adding 400 keeps the overshoot. Eight volleys come 400 ms apart, then a 10 s pause.
    fireMs_ += 400;
    green_ = blue_ = 0.5f;
    const int shots = kind_ == 4 ? 3 : 1;
    for (int k = 0; k < shots; ++k) {
      // Kind 4 fans three shots at heading -12.5, 0 and +12.5°. A single shot goes at heading
      // -12.5°.
      const float a = heading_ - 12.5f + 12.5f * static_cast<float>(k);
      const int slot = FreeShot();
      if (slot >= 0) PutShot(slot, x_ + 64 * SinD(a), y_ - 64 * CosD(a), 5 * SinD(a), -5 * CosD(a), 0);
    }
    if (++fireCount_ >= 8) {
      fireMs_ = 10000;
      fireCount_ = 0;
    }
  } else if (fireCount_ == 0 && fireMs_ < 1000) {
    if (!world.events->NumberedPlaying(11)) world.events->PlayNumbered(11);
    green_ = blue_ = 0.75f + 0.25f * CosD(static_cast<float>(fireMs_) * 0.72f);  // five pulses
  } else {
    green_ = std::min(1.0f, green_ + 0.01f);
    blue_ = std::min(1.0f, blue_ + 0.01f);
  }
}

void Boss::RingOffset(int k, float* ox, float* oy, float* angle) const {
  // Ten points 36° apart at radius 80, turning 0.1° per ms. The integer division drops sub-10 ms
  // steps.
  const float theta = static_cast<float>(ringMs_ / 10 - 36 * k);
  const float px = -80 * SinD(theta), py = 80 * CosD(theta);
  *angle = theta;
  // The tilted view lasts only until the third wrap; after that the ring is a flat circle.
  if (ringWraps_ < 3) {
    // The ring turned about the x axis by a, then about the y axis by b, seen from the front.
    const float a = static_cast<float>(ringMs_) / 10, b = 25 * SinD(static_cast<float>(ringMs_) / 20);
    *ox = px * CosD(b) + py * SinD(a) * SinD(b);
    *oy = py * CosD(a);
  } else {
    *ox = px;
    *oy = py;
  }
}

void Boss::FireRing(CaptureWorld& world) {
  ringMs_ += world.frameMs;
  // One wrap is 7200 ms, which is 720° of theta, two turns.
  while (ringMs_ >= 7200) {
    ringMs_ -= 7200;
    ringWraps_ = std::min(ringWraps_ + 1, 3);  // only "fewer than three" matters
  }
  fireMs_ -= world.frameMs;
  if (fireMs_ > 0) {
    green_ = std::min(1.0f, green_ + 0.01f);
    blue_ = std::min(1.0f, blue_ + 0.01f);
    return;
  }
  fireMs_ += 800;
  green_ = blue_ = 0.5f;
  for (int k = 0; k < 10; ++k) {
    const int slot = FreeShot();
    if (slot < 0) break;
    float ox, oy, theta;
    RingOffset(k, &ox, &oy, &theta);
    // Before the third wrap, shots leave outward at speed 5 as type 0. After it, they head inward
    // at speed 10 as type 1.
    if (ringWraps_ < 3) {
      PutShot(slot, x_ + ox, y_ + oy, -5 * SinD(theta), 5 * CosD(theta), 0);
    } else {
      PutShot(slot, x_ + ox, y_ + oy, 10 * SinD(theta), -10 * CosD(theta), 1);
    }
  }
  // Three volleys come 800 ms apart, then a 7200 ms pause. From the third wrap on, every volley is
  // followed by the pause.
  if (++fireCount_ >= 3 || ringWraps_ >= 3) {
    fireMs_ = 7200;
    fireCount_ = 0;
  }
}

// Returns the lowest free slot, or -1 when all are busy, in which case callers fire nothing.
int Boss::FreeShot() const {
  for (int i = 0; i < kShots; ++i) {
    if (!shots_[i].active) return i;
  }
  return -1;
}

void Boss::PutShot(int slot, float x, float y, float vx, float vy, int32_t type) {
  BossShot& s = shots_[slot];
  s.active = true;
  s.stuck = false;
  s.x = x;
  s.y = y;
  s.vx = vx;
  s.vy = vy;
  s.type = type;
  s.life = 3000;
  s.fade = 800;
  s.spin = 0;
  s.trailHead = 0;
  s.trailCount = 0;
  // -1 makes the first pass scan the field whatever cell the shot starts in.
  s.checkedX = s.checkedY = -1;
}

void Boss::AddShot(float x, float y, float vx, float vy, int32_t type) {
  const int slot = FreeShot();
  if (slot >= 0) PutShot(slot, x, y, vx, vy, type);
}

void Boss::StepShots(CaptureWorld& world) {
  if (world.jingle) return;
  for (BossShot& s : shots_) {
    if (!s.active) continue;
    s.checkedX = s.checkedY = -1;  // the field may have changed since the last frame
    // The empty body is deliberate: ShotPass runs once per ms until the frame is spent or the shot
    // is gone.
    for (int32_t i = 0; i < world.frameMs && ShotPass(world, s); ++i) {
    }
  }
}

// One millisecond of a shot; false once it is gone.
bool Boss::ShotPass(CaptureWorld& world, BossShot& s) {
  const Playfield& f = *world.field;
  // The trail is a ring buffer. The head moves before the write, so trailHead always holds the
  // newest point.
  s.trailHead = (s.trailHead + 1) % BossShot::kTrail;
  s.trailX[s.trailHead] = s.x;
  s.trailY[s.trailHead] = s.y;
  s.trailCount = std::min(s.trailCount + 1, BossShot::kTrail);
  // Velocity is scaled by 0.05 per ms, so speed 5 moves 0.25 px per ms.
  s.x += s.vx * 0.05f;
  s.y += s.vy * 0.05f;
  s.spin = (s.spin + 4) % 3600;
  // A type 1 shot lives 3000 passes and then fades for 800 more. A type 0 shot ends only at the
  // edge, on a hit or on the field.
  if (s.type == 1) {
    if (s.life > 0) {
      --s.life;
    } else if (--s.fade <= 0) {
      s.active = false;
      return false;
    }
  }
  // Shots vanish 32 px beyond the 800×600 area.
  if (s.x < -32 || s.x > 832 || s.y < -32 || s.y > 632) {
    s.active = false;
    return false;
  }
  const Player& p = *world.player;
  const bool fading = s.type == 1 && s.life <= 0;
  if (p.cutting && !p.captureInProgress && !fading) {
    // The shot's 16 px square, in cells, is tested against an 8-cell square round the player.
    const int32_t l = CellOf(s.x - 8), r = CellOf(s.x + 8), t = CellOf(s.y - 8), b = CellOf(s.y + 8);
    if (l < p.x + 4 && p.x - 4 < r && t < p.y + 4 && p.y - 4 < b) {
      HitPlayer(world);
      s.active = false;
      return false;
    }
  }
  const int32_t cx = CellOf(s.x), cy = CellOf(s.y);
  // The field is scanned only when the shot enters a new cell. The 8×8 block is clamped to cells
  // 8..392 × 8..292. Any cut cell ends the shot with sparks. Type 0 also ends on any claimed cell,
  // while type 1 goes on and bounces.
  if (!s.stuck && !fading && (cx != s.checkedX || cy != s.checkedY)) {
    s.checkedX = cx;
    s.checkedY = cy;
    bool other = false;
    for (int32_t dy = -4; dy <= 3; ++dy) {
      for (int32_t dx = -4; dx <= 3; ++dx) {
        const int32_t x = std::clamp(cx + dx, 8, 392), y = std::clamp(cy + dy, 8, 292);
        const uint8_t v = f.At(x, y);
        if (v == Playfield::kCut) {
          s.stuck = true;
          s.active = false;
          world.events->LaunchSparksAt(x, y);
          return false;
        }
        other = other || v != Playfield::kUnclaimed;
      }
    }
    if (other && s.type == 0) {
      s.active = false;
      return false;
    }
  }
  if (s.type == 1) {
    if (cx < 0 || cx >= Playfield::kWidth || cy < 0 || cy >= Playfield::kHeight) {
      s.active = false;
      return false;
    }
    // A captured neighbour on an axis reverses the velocity on that axis.
    if (f.At(cx - 1, cy) == Playfield::kCaptured || f.At(cx + 1, cy) == Playfield::kCaptured) s.vx = -s.vx;
    if (f.At(cx, cy - 1) == Playfield::kCaptured || f.At(cx, cy + 1) == Playfield::kCaptured) s.vy = -s.vy;
  }
  return true;
}

void Boss::CheckCapture(CaptureWorld& world) {
  if (!active_) return;
  const Playfield& f = *world.field;
  // During a warp, the destination is what gets checked.
  const float px = warping_ ? warpX_ : x_, py = warping_ ? warpY_ : y_;
  if (f.At(CellOf(px), CellOf(py)) != Playfield::kCaptured) return;
  int32_t tx = -1, ty = -1;
  // Up to kWarpDraws random lattice points, 20 cells apart across (0..380) and 10 down (0..290).
  for (int i = 0; i < kWarpDraws && tx < 0; ++i) {
    const int32_t cx = 20 * (world.Random() % 20);
    const int32_t cy = 10 * (world.Random() % 30);
    if (f.At(cx, cy) == Playfield::kUnclaimed) tx = cx, ty = cy;
  }
  if (tx < 0) {
    // The lattice is all taken: the nearest unclaimed cell anywhere, or stay when there is none.
    const int32_t bx = CellOf(px), by = CellOf(py);
    int64_t best = std::numeric_limits<int64_t>::max();
    for (int32_t x = 0; x < Playfield::kWidth; ++x) {
      for (int32_t y = 0; y < Playfield::kHeight; ++y) {
        if (f.At(x, y) != Playfield::kUnclaimed) continue;
        // Squared distances use 64 bits. Ties keep the first cell found, scanning column by
        // column.
        const int64_t d = int64_t{x - bx} * (x - bx) + int64_t{y - by} * (y - by);
        if (d < best) best = d, tx = x, ty = y;
      }
    }
    if (tx < 0) return;
  }
  warping_ = true;
  warpMs_ = kWarpMs;
  // Cells back to pixels, two per cell.
  warpX_ = static_cast<float>(2 * tx);
  warpY_ = static_cast<float>(2 * ty);
}

void Boss::TakeStar(CaptureWorld& world) {
  // A hit at hp below 1 sets hp to 0 and kills the live enemies instead of dealing damage. Damage
  // itself can take hp below 0.
  if (hp < 1) {
    hp = 0;
    world.events->KillAliveEnemies();
    return;
  }
  hp -= Damage(world.player->power, world.maxPower);
}

void Boss::StartDefeat(CaptureWorld& world) {
  // The first defeat blast comes 500 ms after the defeat starts.
  stepMs_ = 500;
  stepIndex_ = 0;
  defeatStep_ = 0;
  frame_ = frameMs_ = 0;
  active_ = false;
  defeating_ = true;
  world.events->PlayNumbered(12);
  world.events->PlayNumbered(13);
  world.clearPending = true;
  world.events->KillAliveEnemies();
}

void Boss::StepDefeat(CaptureWorld& world) {
  const bool worm = kind_ == 1 || kind_ == 4;
  const int32_t tick = worm ? 150 : 50;
  // Kinds 1 and 4 get 15 blasts 150 ms apart, kind 6 gets 49 blasts 50 ms apart, and the others
  // get 30 blasts 50 ms apart.
  const int32_t limit = worm ? 15 : (kind_ == 6 ? 49 : 30);
  if (kind_ == 0 || kind_ == 3) Animate(world.frameMs, 100, 4);
  stepMs_ -= world.frameMs;
  // A long frame catches up several ticks; the loop stops once EndDefeat clears defeating_.
  while (defeating_ && stepMs_ < 0) {
    stepMs_ += tick;
    ++defeatStep_;
    if (defeatStep_ > limit) {
      EndDefeat(world);
      break;
    }
    const int32_t c = defeatStep_;
    if (worm) {
      // The blasts walk the trail toward the head while growing: c = 1 hits index 140 at size 8,
      // and c = 15 hits index 0 at size 64.
      const int i = std::clamp(150 - 10 * c, 0, kTrail - 1);
      world.events->Explosion(trailX_[i], trailY_[i], 4.0f * (c + 1), 4.0f * (c + 1));
      world.events->PlaySingle(CaptureEvents::kCollisionSound);
    } else if (kind_ == 6) {
      const int k = c % 10;
      world.events->Explosion(x_ + 80 * SinD(36.0f * k), y_ + 80 * CosD(36.0f * k), 64, 64);
      world.events->PlaySingle(CaptureEvents::kCollisionSound);
    } else {
      // Offsets run from -80 to +75 px; a size of 0 is possible.
      const float ex = x_ + 5.0f * (world.Random() % 32) - 80;
      const float ey = y_ + 5.0f * (world.Random() % 32) - 80;
      const float size = 24.0f * (world.Random() % 4);
      world.events->Explosion(ex, ey, size, size);
      if (kind_ == 2 || kind_ == 5) world.events->PlaySingle(CaptureEvents::kCollisionSound);
    }
  }
}

void Boss::EndDefeat(CaptureWorld& world) {
  defeating_ = false;
  active_ = false;
  world.stopped = true;
  world.events->PlayNumbered(kind_ == 6 ? 13 : 14);
  // Five overlapping blasts at the last position. Phase 20 also keeps Step from starting another
  // defeat.
  static constexpr float kBlasts[5][2] = {{256, 256}, {192, 256}, {256, 192}, {64, 64}, {512, 512}};
  for (const auto& b : kBlasts) world.events->Explosion(x_, y_, b[0], b[1]);
  world.phase = 20;
}

// Drawing ---------------------------------------------------------------------------------------

void Boss::LoadPictures(gfx::Device* device) {
  char name[64];
  // Set 0 uses b0_n for frames 0..3 and b0_a for later ones, and only frames below kFramesSmall
  // are loaded.
  for (int f = 0; f < kFrames; ++f) {
    if (f < 4) {
      std::snprintf(name, sizeof name, "STAGEDATA\\BOSS\\b0_n%02d.png", f);
    } else {
      std::snprintf(name, sizeof name, "STAGEDATA\\BOSS\\b0_a%02d.png", f - 4);
    }
    if (f < kFramesSmall) LoadStagePicture(device, name, pictures_[0][f]);
  }
  // Sets 1..3 come from the b1, b2 and b4 picture names.
  static constexpr int kSets[3] = {1, 2, 4};
  for (int s = 0; s < 3; ++s) {
    for (int f = 0; f < kFrames; ++f) {
      std::snprintf(name, sizeof name, "STAGEDATA\\BOSS\\b%d_n%02d.png", kSets[s], f);
      LoadStagePicture(device, name, pictures_[s + 1][f]);
    }
  }
}

void Boss::ReleasePictures() {
  for (auto& set : pictures_) {
    for (CTEXTURE& t : set) t.Release();
  }
}

CTEXTURE* Boss::FrameTexture(int frame) {
  int set = 0;
  // Kinds 2 and 5 use set 1, kinds 1 and 4 set 2, kind 6 set 3, and the rest set 0.
  switch (kind_) {
    case 2:
    case 5: set = 1; break;
    case 1:
    case 4: set = 2; break;
    case 6: set = 3; break;
    default: set = 0; break;
  }
  const int frames = set == 0 ? kFramesSmall : kFrames;
  // The double modulo keeps negative frame numbers in range: -1 with 4 frames gives 3.
  CTEXTURE* t = &pictures_[set][((frame % frames) + frames) % frames];
  return t->Valid() ? t : nullptr;  // a missing picture shows as a plain square
}

void Boss::DrawBody(gfx::Device* device, float x, float y, int32_t alpha) {
  const uint32_t colour = Rgb(red_, green_, blue_);
  const float size = kind_ == 1 ? 96.0f : 128.0f;
  if (!ScriptKind()) {
    // The body follows the head along the trail, smaller towards the tail; in the defeat it is
    // drawn only up to the part that has not exploded yet.
    const int32_t shown = defeating_ ? 150 - 10 * defeatStep_ : kTrail;
    const float ox = x - x_, oy = y - y_;
    // Segments at every 10th trail point, from the tail (index 150) to index 10, drawn tail first.
    // At size 128, k = 15 gives 19.2 px and k = 1 gives 73 px.
    for (int k = 15; k >= 1; --k) {
      const int i = 10 * k;
      if (i >= shown || i >= kTrail) continue;
      const float s = size * (1.0f - static_cast<float>(k) / 20.0f) * 0.6f;
      DrawCentred(device, sprite_, FrameTexture(frame_ + k), trailX_[i] + ox, trailY_[i] + oy, s, s,
                  trailHeading_[i], colour, alpha, 0);
    }
    // Once shown reaches 0 the head is gone too.
    if (defeating_ && shown <= 0) return;
  }
  DrawCentred(device, sprite_, FrameTexture(frame_), x, y, size, size, heading_, colour, alpha, 0);
  if (kind_ == 6 && !defeating_) {
    for (int k = 0; k < 10; ++k) {
      float ox, oy, theta;
      RingOffset(k, &ox, &oy, &theta);
      DrawCentred(device, sprite_, sheet_, x + ox, y + oy, 24, 24, 0, 0xFFCC66u, alpha, 2, SystemCellPart(kCellRing));
    }
  }
}

void Boss::Draw(gfx::Device* device) {
  if (!device) return;
  if (defeating_) {
    if (kind_ == 0 || kind_ == 3) {
      DrawCentred(device, sprite_, FrameTexture(frame_ % 4), x_, y_, 128, 128, 0, 0xFFFFFFu, 255, 0);
    } else {
      DrawBody(device, x_, y_, 255);
    }
    return;
  }
  if (!active_) return;
  if (warping_) {
    // Cross-fade: the old place fades out at warpMs_/10 while the new one fades in at 256 minus
    // that.
    DrawBody(device, x_, y_, warpMs_ / 10);
    DrawBody(device, warpX_, warpY_, 256 - warpMs_ / 10);
  } else {
    DrawBody(device, x_, y_, 255);
  }
}

void Boss::DrawShots(gfx::Device* device) {
  if (!device) return;
  const TexturePart glow = SystemCellPart(kCellGlow);
  for (const BossShot& s : shots_) {
    if (!s.active) continue;
    if (s.type == 0) {
      // Two glows spinning opposite ways.
      DrawCentred(device, sprite_, sheet_, s.x, s.y, 32, 32, s.spin / 10.0f, 0xCCCC55u, 255, 0, glow);
      DrawCentred(device, sprite_, sheet_, s.x, s.y, 16, 16, -s.spin / 10.0f, 0x55CC66u, 255, 2, glow);
      continue;
    }
    // A ribbon: every 40th point of the trail, thinner and fainter towards its end.
    const int32_t alpha = std::clamp(s.fade * 255 / 800, 0, 255);
    // From the oldest stored point to the newest, k grows toward 1, making the ribbon larger and
    // brighter near the shot.
    for (int32_t back = s.trailCount - 1; back >= 0; back -= 40) {
      const int i = (s.trailHead - back + BossShot::kTrail) % BossShot::kTrail;
      const float k = 1.0f - static_cast<float>(back) / BossShot::kTrail;
      DrawCentred(device, sprite_, sheet_, s.trailX[i], s.trailY[i], 20 * k + 4, 20 * k + 4, 0, 0x55CC66u,
                  static_cast<int32_t>(alpha * k), 2, glow);
    }
    DrawCentred(device, sprite_, sheet_, s.x, s.y, 28, 28, s.spin / 10.0f, 0xCCCC55u, alpha, 2, glow);
  }
}
