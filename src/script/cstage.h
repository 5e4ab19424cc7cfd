// The stage behind the text window: the double-buffered background, the three character slots,
// the screen effects (white, black, wipe3, page), the quake and the raster wave, the character
// animation. Commands load pictures into hidden buffers and start the animations; the story's
// draw step advances them by the frame time and draws the layers.
#pragma once

#include <cstdint>

namespace gfx {
class Device;
}

// The frame time as the stage's animations see it.
struct StageClock {
  int32_t frameMs = 0;      // plain frame time
  int32_t effectSpeed = 0;  // setting: 0 normal, 1 fast, 2 none
  bool skipHeld = false;    // the skip button is held
  bool ending = false;      // the ending runs: plain frame time
};

class CSTAGE {
 public:
  // Textures and sprites, once, when the adventure object starts.
  bool Create(gfx::Device* device);
  // A new story: blank buffers, slots at their start values, no effect running.
  void ResetForNewStory();

  // The draw step, in this order (the story movie is drawn between the background and the
  // characters).
  void DrawBackground(const StageClock& clock);
  void DrawCharacters(const StageClock& clock);
  void DrawOverlays(const StageClock& clock);

  // The input step advances a running animation.
  void AdvanceAnimation(uint32_t nowMs);

  // A layer animation the script waits for runs.
  bool Busy() const { return false; }
  // A background scroll runs that the script waits for.
  bool WaitedScrollRunning() const { return false; }
  // A white, black or wipe3 "in" effect runs: the command step waits.
  bool OverlayInRunning() const { return false; }
};
