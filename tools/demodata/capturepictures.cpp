/*
 * Builds the capture mode's pictures pixel by pixel as packed ARGB words. Each round gets an
 * 800×600 cover lattice and a reward landscape. The player sprite is twelve 32×32 frames of a
 * pulsing, turning star with alpha. Everything goes through img::EncodePng, and
 * WriteCapturePictures stops at the first failed write.
 */
#include "capturepictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "output.h"
#include "uipictures.h"
#include "platform/png.h"

namespace demo {

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr float kPi = 3.14159265f;

uint32_t Rgb(float r, float g, float b, float a = 1.0f) {
  // Each channel is clamped to 0–1, then rounded. For example, 0.5 gives 128, and alpha goes in
  // the top byte.
  auto c = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return (c(a) << 24) | (c(r) << 16) | (c(g) << 8) | c(b);
}

std::vector<uint8_t> Encode(const std::vector<uint32_t>& pixels, int w, int h, bool alpha) {
  // An encoding failure yields an empty vector instead of an error.
  return img::EncodePng(pixels.data(), w, h, alpha).value_or(std::vector<uint8_t>{});
}

// The cover: a woven lattice of diamonds in the round's colour over a soft vertical gradient,
// so a captured area stands out clearly against it.
std::vector<uint32_t> Cover(int round) {
  const float hues[3][3] = {{0.20f, 0.30f, 0.55f}, {0.45f, 0.22f, 0.40f}, {0.18f, 0.40f, 0.30f}};
  // round must be at least 1. Rounds 1–3 pick rows 0–2, and later rounds wrap around.
  const float* base = hues[(round - 1) % 3];
  std::vector<uint32_t> px(static_cast<std::size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // u and v run along the two diagonals in 40 px cells. A seam darkens to 55% where either
      // fractional part is within 0.06 of 0.5.
      const float u = (x + y) / 40.0f, v = (x - y) / 40.0f;
      const float du = std::abs(u - std::floor(u) - 0.5f), dv = std::abs(v - std::floor(v) - 0.5f);
      const float seam = std::min(du, dv) < 0.06f ? 0.55f : 1.0f;
      // The brightness ripples with a period of 80 px along x + y. Its amplitude shrinks toward
      // the bottom, to half at y = 600.
      const float light = 0.75f + 0.25f * std::cos(((x + y) % 80) / 80.0f * 2 * kPi) * (1 - y / 1200.0f);
      const float k = seam * light;
      px[static_cast<std::size_t>(y) * kWidth + x] = Rgb(base[0] * k, base[1] * k, base[2] * k + 0.1f);
    }
  }
  return px;
}

// The reward: a landscape with sky, sun, layered hills and a lake, in the round's light.
std::vector<uint32_t> Reward(int round) {
  const float sky[3][2][3] = {{{0.35f, 0.60f, 0.95f}, {0.90f, 0.95f, 1.00f}},
                              {{0.95f, 0.45f, 0.30f}, {1.00f, 0.85f, 0.55f}},
                              {{0.10f, 0.12f, 0.35f}, {0.45f, 0.35f, 0.65f}}};
  const auto& s = sky[(round - 1) % 3];
  // Round 1 puts the sun at (400, 150), round 2 at (600, 180) and round 3 at (800, 210).
  const float sunX = 200.0f + 200.0f * round, sunY = 120.0f + 30.0f * round;
  std::vector<uint32_t> px(static_cast<std::size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const float t = y / 360.0f;
      float r = s[0][0] + (s[1][0] - s[0][0]) * t, g = s[0][1] + (s[1][1] - s[0][1]) * t, b = s[0][2] + (s[1][2] - s[0][2]) * t;
      const float d = std::hypot(x - sunX, y - sunY);
      // Inside 50 px the sun is flat. Outside, the glow falls as e^(−(d−50)/90)/2, so at d = 140
      // it is about 0.18.
      if (d < 50) {
        r = 1.0f;
        g = 0.95f;
        b = 0.7f;
      } else {
        const float glow = std::exp(-(d - 50) / 90.0f) * 0.5f;
        r += glow;
        g += glow * 0.9f;
        b += glow * 0.5f;
      }
      // Each layer lies 60 px lower than the one before, and later layers overwrite earlier ones,
      // so the nearest hill ends up on top.
      for (int layer = 0; layer < 3; ++layer) {
        const float ridge = 330.0f + 60.0f * layer + 35.0f * std::sin(x / (90.0f + 30 * layer) + round + layer * 1.7f) +
                            15.0f * std::sin(x / 23.0f + layer);
        if (y > ridge) {
          const float shade = 0.55f - 0.15f * layer + 0.15f * std::sin(x / 40.0f + y / 30.0f);
          r = 0.15f * shade + 0.05f * layer;
          g = 0.45f * shade + 0.1f;
          b = 0.20f * shade;
        }
      }
      // Below y = 520 the lake replaces everything drawn above it.
      if (y > 520) {
        const float ripple = 0.05f * std::sin(x / 9.0f + y * 0.8f);
        r = 0.20f + ripple;
        g = 0.35f + ripple;
        b = 0.60f + ripple;
      }
      px[static_cast<std::size_t>(y) * kWidth + x] = Rgb(r, g, b);
    }
  }
  return px;
}

}  // namespace

std::vector<uint8_t> CoverPng(int round) { return Encode(Cover(round), kWidth, kHeight, false); }
std::vector<uint8_t> RewardPng(int round) { return Encode(Reward(round), kWidth, kHeight, false); }

std::vector<uint8_t> PlayerFramePng(int frame) {
  std::vector<uint32_t> px(32 * 32);
  // Frame 12 would turn the star by π/2. |cos 2a| repeats every π/2, so frame 11 runs straight on
  // into frame 0.
  const float turn = frame * (2 * kPi / 12) / 4;  // a quarter turn of the four-pointed star per cycle
  const float pulse = 0.85f + 0.15f * std::cos(frame * 2 * kPi / 12);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const float dx = x + 0.5f - 16, dy = y + 0.5f - 16;
      const float r = std::hypot(dx, dy), a = std::atan2(dy, dx) - turn;
      // The star's radius is 5 px between its points and 12 px at the four points where |cos 2a| =
      // 1, all scaled by a pulse of 0.7 to 1.0. edge smooths the outline over about one pixel.
      const float star = (5.0f + 7.0f * std::pow(std::abs(std::cos(2 * a)), 6.0f)) * pulse;
      const float edge = std::clamp(star - r + 0.5f, 0.0f, 1.0f);
      // The halo is squared before max, so it adds at most 0.25 alpha, at the centre.
      const float halo = std::clamp(1.0f - r / 15.0f, 0.0f, 1.0f) * 0.5f;
      const float alpha = std::max(edge, halo * halo);
      const float core = std::clamp(1.0f - r / 6.0f, 0.0f, 1.0f);
      px[y * 32 + x] = Rgb(1.0f, 0.85f + 0.15f * core, 0.35f + 0.65f * core, alpha);
    }
  }
  return Encode(px, 32, 32, true);
}

bool WriteCapturePictures(const std::string& stage) {
  const std::string base = stage + "/system/STAGEDATA";
  char name[64];
  for (int round = 1; round <= 3; ++round) {
    std::snprintf(name, sizeof name, "/BG/cover%02d.png", round);
    if (!WriteGenerated(base + name, CoverPng(round))) return false;
    std::snprintf(name, sizeof name, "/BG/reward%02d.png", round);
    const std::vector<uint8_t> reward = RewardPng(round);
    if (!WriteGenerated(base + name, reward)) return false;
    // The story shows the reward after a cleared round; story backgrounds come from bg.pkd.
    if (!WriteGenerated(stage + "/bg/STAGEDATA" + name, reward)) return false;
  }
  // A game over hands back with the blank picture, which the system package holds.
  if (!WriteGenerated(base + "/BG/SYSTEM/blank.png", BlankPng())) return false;
  // Writes frames player00 to player11.
  for (int frame = 0; frame < 12; ++frame) {
    std::snprintf(name, sizeof name, "/player/player%02d.png", frame);
    if (!WriteGenerated(base + name, PlayerFramePng(frame))) return false;
  }
  return true;
}

}  // namespace demo
