// Full-screen overlays over the stage: white and black fades, the cell wipe and the page turn on a
// 50 × 38 grid of 16 × 16 cells, and the quake that shakes the layers beneath.
#pragma once

#include <cstdint>
#include <vector>

#include "media/csprite.h"
#include "script/stageclock.h"

class CSCREENEFFECTS {
 public:
  enum Type { kWhiteIn = 0, kWhiteOut = 1, kBlackIn = 2, kBlackOut = 3, kWipe3In = 4, kWipe3Out = 5, kPageIn = 6, kPageOut = 7 };
  static constexpr int kColumns = 50, kRows = 38;

  void Create();
  void Reset();

  void Start(int type, int32_t ms);
  // One frame. True when a covering wipe3 or page effect has just ended: the screen is black
  // from now on, as after a black-out.
  bool Step(const StageClock& clock);
  void Draw(gfx::Device* device);

  // The quake: vertical (0) or horizontal (1), ms long.
  void StartQuake(int direction, int32_t ms);
  // Before the layers are drawn: the offsets of this frame, then the time moves on.
  void StepQuake(int32_t frameMs);
  // Covers the strip that the shifted layers leave open.
  void DrawUncovered(gfx::Device* device);
  int32_t QuakeX() const { return quakeX_; }
  int32_t QuakeY() const { return quakeY_; }
  bool QuakeRunning() const { return quakeActive_; }

  bool Active() const { return active_; }
  int Type() const { return type_; }
  // Still moving (the script waits).
  bool Animating() const { return active_ && animating_; }
  // A white, black or wipe3 "in" effect: the command step waits.
  bool InRunning() const { return active_ && (type_ == kWhiteIn || type_ == kBlackIn || type_ == kWipe3In); }
  float Level() const { return level_; }

 private:
  // A cell corner's level at (row, column) of the grid, both one past the last cell allowed.
  float CornerLevel(int row, int column) const;

  bool active_ = false, animating_ = false;
  int type_ = kBlackIn;
  float level_ = 0, rate_ = 0;
  int32_t duration_ = 0, elapsed_ = 0;
  CSPRITE full_;
  std::vector<CSPRITE> cells_;

  bool quakeActive_ = false;
  int quakeDirection_ = 0;
  int32_t quakeDuration_ = 0, quakeElapsed_ = 0, quakeStrength_ = 20;
  int32_t quakeX_ = 0, quakeY_ = 0;
};
