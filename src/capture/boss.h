// The boss of a stage: seven kinds that rest, move, charge and fire on an eight-step script
// (0, 2, 3, 5) or wander the unclaimed area steering away from captured ground (1, 4, 6), its
// shots, the warp when a capture encloses it, and the defeat sequence once its HP reaches the
// round's share. Plain code over the capture world; drawing is separate.
#pragma once

#include <cstdint>

#include "capture/captureworld.h"
#include "media/csprite.h"
#include "media/ctexture.h"

namespace gfx {
class Device;
}

struct BossShot {
  static constexpr int kTrail = 800;
  bool active = false;
  float vx = 0, vy = 0;
  float x = 0, y = 0;
  // The trail is a ring: `trailHead` is the newest point, `trailCount` how many are filled.
  float trailX[kTrail];
  float trailY[kTrail];
  int32_t trailHead = 0, trailCount = 0;
  int32_t spin = 0;  // tenths of a degree
  int32_t type = 0;  // 0 plain, 1 lasting
  bool stuck = false;
  int32_t life = 3000;
  int32_t fade = 800;
  // The cell whose neighbourhood was last examined, this frame.
  int32_t checkedX = -1, checkedY = -1;
};

class Boss {
 public:
  static constexpr int kShots = 256;
  static constexpr int kTrail = 160;
  static constexpr int32_t kFullHp = 36720;
  static constexpr int32_t kRoundShare = 12240;
  static constexpr int32_t kWarpMs = 2560;
  static constexpr int kWarpDraws = 1000;
  static constexpr int kFramesSmall = 7;  // kinds 0 and 3: four plain frames and three more
  static constexpr int kFrames = 8;

  enum Action : int32_t { kRest, kMove, kCharge, kFire, kRecover };

  // `*BOSSSET kind`: placed at a random spot with its shots cleared; HP refilled when `resetHp`.
  void Place(int32_t kind, bool resetHp, CaptureWorld& world);
  // The round threshold, the behaviour or the defeat sequence, and the shots, for one frame.
  void Step(CaptureWorld& world, int32_t round);
  // After a capture: warps when the cell under the boss (or under its warp target) was taken.
  void CheckCapture(CaptureWorld& world);
  // A star arrived: damage by the current power level (20 at maximum power); a beaten boss stays
  // at 0 and every alive enemy dies.
  void TakeStar(CaptureWorld& world);
  // The HP the round is won at: (3 − round) × 12240, in 64 bits so that any round a stage file
  // names (however absurd) gives its exact threshold instead of overflowing.
  static int64_t Threshold(int32_t round) { return (3 - int64_t{round}) * kRoundShare; }
  static int32_t Damage(int32_t power, bool maxPower);

  // Pictures: kinds 0/3 "b0_n00..03" + "b0_a00..02", 2/5 "b1", 1/4 "b2", 6 "b4" (b3 unused).
  void LoadPictures(gfx::Device* device);
  void SetSheet(CTEXTURE* sheet) { sheet_ = sheet; }
  void ReleasePictures();
  void Draw(gfx::Device* device);
  void DrawShots(gfx::Device* device);

  bool Active() const { return active_; }
  bool Defeating() const { return defeating_; }
  bool Warping() const { return warping_; }
  int32_t Kind() const { return kind_; }
  float X() const { return x_; }
  float Y() const { return y_; }
  float WarpX() const { return warpX_; }
  float WarpY() const { return warpY_; }
  int32_t WarpMs() const { return warpMs_; }
  float Heading() const { return heading_; }
  int32_t StepIndex() const { return stepIndex_; }
  int32_t StepMs() const { return stepMs_; }
  Action CurrentAction() const;
  int32_t ActiveShots() const;
  const BossShot& Shot(int i) const { return shots_[i]; }

  int32_t hp = kFullHp, fullHp = kFullHp, shownHp = kFullHp;

  // Tests place a boss exactly.
  void SetPosition(float x, float y) { x_ = x, y_ = y; }
  void SetHeading(float degrees);
  void AddShot(float x, float y, float vx, float vy, int32_t type);

 private:
  bool ScriptKind() const { return kind_ == 0 || kind_ == 2 || kind_ == 3 || kind_ == 5; }
  void StepScript(CaptureWorld& world);
  void StepWander(CaptureWorld& world);
  void FireWander(CaptureWorld& world);
  void FireRing(CaptureWorld& world);
  void StepShots(CaptureWorld& world);
  bool ShotPass(CaptureWorld& world, BossShot& s);
  void StartDefeat(CaptureWorld& world);
  void StepDefeat(CaptureWorld& world);
  void EndDefeat(CaptureWorld& world);
  void StepWarp(CaptureWorld& world);
  void Contact(CaptureWorld& world);
  void Animate(int32_t frameMs, int32_t everyMs, int32_t frames);
  int FreeShot() const;
  void PutShot(int slot, float x, float y, float vx, float vy, int32_t type);
  void RingOffset(int k, float* ox, float* oy, float* angle) const;
  CTEXTURE* FrameTexture(int frame);
  void DrawBody(gfx::Device* device, float x, float y, int32_t alpha);

  bool active_ = false;
  bool defeating_ = false;
  int32_t kind_ = 0;
  float x_ = 400, y_ = 300;
  int32_t moveDir_ = 0;
  int32_t axisToggle_ = 0;
  int32_t stepMs_ = 0, stepIndex_ = 0;
  bool firedThisStep_ = false;
  int32_t fireMs_ = 0, fireCount_ = 0;
  float heading_ = 0, headX_ = 0, headY_ = -1;
  float trailX_[kTrail], trailY_[kTrail], trailHeading_[kTrail];
  int32_t trailMs_ = 0;
  int32_t u_ = 0, v_ = 0;
  int32_t ringMs_ = 0, ringWraps_ = 0;
  float spin_ = 0;
  int32_t frame_ = 0, frameMs_ = 0;
  bool warping_ = false;
  int32_t warpMs_ = 0;
  float warpX_ = 0, warpY_ = 0;
  float red_ = 1, green_ = 1, blue_ = 1;
  int32_t defeatStep_ = 0;  // the defeat's tick count c
  BossShot shots_[kShots];

  CTEXTURE pictures_[4][kFrames];  // sets b0 (seven frames), b1, b2, b4
  CTEXTURE* sheet_ = nullptr;  // the game's system sheet: shots and ring points
  CSPRITE sprite_;
};
