// The heads-up display of the capture game: the top band with the boss's HP bar, the score, the
// time left, the lives and the letter items held. The story draws it too between the rounds of a
// stage, so it reads plain values and owns only its pictures and the time pulse.
#pragma once

#include <cstdint>

#include "media/csprite.h"
#include "media/ctexture.h"

namespace gfx {
class Device;
}

struct HudValues {
  int32_t offset = 0;  // slides the whole display up (negative) and back
  int32_t hp = 0, shownHp = 0, fullHp = 1;
  int32_t score = 0;
  int32_t lives = 0;
  int32_t timeLeftMs = 0;
  bool letters[3] = {false, false, false};
};

class Hud {
 public:
  enum DigitStyle { kScoreDigits = 0, kTimeDigits = 1, kLivesDigits = 2, kTitleDigits = 3 };

  // Stage start: the time-warning voice may play again, the pulse rests.
  void Arm();
  // The time pulse for this frame; true when the warning voice should play (once, below 30 s).
  bool StepTime(int32_t timeLeftMs, int32_t frameMs);
  // The displayed HP falls 20 per frame towards the HP while no star is in flight.
  static int32_t FallHp(int32_t shownHp, int32_t hp, bool starsInFlight);

  void Draw(gfx::Device* device, const HudValues& v, CTEXTURE* sheet);

  void LoadPictures(gfx::Device* device);
  void ReleasePictures();
  CTEXTURE* Digit(int style, int digit) { return &digits_[style & 3][digit % 10]; }
  float Pulse() const { return pulse_; }

 private:
  void DrawDigits(gfx::Device* device, const char* text, int style, float x, float y, float w, float h);

  bool armed_ = true;
  float pulse_ = 0;
  CTEXTURE band_, barFrame_, livesPanel_, labels_;
  CTEXTURE digits_[4][10];
  CSPRITE sprite_;
};
