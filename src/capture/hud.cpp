/*
 * Draws the top band from the plain values in HudValues: the boss's HP bar with the shown value
 * trailing the real one, the score, the time-label pair, lives, letter items and the time. Apart
 * from its pictures, the only state it keeps is the time pulse and a one-shot warning flag. Arm
 * resets both at stage start. StepTime updates the pulse each frame, and Draw uses the pulse to
 * scale the time digits. FallHp is a free step that the caller applies to the shown HP each frame.
 */
#include "capture/hud.h"

#include <algorithm>
#include <cstdio>

#include "capture/stagepicture.h"

void Hud::Arm() {
  armed_ = true;
  pulse_ = 0;
}

// A negative time counts as 0 seconds.
bool Hud::StepTime(int32_t timeLeftMs, int32_t frameMs) {
  const int32_t seconds = std::max(0, timeLeftMs / 1000);
  // At each whole multiple of 30 seconds, a resting pulse jumps to 0.5.
  if (seconds % 30 == 0 && pulse_ == 0) pulse_ = 0.5f;
  if (seconds >= 30) {
    // Above 30 seconds the pulse decays 0.0005 per ms, which brings it from 0.5 to rest in 1000
    // ms.
    pulse_ = std::max(0.0f, pulse_ - 0.0005f * frameMs);
    return false;
  }
  // Below 30 seconds the pulse restarts whenever it runs out. Under 10 s, at 0.002 per ms, a throb
  // lasts 250 ms.
  const float rate = seconds < 10 ? 0.002f : (seconds < 20 ? 0.0015f : 0.001f);
  pulse_ -= rate * frameMs;
  if (pulse_ < 0) pulse_ = 0.5f;  // throbbing, faster as time runs out
  // The warning fires once, on the first frame under 30 seconds after Arm.
  const bool warn = armed_;
  armed_ = false;
  return warn;
}

int32_t Hud::FallHp(int32_t shownHp, int32_t hp, bool starsInFlight) {
  // For example, shown 100 and HP 50 go 80, 60, 50 over three frames.
  if (shownHp > hp && !starsInFlight) return std::max(hp, shownHp - 20);
  return shownHp;
}

void Hud::DrawDigits(gfx::Device* device, const char* text, int style, float x, float y, float w, float h) {
  for (int i = 0; text[i]; ++i) {
    const int d = text[i] - '0';
    // Non-digits are skipped but still take their column.
    if (d < 0 || d > 9) continue;
    DrawCentred(device, sprite_, Digit(style, d), x + w * i + w / 2, y + h / 2, w, h, 0, 0xFFFFFFu, 255, 0);
  }
}

void Hud::Draw(gfx::Device* device, const HudValues& v, CTEXTURE* sheet) {
  if (!device) return;
  const float h = static_cast<float>(v.offset);
  // The band, then the lives panel on it.
  DrawCentred(device, sprite_, &band_, 400, h + 80, 800, 160, 0, 0xFFFFFFu, 255, 0);
  DrawCentred(device, sprite_, &livesPanel_, 664 + 64, h + 8 + 24, 128, 48, 0, 0xFFFFFFu, 255, 0);

  // The boss's HP: what it was, falling, then what it is, then the frame.
  const float full = static_cast<float>(std::max(1, v.fullHp));
  // Both bars scale to 522 pixels from x 133. For example, HP 500 of 1000 gives 261 pixels centred
  // at 263.5.
  const float shown = 522.0f * std::clamp(static_cast<float>(v.shownHp), 0.0f, full) / full;
  const float hp = 522.0f * std::clamp(static_cast<float>(v.hp), 0.0f, full) / full;
  if (shown > 0) DrawCentred(device, sprite_, nullptr, 133 + shown / 2, h + 16, shown, 32, 0, 0xCC3300u, 255, 0);
  if (hp > 0) DrawCentred(device, sprite_, nullptr, 133 + hp / 2, h + 16, hp, 32, 0, 0x00FF00u, 255, 0);
  DrawCentred(device, sprite_, &barFrame_, 128 + 272, h + 16, 544, 32, 0, 0xFFFFFFu, 255, 0);

  // Score, and the two labels around the time.
  char text[16];
  // A negative score shows as nine zeros.
  std::snprintf(text, sizeof text, "%09d", std::max(0, v.score));
  DrawDigits(device, text, kScoreDigits, 192, h + 27, 24, 32);
  // The two labels are the left and right halves of one picture.
  DrawCentred(device, sprite_, &labels_, 485 + 16, h + 30 + 16, 32, 32, 0, 0xFFFFFFu, 255, 0, {0, 0, 0.5f, 1});
  DrawCentred(device, sprite_, &labels_, 613 + 16, h + 30 + 16, 32, 32, 0, 0xFFFFFFu, 255, 0, {0.5f, 0, 1, 1});

  // Lives: icons while they fit, then an icon, a sign and the count (99+ beyond 99).
  const TexturePart life = SystemCellPart(kCellLife);
  if (v.lives < 5) {
    for (int i = 0; i < std::max(0, v.lives); ++i) {
      DrawCentred(device, sprite_, sheet, 662.0f + 32 * (i % 4) + 16, h + 12 + 16, 32, 32, 0, 0xFFFFFFu, 255, 0, life);
    }
  } else {
    DrawCentred(device, sprite_, sheet, 680 + 16, h + 12 + 16, 32, 32, 0, 0xFFFFFFu, 255, 0, life);
    DrawCentred(device, sprite_, sheet, 712 + 16, h + 12 + 16, 32, 32, 0, 0xFFFFFFu, 255, 0,
                SystemCellPart(kCellTimes));
    // Beyond 99 lives, it shows 99 with narrower digits and a plus sign.
    if (v.lives >= 100) {
      DrawDigits(device, "99", kLivesDigits, 744, h + 12, 16, 32);
      DrawCentred(device, sprite_, sheet, 784, h + 28, 16, 16, 0, 0xFFFFFFu, 255, 0, SystemCellPart(kCellPlus));
    } else {
      std::snprintf(text, sizeof text, "%d", v.lives);
      DrawDigits(device, text, kLivesDigits, 744, h + 12, 24, 32);
    }
  }

  // Letter items held.
  for (int i = 0; i < 3; ++i) {
    if (!v.letters[i]) continue;
    DrawCentred(device, sprite_, sheet, 768 + 12, h + 60 + 24 * i + 12, 24, 24, 0, 0xFFFFFFu, 255, 0,
                SystemCellPart(kCellLetter1 + i));
  }

  // The time, throbbing about its place between the labels.
  std::snprintf(text, sizeof text, "%03d", std::clamp(v.timeLeftMs / 1000, 0, 999));
  // At pulse 0.5, each digit grows from 32 × 64 to 48 × 80 about the same centre.
  const float w = 32 + 32 * pulse_, tall = 64 + 32 * pulse_;
  const float centreY = h + 46;
  for (int i = 0; i < 3; ++i) {
    const float cx = 517 + 32 * i + 16;
    DrawCentred(device, sprite_, Digit(kTimeDigits, text[i] - '0'), cx, centreY, w, tall, 0, 0xFFFFFFu, 255, 0);
  }
}

void Hud::LoadPictures(gfx::Device* device) {
  LoadStagePicture(device, "STAGEDATA\\HP-BAR-BASE.png", band_);
  LoadStagePicture(device, "STAGEDATA\\HP-BAR-BLACK.png", barFrame_);
  LoadStagePicture(device, "STAGEDATA\\ZANKI.png", livesPanel_);
  LoadStagePicture(device, "STAGEDATA\\STRINGS.png", labels_);
  for (int style = 0; style < 4; ++style) {
    for (int d = 0; d < 10; ++d) {
      char name[40];
      // The digit styles are A..D, matching DigitStyle 0..3, with one picture for each digit.
      std::snprintf(name, sizeof name, "STAGEDATA\\DIGIT\\%c%d.png", 'A' + style, d);
      LoadStagePicture(device, name, digits_[style][d]);
    }
  }
}

void Hud::ReleasePictures() {
  for (CTEXTURE* t : {&band_, &barFrame_, &livesPanel_, &labels_}) t->Release();
  for (auto& style : digits_) {
    for (CTEXTURE& t : style) t.Release();
  }
}
