/*
 * Draws polylines as untextured, alpha-blended quads, optionally broken into dashes by a 32-step
 * bit pattern. Draw walks the segments and carries the travelled distance across them, so the
 * pattern runs on around corners. It merges each run of lit steps into one piece and hands it to
 * DrawPiece, which builds a core quad and two fading fringes along the piece's normal.
 * DrawAnimated only advances clock and phase before calling Draw.
 */
#include "media/cline.h"

#include <algorithm>
#include <cmath>

#include "media/csprite.h"

namespace {

// A step budget shared by the whole patterned polyline; once it is spent, later segments draw
// nothing.
constexpr int64_t kMaxSteps = 1 << 16;

}  // namespace

bool CLINE::Create(float w, float scale, gfx::Device* device) {
  created = false;
  if (!device || !(w > 0) || !(scale > 0)) return false;
  width = w;
  patternScale = scale;
  clock = 0;
  created = true;
  return true;
}

void CLINE::DrawAnimated(gfx::Device* device, const Point* points, int32_t count, uint32_t color, int32_t elapsedMs) {
  clock += elapsedMs;
  // Clock 650 plus 120 ms gives 770, wrapped to 70 and phase 0; a clock of exactly 700 is kept and
  // gives phase 7.
  if (clock > kCycleMs) clock %= kCycleMs;
  phase = clock / kPhaseMs;
  Draw(device, points, count, color);
}

void CLINE::DrawPiece(gfx::Device* device, Point a, Point b, uint32_t color) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  const float nx = -dy / length, ny = dx / length;
  // Half the width less half a pixel. Width 3 gives a core from −1 to 1 with fringes out to ±2;
  // width 1 gives no core, only two fringes meeting on the centre line.
  const float inner = std::max(width / 2 - 0.5f, 0.0f);
  const float outer = width / 2 + 0.5f;
  const uint32_t clear = color & 0x00FFFFFF;
  auto vertex = [&](Point p, float offset, uint32_t diffuse) {
    return gfx::Vertex{p.x + nx * offset, p.y + ny * offset, 0, 1, diffuse, 0, 0, 0};
  };
  if (inner > 0) {
    const gfx::Vertex core[4] = {vertex(a, inner, color), vertex(b, inner, color), vertex(a, -inner, color),
                                 vertex(b, -inner, color)};
    device->DrawQuad(core);
  }
  // Fringes: full colour at the core's edge, fading to nothing one pixel further out.
  const gfx::Vertex left[4] = {vertex(a, outer, clear), vertex(b, outer, clear), vertex(a, inner, color),
                               vertex(b, inner, color)};
  const gfx::Vertex right[4] = {vertex(a, -inner, color), vertex(b, -inner, color), vertex(a, -outer, clear),
                                vertex(b, -outer, clear)};
  device->DrawQuad(left);
  device->DrawQuad(right);
}

void CLINE::Draw(gfx::Device* device, const Point* points, int32_t count, uint32_t color) {
  if (!created || !device || !points || count < 2) return;
  device->SetTexture(gfx::kNoTexture);
  CSPRITE::ForgetBoundTexture();
  device->SetBlendMode(gfx::BlendMode::kAlpha);
  const uint32_t pattern = kPatterns[style & 3][phase & 7];
  // The pattern runs on along the whole polyline; each step of it covers patternScale pixels.
  double travelled = 0;
  int64_t budget = kMaxSteps;  // bounds the work for absurdly long lines
  for (int32_t i = 0; i + 1 < count; ++i) {
    const Point a = points[i], b = points[i + 1];
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0) || !std::isfinite(length)) continue;
    if (pattern == 0xFFFFFFFF) {
      DrawPiece(device, a, b, color);
      travelled += length;
      continue;
    }
    // Keeps the step count well within int64_t before it is converted.
    if (travelled / patternScale > 1e15) break;
    auto lit = [pattern](int64_t step) { return ((pattern >> (step & 31)) & 1) != 0; };
    // Pattern steps are counted along the whole polyline; a run of lit steps is one piece.
    int64_t step = static_cast<int64_t>(std::floor(travelled / patternScale));
    while (budget > 0) {
      // Start of the step relative to this segment, negative when the step began on an earlier
      // one. With scale 2 and 5 pixels travelled, step is 2 and from is −1, and a lit run is
      // clipped to start at 0.
      const double from = step * static_cast<double>(patternScale) - travelled;
      if (from >= length) break;
      if (!lit(step)) {
        ++step;
        --budget;
        continue;
      }
      int64_t last = step + 1;
      while (last * static_cast<double>(patternScale) - travelled < length && lit(last) && budget > 0) {
        ++last;
        --budget;
      }
      const double s0 = std::max(from, 0.0);
      const double s1 = std::min(last * static_cast<double>(patternScale) - travelled, length);
      if (s1 > s0) {
        const Point p{static_cast<float>(a.x + dx * s0 / length), static_cast<float>(a.y + dy * s0 / length)};
        const Point q{static_cast<float>(a.x + dx * s1 / length), static_cast<float>(a.y + dy * s1 / length)};
        DrawPiece(device, p, q, color);
      }
      step = last;
      --budget;
    }
    travelled += length;
  }
}
