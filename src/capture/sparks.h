// Sparks: points of fire that run along the cut line once an enemy (or a boss shot) has touched
// it, and cost the player a life when they reach it. A fixed ring of 128; launching takes the
// oldest record.
#pragma once

#include <cstdint>

#include "capture/captureworld.h"
#include "media/csprite.h"
#include "media/ctexture.h"
#include "platform/gfx.h"

class Sparks {
 public:
  static constexpr int kCount = 128;
  static constexpr int32_t kStepsPerFrame = 3;

  struct Spark {
    bool active = false;
    int32_t steps = kStepsPerFrame;
    int32_t pulse = 0;  // degrees, drives the glow
    int32_t x = 0, y = 0;
    int32_t dir = 0;  // kDirUp, kDirDown, kDirRight, kDirLeft
  };

  void Launch(int32_t x, int32_t y, int32_t dir);
  // Removes every spark (a comet starts, a life is lost, the death sequence ends).
  void Clear();
  // Every record runs its steps along the line; the pulse follows the frame time.
  void Step(CaptureWorld& world);

  // The spark's body and glow come from one soft disc made here, not from a file.
  bool LoadPictures(gfx::Device* device);
  void ReleasePictures();
  void Draw(gfx::Device* device);

  const Spark& At(int i) const { return sparks_[i]; }
  Spark& At(int i) { return sparks_[i]; }
  int ActiveCount() const;

 private:
  void StepOne(CaptureWorld& world, Spark& s);

  Spark sparks_[kCount];
  int next_ = 0;
  CTEXTURE disc_;
  CSPRITE sprite_;
};

// Launches sparks from a cut cell the way an enemy touching the line does: direction A is the
// last of up, down, left, right whose neighbour is cut; B another cut neighbour, the opposite of
// A first, then the two across it. Returns how many were launched (0 when no neighbour is cut).
int LaunchFromCut(const CaptureWorld& world, Sparks& sparks, int32_t x, int32_t y);
