/*
 * Draws the full-screen overlays and the quake. Start picks a type and a rate, Step moves the
 * elapsed time on by the clock's screen time, and Draw paints either one tinted full-screen sprite
 * for the fades or the grid of 16-pixel cells, whose corner alphas come from CornerLevel. Create
 * has to run before Draw, since it builds the cells Draw indexes. The quake runs alongside:
 * StepQuake sets this frame's offsets, and DrawUncovered blacks out the strip the shifted layers
 * leave open.
 */
#include "script/screeneffects.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kCell = 16;
}

void CSCREENEFFECTS::Create() {
  full_.SetupRect(0, 0, gfx::kScreenWidth, gfx::kScreenHeight);
  cells_.assign(kColumns * kRows, CSPRITE());
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      CSPRITE& cell = cells_[static_cast<std::size_t>(r * kColumns + c)];
      cell.SetupRect(static_cast<float>(c) * kCell, static_cast<float>(r) * kCell, kCell, kCell);
      cell.SetColor(0x000000);
    }
  }
  Reset();
}

void CSCREENEFFECTS::Reset() {
  active_ = animating_ = false;
  level_ = 0;
  quakeActive_ = false;
  quakeX_ = quakeY_ = 0;
}

void CSCREENEFFECTS::Start(int type, int32_t ms) {
  // Types outside 0..7 are clamped, so 9 runs as kPageOut.
  type_ = std::clamp(type, 0, 7);
  active_ = animating_ = true;
  duration_ = std::max(ms, 0);
  elapsed_ = 0;
  level_ = 0;
  // A span of at least 1 keeps the division defined for a 0 ms effect; only CornerLevel reads
  // rate_, while the fades compute their level in Step.
  const float span = static_cast<float>(std::max(duration_, 1));
  switch (type_) {
    case kWhiteIn:
    case kWhiteOut: rate_ = 255.0f / span; break;
    case kBlackIn:
    case kBlackOut: rate_ = 256.0f / span; break;
    case kWipe3In:
    case kWipe3Out: rate_ = 755.0f / span; break;
    // 1135 = 880 + 255: the farthest page corner, row 38 column 50, starts at −880 and reaches 255
    // as the time runs out.
    default: rate_ = 1135.0f / span; break;
  }
}

bool CSCREENEFFECTS::Step(const StageClock& clock) {
  if (!Animating()) return false;
  const int32_t ms = clock.Screen();
  elapsed_ = Advanced(elapsed_, ms, INT32_MAX);
  if (type_ <= kBlackOut) {
    // Level = elapsed × rate, computed whole so that it lands on 256 exactly.
    const double scale = type_ <= kWhiteOut ? 255.0 : 256.0;
    // A 1000 ms black fade at 500 ms gives 500 × 256 / 1000 = 128; a duration of 0 or less goes
    // straight to 256.
    level_ = duration_ <= 0 ? 256.0f
                            : static_cast<float>(std::min(256.0, static_cast<double>(elapsed_) * scale / duration_));
    if (level_ >= 256.0f) {
      animating_ = false;
      // "In" effects are over; "out" effects keep the screen covered until the matching "in".
      if (type_ == kWhiteIn || type_ == kBlackIn) active_ = false;
    }
    return false;
  }
  if (elapsed_ < duration_) return false;
  animating_ = false;
  if (type_ == kWipe3In || type_ == kPageIn) {
    active_ = false;
    return false;
  }
  // A finished covering wipe or page turns into a black-out held at full level, so Draw then
  // paints one black sprite until a black-in.
  type_ = kBlackOut;
  level_ = 256.0f;
  return true;
}

float CSCREENEFFECTS::CornerLevel(int r, int c) const {
  const float moved = static_cast<float>(elapsed_) * rate_;
  switch (type_) {
    // In rows 12 to 25, column 0 starts at 0 and column 50 at −500; the other rows run the
    // opposite way, so the bands sweep in opposite directions.
    case kWipe3Out: return static_cast<float>(r < 12 || r > 25 ? -10 * (49 - c) : -10 * c) + moved;
    case kWipe3In: return static_cast<float>(r < 12 || r > 25 ? 255 + 10 * (49 - c) : 255 + 10 * c) - moved;
    // Corner (0, 0) starts at 0 and (38, 50) at −880, so the cover spreads diagonally from the top
    // left.
    case kPageOut: return static_cast<float>(-10 * (r + c)) + moved;
    default: return static_cast<float>(255 + 10 * (r + c)) - moved;
  }
}

void CSCREENEFFECTS::Draw(gfx::Device* device) {
  if (!active_) return;
  if (type_ <= kBlackOut) {
    const int32_t level = static_cast<int32_t>(level_);
    const bool in = type_ == kWhiteIn || type_ == kBlackIn;
    full_.SetColor(type_ <= kWhiteOut ? 0xFFFFFF : 0x000000);
    full_.SetAlpha(in ? 255 - level : level);
    full_.DrawStored(device);
    return;
  }
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      CSPRITE& cell = cells_[static_cast<std::size_t>(r * kColumns + c)];
      const auto alpha = [this](int row, int column) { return static_cast<int32_t>(CornerLevel(row, column)); };
      cell.SetCornerAlpha(CSPRITE::kTopLeft, alpha(r, c));
      cell.SetCornerAlpha(CSPRITE::kTopRight, alpha(r, c + 1));
      cell.SetCornerAlpha(CSPRITE::kBottomLeft, alpha(r + 1, c));
      cell.SetCornerAlpha(CSPRITE::kBottomRight, alpha(r + 1, c + 1));
      if (cell.Alpha(0) + cell.Alpha(1) + cell.Alpha(2) + cell.Alpha(3) == 0) continue;
      cell.DrawStored(device);
    }
  }
}

// --- quake ---

void CSCREENEFFECTS::StartQuake(int direction, int32_t ms) {
  quakeActive_ = true;
  quakeDirection_ = direction;
  quakeDuration_ = ms;
  quakeElapsed_ = 0;
  quakeStrength_ = 20;
}

void CSCREENEFFECTS::StepQuake(int32_t frameMs) {
  quakeX_ = quakeY_ = 0;
  if (!quakeActive_) return;
  // A quake of no length (or a negative one) ends here too, so the script never waits for ever.
  if (quakeElapsed_ >= quakeDuration_) {
    quakeActive_ = false;
    return;
  }
  // Reaching here means quakeDuration_ > quakeElapsed_ ≥ 0, so the divisors are positive; the
  // phase runs in whole radians from 0 to 20 × 360 / 180 = 40.
  const int64_t k = int64_t{quakeStrength_} * quakeElapsed_ * 360 / quakeDuration_ / 180;
  const double fading = 1.0 - static_cast<double>(quakeElapsed_) / static_cast<double>(quakeDuration_);
  const auto offset = static_cast<int32_t>(std::cos(static_cast<double>(k)) * 8.0 * fading);
  if (quakeDirection_ == 0) {
    quakeY_ = offset;
  } else {
    quakeX_ = offset;
  }
  quakeElapsed_ = Advanced(quakeElapsed_, std::max(frameMs, 0), INT32_MAX);
}

void CSCREENEFFECTS::DrawUncovered(gfx::Device* device) {
  if (quakeX_ == 0 && quakeY_ == 0) return;
  full_.SetColor(0x000000);
  full_.SetAlpha(255);
  const float x = static_cast<float>(quakeX_), y = static_cast<float>(quakeY_);
  if (quakeX_ > 0) full_.Draw(device, 0, 0, x, gfx::kScreenHeight);
  // A layer shifted left by up to 8 pixels opens a strip at the right edge, and the 32-pixel-wide
  // strip drawn from there covers it.
  if (quakeX_ < 0) full_.Draw(device, gfx::kScreenWidth + x, 0, 32, gfx::kScreenHeight);
  if (quakeY_ > 0) full_.Draw(device, 0, 0, gfx::kScreenWidth, y);
  if (quakeY_ < 0) full_.Draw(device, 0, gfx::kScreenHeight + y, gfx::kScreenWidth, 32);
}
