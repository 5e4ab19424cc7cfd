/*
 * Paints six portraits on a 512 × 600 canvas: three figures, Mina, Leon and Sora, each with two
 * expressions. Each figure has a Draw function that lays its hair, body, clothes, head and fringe
 * onto the canvas from back to front. A Face value holds the head centre, radius, eye proportions
 * and colours. Make runs the Draw function, then Features paints eyes, brows, nose and mouth from
 * the Face over it, and returns the encoded canvas. A Face's cx, hy and r must equal the values
 * its Draw function passes to HeadShape, or the features land off the head. Every Part call shares
 * one light direction, kLightX/kLightY.
 */
#include "characters.h"

#include "paint.h"

namespace demo {
namespace {

using namespace paint;

// Canvas size for every portrait. All three figures are centred on kCx (256), so a part drawn once
// for side -1 and once for +1 comes out mirrored about the middle.
constexpr int kW = 512, kH = 600;
constexpr float kCx = kW / 2.0f;
// Float pi for the star points and the crown arc in Bangs.
constexpr float kPi = 3.14159265358979f;

// Shadows fall to the lower right: the light comes from the upper left.
constexpr float kLightX = -7.0f, kLightY = -5.0f;

// base is the fill, shade the cel-shadow colour and line the outline colour; Part uses all three.
struct Palette {
  Colour base, shade, line;
};

// Skin for the Mina and Leon heads and for every Skin() call. Sora's head and hands use kSoraSkin,
// but her neck goes through Skin() and so uses this palette.
constexpr Palette kSkin{Hex(0xFFEADB), Hex(0xF4C2AE), Hex(0xA8645A)};

// A part of the figure: an outlined fill with a cel shadow on the side away from the light.
void Part(Canvas& c, const Shape& s, const Palette& p, float line = 2.0f, float shadow = 1.0f) {
  // The shadow gets the light vector scaled by `shadow`: 1.0 gives (-7, -5), 0.4 gives (-2.8, -2),
  // and 0 skips the shadow.
  Outlined(c, s, Solid(p.base), p.line, line);
  if (shadow > 0.0f) CelShadow(c, s, kLightX * shadow, kLightY * shadow, p.shade);
}
// Same as the overload above, but takes any Paint as the fill (the gradients on dresses, coats and
// hair) instead of the palette's solid base.
void Part(Canvas& c, const Shape& s, const Paint& fill, const Palette& p, float line = 2.0f, float shadow = 1.0f) {
  Outlined(c, s, fill, p.line, line);
  if (shadow > 0.0f) CelShadow(c, s, kLightX * shadow, kLightY * shadow, p.shade);
}

// A line drawn along a curve, for folds, lashes and mouths.
void Line(Canvas& c, std::vector<Vec> points, float r0, float r1, Colour colour) { Fill(c, Stroke(std::move(points), r0, r1), colour); }

// ---- Heads and faces -----------------------------------------------------------------------

enum class Eyes { kOpen, kWide, kSoft, kClosed };
// kGrin and kOpenSmile share one drawing path in DrawMouth and differ only in size.
enum class Mouth { kGrin, kSurprised, kFlat, kSmile, kOpenSmile };

// Every size is a multiple of r, so the same proportions fit heads from radius 52 (Sora) to 60
// (Mina).
struct Face {
  float cx, hy, r;  // centre of the skull, its radius
  float eyeW, eyeH;  // eye half sizes, in r
  Colour irisTop, irisBottom, lash, brow;
  Eyes eyes;
  Mouth mouth;
  // Pixels the brows are raised; Brow also deepens their arch by 0.3 of this.
  float browLift = 0.0f;
  bool blush = true;
  bool starLight = false;  // a star-shaped highlight in the eyes
};

// A circle joined to a seven-point jaw whose chin sits 1.1r below the centre. For Mina (hy 172, r
// 60) the chin is at y 238.
Shape HeadShape(float cx, float hy, float r) {
  const Shape jaw = Polygon({{cx - r * 0.93f, hy + r * 0.05f}, {cx - r * 0.8f, hy + r * 0.62f}, {cx - r * 0.36f, hy + r * 1.0f}, {cx, hy + r * 1.1f},
                             {cx + r * 0.36f, hy + r * 1.0f}, {cx + r * 0.8f, hy + r * 0.62f}, {cx + r * 0.93f, hy + r * 0.05f}});
  return Blend(Circle(cx, hy, r), jaw, 10.0f);
}

// Ten vertices 36° apart, alternating outer and inner radius, starting straight up (-π/2) and
// turned by `turn` radians.
Shape Star(float cx, float cy, float outer, float inner, float turn = 0.0f) {
  std::vector<Vec> pts;
  for (int i = 0; i < 10; ++i) {
    const float a = -kPi / 2 + turn + static_cast<float>(i) * kPi / 5;
    const float r = i % 2 == 0 ? outer : inner;
    pts.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
  }
  return Polygon(pts);
}

// One eye; `side` is -1 for the eye on the picture's left, +1 for the right (outer corners out).
void Eye(Canvas& c, const Face& f, float side) {
  // Half sizes of the eye. For Mina, rx = 60 × 0.2 = 12 and ry = 60 × 0.27 = 16.2; kWide stretches
  // ry by 12% to about 18.1.
  const float rx = f.r * f.eyeW, ry = f.r * f.eyeH * (f.eyes == Eyes::kWide ? 1.12f : 1.0f);
  // The eye centre sits 0.43r to the side and 0.42r below the skull centre; for Mina that is x 256
  // ± 25.8, y 197.2.
  const float ex = f.cx + side * f.r * 0.43f, ey = f.hy + f.r * 0.42f;
  // Closed eyes return early, so they get no white, iris or highlights.
  if (f.eyes == Eyes::kClosed) {
    // Happy closed eyes: an arc bowed upwards.
    Line(c, Bezier({ex - rx, ey + ry * 0.2f}, {ex - rx * 0.5f, ey - ry * 0.55f}, {ex + rx * 0.5f, ey - ry * 0.55f}, {ex + rx, ey + ry * 0.2f}, 12), 2.0f, 2.0f,
         f.lash);
    // A short flick at the outer corner, which points outward on each side.
    Line(c, {{ex + side * rx * 0.95f, ey + ry * 0.1f}, {ex + side * rx * 1.25f, ey - ry * 0.1f}}, 1.6f, 0.6f, f.lash);
    return;
  }
  // Soft eyes cut the white at half height instead of near the top, which reads as a lowered lid.
  const float lid = f.eyes == Eyes::kSoft ? ey - ry * 0.5f : ey - ry * 0.92f;  // the upper lid's line
  // The white is the ellipse below the lid line. The iris, pupil, lid shadow and highlights are
  // all clipped to it, so none of them spills above the lid.
  const Shape white = Intersect(Ellipse(ex, ey, rx, ry), Rect(ex - rx - 2, lid, ex + rx + 2, ey + ry + 2));
  Fill(c, white, Hex(0xFFFFFF));
  // Wide eyes get a smaller iris (0.6 instead of 0.8), which shows more white.
  const float irisScale = f.eyes == Eyes::kWide ? 0.6f : 0.8f;
  const Shape iris = Ellipse(ex, ey + ry * 0.08f, rx * irisScale, ry * irisScale * 1.08f);
  // Vertical gradient across the eye's full height, irisTop at the top and irisBottom at the
  // bottom.
  FillClipped(c, iris, white, Linear({ex, ey - ry}, f.irisTop, {ex, ey + ry}, f.irisBottom));
  // The pupil: irisTop darkened to 0.45.
  FillClipped(c, Ellipse(ex, ey + ry * 0.12f, rx * irisScale * 0.48f, ry * irisScale * 0.55f), white, Solid(Shade(f.irisTop, 0.45f)));
  // The lid's shadow over the top of the iris.
  FillClipped(c, Rect(ex - rx, lid - 2, ex + rx, lid + ry * 0.45f), Intersect(iris, white), Solid(Alpha(Shade(f.irisTop, 0.5f), 0.55f)));
  // Highlights.
  if (f.starLight) {
    // The star highlight appears only when starLight is set, which only SoraFace does.
    FillClipped(c, Star(ex - rx * 0.25f, ey - ry * 0.15f, rx * 0.32f, rx * 0.13f), white, Solid(Hex(0xFFFFFF)));
  } else {
    FillClipped(c, Circle(ex - rx * 0.28f, ey - ry * 0.22f, rx * 0.26f), white, Solid(Hex(0xFFFFFF)));
  }
  // A second, smaller highlight toward the lower right at 85% opacity.
  FillClipped(c, Circle(ex + rx * 0.3f, ey + ry * 0.4f, rx * 0.13f), white, Solid(Hex(0xFFFFFF, 0.85f)));
  // Upper lash line, heavier at the outer corner with a small flick; a fine lower line.
  const float inX = ex - side * rx * 1.02f, outX = ex + side * rx * 1.1f;
  // With soft eyes the lash arc follows the lowered lid instead of the eye's top.
  const float top = f.eyes == Eyes::kSoft ? lid - ry * 0.1f : ey - ry * 1.05f;
  // The lash runs from the inner to the outer corner and thickens from 1.3 to 3.0; it ends on the
  // lid line, where the flick below starts.
  Line(c, Bezier({inX, ey - ry * 0.3f}, {inX + side * rx * 0.3f, top - ry * 0.05f}, {outX - side * rx * 0.4f, top - ry * 0.02f}, {outX, lid + ry * 0.25f}, 14),
       1.3f, 3.0f, f.lash);
  // The flick continues outward from the lash's end point.
  Line(c, {{outX, lid + ry * 0.25f}, {outX + side * rx * 0.3f, lid + ry * 0.05f}}, 2.2f, 0.6f, f.lash);
  // A thin lower lash line at 80% of the lash colour's opacity, running from the outer side toward
  // the inner side.
  Line(c, Bezier({ex + side * rx * 0.9f, ey + ry * 0.55f}, {ex + side * rx * 0.7f, ey + ry * 0.95f}, {ex + side * rx * 0.1f, ey + ry * 1.02f}, {ex - side * rx * 0.3f, ey + ry * 0.96f}, 8),
       1.1f, 0.4f, Alpha(f.lash, 0.8f));
}

// The brow sits 1.55 eye heights above the eye centre, minus browLift. For Mina: 172 + 25.2 −
// 25.11 ≈ 172.1, or about 166.1 with Mina2's lift of 6.
void Brow(Canvas& c, const Face& f, float side) {
  const float rx = f.r * f.eyeW;
  const float ex = f.cx + side * f.r * 0.43f, by = f.hy + f.r * 0.42f - f.r * f.eyeH * 1.55f - f.browLift;
  Line(c, Bezier({ex - side * rx * 0.75f, by + 2}, {ex - side * rx * 0.2f, by - 3 - f.browLift * 0.3f}, {ex + side * rx * 0.5f, by - 3}, {ex + side * rx * 1.1f, by + 1}, 10),
       1.0f, 1.9f, f.brow);
}

// The mouth centre is 0.83r below the skull centre, e.g. y 221.8 for Mina.
void DrawMouth(Canvas& c, const Face& f) {
  const float mx = f.cx, my = f.hy + f.r * 0.83f;
  const Colour inside = Hex(0x9A3038), tongue = Hex(0xF08A8A), line = Hex(0x7A3A3A);
  switch (f.mouth) {
    case Mouth::kGrin:
    case Mouth::kOpenSmile: {
      // A grin is 10 × 10, an open smile 7 × 8.
      const float w = f.mouth == Mouth::kGrin ? 10.0f : 7.0f, h = f.mouth == Mouth::kGrin ? 10.0f : 8.0f;
      // The rectangle keeps only the part of the ellipse below my − 2, giving a half-round open
      // mouth.
      const Shape mouth = Intersect(Ellipse(mx, my - 2, w, h), Rect(mx - w - 1, my - 2, mx + w + 1, my + h));
      Outlined(c, mouth, Solid(inside), line, 1.2f);
      // The tongue is clipped to the mouth, so only its upper part shows.
      FillClipped(c, Ellipse(mx, my + h * 0.75f, w * 0.7f, h * 0.45f), mouth, Solid(tongue));
      break;
    }
    case Mouth::kSurprised:
      Outlined(c, Ellipse(mx, my + 1, 4.5f, 6.0f), Solid(inside), line, 1.2f);
      break;
    case Mouth::kFlat:
      Line(c, Bezier({mx - 6, my}, {mx - 2, my + 0.8f}, {mx + 2, my + 0.8f}, {mx + 6, my}, 6), 1.0f, 1.0f, line);
      break;
    case Mouth::kSmile:
      Line(c, Bezier({mx - 8, my - 1.5f}, {mx - 4, my + 3}, {mx + 4, my + 3}, {mx + 8, my - 1.5f}, 10), 1.1f, 1.1f, line);
      break;
  }
}

// The face's features; the head itself is drawn by Head.
void Features(Canvas& c, const Face& f) {
  // Two soft pink ovals on the cheeks; LeonFace turns them off.
  if (f.blush) {
    for (float side : {-1.0f, 1.0f}) {
      Soft(c, Ellipse(f.cx + side * f.r * 0.5f, f.hy + f.r * 0.78f, f.r * 0.16f, f.r * 0.06f), Hex(0xFF8C8C, 0.45f), 5.0f);
    }
  }
  for (float side : {-1.0f, 1.0f}) {
    Eye(c, f, side);
    Brow(c, f, side);
  }
  // The nose: a short tapered stroke just right of centre, 0.62–0.67r below the skull centre.
  Line(c, {{f.cx + 1.5f, f.hy + f.r * 0.62f}, {f.cx + 0.5f, f.hy + f.r * 0.67f}}, 1.0f, 0.7f, Hex(0xC88070));
  DrawMouth(c, f);
}

// The ears are drawn first and then the head over them, so only their outer halves show. The head
// outline itself gets no cel shadow.
void Head(Canvas& c, float cx, float hy, float r, const Palette& skin) {
  const Shape head = HeadShape(cx, hy, r);
  for (float side : {-1.0f, 1.0f}) Part(c, Ellipse(cx + side * r * 0.93f, hy + r * 0.45f, r * 0.14f, r * 0.2f), skin, 1.6f, 0.4f);
  Outlined(c, head, Solid(skin.base), skin.line, 1.8f);
}

// Hair over the forehead: a cap round the top of the head ending in pointed locks along the
// fringe (`tips`, the depth of each lock below the skull centre, in r, left to right) and a
// lock hanging down each side of the face to `side` r below the centre.
Shape Bangs(float cx, float hy, float r, const std::vector<float>& tips, float side, float width = 1.1f) {
  // The outline goes from the bottom of the left side lock, round the outside and over the crown,
  // down the right side, up that lock's inner edge, along the fringe from right to left, and down
  // the left lock's inner edge back to the start.
  std::vector<Vec> path;
  path.push_back({cx - r * 0.98f, hy + r * side});
  Append(path, Bezier({cx - r * 0.98f, hy + r * side}, {cx - r * 1.08f, hy + r * side * 0.5f}, {cx - r * width, hy + r * 0.3f}, {cx - r * width, hy + r * 0.05f}, 8));
  // The crown is a half ellipse of 25 points from angle π to 2π. It is r × width wide and 1.2r
  // high, centred 0.05r above hy.
  for (int i = 0; i <= 24; ++i) {
    const float a = kPi + kPi * static_cast<float>(i) / 24;
    path.push_back({cx + r * width * std::cos(a), hy - r * 0.05f + r * 1.2f * std::sin(a)});
  }
  Append(path, Bezier({cx + r * width, hy + r * 0.05f}, {cx + r * width, hy + r * 0.3f}, {cx + r * 1.08f, hy + r * side * 0.5f}, {cx + r * 0.98f, hy + r * side}, 8));
  // Up the inner edge of the right side lock, then the fringe from right to left.
  Append(path, Bezier({cx + r * 0.98f, hy + r * side}, {cx + r * 0.86f, hy + r * side * 0.6f}, {cx + r * 0.82f, hy + r * 0.3f}, {cx + r * 0.8f, hy - r * 0.05f}, 8));
  // The locks share 1.6r evenly, each tip in the middle of its slot. The notches between them sit
  // 0.22r above hy, except the last, which meets the left inner edge. With 7 tips and r 60 each
  // slot is about 13.7 wide and the first tip is at cx − 41.1.
  const int n = static_cast<int>(tips.size());
  const float span = 1.6f * r;
  float nx = cx + r * 0.8f, ny = hy - r * 0.05f;
  for (int i = n - 1; i >= 0; --i) {
    const float tx = cx - span / 2 + span * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
    const float ty = hy + r * tips[static_cast<std::size_t>(i)];
    const float next = i == 0 ? cx - r * 0.8f : cx - span / 2 + span * static_cast<float>(i) / static_cast<float>(n);
    const float notchY = i == 0 ? hy - r * 0.05f : hy - r * 0.22f;
    // Two curves per lock: down from the previous notch to the tip, then back up to the next
    // notch.
    Append(path, Bezier({nx, ny}, {nx - (nx - tx) * 0.1f, ny + (ty - ny) * 0.55f}, {tx + (nx - tx) * 0.25f, ty - (ty - ny) * 0.2f}, {tx, ty}, 6));
    Append(path, Bezier({tx, ty}, {tx - (tx - next) * 0.15f, ty - (ty - notchY) * 0.45f}, {next + (tx - next) * 0.3f, notchY + (ty - notchY) * 0.2f}, {next, notchY}, 6));
    nx = next;
    ny = notchY;
  }
  Append(path, Bezier({cx - r * 0.8f, hy - r * 0.05f}, {cx - r * 0.82f, hy + r * 0.3f}, {cx - r * 0.86f, hy + r * side * 0.6f}, {cx - r * 0.98f, hy + r * side}, 8));
  // The last curve ends on the starting point, so that repeated vertex is dropped before the
  // polygon is built.
  path.pop_back();
  return Polygon(path);
}

// The shine on hair: a broken band of light across the crown, kept inside `hair`.
void Shine(Canvas& c, const Shape& hair, float cx, float y, float r, Colour colour) {
  // at(t) traces a curve whose top is at t = 0 and which drops by 0.3r(1 − cos t) toward the
  // sides, so the band follows the crown's roundness.
  auto at = [&](float t) { return Vec{cx + r * 0.72f * std::sin(t), y + r * 0.3f * (1.0f - std::cos(t))}; };
  // Three pieces with gaps between them make the band look broken. Each piece is stroked as two
  // halves tapering 0.4 → 2.8 → 0.4, so it is thickest in the middle.
  const float pieces[][2] = {{-1.05f, -0.45f}, {-0.32f, 0.3f}, {0.42f, 0.95f}};
  for (const auto& p : pieces) {
    std::vector<Vec> first, second;
    for (int i = 0; i <= 6; ++i) first.push_back(at(p[0] + (p[1] - p[0]) * 0.5f * static_cast<float>(i) / 6));
    for (int i = 0; i <= 6; ++i) second.push_back(at(p[0] + (p[1] - p[0]) * (0.5f + 0.5f * static_cast<float>(i) / 6)));
    FillClipped(c, Union(Stroke(first, 0.4f, 2.8f), Stroke(second, 2.8f, 0.4f)), hair, Solid(Alpha(colour, 0.8f)));
  }
}

// The hair's shadow on the forehead, then the hair.
void FrontHair(Canvas& c, const Shape& bangs, const Shape& head, const Palette& hair, const Palette& skin) {
  // The hair's shadow is the bangs shifted 3 right and 7 down, clipped to the head in the skin
  // shade, and drawn before the hair so the hair covers all but the offset edge.
  FillClipped(c, Move(bangs, 3, 7), head, Solid(skin.shade));
  // Vertical gradient over the bangs' bounding box, from the base lightened by 8% at the top to
  // the plain base at the bottom.
  Part(c, bangs, Linear({0, bangs.box.y0}, Shade(hair.base, 1.08f), {0, bangs.box.y1}, hair.base), hair, 2.0f, 0.8f);
}

// Skin parts take a thinner outline (1.8) and a lighter shadow (0.7) than the default Part.
void Skin(Canvas& c, const Shape& s) { Part(c, s, kSkin, 1.8f, 0.7f); }

// ---- Mina ----------------------------------------------------------------------------------

constexpr Palette kMinaHair{Hex(0xD98A4E), Hex(0xAD5E30), Hex(0x6A3418)};
constexpr Palette kMinaBackHair{Hex(0xC07440), Hex(0x9A5228), Hex(0x6A3418)};
constexpr Palette kMinaDress{Hex(0xEC7462), Hex(0xC24E4A), Hex(0x7A2A2A)};
constexpr Palette kBlouse{Hex(0xFFF8EC), Hex(0xE8D4C4), Hex(0x8A6A5A)};
constexpr Palette kRibbon{Hex(0xF05A5A), Hex(0xC03A44), Hex(0x7A1E24)};

// Two loops with shadows, two tails without, and a knot circle drawn last over the centre.
void Bow(Canvas& c, float x, float y, float size, const Palette& p) {
  for (float side : {-1.0f, 1.0f}) {
    Part(c, Polygon({{x, y}, {x + side * size, y - size * 0.7f}, {x + side * size * 1.1f, y + size * 0.1f}, {x + side * size * 0.8f, y + size * 0.6f}}), p, 1.5f, 0.4f);
    Part(c, Polygon({{x, y}, {x + side * size * 0.45f, y + size * 1.1f}, {x + side * size * 0.15f, y + size * 1.0f}}), p, 1.3f, 0.0f);
  }
  Part(c, Circle(x, y, size * 0.3f), p, 1.5f, 0.0f);
}

// The light is drawn first, so the lantern's body sits on top of it.
void Lantern(Canvas& c, float x, float top) {
  const Palette metal{Hex(0x6A5440), Hex(0x4A3828), Hex(0x2A1E14)};
  // The glass runs from top + 16 to top + 66. Mina's call with top 338 puts it at y 354–404,
  // centred at 379.
  const float y0 = top + 16, y1 = top + 66, cy = (y0 + y1) / 2;
  // Warm light round the lantern, in the air and on the figure.
  c.ForEach({x - 70, cy - 70, x + 70, cy + 70}, [&](int px, int py, float fx, float fy) {
    const float t = std::hypot(fx - x, fy - cy) / 70.0f;
    if (t < 1.0f) c.Screen(px, py, Hex(0xFFC86A), 0.45f * (1.0f - t) * (1.0f - t));
  });
  Soft(c, Circle(x, cy, 30), Hex(0xFFD890, 0.35f), 16.0f);
  // The bail from the hand, the cap, the glass and the foot.
  Line(c, Bezier({x - 13, top + 10}, {x - 13, top - 8}, {x + 13, top - 8}, {x + 13, top + 10}, 12), 1.8f, 1.8f, metal.line);
  Part(c, Polygon({{x - 9, top + 4}, {x + 9, top + 4}, {x + 19, y0 + 2}, {x - 19, y0 + 2}}), metal, 1.6f, 0.3f);
  const Shape glass = Rect(x - 17, y0, x + 17, y1, 7);
  Outlined(c, glass, Radial({x, cy + 4}, 26, Hex(0xFFFBE0), Hex(0xFFB040)), metal.line, 1.6f);
  Fill(c, Ellipse(x, cy + 6, 5, 9), Hex(0xFFFFFF));
  // Two metal bars across the glass at x ± 9.
  for (float bx : {x - 9.0f, x + 9.0f}) Fill(c, Rect(bx - 1.3f, y0, bx + 1.3f, y1), Alpha(metal.base, 0.9f));
  Part(c, Rect(x - 20, y1 - 2, x + 20, y1 + 6, 3), metal, 1.6f, 0.3f);
  Part(c, Circle(x, top + 1, 3), metal, 1.2f, 0.0f);
}

// The head centre and radius here (172, 60) must match MinaFace. The parts are painted from back
// to front: back hair and tails, legs, neck, blouse, dress, apron, arms, lantern, then the hand
// that holds it, the collar, the head and the hair.
void DrawMina(Canvas& c) {
  const float cx = kCx, hy = 172, r = 60;
  // Back hair (a bob) and the two tails tied with ribbons.
  const Shape back = Blend(Circle(cx, hy - 6, r * 1.14f), Rect(cx - r * 1.12f, hy - 10, cx + r * 1.12f, hy + r * 0.95f, 26), 6);
  Part(c, back, kMinaBackHair);
  for (float side : {-1.0f, 1.0f}) {
    // Each tail tapers from 19 to 3 along its curve; the thin line after it is a strand drawn over
    // the tail.
    const Shape tail = Stroke(Bezier({cx + side * r * 1.02f, hy + r * 0.3f}, {cx + side * r * 1.55f, hy + r * 0.55f}, {cx + side * r * 1.65f, hy + r * 1.35f}, {cx + side * r * 1.35f, hy + r * 2.0f}, 16),
                              19, 3);
    Part(c, tail, kMinaHair);
    Line(c, Bezier({cx + side * r * 1.2f, hy + r * 0.5f}, {cx + side * r * 1.5f, hy + r * 0.8f}, {cx + side * r * 1.5f, hy + r * 1.4f}, {cx + side * r * 1.38f, hy + r * 1.8f}, 10), 1.0f,
         0.4f, Alpha(kMinaHair.line, 0.6f));
  }
  // Legs and boots, under the skirt.
  const Palette stocking{Hex(0x5A4458), Hex(0x3E2E40), Hex(0x241A26)};
  const Palette boot{Hex(0xA8704A), Hex(0x7E4E32), Hex(0x42261A)};
  for (float side : {-1.0f, 1.0f}) {
    Part(c, Rect(cx + side * 20 - 11, 430, cx + side * 20 + 11, 560, 8), stocking);
    Part(c, Union(Rect(cx + side * 21 - 14, 530, cx + side * 21 + 14, 590, 6), Ellipse(cx + side * 26, 589, 20, 10)), boot);
    // A light cuff band across the boot top.
    Part(c, Rect(cx + side * 21 - 16, 526, cx + side * 21 + 16, 540, 5), Palette{Hex(0xF4E4C8), Hex(0xD8C4A4), Hex(0x42261A)}, 1.6f, 0.3f);
  }
  // Neck, blouse, sleeves.
  Skin(c, Rect(cx - 10, hy + r - 8, cx + 10, hy + r + 30, 4));
  const Shape blouse = Polygon({{cx - 20, 246}, {cx - 50, 258}, {cx - 60, 282}, {cx - 46, 348}, {cx + 46, 348}, {cx + 60, 282}, {cx + 50, 258}, {cx + 20, 246}});
  Part(c, blouse, kBlouse);
  // The dress: bodice and a flared skirt with a scalloped hem.
  std::vector<Vec> dress = {{cx - 30, 282}, {cx + 30, 282}};
  Append(dress, Bezier({cx + 30, 282}, {cx + 40, 300}, {cx + 40, 330}, {cx + 40, 342}, 6));
  Append(dress, Bezier({cx + 40, 342}, {cx + 70, 380}, {cx + 100, 420}, {cx + 112, 462}, 10));
  // Each scallop is 224 / 6 ≈ 37.3 px wide, with control points 12 px below the hem line.
  for (int i = 0; i < 6; ++i) {
    const float x0 = cx + 112 - static_cast<float>(i) * 224.0f / 6, x1 = x0 - 224.0f / 6;
    Append(dress, Bezier({x0, 462}, {x0 - 6, 474}, {x1 + 6, 474}, {x1, 462}, 6));
  }
  Append(dress, Bezier({cx - 112, 462}, {cx - 100, 420}, {cx - 70, 380}, {cx - 40, 342}, 10));
  Append(dress, Bezier({cx - 40, 342}, {cx - 40, 330}, {cx - 40, 300}, {cx - 30, 282}, 6));
  // The final curve ends on the first point, which is dropped as in Bangs.
  dress.pop_back();
  const Shape dressShape = Polygon(dress);
  Part(c, dressShape, Linear({0, 282}, kMinaDress.base, {0, 470}, Shade(kMinaDress.base, 0.92f)), kMinaDress, 2.0f, 1.2f);
  // Four fold lines fanning outward toward the hem, clipped to the dress.
  for (float fx : {-60.0f, -22.0f, 22.0f, 60.0f}) {
    FillClipped(c, Stroke({{cx + fx * 0.35f, 352}, {cx + fx * 0.8f, 410}, {cx + fx * 1.2f, 466}}, 0.6f, 1.6f), dressShape, Solid(Alpha(kMinaDress.shade, 0.8f)));
  }
  // An apron over the skirt, and the waist band.
  const Shape apron = Polygon({{cx - 34, 346}, {cx + 34, 346}, {cx + 52, 440}, {cx + 40, 452}, {cx - 40, 452}, {cx - 52, 440}});
  // The apron is blended with a rounded rectangle to soften its lower corners.
  Part(c, Blend(apron, Rect(cx - 42, 438, cx + 42, 452, 6), 4), kBlouse, 1.6f, 0.8f);
  Part(c, Rect(cx - 42, 336, cx + 42, 350, 4), kRibbon, 1.6f, 0.3f);
  // Buttons on the bodice.
  for (float by : {298.0f, 318.0f}) Part(c, Circle(cx, by, 3.2f), Palette{Hex(0xFFE7A0), Hex(0xD8B060), Hex(0x7A5A20)}, 1.0f, 0.0f);
  // Arms: her left hangs at her side, her right holds the lantern out.
  for (float side : {-1.0f, 1.0f}) Part(c, Ellipse(cx + side * 58, 272, 20, 18), kBlouse, 1.8f, 0.5f);
  // Her left arm (the picture's right) hangs straight to a hand at (cx + 77, 378). Her right arm
  // bends out to (cx − 106, 336), where the lantern hangs.
  Skin(c, Stroke({{cx + 62, 286}, {cx + 70, 330}, {cx + 76, 372}}, 8.5f, 7.0f));
  Skin(c, Circle(cx + 77, 378, 9.5f));
  Skin(c, Stroke({{cx - 62, 286}, {cx - 78, 322}, {cx - 84, 346}}, 8.5f, 7.5f));
  Skin(c, Stroke({{cx - 84, 346}, {cx - 96, 344}, {cx - 106, 336}}, 7.5f, 7.0f));
  // Bands at the sleeve hems, drawn after the arms so they lie over the shoulder joins.
  for (float side : {-1.0f, 1.0f}) Part(c, Rect(cx + side * 58 - 19, 280, cx + side * 58 + 19, 290, 5), kBlouse, 1.6f, 0.3f);
  Lantern(c, cx - 110, 338);
  // The hand is drawn after the lantern so it covers the bail.
  Skin(c, Circle(cx - 108, 334, 9.5f));
  // Collar and the bow at her throat.
  for (float side : {-1.0f, 1.0f}) Part(c, Ellipse(cx + side * 14, 252, 17, 9), kBlouse, 1.6f, 0.3f);
  Bow(c, cx, 258, 11, kRibbon);
  // Head and hair.
  const Shape head = HeadShape(cx, hy, r);
  Head(c, cx, hy, r, kSkin);
  // Seven fringe tips, left to right; the side locks reach 0.85r below the centre.
  const Shape bangs = Bangs(cx, hy, r, {0.0f, 0.12f, 0.04f, 0.14f, 0.02f, 0.1f, -0.02f}, 0.85f);
  FrontHair(c, bangs, head, kMinaHair, kSkin);
  Shine(c, bangs, cx - 4, hy - r * 0.62f, r, Hex(0xFFD8A8));
  // The ribbons sit where the tails leave the head, 1.05r to each side.
  for (float side : {-1.0f, 1.0f}) Bow(c, cx + side * r * 1.05f, hy + r * 0.32f, 13, kRibbon);
}

// Uses the same centre (172) and radius (60) as DrawMina; `lift` becomes browLift.
Face MinaFace(Eyes eyes, Mouth mouth, float lift) {
  return Face{kCx, 172, 60, 0.2f, 0.27f, Hex(0x5A8A3A), Hex(0xB8E070), Hex(0x3A2020), Hex(0x8A4A2A), eyes, mouth, lift};
}

// ---- Leon ----------------------------------------------------------------------------------

constexpr Palette kLeonHair{Hex(0x3A4878), Hex(0x263258), Hex(0x121830)};
constexpr Palette kLeonBackHair{Hex(0x2E3A66), Hex(0x1E2848), Hex(0x121830)};
constexpr Palette kCoat{Hex(0x2E4678), Hex(0x1E2E56), Hex(0x0E1630)};
constexpr Palette kShirt{Hex(0xEEF2F8), Hex(0xC8D0E0), Hex(0x4A5268)};
constexpr Palette kTrousers{Hex(0x44465A), Hex(0x30323F), Hex(0x16161E)};
constexpr Palette kLeather{Hex(0x74503A), Hex(0x533726), Hex(0x2A1A10)};
constexpr Palette kGold{Hex(0xF2D27A), Hex(0xC89A40), Hex(0x6A4A14)};
constexpr Palette kSteel{Hex(0xDCE4EE), Hex(0x9AA8BC), Hex(0x3A4458)};

// The head centre (128) and radius (55) must match LeonFace.
void DrawLeon(Canvas& c) {
  const float cx = kCx, hy = 128, r = 55;
  // Back hair: the circle blended with a polygon whose lower edge is jagged, for spiky ends below
  // the ears.
  const Shape back = Blend(Circle(cx, hy - 5, r * 1.13f),
                           Polygon({{cx - r * 1.1f, hy}, {cx - r * 1.18f, hy + r * 0.95f}, {cx - r * 0.84f, hy + r * 0.72f}, {cx - r * 0.66f, hy + r * 1.12f},
                                    {cx + r * 0.66f, hy + r * 1.12f}, {cx + r * 0.84f, hy + r * 0.72f}, {cx + r * 1.18f, hy + r * 0.95f}, {cx + r * 1.1f, hy}}),
                           4);
  Part(c, back, kLeonBackHair);
  // Legs and boots.
  for (float side : {-1.0f, 1.0f}) {
    Part(c, Rect(cx + side * 22 - 16, 400, cx + side * 22 + 16, 560, 8), kTrousers);
    Part(c, Union(Rect(cx + side * 23 - 18, 500, cx + side * 23 + 18, 592, 6), Ellipse(cx + side * 29, 590, 23, 10)), kLeather);
    Part(c, Rect(cx + side * 23 - 20, 496, cx + side * 23 + 20, 512, 4), Palette{Hex(0x8A6248), Hex(0x6A4632), Hex(0x2A1A10)}, 1.6f, 0.3f);
  }
  // Neck and the long coat, open at the front below the belt.
  Skin(c, Rect(cx - 12, hy + r - 6, cx + 12, hy + r + 34, 4));
  // The coat is the outline with a wedge cut away from the belt (350) to below the hem (480),
  // leaving it open at the front.
  const Shape coat = Subtract(Polygon({{cx - 24, 198}, {cx - 64, 212}, {cx - 80, 236}, {cx - 72, 300}, {cx - 66, 344}, {cx - 90, 478}, {cx - 20, 470},
                                       {cx + 20, 470}, {cx + 90, 478}, {cx + 66, 344}, {cx + 72, 300}, {cx + 80, 236}, {cx + 64, 212}, {cx + 24, 198}}),
                              Polygon({{cx - 12, 350}, {cx + 12, 350}, {cx + 40, 480}, {cx - 40, 480}}));
  // A darker gradient toward the hem and a heavier shadow (1.3) than other parts.
  Part(c, coat, Linear({0, 200}, kCoat.base, {0, 480}, Shade(kCoat.base, 0.85f)), kCoat, 2.0f, 1.3f);
  // Shirt front and high collar, lapels, gold trim.
  Part(c, Polygon({{cx - 22, 200}, {cx + 22, 200}, {cx + 18, 342}, {cx - 18, 342}}), kShirt, 1.6f, 0.6f);
  // A thin placket line down the middle of the shirt.
  Line(c, {{cx, 214}, {cx, 340}}, 0.8f, 0.8f, Alpha(kShirt.line, 0.6f));
  for (float side : {-1.0f, 1.0f}) {
    // On each side a lapel, gold trim down the front, trim along the opening's edge and a high
    // collar point.
    Part(c, Polygon({{cx + side * 22, 198}, {cx + side * 44, 206}, {cx + side * 28, 262}, {cx + side * 18, 300}}), kCoat, 1.6f, 0.4f);
    Line(c, {{cx + side * 21, 202}, {cx + side * 18, 300}, {cx + side * 19, 342}}, 1.4f, 1.4f, kGold.base);
    Line(c, {{cx + side * 14, 352}, {cx + side * 40, 476}}, 1.4f, 1.4f, kGold.base);
    Part(c, Polygon({{cx + side * 8, 178}, {cx + side * 22, 186}, {cx + side * 24, 206}, {cx + side * 4, 214}}), kShirt, 1.6f, 0.3f);
  }
  Line(c, {{cx - 88, 474}, {cx - 38, 474}}, 1.4f, 1.4f, kGold.base);
  Line(c, {{cx + 38, 474}, {cx + 88, 474}}, 1.4f, 1.4f, kGold.base);
  // Belt with a gold buckle.
  Part(c, Rect(cx - 66, 334, cx + 66, 350, 3), kLeather, 1.6f, 0.3f);
  Part(c, Rect(cx - 9, 332, cx + 9, 352, 3), kGold, 1.6f, 0.0f);
  Fill(c, Rect(cx - 4, 338, cx + 4, 346, 1), kLeather.line);
  // The sword at his left hip: scabbard, guard, grip and pommel.
  Part(c, Stroke({{cx + 64, 352}, {cx + 96, 450}, {cx + 120, 540}}, 7.5f, 6.0f), Palette{Hex(0x3A3040), Hex(0x261E2C), Hex(0x100C14)}, 1.8f, 0.6f);
  // Two steel bands along the scabbard at 8% and 55% of its straight line; the offsets 56 and 188
  // are that line's width and height.
  for (float t : {0.08f, 0.55f}) {
    const float bx = cx + 64 + 56 * t, by = 352 + 188 * t;
    Part(c, Stroke({{bx - 9, by + 2}, {bx + 9, by - 3}}, 3, 3), kSteel, 1.2f, 0.0f);
  }
  Part(c, Stroke({{cx + 118, 538}, {cx + 122, 552}}, 6.5f, 5.0f), kSteel, 1.2f, 0.0f);
  // The grip runs up from 346 to 306, with three wrap lines at 25%, 50% and 75% of its length; the
  // guard crosses its foot and the pommel caps its top.
  Part(c, Stroke({{cx + 58, 346}, {cx + 46, 306}}, 4.2f, 4.2f), kLeather, 1.4f, 0.0f);
  for (float t : {0.25f, 0.5f, 0.75f}) Line(c, {{cx + 58 - 12 * t - 4, 346 - 40 * t + 1}, {cx + 58 - 12 * t + 4, 346 - 40 * t - 1}}, 0.6f, 0.6f, kLeather.line);
  Part(c, Stroke({{cx + 44, 356}, {cx + 76, 340}}, 3.6f, 3.6f), kSteel, 1.4f, 0.0f);
  Part(c, Circle(cx + 45, 302, 6), kSteel, 1.4f, 0.0f);
  // Arms in the coat's sleeves, gold cuffs; his left hand rests on the hilt.
  Skin(c, Ellipse(cx - 90, 362, 11, 13));
  const Shape rightSleeve = Stroke({{cx - 70, 226}, {cx - 86, 290}, {cx - 90, 350}}, 15, 12.5f);
  Part(c, rightSleeve, kCoat, 2.0f, 0.8f);
  // The gold cuff band is clipped to the sleeve, so it follows the sleeve's taper.
  FillClipped(c, Rect(cx - 110, 338, cx - 70, 342), rightSleeve, Solid(kGold.base));
  const Shape leftSleeve = Stroke({{cx + 70, 226}, {cx + 92, 282}, {cx + 76, 322}}, 15, 12.5f);
  Part(c, leftSleeve, kCoat, 2.0f, 0.8f);
  FillClipped(c, Stroke({{cx + 68, 306}, {cx + 96, 318}}, 2, 2), leftSleeve, Solid(kGold.base));
  // The left hand is drawn after its sleeve so it rests over the hilt.
  Skin(c, Ellipse(cx + 62, 330, 13, 11));
  for (float side : {-1.0f, 1.0f}) Part(c, Ellipse(cx + side * 64, 218, 17, 10), kCoat, 1.8f, 0.5f);
  // Head and hair.
  const Shape head = HeadShape(cx, hy, r);
  Head(c, cx, hy, r, kSkin);
  // A wider cap (1.12) and side locks down to 1.02r.
  const Shape bangs = Bangs(cx, hy, r, {0.04f, 0.17f, 0.1f, 0.3f, 0.1f, 0.18f, 0.02f}, 1.02f, 1.12f);
  FrontHair(c, bangs, head, kLeonHair, kSkin);
  // Two locks swept up and aside at the crown.
  Part(c, Stroke(Bezier({cx - 14, hy - r * 1.1f}, {cx - 6, hy - r * 1.45f}, {cx + 18, hy - r * 1.5f}, {cx + 34, hy - r * 1.38f}, 12), 7.0f, 1.0f), kLeonHair, 1.8f, 0.0f);
  Part(c, Stroke(Bezier({cx + 4, hy - r * 1.12f}, {cx + 14, hy - r * 1.36f}, {cx + 30, hy - r * 1.32f}, {cx + 40, hy - r * 1.2f}, 12), 5.0f, 1.0f), kLeonHair, 1.6f, 0.0f);
  Shine(c, bangs, cx - 2, hy - r * 0.6f, r, Hex(0x8CA2DC));
}

// Uses Leon's centre and radius, with blush off and the brows unraised.
Face LeonFace(Eyes eyes, Mouth mouth) {
  return Face{kCx, 128, 55, 0.18f, 0.21f, Hex(0x1E3C86), Hex(0x6AB0F0), Hex(0x161622), Hex(0x1E2440), eyes, mouth, 0.0f, false};
}

// ---- Sora ----------------------------------------------------------------------------------

constexpr Palette kSoraHair{Hex(0xE4F0FF), Hex(0xAEC4F4), Hex(0x6278B8)};
constexpr Palette kCloud{Hex(0xFFFFFF), Hex(0xCFDDF6), Hex(0x8A9ED0)};
constexpr Palette kRobe{Hex(0xF6FAFF), Hex(0xC6D8F6), Hex(0x6A7EB4)};
constexpr Palette kSash{Hex(0x72B0F4), Hex(0x4A86D0), Hex(0x23467E)};
constexpr Palette kStarGold{Hex(0xFFE680), Hex(0xF0B840), Hex(0x8A6418)};
constexpr Palette kSoraSkin{Hex(0xFFF1EA), Hex(0xF6CFC4), Hex(0xA8707A)};

// The head sits lower here (300) so that she floats on a cloud; 300 and 52 must match SoraFace.
void DrawSora(Canvas& c) {
  const float cx = kCx, hy = 300, r = 52;
  // A soft sky-blue aura behind her.
  Soft(c, Ellipse(cx, 400, 100, 130), Hex(0xBFE0FF, 0.18f), 40.0f);
  // Back hair: a fluffy cloud of hair with floating ends.
  Shape back = Circle(cx, hy - 6, r * 1.18f);
  for (float side : {-1.0f, 1.0f}) {
    back = Blend(back, Circle(cx + side * r * 1.08f, hy + r * 0.35f, r * 0.46f), 10);
    back = Blend(back, Circle(cx + side * r * 1.05f, hy + r * 0.95f, r * 0.34f), 10);
    back = Blend(back, Circle(cx + side * r * 1.35f, hy + r * 1.3f, r * 0.2f), 8);
  }
  Part(c, back, Linear({0, hy - r}, Hex(0xDCEAFF), {0, hy + r * 1.5f}, Hex(0xC4BCF4)), kSoraHair);
  // Wings.
  for (float side : {-1.0f, 1.0f}) {
    // The wing outline: from the root, along the top edge to the tip at 140 px out, then four
    // scalloped feather ends back in to 40 px, and a short curve closing at the root.
    std::vector<Vec> wing = {{cx + side * 26, 392}};
    Append(wing, Bezier({cx + side * 26, 392}, {cx + side * 60, 350}, {cx + side * 110, 320}, {cx + side * 140, 318}, 10));
    for (int i = 0; i < 4; ++i) {
      const float t0 = static_cast<float>(i) / 4, t1 = static_cast<float>(i + 1) / 4;
      // The feather ends lie on y = 318 + 26t + 40t², so the lower edge curves down toward the
      // body.
      const Vec a{cx + side * (140 - 100 * t0), 318 + 26 * t0 + 40 * t0 * t0}, b{cx + side * (140 - 100 * t1), 318 + 26 * t1 + 40 * t1 * t1};
      Append(wing, Bezier(a, {a.x - side * 6, a.y + 24}, {b.x + side * 8, b.y + 22}, b, 6));
    }
    Append(wing, Bezier({cx + side * 40, 384}, {cx + side * 36, 396}, {cx + side * 30, 400}, {cx + side * 26, 396}, 4));
    const Shape w = Polygon(wing);
    Part(c, w, Linear({cx + side * 30, 0}, Hex(0xFFFFFF), {cx + side * 140, 0}, Hex(0xDCEBFF)), kCloud, 1.8f, 0.8f);
    // Three feather lines, from near the root out to the same curve points, clipped to the wing.
    for (int i = 1; i < 4; ++i) {
      const float t = static_cast<float>(i) / 4;
      FillClipped(c, Stroke({{cx + side * (50 + 20 * t), 372 - 10 * t}, {cx + side * (140 - 100 * t), 336 + 26 * t + 40 * t * t}}, 0.5f, 1.2f), w,
                  Solid(Alpha(kCloud.line, 0.55f)));
    }
  }
  // Robe, sash, sleeves; hands cupped round a small star.
  Skin(c, Rect(cx - 8, hy + r - 6, cx + 8, hy + r + 18, 3));
  // The robe and sash; the V-shaped piece at the neck also uses the sash palette.
  const Shape robe = Polygon({{cx - 16, 352}, {cx - 34, 370}, {cx - 50, 470}, {cx + 50, 470}, {cx + 34, 370}, {cx + 16, 352}});
  Part(c, robe, Linear({0, 352}, kRobe.base, {0, 470}, Hex(0xD0E2FF)), kRobe);
  Part(c, Rect(cx - 36, 384, cx + 36, 395, 4), kSash, 1.6f, 0.3f);
  Part(c, Polygon({{cx - 14, 352}, {cx, 368}, {cx + 14, 352}, {cx + 8, 348}, {cx, 356}, {cx - 8, 348}}), kSash, 1.4f, 0.0f);
  for (float side : {-1.0f, 1.0f}) {
    Part(c, Stroke({{cx + side * 30, 368}, {cx + side * 44, 392}, {cx + side * 22, 410}}, 10, 9), kRobe, 1.8f, 0.6f);
    Part(c, Circle(cx + side * 12, 410, 7), kSoraSkin, 1.6f, 0.3f);
  }
  // The glow and soft light go down before the star so the star sits on top of its own light.
  Glow(c, cx, 400, 46, Hex(0xFFF0A0), 0.6f);
  Soft(c, Circle(cx, 400, 12), Hex(0xFFF0B0, 0.45f), 14);
  Part(c, Star(cx, 400, 13, 6), kStarGold, 1.4f, 0.3f);
  Fill(c, Circle(cx - 2, 396, 2.4f), Hex(0xFFFFFF, 0.9f));
  // The cloud she floats on, trailing a wisp down to the ground.
  Shape cloud = Stroke(Bezier({cx, 480}, {cx + 34, 528}, {cx - 30, 560}, {cx + 6, 612}, 20), 30, 12);
  const Vec puffs[] = {{-74, 488}, {-36, 466}, {16, 462}, {66, 480}, {0, 500}, {-40, 504}, {44, 506}};
  const float radii[] = {30, 38, 42, 32, 36, 28, 28};
  for (int i = 0; i < 7; ++i) cloud = Blend(cloud, Circle(cx + puffs[i].x, puffs[i].y, radii[i]), 8);
  Part(c, cloud, kCloud, 1.8f, 1.4f);
  // Four small arcs 36 px apart, marking the lumps along the cloud's top.
  for (int i = 0; i < 4; ++i) {
    FillClipped(c, Stroke(Bezier({cx - 60 + static_cast<float>(i) * 36, 480}, {cx - 50 + static_cast<float>(i) * 36, 472}, {cx - 34 + static_cast<float>(i) * 36, 472},
                                 {cx - 26 + static_cast<float>(i) * 36, 482}, 8),
                          0.8f, 0.8f),
                cloud, Solid(Alpha(kCloud.line, 0.45f)));
  }
  // Head and hair: round fluffy bangs, a curl on top and a star pin.
  const Shape head = HeadShape(cx, hy, r);
  // The head is outlined directly in Sora's own skin, with no ears, since Head is not called.
  Outlined(c, head, Solid(kSoraSkin.base), kSoraSkin.line, 1.8f);
  // The fringe: everything above hy − 0.3r, plus five scallop circles (the middle one 3 px lower)
  // and two side locks, cut to a circle of 1.1r so the cap is round.
  Shape fringe = Rect(cx - 2 * r, hy - 2 * r, cx + 2 * r, hy - r * 0.3f);
  for (int k = -2; k <= 2; ++k) fringe = Union(fringe, Circle(cx + static_cast<float>(k) * r * 0.38f, hy - r * 0.28f + (k == 0 ? 3.0f : 0.0f), r * 0.24f));
  for (float side : {-1.0f, 1.0f}) fringe = Union(fringe, Stroke({{cx + side * r * 0.9f, hy - r * 0.2f}, {cx + side * r * 0.94f, hy + r * 0.5f}, {cx + side * r * 0.8f, hy + r * 0.95f}}, r * 0.2f, 3));
  const Shape bangs = Intersect(Circle(cx, hy - 4, r * 1.1f), fringe);
  const Shape bangsWithSides = Union(bangs, Stroke({{cx - r * 0.95f, hy - r * 0.2f}, {cx - r * 0.98f, hy + r * 0.5f}, {cx - r * 0.84f, hy + r * 0.98f}}, r * 0.18f, 3));
  // The forehead shadow uses the bangs without the outer side locks, offset 3 right and 6 down.
  FillClipped(c, Move(bangs, 3, 6), head, Solid(kSoraSkin.shade));
  // The hair drawn adds both outer side locks to the bangs.
  Part(c, Union(bangsWithSides, Stroke({{cx + r * 0.95f, hy - r * 0.2f}, {cx + r * 0.98f, hy + r * 0.5f}, {cx + r * 0.84f, hy + r * 0.98f}}, r * 0.18f, 3)),
       Linear({0, hy - r}, Hex(0xEEF5FF), {0, hy + r}, Hex(0xC8C0F6)), kSoraHair, 2.0f, 0.8f);
  Part(c, Stroke(Bezier({cx + 2, hy - r * 1.08f}, {cx + 4, hy - r * 1.5f}, {cx + 26, hy - r * 1.55f}, {cx + 22, hy - r * 1.3f}, 12), 3.5f, 1.0f), kSoraHair, 1.6f, 0.0f);
  // The shine is clipped to the bangs only, so it stays off the side locks.
  Shine(c, bangs, cx - 2, hy - r * 0.62f, r, Hex(0xFFFFFF));
  // A star pin at the upper right of the head, with a glow behind it and turned 0.2 rad.
  Glow(c, cx + r * 0.72f, hy - r * 0.6f, 26, Hex(0xFFF0A0), 0.5f);
  Part(c, Star(cx + r * 0.72f, hy - r * 0.6f, 11, 5, 0.2f), kStarGold, 1.4f, 0.3f);
}

// The only face that sets starLight; blush stays on.
Face SoraFace(Eyes eyes, Mouth mouth) {
  return Face{kCx, 300, 52, 0.23f, 0.31f, Hex(0x6A58D8), Hex(0x78D8FF), Hex(0x2A2448), Hex(0x8A90C8), eyes, mouth, 0.0f, true, true};
}

// ---- The pictures --------------------------------------------------------------------------

std::vector<uint8_t> Make(void (*body)(Canvas&), const Face& face) {
  Canvas c(kW, kH);
  body(c);
  Features(c, face);
  return EncodeCanvas(c, false);
}

}  // namespace

// Two expressions per figure. Mina2 also raises the brows by 6 px, and Sora2 uses closed eyes, so
// its picture has no iris or highlights.
std::vector<uint8_t> Mina1Png() { return Make(DrawMina, MinaFace(Eyes::kOpen, Mouth::kGrin, 0)); }
std::vector<uint8_t> Mina2Png() { return Make(DrawMina, MinaFace(Eyes::kWide, Mouth::kSurprised, 6)); }
std::vector<uint8_t> Leon1Png() { return Make(DrawLeon, LeonFace(Eyes::kOpen, Mouth::kFlat)); }
std::vector<uint8_t> Leon2Png() { return Make(DrawLeon, LeonFace(Eyes::kSoft, Mouth::kSmile)); }
std::vector<uint8_t> Sora1Png() { return Make(DrawSora, SoraFace(Eyes::kOpen, Mouth::kSmile)); }
std::vector<uint8_t> Sora2Png() { return Make(DrawSora, SoraFace(Eyes::kClosed, Mouth::kOpenSmile)); }

}  // namespace demo
