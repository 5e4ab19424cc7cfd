/*
 * Places and animates the twelve letter slots of the phase captions. PlaceIntro and PlaceWord
 * clear every slot and restore full opacity, then point slots at textures in words_ or at the
 * HUD's title digits, at row positions. SlideRound, Scatter, Fly and Fall then move the slots
 * frame by frame. Draw renders each used slot centred in its 64-pixel box at the shared alpha.
 * Slots keep raw texture pointers, so those textures must stay alive while the letters are placed.
 */
#include "capture/phaseletters.h"

#include <algorithm>
#include <cstdio>

#include "capture/hud.h"
#include "capture/stagepicture.h"

namespace {

struct WordFiles {
  const char* pattern;
  int count;
};
// Gives the file pattern and letter-picture count of each word; words_ has room for 8 per word,
// which is the largest count here.
constexpr WordFiles kWordFiles[PhaseLetters::kWords] = {
    {"STAGEDATA\\STAGE\\stage%d.png", 5},       {"STAGEDATA\\ROUND\\round%d.png", 5},
    {"STAGEDATA\\CLEAR\\clear%d.png", 6},       {"STAGEDATA\\GAMEOVER\\gameover%d.png", 8},
    {"STAGEDATA\\TIMEUP\\timeup%d.png", 6},
};

}  // namespace

void PhaseLetters::Put(int slot, CTEXTURE* texture, float x, float y) {
  // homeX keeps the placed x so SlideRound can offset from it; velocity, spin and angle start at
  // zero.
  slots_[slot] = {texture, x, y, x, 0, 0, 0, 0};
}

void PhaseLetters::Clear() {
  for (Slot& s : slots_) s = {};
  alpha_ = 255;
}

void PhaseLetters::PlaceIntro(int32_t stage, int32_t round, Hud& hud) {
  Clear();
  for (int i = 0; i < 5; ++i) {
    Put(i, &words_[kStage][i], 192.0f + 64 * i, 200);
    Put(6 + i, &words_[kRound][i], 192.0f + 64 * i, 280);
  }
  // The digits are clamped to 0..9, so stage 12 shows as 9.
  Put(5, hud.Digit(Hud::kTitleDigits, std::clamp(stage, 0, 9)), 192.0f + 64 * 5, 200);
  Put(11, hud.Digit(Hud::kTitleDigits, std::clamp(round, 0, 9)), 192.0f + 64 * 5, 280);
  // With remaining equal to total, the round row starts a full 800 pixels right of its home.
  SlideRound(1, 1);
}

void PhaseLetters::PlaceWord(Word word, float x, float y, bool above) {
  Clear();
  const int n = kWordFiles[word].count;
  // With above, letter i starts at y = -64 - 24i, so later letters start higher and land later;
  // e.g. letter 3 starts at -136.
  for (int i = 0; i < n && i < kSlots; ++i) Put(i, &words_[word][i], x + 64.0f * i, above ? -64.0f - 24 * i : y);
}

void PhaseLetters::SetAlpha(int32_t alpha) { alpha_ = std::clamp(alpha, 0, 255); }

void PhaseLetters::SlideRound(float remaining, float total) {
  // k is the fraction of time left, clamped to 0..1; a non-positive total puts the row at home.
  // Only slots 6..11 move.
  const float k = total > 0 ? std::clamp(remaining / total, 0.0f, 1.0f) : 0.0f;
  for (int i = 6; i < kSlots; ++i) slots_[i].x = slots_[i].homeX + 800 * k;
}

void PhaseLetters::Scatter(int (*random)()) {
  for (Slot& s : slots_) {
    // For non-negative random values, vx runs from -0.9 to 0.9 in steps of 0.3, and vy is 0, -0.3
    // or -0.6, so letters only start upward.
    s.vx = 0.3f * static_cast<float>(3 - random() % 7);
    s.vy = -0.3f * static_cast<float>(random() % 3);
    s.spin = 0.3f * static_cast<float>(3 - random() % 7);
  }
}

void PhaseLetters::Fly(int32_t frameMs) {
  for (Slot& s : slots_) {
    // Velocities are per millisecond; gravity adds 0.098 per 16 ms, so a 32 ms frame adds 0.196.
    // Empty slots move too but are never drawn.
    s.vy += 0.098f * static_cast<float>(frameMs) / 16.0f;
    s.x += s.vx * frameMs;
    s.y += s.vy * frameMs;
    s.angle += s.spin * frameMs;
  }
}

void PhaseLetters::Fall(int32_t frameMs, float floor) {
  for (Slot& s : slots_) {
    if (!s.texture) continue;
    s.vy += 0.098f * static_cast<float>(frameMs) / 16.0f;
    s.y += s.vy * frameMs;
    // A letter below the floor is put back on it and rebounds with three quarters of its speed, so
    // hitting at 1.0 it rises at 0.75; its spin halves at each bounce.
    if (s.y > floor) {
      s.y = floor;
      s.vy *= -0.75f;
      s.spin *= 0.5f;
    }
    s.angle += s.spin * frameMs;
  }
}

void PhaseLetters::Draw(gfx::Device* device) {
  if (!device) return;
  for (const Slot& s : slots_) {
    if (!s.texture) continue;
    // The slot holds the top-left corner, so +32 gives the centre of the 64-pixel box.
    DrawCentred(device, sprite_, s.texture, s.x + 32, s.y + 32, 64, 64, s.angle, 0xFFFFFFu, alpha_, 0);
  }
}

void PhaseLetters::LoadPictures(gfx::Device* device) {
  for (int w = 0; w < kWords; ++w) {
    for (int i = 0; i < kWordFiles[w].count; ++i) {
      char name[48];
      std::snprintf(name, sizeof name, kWordFiles[w].pattern, i);
      LoadStagePicture(device, name, words_[w][i]);
    }
  }
}

void PhaseLetters::ReleasePictures() {
  for (auto& word : words_) {
    for (CTEXTURE& t : word) t.Release();
  }
}
