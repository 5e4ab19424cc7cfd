// The big letters of the capture game's phases: "STAGE n" and "ROUND n" for the intro, "CLEAR!",
// "GAMEOVER" and "TIMEUP". Twelve slots of 64 × 64 letters that fade, slide, fly off or fall
// and bounce as the phase machine asks.
#pragma once

#include <cstdint>

#include "media/csprite.h"
#include "media/ctexture.h"

namespace gfx {
class Device;
}
class Hud;

class PhaseLetters {
 public:
  static constexpr int kSlots = 12;
  enum Word { kStage, kRound, kClear, kGameOver, kTimeUp, kWords };

  // Intro: "STAGE n" in slots 0..5 on the upper row, "ROUND n" in slots 6..11 below, off to the
  // right until SlideRound brings them in.
  void PlaceIntro(int32_t stage, int32_t round, Hud& hud);
  // A word in a row from x; `above` starts it above the screen for a fall.
  void PlaceWord(Word word, float x, float y, bool above);
  void Clear();

  void SetAlpha(int32_t alpha);
  // The round row comes in from the right: `remaining` of `total` ms left.
  void SlideRound(float remaining, float total);
  // Every letter gets a random push (x: 0.3 (3 − r mod 7), y: −0.3 (r mod 3)).
  void Scatter(int (*random)());
  // Flight under gravity 0.098 per 16 ms; no floor.
  void Fly(int32_t frameMs);
  // Fall with a bounce at `floor` (factor −0.75), spin slowing.
  void Fall(int32_t frameMs, float floor);

  void Draw(gfx::Device* device);
  void LoadPictures(gfx::Device* device);
  void ReleasePictures();

  float LetterY(int slot) const { return slots_[slot].y; }
  bool Used(int slot) const { return slots_[slot].texture != nullptr; }

 private:
  struct Slot {
    CTEXTURE* texture = nullptr;
    float x = 0, y = 0, homeX = 0;
    float vx = 0, vy = 0;
    float spin = 0, angle = 0;
  };
  void Put(int slot, CTEXTURE* texture, float x, float y);

  Slot slots_[kSlots];
  int32_t alpha_ = 255;
  CTEXTURE words_[kWords][8];
  CSPRITE sprite_;
};
