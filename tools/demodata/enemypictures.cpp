/*
 * Draws the demo's enemy, item and power-ring sprites by program as 32 × 32 PNGs. Each picture
 * function paints shapes onto a fresh Canvas from back to front, so later shapes cover earlier
 * ones. Each shape is a signed-distance lambda built by a helper such as Circle, Segment, Star or
 * Arrow. The canvas stores premultiplied float RGBA and converts it to straight 8-bit colour only
 * when Png encodes it. WriteEnemyPictures goes through every set, frame, item kind and power level
 * in turn and stops at the first file it cannot write.
 */
#include "enemypictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "output.h"
#include "platform/png.h"

namespace demo {

namespace {

constexpr int kSize = 32;
constexpr float kPi = 3.14159265f;

struct Rgb {
  float r, g, b;
};

// A 32 × 32 premultiplied canvas; shapes are painted over it from a signed distance (negative
// inside), so every edge is antialiased over one pixel.
class Canvas {
 public:
  template <class Distance>
  void Paint(Distance&& d, Rgb c, float alpha = 1.0f) {
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        // Coverage comes from the distance at the pixel centre: d ≤ −0.5 gives full cover, d = 0
        // (on the edge) gives 0.5, and d ≥ 0.5 gives none; alpha then scales the result.
        const float cover = std::clamp(0.5f - d(x + 0.5f, y + 0.5f), 0.0f, 1.0f) * alpha;
        // Pixels wholly outside the shape are left untouched rather than blended with zero cover.
        if (cover <= 0) continue;
        float* p = &px_[(y * kSize + x) * 4];
        // Premultiplied "over": the colour is weighted by cover and the old value by what remains.
        // Alpha builds up the same way, so two layers at 0.5 give 0.75.
        p[0] = c.r * cover + p[0] * (1 - cover);
        p[1] = c.g * cover + p[1] * (1 - cover);
        p[2] = c.b * cover + p[2] * (1 - cover);
        p[3] = cover + p[3] * (1 - cover);
      }
    }
  }
  std::vector<uint8_t> Png() const {
    std::vector<uint32_t> out(kSize * kSize);
    auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    for (int i = 0; i < kSize * kSize; ++i) {
      const float* p = &px_[i * 4];
      const float a = p[3];
      // Un-premultiplies for the PNG. A fully clear pixel gets k = 0, so its colour is written as
      // 0 and nothing is divided by zero.
      const float k = a > 0 ? 1.0f / a : 0.0f;
      // Packs alpha into the top byte, then red, green and blue; byte rounds to the nearest step,
      // so 0.5 becomes 128.
      out[i] = (byte(a) << 24) | (byte(p[0] * k) << 16) | (byte(p[1] * k) << 8) | byte(p[2] * k);
    }
    // If encoding fails, the result is an empty vector.
    return img::EncodePng(out.data(), kSize, kSize, true).value_or(std::vector<uint8_t>{});
  }

 private:
  // Four floats per pixel in row-major order, all zero, so a new canvas is fully transparent.
  float px_[kSize * kSize * 4] = {};
};

auto Circle(float cx, float cy, float r) {
  return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

auto Ellipse(float cx, float cy, float rx, float ry) {
  return [=](float x, float y) {
    // k is the point's radius scaled to the ellipse, 1 exactly on the outline.
    const float k = std::hypot((x - cx) / rx, (y - cy) / ry);
    // Scaling by the shorter semi-axis turns k − 1 into pixels. The distance is exact for a
    // circle, but along the longer axis it is understated, so the edge there spreads over more
    // than one pixel.
    return (k - 1.0f) * std::min(rx, ry);
  };
}

auto Ring(float cx, float cy, float r, float half) {
  // Distance to the circle of radius r, less half, gives a band 2 × half wide centred on that
  // circle.
  return [=](float x, float y) { return std::abs(std::hypot(x - cx, y - cy) - r) - half; };
}

// A segment from (ax, ay) to (bx, by) with round ends.
auto Segment(float ax, float ay, float bx, float by, float half) {
  return [=](float x, float y) {
    const float dx = bx - ax, dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    // t is the projection onto the segment, clamped to its ends, which rounds the caps. A
    // zero-length segment uses t = 0 and becomes a circle about (ax, ay).
    const float t = len2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(x - (ax + t * dx), y - (ay + t * dy)) - half;
  };
}

// A star of `points` points about (cx, cy), outer radius r1, inner r0, turned by `turn`.
auto Star(float cx, float cy, int points, float r0, float r1, float turn) {
  return [=](float x, float y) {
    // atan2 returns angles in −π..π, so the fmod below can be negative and is moved into
    // 0..sector.
    const float a = std::atan2(y - cy, x - cx) - turn;
    const float sector = 2 * kPi / points;
    float f = std::fmod(a, sector);
    if (f < 0) f += sector;
    const float t = std::abs(f / sector - 0.5f) * 2;  // 1 at a point, 0 between two
    // Squaring t pulls the edge in towards r0 between points. For example, with eight points the
    // sector is π/4, and at turn + π/8 the value of t is 0, so the edge sits at r0.
    const float edge = r0 + (r1 - r0) * t * t;
    // The 0.8 shrinks the radial distance, so the coverage ramp spans about 1.25 radial pixels
    // instead of one.
    return (std::hypot(x - cx, y - cy) - edge) * 0.8f;
  };
}

// A triangle pointing up with its tip at (cx, top), base at y = bottom, half width w.
auto Arrow(float cx, float top, float bottom, float w) {
  return [=](float x, float y) {
    // Below the base, the distance is simply how far below it the point lies.
    if (y > bottom) return y - bottom;
    const float t = (y - top) / (bottom - top);
    // Above the tip, the distance is measured to the tip point itself.
    if (t < 0) return std::hypot(x - cx, y - top);
    // Between tip and base, the half width grows linearly with t. For Arrow(16, 3, 26, 9) at y =
    // 14.5, t = 0.5 and the half width is 4.5.
    return std::abs(x - cx) - w * t;
  };
}

// Ten frames a cycle: rest 0..4, motion 5..9; `phase` is 0..1 through each half.
float Phase(int frame, int frames) { return static_cast<float>(frame % (frames / 2)) / static_cast<float>(frames / 2); }

// Set 0: a spiked mine, its spikes breathing, faster when it moves.
void Mine(Canvas& c, int frame) {
  // moving is 1 only for frames 5..9. It lengthens the spikes by one pixel and doubles the turn.
  const float p = Phase(frame, 10), moving = frame >= 5 ? 1.0f : 0.0f;
  // The reach stays within 11.5..15.5, inside the canvas's half width of 16.
  const float reach = 13.0f + 1.5f * std::sin(p * 2 * kPi) + moving;
  // Eight points give a sector of π/4, so at rest the star turns up to 0.8 of one spike spacing
  // per half and in motion up to 1.6. The spikes come first so the body circle, radius 8.5, hides
  // the inner radius of 8.
  c.Paint(Star(16, 16, 8, 8.0f, reach, p * kPi / 4 * (1 + moving)), {0.55f, 0.05f, 0.08f});
  c.Paint(Circle(16, 16, 8.5f), {0.85f, 0.15f, 0.12f});
  c.Paint(Circle(14, 13, 3.0f), {1.0f, 0.6f, 0.5f}, 0.8f);
  c.Paint(Circle(16, 17, 2.0f + moving), {1.0f, 0.95f, 0.4f});
}

// Set 1: a beetle facing up, its legs stepping while it moves.
void Beetle(Canvas& c, int frame) {
  const float p = Phase(frame, 10), moving = frame >= 5 ? 1.0f : 0.0f;
  // swing is zero at rest, so the legs only step in frames 5..9.
  const float swing = moving * 2.5f * std::sin(p * 2 * kPi);
  for (int side : {-1, 1}) {
    for (int leg = 0; leg < 3; ++leg) {
      const float y0 = 11.0f + 5.0f * leg;
      // Alternate legs swing in opposite directions, and multiplying by side mirrors the left side
      // against the right.
      const float s = (leg % 2 == 0 ? swing : -swing) * static_cast<float>(side);
      // The legs start 6 pixels out from the middle and are drawn before the shell, which covers
      // their inner ends.
      c.Paint(Segment(16 + side * 6.0f, y0, 16 + side * 13.0f, y0 - 3 + s, 1.0f), {0.1f, 0.25f, 0.1f});
    }
  }
  c.Paint(Ellipse(16, 18, 8.0f, 11.0f), {0.15f, 0.55f, 0.2f});
  c.Paint(Segment(16, 9, 16, 28, 0.6f), {0.05f, 0.25f, 0.08f});
  c.Paint(Circle(16, 7, 4.5f), {0.1f, 0.35f, 0.12f});
  // The eyes' green channel pulses between 0.4 and 1.0.
  const float eye = 0.7f + 0.3f * std::sin(p * 2 * kPi);
  c.Paint(Circle(14, 6, 1.3f), {1.0f, eye, 0.2f});
  c.Paint(Circle(18, 6, 1.3f), {1.0f, eye, 0.2f});
}

// Set 2: a dart pointing up with a flame behind it, longer in motion.
void Dart(Canvas& c, int frame) {
  const float p = Phase(frame, 10), moving = frame >= 5 ? 1.0f : 0.0f;
  // The flame runs 2..6 at rest and 5..9 in motion.
  const float flame = 4.0f + 2.0f * std::sin(p * 2 * kPi) + 3.0f * moving;
  // The centre and half height both grow by flame / 2, so the flame's top stays at y = 23 and it
  // lengthens only downward. The inner core likewise keeps its top at y = 24.
  c.Paint(Ellipse(16, 25 + flame / 2, 3.5f, 2.0f + flame / 2), {1.0f, 0.55f, 0.1f}, 0.9f);
  c.Paint(Ellipse(16, 25 + flame / 3, 2.0f, 1.0f + flame / 3), {1.0f, 0.95f, 0.5f});
  // A dark outer arrow, then a smaller light one inside it, leaves a dark border.
  c.Paint(Arrow(16, 3, 26, 9), {0.45f, 0.15f, 0.6f});
  c.Paint(Arrow(16, 7, 22, 4), {0.75f, 0.45f, 0.95f});
  c.Paint(Circle(16, 16, 2.0f), {1.0f, 1.0f, 1.0f});
}

// Set 3: a jelly eye that stretches up and down.
void Jelly(Canvas& c, int frame) {
  const float p = Phase(frame, 10), moving = frame >= 5 ? 1.0f : 0.0f;
  // The wobble is ±0.08 at rest and ±0.16 in motion.
  const float stretch = 1.0f + (0.08f + 0.08f * moving) * std::sin(p * 2 * kPi);
  // The x radius is divided and the y radius multiplied by the same factor, so the body narrows as
  // it lengthens.
  c.Paint(Ellipse(16, 16, 11.0f / stretch, 12.0f * stretch), {0.2f, 0.4f, 0.9f}, 0.85f);
  c.Paint(Circle(16, 15, 6.0f), {1.0f, 1.0f, 1.0f});
  // The pupil bobs ±2.5 pixels with the same phase as the stretch.
  c.Paint(Circle(16, 15 + 2.5f * std::sin(p * 2 * kPi), 3.0f), {0.05f, 0.05f, 0.2f});
  c.Paint(Circle(12, 9, 2.0f), {0.8f, 0.9f, 1.0f}, 0.7f);
}

// Set 4: a crab that sidles, its claws opening and closing.
void Crab(Canvas& c, int frame) {
  const float p = Phase(frame, 10), moving = frame >= 5 ? 1.0f : 0.0f;
  // open swings over 0.75..2.25 at rest and −0.75..3.75 in motion.
  const float open = 1.5f + 1.5f * std::sin(p * 2 * kPi) * (0.5f + moving);
  for (int side : {-1, 1}) {
    const float sx = static_cast<float>(side);
    c.Paint(Segment(16 + sx * 8, 18, 16 + sx * 13, 12, 1.5f), {0.75f, 0.3f, 0.1f});
    // Both pincers start at the claw joint (16 ± 13, 12). A larger open moves their tips apart
    // across x, mirrored by sx on each side.
    c.Paint(Segment(16 + sx * 13, 12, 16 + sx * (13 - open), 5, 1.6f), {0.95f, 0.45f, 0.15f});
    c.Paint(Segment(16 + sx * 13, 12, 16 + sx * (14 + open), 6, 1.3f), {0.95f, 0.45f, 0.15f});
    for (int leg = 0; leg < 3; ++leg) {
      c.Paint(Segment(16 + sx * 8, 20.0f + 2.5f * leg, 16 + sx * 14, 24.0f + 2.5f * leg, 0.9f), {0.6f, 0.25f, 0.1f});
    }
  }
  // The shell goes on after the arms and legs so it covers their inner ends.
  c.Paint(Ellipse(16, 20, 10.0f, 7.0f), {0.9f, 0.4f, 0.12f});
  c.Paint(Circle(13, 15, 1.6f), {0.1f, 0.05f, 0.0f});
  c.Paint(Circle(19, 15, 1.6f), {0.1f, 0.05f, 0.0f});
}

// Set 5: eight frames of a ring whose three lights run round.
void Orbiter(Canvas& c, int frame) {
  // Each of the eight frames turns the lights an eighth of a full turn.
  const float turn = frame * 2 * kPi / 8;
  c.Paint(Ring(16, 16, 11.0f, 2.0f), {0.1f, 0.6f, 0.7f});
  // The core grows by one pixel on odd frames.
  c.Paint(Circle(16, 16, 5.0f + (frame % 2)), {0.6f, 1.0f, 1.0f}, 0.8f);
  for (int i = 0; i < 3; ++i) {
    const float a = turn + i * 2 * kPi / 3;
    c.Paint(Circle(16 + 11 * std::cos(a), 16 + 11 * std::sin(a), 3.0f), {0.9f, 1.0f, 0.6f});
  }
}

void Obstacle(Canvas& c) {
  const float r = 12.0f;
  // The Chebyshev distance gives a square with a half side of 12; the second layer, 3 smaller,
  // makes a lighter face inside a darker rim.
  c.Paint([&](float x, float y) { return std::max(std::abs(x - 16), std::abs(y - 16)) - r; }, {0.35f, 0.35f, 0.4f});
  c.Paint([&](float x, float y) { return std::max(std::abs(x - 16), std::abs(y - 16)) - r + 3; }, {0.55f, 0.55f, 0.6f});
  c.Paint(Segment(9, 9, 23, 23, 1.8f), {0.2f, 0.2f, 0.25f});
  c.Paint(Segment(23, 9, 9, 23, 1.8f), {0.2f, 0.2f, 0.25f});
}

void Orb(Canvas& c, Rgb rim, Rgb body) {
  c.Paint(Circle(16, 16, 14.0f), rim);
  c.Paint(Circle(16, 16, 11.5f), body);
  c.Paint(Circle(12, 11, 3.5f), {1.0f, 1.0f, 1.0f}, 0.45f);
}

// A kind outside 0..9 falls to default and yields a transparent canvas.
void ItemPicture(Canvas& c, int kind) {
  switch (kind) {
    case 0:
      Obstacle(c);
      break;
    case 1:  // power: an arrow rising out of a red orb
      Orb(c, {0.5f, 0.05f, 0.05f}, {0.9f, 0.15f, 0.1f});
      c.Paint(Arrow(16, 6, 16, 7), {1.0f, 0.95f, 0.8f});
      c.Paint(Segment(16, 15, 16, 25, 2.5f), {1.0f, 0.95f, 0.8f});
      break;
    case 2:  // jingle: a golden star
      c.Paint(Star(16, 16.5f, 5, 6.5f, 15.0f, -kPi / 2), {0.7f, 0.45f, 0.0f});
      c.Paint(Star(16, 16.5f, 5, 4.5f, 11.5f, -kPi / 2), {1.0f, 0.85f, 0.2f});
      break;
    case 3:  // speed-up: two chevrons on green
      Orb(c, {0.05f, 0.4f, 0.1f}, {0.2f, 0.75f, 0.3f});
      for (float x0 : {9.0f, 16.0f}) {
        c.Paint(Segment(x0, 10, x0 + 6, 16, 1.8f), {1.0f, 1.0f, 1.0f});
        c.Paint(Segment(x0 + 6, 16, x0, 22, 1.8f), {1.0f, 1.0f, 1.0f});
      }
      break;
    case 4:  // enemy bomb: a round bomb with a burning fuse
      c.Paint(Circle(15, 18, 11.0f), {0.12f, 0.12f, 0.15f});
      c.Paint(Circle(11, 14, 3.0f), {0.6f, 0.6f, 0.7f}, 0.6f);
      c.Paint(Segment(21, 9, 25, 5, 1.5f), {0.6f, 0.45f, 0.25f});
      c.Paint(Star(26, 4.5f, 6, 1.5f, 4.0f, 0), {1.0f, 0.7f, 0.1f});
      break;
    case 5:
    case 6:
    case 7: {  // the three letters: gems with one, two or three marks
      const Rgb gems[3] = {{0.9f, 0.2f, 0.6f}, {0.2f, 0.5f, 0.95f}, {0.95f, 0.75f, 0.1f}};
      // Kinds 5, 6 and 7 pick gems 0, 1 and 2.
      const Rgb g = gems[kind - 5];
      c.Paint([](float x, float y) { return (std::abs(x - 16) + std::abs(y - 16)) * 0.7071f - 10.5f; },
              {g.r * 0.5f, g.g * 0.5f, g.b * 0.5f});
      // |dx| + |dy| scaled by 0.7071 is the true distance to a diamond's edges, so this diamond's
      // corners lie about 12 pixels from the middle, inside the darker one's 14.85.
      c.Paint([](float x, float y) { return (std::abs(x - 16) + std::abs(y - 16)) * 0.7071f - 8.5f; }, g);
      const int marks = kind - 4;
      for (int i = 0; i < marks; ++i) {
        // The marks are centred on x = 16: three marks land at 11, 16 and 21, two at 13.5 and
        // 18.5.
        const float x = 16 + (i - (marks - 1) / 2.0f) * 5.0f;
        c.Paint(Circle(x, 16, 1.8f), {1.0f, 1.0f, 1.0f});
      }
      break;
    }
    case 8:  // time: a clock face
      c.Paint(Circle(16, 16, 14.0f), {0.3f, 0.3f, 0.45f});
      c.Paint(Circle(16, 16, 11.5f), {0.97f, 0.97f, 0.92f});
      for (int i = 0; i < 12; ++i) {
        const float a = i * 2 * kPi / 12;
        c.Paint(Circle(16 + 9.5f * std::cos(a), 16 + 9.5f * std::sin(a), 0.8f), {0.2f, 0.2f, 0.3f});
      }
      c.Paint(Segment(16, 16, 16, 8, 1.2f), {0.15f, 0.15f, 0.2f});
      c.Paint(Segment(16, 16, 22, 18, 1.2f), {0.7f, 0.1f, 0.1f});
      break;
    case 9:  // extra life: a heart
      c.Paint(
          [](float x, float y) {
            // Two circular lobes centred 4.8 pixels either side of the middle, joined with the tip
            // by min (a union).
            const float lobes = std::min(std::hypot(x - 11.2f, y - 12), std::hypot(x - 20.8f, y - 12)) - 6.5f;
            // The first term is a V opening upward from the apex (16, 27); (0.8, 0.6) is a unit
            // normal, so it is a true distance. max with 12 − y keeps only y ≥ 12.
            const float tip = std::max(std::abs(x - 16) * 0.8f + (y - 27) * 0.6f, 12 - y);
            return std::min(lobes, tip);
          },
          {0.95f, 0.3f, 0.45f});
      c.Paint(Circle(11, 11, 2.2f), {1.0f, 0.85f, 0.9f}, 0.7f);
      break;
    default:
      break;
  }
}

}  // namespace

// Any set other than 0..4, negative ones included, draws the orbiter.
std::vector<uint8_t> EnemyFramePng(int set, int frame) {
  Canvas c;
  switch (set) {
    case 0: Mine(c, frame); break;
    case 1: Beetle(c, frame); break;
    case 2: Dart(c, frame); break;
    case 3: Jelly(c, frame); break;
    case 4: Crab(c, frame); break;
    default: Orbiter(c, frame); break;
  }
  return c.Png();
}

std::vector<uint8_t> ItemPng(int kind) {
  Canvas c;
  ItemPicture(c, kind);
  return c.Png();
}

std::vector<uint8_t> PowerOverlayPng(int level) {
  const Rgb colours[5] = {{0.4f, 0.7f, 1.0f}, {0.3f, 1.0f, 0.5f}, {1.0f, 0.9f, 0.3f}, {1.0f, 0.55f, 0.2f}, {1.0f, 0.25f, 0.3f}};
  // Only the colour index is clamped; the pip count below follows level as given.
  const Rgb c0 = colours[std::clamp(level, 1, 5) - 1];
  Canvas c;
  c.Paint(Ring(16, 16, 14.0f, 1.2f), c0, 0.85f);
  for (int i = 0; i < level; ++i) {
    // The first pip sits at the top, and the next ones follow a fifth of a turn apart.
    const float a = -kPi / 2 + i * 2 * kPi / 5;
    c.Paint(Circle(16 + 14 * std::cos(a), 16 + 14 * std::sin(a), 2.2f), {1.0f, 1.0f, 1.0f});
  }
  return c.Png();
}

bool WriteEnemyPictures(const std::string& stage) {
  const std::string base = stage + "/system/STAGEDATA";
  char name[64];
  for (int set = 0; set <= 5; ++set) {
    // Set 5 has eight frames and the others ten, matching the files the header lists.
    for (int frame = 0; frame < (set == 5 ? 8 : 10); ++frame) {
      std::snprintf(name, sizeof name, "/enemy/z%d_n%02d.png", set, frame);
      // A failure returns at once, leaving the files already written in place.
      if (!WriteGenerated(base + name, EnemyFramePng(set, frame))) return false;
    }
  }
  for (int kind = 0; kind <= 9; ++kind) {
    std::snprintf(name, sizeof name, "/ITEM/item%d.png", kind);
    if (!WriteGenerated(base + name, ItemPng(kind))) return false;
  }
  for (int level = 1; level <= 5; ++level) {
    std::snprintf(name, sizeof name, "/ITEM/Lv%d.png", level);
    if (!WriteGenerated(base + name, PowerOverlayPng(level))) return false;
  }
  return true;
}

}  // namespace demo
