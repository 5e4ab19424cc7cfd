// The stage behind the text window: the double-buffered background, the three character slots,
// the screen effects (white, black, wipe3, page), the quake and the raster wave, the character
// animation. Commands load pictures into hidden buffers and start the animations; the story's
// draw step advances them by the frame time and draws the layers.
#pragma once

#include <cstdint>

#include "script/cbglayer.h"
#include "script/cchrlayer.h"
#include "script/screeneffects.h"
#include "script/stageclock.h"

namespace gfx {
class Device;
}
struct SAVEDATA;

class CSTAGE {
 public:
  // Textures and sprites, once, when the adventure object starts.
  bool Create(gfx::Device* device);
  // A new story: blank buffers, slots at their start values, no effect running.
  void ResetForNewStory();
  // Ends every animation and effect where it stands, without loading anything.
  void StopAnimations();

  // The draw step, in this order (the story movie is drawn between the background and the
  // characters).
  void DrawBackground(const StageClock& clock);
  void DrawCharacters(const StageClock& clock);
  void DrawOverlays(const StageClock& clock);

  // The input step advances a running animation.
  void AdvanceAnimation(uint32_t nowMs);

  // A layer animation the script waits for runs.
  bool Busy() const;
  // Something of the stage moves: an animation the script waits for or the characters' own.
  bool Moving() const { return Busy() || chr.AnimeRunning(); }
  // A background scroll runs that the script waits for.
  bool WaitedScrollRunning() const { return bg.WaitedScrollRunning(); }
  // A white, black or wipe3 "in" effect runs: the command step waits.
  bool OverlayInRunning() const { return effects.InRunning(); }
  // True once after a covering wipe3 or page effect ended: the story hides its text window.
  bool TakeOutEffectEnd();

  // The raster wave on the background, the characters or both: phase step per tile row in
  // degrees, amplitude in pixels, duration, speed.
  void StartRaster(bool background, bool characters, int32_t step, int32_t amplitude, int32_t ms, int32_t speed);
  bool RasterRunning() const { return rasterBg_ || rasterChr_; }
  // The wave's current amplitude in pixels.
  double RasterAmplitude() const { return rasterLevel_ * 0.001; }
  // Row i's shift this frame (valid while a raster runs).
  float RasterShift(int row) const { return shift_[row]; }

  // The stage's part of the save record: fronts, alphas, positions, visibility, raster flags.
  void WriteSaveFields(SAVEDATA& data) const;

  CBGLAYER bg;
  CCHRLAYER chr;
  CSCREENEFFECTS effects;

 private:
  void StepRaster(int32_t frameMs);

  // Shows the blank picture in a background buffer.
  void ShowBlank(int buffer);

  gfx::Device* device_ = nullptr;
  // The blank picture, decoded once, so covering the screen needs no file.
  CIMAGE blank_;
  bool rasterBg_ = false, rasterChr_ = false;
  int32_t rasterStep_ = 0, rasterAmplitude_ = 0, rasterRemaining_ = 0, rasterSpeed_ = 0;
  double rasterLevel_ = 0;  // amplitude in thousandths of a pixel
  double rasterPhase_ = 0;
  static constexpr int kShiftRows = 40;  // one per tile row edge: 38 rows need 39
  float shift_[kShiftRows] = {};
  bool outEnded_ = false;
};
