/*
 * Paints the three 800×600 backgrounds onto one paint Canvas per picture and returns the bytes
 * from EncodeCanvas. Each picture is built back to front: a sky gradient is flooded over every
 * pixel, then come glows, noise-shaped clouds or stars, and landscape layers made as
 * signed-distance Shapes from ridge functions, then details scattered from a seeded Random. Later
 * fills cover earlier ones, so the order of calls is what decides what hides what. One rng runs
 * through each whole picture, so adding, removing or reordering a draw from it moves every
 * placement after that point. The three public functions only call their drawing routines.
 */
#include "backgrounds.h"

#include <algorithm>
#include <utility>

#include "output.h"
#include "paint.h"

namespace demo {
namespace {

using namespace paint;

// Canvas size in pixels; Land's default bottom and the full-canvas boxes in Flood and the vignette
// pass depend on it.
constexpr int kW = 800, kH = 600;
constexpr float kPi = 3.14159265358979f;

// A colour along stops (position, colour), positions rising.
Colour Stops(std::initializer_list<std::pair<float, Colour>> stops, float t) {
  // Stops must not be empty, because begin() is dereferenced at once. A t before the first stop
  // returns the first colour, and a t after the last stop returns the last colour. Example: with
  // stops {0: A, 0.5: B, 1: C} and t = 0.75, the loop reaches the pair (B, C) and returns Mix(B,
  // C, 0.5).
  auto it = stops.begin();
  if (t <= it->first) return it->second;
  // it and next step forward together, so each pass tests one segment between neighbouring stops.
  for (auto next = it + 1; next != stops.end(); it = next, ++next) {
    if (t <= next->first) return Mix(it->second, next->second, (t - it->first) / (next->first - it->first));
  }
  // The loop ends with it on the last stop, so any t past it keeps that colour.
  return it->second;
}

// The land below the line y = ridge(x), down to `bottom`.
Shape Land(std::function<float(float)> ridge, float top, float bottom = kH) {
  // The distance is negative below the ridge, that is, inside the land, because y grows downward.
  // The vertical gap h − y is divided by sqrt(1 + slope²), where slope is the rise over one pixel,
  // to get close to the perpendicular distance. Example: with slope 1, a vertical gap of 10
  // becomes about 7.07. The box's top must lie above the ridge's highest point. For the far
  // mountains the ridge never goes above 300 − 38 − 16 − 6 = 240, so a top of 230 is enough.
  return {[ridge = std::move(ridge)](float x, float y) {
            const float h = ridge(x);
            const float slope = (ridge(x + 0.5f) - ridge(x - 0.5f));
            return (h - y) / std::sqrt(1.0f + slope * slope);
          },
          {0, top, kW, bottom}};
}

// Paints every pixel of the canvas with `paint` (for the sky).
void Flood(Canvas& c, const Paint& paint) {
  // Alpha 1 replaces each pixel with the paint's colour, so nothing drawn before the flood
  // survives.
  c.ForEach({0, 0, kW, kH}, [&](int x, int y, float px, float py) { c.Over(x, y, paint(px, py), 1.0f); });
}

// A band of mist round y = centre, `half` pixels either side, thinned by noise.
void Mist(Canvas& c, float centre, float half, Colour colour, uint32_t seed, float stretch = 4.0f) {
  // across is 1 on the centre line and 0 at ±half. Dividing px by stretch pulls the noise out
  // sideways into streaks. Noise below 0.25 gives no mist at all.
  c.ForEach({0, centre - half, kW, centre + half}, [&](int x, int y, float px, float py) {
    const float across = 1.0f - Smooth(0.0f, 1.0f, std::abs(py - centre) / half);
    const float n = Fbm(px / stretch, py, 40.0f, seed, 4);
    const float k = across * Smooth(0.25f, 0.75f, n);
    c.Over(x, y, colour, k);
  });
}

// A conifer seen from afar: stacked triangles on a short trunk, its foot at (x, y).
void Conifer(Canvas& c, float x, float y, float h, Colour colour) {
  // w is the half-width at the base. The seven points make a tip and two inward notches, which
  // gives two tiers. The trunk runs 0.08h wide from 0.1h above the foot to one pixel below it, and
  // it is unioned so the whole tree is one fill.
  const float w = h * 0.34f;
  Shape tree = Polygon({{x, y - h}, {x + w * 0.6f, y - h * 0.45f}, {x + w * 0.35f, y - h * 0.47f}, {x + w, y - h * 0.08f},
                        {x - w, y - h * 0.08f}, {x - w * 0.35f, y - h * 0.47f}, {x - w * 0.6f, y - h * 0.45f}});
  Fill(c, Union(tree, Rect(x - h * 0.04f, y - h * 0.1f, x + h * 0.04f, y + 1)), colour);
}

// A round leafy tree: a trunk and a crown of clumps, each lit from the dawn on the right.
void RoundTree(Canvas& c, float x, float y, float h, Colour leaf, Colour lit, Colour trunk, uint32_t seed) {
  // The trunk tapers from 0.1h wide at the foot to 0.06h at half height, where the crown covers
  // it.
  Fill(c, Polygon({{x - h * 0.05f, y}, {x + h * 0.05f, y}, {x + h * 0.03f, y - h * 0.5f}, {x - h * 0.03f, y - h * 0.5f}}), trunk);
  Random rng{seed};
  struct Clump {
    float x, y, r;
  };
  // A central clump of radius 0.28h sits 0.62h above the foot. Seven more clumps sit on an ellipse
  // 0.2h across and 0.15h high around it, each with its angle and radius jittered by rng.
  std::vector<Clump> clumps = {{x, y - h * 0.62f, h * 0.28f}};
  for (int i = 0; i < 7; ++i) {
    const float a = static_cast<float>(i) / 7 * 2 * kPi + 0.3f * static_cast<float>(rng.Uniform());
    clumps.push_back({x + std::cos(a) * h * 0.2f, y - h * 0.62f + std::sin(a) * h * 0.15f, h * (0.16f + 0.03f * static_cast<float>(rng.Uniform()))});
  }
  // Lower clumps first, so the upper ones overlap them.
  std::sort(clumps.begin(), clumps.end(), [](const Clump& a, const Clump& b) { return a.y > b.y; });
  for (const Clump& k : clumps) {
    // The radial centre is offset up and to the right of each clump, by (0.35r, −0.4r), so each
    // clump is lit on its upper-right side.
    Fill(c, Circle(k.x, k.y, k.r), Radial({k.x + k.r * 0.35f, k.y - k.r * 0.4f}, k.r * 1.4f, Mix(leaf, lit, 0.45f), Shade(leaf, 0.8f)));
  }
}

// A blade of grass from its foot, leaning by `lean` pixels at the tip.
void Blade(Canvas& c, float x, float y, float h, float lean, float width, Colour colour) {
  // The first control point is straight above the foot, so the blade leaves the ground upright and
  // bends only toward its tip.
  Fill(c, Stroke(Bezier({x, y}, {x, y - h * 0.4f}, {x + lean * 0.5f, y - h * 0.8f}, {x + lean, y - h}, 8), width, 0.3f), colour);
}

// Five petals at 72° steps, starting straight up at −π/2 because y points down, placed on an
// ellipse 0.55r by 0.45r. The centre disc is drawn last so it covers the inner ends of the petals.
void Flower(Canvas& c, float x, float y, float r, Colour petal, Colour centre) {
  for (int i = 0; i < 5; ++i) {
    const float a = static_cast<float>(i) * 2 * kPi / 5 - kPi / 2;
    Fill(c, Circle(x + std::cos(a) * r * 0.55f, y + std::sin(a) * r * 0.45f, r * 0.5f), petal);
  }
  Fill(c, Circle(x, y, r * 0.3f), centre);
}

// ---- The valley at dawn --------------------------------------------------------------------

std::vector<uint8_t> DrawValley() {
  Canvas c(kW, kH);
  Flood(c, [](float, float y) {
    // Below y = 420 (0.7 of kH) the sky keeps the last stop's colour.
    return Stops({{0.0f, Hex(0x4E64A0)}, {0.22f, Hex(0x8C8FC0)}, {0.42f, Hex(0xE0B2C0)}, {0.56f, Hex(0xFFD6A6)}, {0.7f, Hex(0xFFE9C4)}}, y / kH);
  });
  // The sun's position is shared by the two glows, the disc and the final haze, so moving it moves
  // all four together.
  const float sunX = 560, sunY = 318;
  Glow(c, sunX, sunY, 420, Hex(0xFFE2B0), 0.55f);
  Glow(c, sunX, sunY, 120, Hex(0xFFF4DC), 0.6f);
  // Long clouds lit pink from below.
  c.ForEach({0, 40, kW, 250}, [&](int x, int y, float px, float py) {
    // The cloud strip is centred on y = 150 and fades to nothing 100 px above and below it. A
    // pixel counts as lit when the noise 6 px above it is lower than the noise here.
    const float band = 1.0f - Smooth(0.0f, 1.0f, std::abs(py - 150) / 100);
    const float n = Fbm(px / 5.0f, py, 30.0f, 11, 5);
    const float k = Smooth(0.5f, 0.72f, n) * band;
    // Returning early skips the second Fbm call on pixels that have no cloud.
    if (k <= 0.0f) return;
    const float lit = Fbm(px / 5.0f, py - 6, 30.0f, 11, 5) < n ? 1.0f : 0.0f;
    c.Over(x, y, Mix(Hex(0xB89AC0), Hex(0xFFD8CC), 0.35f + 0.5f * lit * Smooth(0.5f, 0.8f, n)), k * 0.85f);
  });
  // The sun disc is drawn after the clouds, so it sits in front of them.
  Fill(c, Circle(sunX, sunY, 30), Hex(0xFFF8E6));

  // Far mountains, hazy lilac.
  Shape far = Land([](float x) { return 300 - 38 * std::sin(x * 0.009f + 0.6f) - 16 * std::sin(x * 0.027f + 2) - 6 * std::sin(x * 0.08f); }, 230);
  Fill(c, far, Linear({0, 250}, Hex(0xA894B8), {0, 360}, Hex(0xD8B8C4)));
  Mist(c, 330, 40, Hex(0xFFE6D6, 0.85f), 21);
  // Middle hills with small conifers along their crest.
  auto midRidge = [](float x) { return 352 - 24 * std::sin(x * 0.012f + 4.0f) - 10 * std::sin(x * 0.041f + 1.0f); };
  Shape mid = Land(midRidge, 300);
  // This rng is shared by the hill conifers, the slope conifers, the grass and the flowers, in
  // that order.
  Random rng{0xC0FFEEu};
  // The conifers are drawn before the mid hill is filled. The hill then hides their lower parts,
  // and their feet are set 6 px below the crest.
  for (int i = 0; i < 70; ++i) {
    const float x = static_cast<float>(rng.Next() % kW);
    Conifer(c, x, midRidge(x) + 6, 16 + 10 * static_cast<float>(std::abs(rng.Uniform())), Hex(0x7A7FA4));
  }
  Fill(c, mid, Linear({0, 330}, Hex(0x7D84A8), {0, 420}, Hex(0x9C9CB8)));
  Mist(c, 392, 36, Hex(0xFFF0E4, 0.9f), 33);

  // The near slopes, falling towards the valley floor in the middle.
  auto leftRidge = [](float x) { return 372 + 0.22f * x - 8 * std::sin(x * 0.03f) + 30 * Smooth(200, 520, x); };
  // The ridge is at y = 470 at x = 430 and rises 0.3 px per px toward the right, to about 359 at x
  // = 800 before the wobble is added.
  auto rightRidge = [](float x) { return 470 - 0.3f * (x - 430) + 5 * std::sin(x * 0.05f) + 0.0006f * (x - 430) * (x - 430) * 0.0f; };
  Shape leftHill = Land(leftRidge, 360);
  // The ridge keeps falling toward the left, so the land is cut off at x = 400 and leaves the
  // valley side open.
  Shape rightHill = Intersect(Land(rightRidge, 330), Rect(400, 300, kW, kH));
  // Nine trees 28 px apart from x = 560, each jittered by up to 8 px. They are drawn before
  // rightHill, so the slope covers their feet.
  for (int i = 0; i < 9; ++i) {
    const float x = 560 + static_cast<float>(i) * 28 + 8 * static_cast<float>(rng.Uniform());
    Conifer(c, x, rightRidge(x) + 4, 42 + 14 * static_cast<float>(rng.Uniform()), Hex(0x4F6A6E));
  }
  Fill(c, rightHill, Linear({0, 360}, Hex(0x5E7F68), {0, 520}, Hex(0x6D8E6A)));
  // The round trees go in before leftHill is filled, so the hill hides the 10 and 8 px of trunk
  // set below its ridge.
  RoundTree(c, 120, leftRidge(120) + 10, 92, Hex(0x4F7452), Hex(0xE9C79A), Hex(0x4A3E3A), 5);
  RoundTree(c, 205, leftRidge(205) + 8, 70, Hex(0x587C56), Hex(0xEBCB9C), Hex(0x4A3E3A), 9);
  Fill(c, leftHill, Linear({0, 380}, Hex(0x6B9166), {0, 560}, Hex(0x4C7350)));
  // Warm dawn light along the crests.
  c.ForEach({0, 330, kW, 500}, [&](int x, int y, float px, float py) {
    // The Shapes are called directly as distance functions here. −d is the depth below a crest,
    // and the light fades out over the first 10 px inside the left hill and the first 8 px inside
    // the right one. max keeps whichever hill lights the pixel more.
    const float dl = leftHill(px, py), dr = rightHill(px, py);
    const float k = std::max(Cover(dl) * (1.0f - Smooth(0.0f, 10.0f, -dl)), Cover(dr) * (1.0f - Smooth(0.0f, 8.0f, -dr)));
    if (k > 0.0f) c.Over(x, y, Hex(0xF6D6A0), k * 0.55f);
  });

  // The valley floor and the path winding into it.
  Shape floor = Land([](float x) { return 468 + 4 * std::sin(x * 0.02f); }, 440);
  Fill(c, floor, Linear({0, 460}, Hex(0x83A86C), {0, kH}, Hex(0x47703F)));
  // t runs from 0 at y = 452 to 1 at y = 600. The path starts at x = 452 and ends near 452 + 2.3 −
  // 60 ≈ 394.
  auto pathX = [](float y) {
    const float t = (y - 452) / 148;
    return 452 - 40 * std::sin(t * 3.2f) - 60 * t * t;
  };
  // The half-width grows from 3 px at the path's start to 98 px at the bottom edge.
  auto pathHalf = [](float y) { return 3 + 95 * std::pow((y - 452) / 148, 1.6f); };
  // Above y = 452 the distance is measured to the path's starting point, so that region stays
  // outside. Below it, max intersects the widening band |x − pathX| ≤ pathHalf with the half-plane
  // y ≥ 452.
  Shape path{[=](float x, float y) {
               if (y < 452) return 452 - y + std::abs(x - pathX(452));
               return std::max(std::abs(x - pathX(y)) - pathHalf(y), 452 - y);
             },
             {250, 440, 560, kH}};
  Fill(c, path, [&](float x, float y) {
    // across is 0 on the centre line and 1 at the edge. The mix moves toward the second colour at
    // the edges, plus up to 0.15 more between y 460 and 600.
    const float across = std::abs(x - pathX(y)) / std::max(pathHalf(y), 1.0f);
    return Mix(Hex(0xF3DDB0), Hex(0xC9AC80), Smooth(0.2f, 1.0f, across) + 0.15f * Smooth(460, 600, y));
  });
  Mist(c, 470, 28, Hex(0xFFF4EA, 0.75f), 44, 6.0f);
  // Foreground grass and flowers at the sides.
  for (int i = 0; i < 220; ++i) {
    // Even i go to the left strip (x 0–229) and odd i to the right strip (x 570–799). The height
    // factor 1 − |x − 400|/900 is about 0.56 at x = 0 and 0.81 at x = 229, so blades are shorter
    // toward the picture's edges.
    const bool left = i % 2 == 0;
    const float x = left ? static_cast<float>(rng.Next() % 230) : 570 + static_cast<float>(rng.Next() % 230);
    const float y = 560 + static_cast<float>(rng.Next() % 50);
    const float h = 18 + 26 * static_cast<float>(std::abs(rng.Uniform())) * (1.0f - std::abs(x - 400) / 900);
    Blade(c, x, y, h, 10 * static_cast<float>(rng.Uniform()), 1.6f, Mix(Hex(0x2F5A32), Hex(0x6E9A58), static_cast<float>(std::abs(rng.Uniform()))));
  }
  for (int i = 0; i < 40; ++i) {
    const float x = static_cast<float>(rng.Next() % kW), y = 490 + static_cast<float>(rng.Next() % 110);
    // Flowers within 12 px of the path's edge are skipped. At y = 600 that rejects any x within
    // 110 of 394. A skipped flower has still used its two rng draws.
    if (std::abs(x - pathX(y)) < pathHalf(y) + 12) continue;
    // The radius grows from 2.2 at y = 490 to 4.7 at y = 600, so flowers nearer the bottom are
    // larger.
    const float r = 2.2f + 2.5f * (y - 490) / 110;
    Flower(c, x, y, r, i % 3 == 0 ? Hex(0xF7E6F0) : (i % 3 == 1 ? Hex(0xFFE27A) : Hex(0xE8B8E0)), Hex(0xE89A3A));
  }
  // Morning haze over everything, warmest towards the sun.
  Glow(c, sunX, sunY + 40, 520, Hex(0xFFE0B8), 0.22f);
  return EncodeCanvas(c, true);
}

// ---- The forest clearing -------------------------------------------------------------------

void Trunk(Canvas& c, float x, float top, float bottom, float w, Colour base, Colour lit, Colour dark) {
  // A rectangle plus a foot that flares to about 1.9w at bottom + 2. The gradient's t runs from x
  // − w to x + w, so across the straight part (x ± w/2) it only spans 0.25 to 0.75.
  const Shape trunk = Union(Rect(x - w / 2, top, x + w / 2, bottom),
                            Polygon({{x - w / 2, bottom - w * 0.8f}, {x - w * 0.95f, bottom + 2}, {x + w * 0.95f, bottom + 2}, {x + w / 2, bottom - w * 0.8f}}));
  Fill(c, trunk, [=](float px, float) {
    const float t = (px - (x - w)) / (2 * w);
    return Stops({{0.0f, dark}, {0.3f, lit}, {0.5f, base}, {0.85f, dark}}, t);
  });
  // Bark: a few long soft grooves.
  for (int i = 0; i < 4; ++i) {
    // Four grooves at −0.3w, −0.1w, 0.1w and 0.3w from the centre. Clipping them to the trunk
    // keeps them off the flare's outside.
    const float gx = x - w * 0.3f + static_cast<float>(i) * w * 0.2f;
    FillClipped(c, Stroke({{gx, top}, {gx + w * 0.05f, (top + bottom) / 2}, {gx - w * 0.04f, bottom}}, w * 0.035f, w * 0.05f), trunk,
                Solid(Alpha(dark, 0.35f)));
  }
}

std::vector<uint8_t> DrawForest() {
  Canvas c(kW, kH);
  Flood(c, [](float x, float y) {
    const Colour sky = Stops({{0.0f, Hex(0x35553E)}, {0.45f, Hex(0x7EA874)}, {0.62f, Hex(0x9CC084)}, {0.75f, Hex(0x5C8A4C)}, {1.0f, Hex(0x2E4A2A)}}, y / kH);
    // The glow is centred at (420, 300). The y offset is scaled by 1.6, so the glow is wider than
    // tall, and it reaches no more than 35% and is gone by a scaled distance of 380.
    return Mix(sky, Hex(0xC8E0A0), 0.35f * (1.0f - Smooth(0.0f, 380.0f, std::hypot(x - 420, (y - 300) * 1.6f))));
  });
  Random rng{0xF0E57u};
  // Far trunks fading into the green haze, then nearer ones.
  for (int i = 0; i < 26; ++i) {
    // Far trunks run from the top down to y = 400 at 80% alpha. They are drawn before the mist so
    // that the mist veils them.
    const float x = static_cast<float>(rng.Next() % kW), w = 7 + static_cast<float>(rng.Next() % 7);
    Fill(c, Rect(x - w / 2, 0, x + w / 2, 400, w / 2), Alpha(Hex(0x6E9272), 0.8f));
  }
  Mist(c, 380, 60, Hex(0xD8EEC0, 0.5f), 71, 3.0f);
  for (int i = 0; i < 12; ++i) {
    const float x = 30 + static_cast<float>(rng.Next() % 740), w = 16 + static_cast<float>(rng.Next() % 12);
    // Trunks within 90 px of x = 420 are skipped to keep the clearing open, so fewer than 12 may
    // appear. A skipped trunk takes two rng draws instead of three.
    if (std::abs(x - 420) < 90) continue;
    Trunk(c, x, 0, 410 + static_cast<float>(rng.Next() % 20), w, Hex(0x4F5E44), Hex(0x6C7A56), Hex(0x35412F));
  }
  // The clearing floor: lit grass in the middle, shade at the sides.
  Shape ground = Land([](float x) { return 405 + 8 * std::sin(x * 0.015f) + 4 * std::sin(x * 0.05f); }, 380);
  Fill(c, ground, [](float x, float y) {
    // The light is 1 at (420, 470) and reaches 0 on an ellipse with radii 330 by 110.
    const float light = 1.0f - Smooth(0.0f, 1.0f, std::hypot((x - 420) / 330, (y - 470) / 110));
    return Mix(Mix(Hex(0x3E6A34), Hex(0x27422A), Smooth(420, 600, y)), Hex(0xA8CC6C), light);
  });
  // A mossy stone at the right of the clearing.
  const Shape stone = Blend(Ellipse(560, 478, 46, 26), Ellipse(590, 488, 34, 18), 8);
  // The soft shadow goes down first so the stone covers it. The moss is clipped to the stone.
  Soft(c, Ellipse(570, 500, 62, 12), Hex(0x1A2A18, 0.5f), 6);
  Fill(c, stone, Linear({540, 455}, Hex(0x9AA494), {590, 505}, Hex(0x4E5A50)));
  FillClipped(c, Ellipse(548, 460, 40, 14), stone, Solid(Hex(0x7FA04E, 0.85f)));
  // Canopy: clumps of leaves along the top.
  for (int layer = 0; layer < 2; ++layer) {
    const Colour leaf = layer == 0 ? Hex(0x2C4F2E) : Hex(0x1C3620);
    const Colour lit = layer == 0 ? Hex(0x5E8A44) : Hex(0x3E6A36);
    // Layer 0 hangs lower (a base down to y = 40 and circles near 60). Layer 1 is the darker
    // fringe near the top.
    Shape canopy = Rect(-10, -10, kW + 10, layer == 0 ? 40.0f : 10.0f);
    for (int i = 0; i < 22; ++i) {
      // Each circle takes three rng draws, in this order: x, radius, height. x steps by 40 with a
      // jitter of −20 to +9.
      const float x = static_cast<float>(i) * 40 + static_cast<float>(rng.Next() % 30) - 20;
      const float r = 34 + static_cast<float>(rng.Next() % 30) - (layer ? 8.0f : 0.0f);
      // Near the clearing, dip scales both the circle's height and its radius. A layer-0 circle at
      // x = 400 sits at 27 + jitter with 0.45 of its radius.
      const float dip = std::abs(x - 420) < 160 ? 0.45f : 1.0f;  // thinner above the clearing
      canopy = Blend(canopy, Circle(x, (layer == 0 ? 60.0f : 25.0f) * dip + static_cast<float>(rng.Next() % 30), r * dip), 12);
    }
    Fill(c, canopy, leaf);
    c.ForEach(canopy.box, [&](int px, int py, float fx, float fy) {
      // The lit colour covers the first 14 px inside the canopy's outline, where the noise passes
      // 0.4 to 0.7.
      const float k = Cover(canopy(fx, fy)) * (1.0f - Smooth(0.0f, 14.0f, -canopy(fx, fy))) * Smooth(0.4f, 0.7f, Fbm(fx, fy, 9, 90 + layer, 3));
      if (k > 0.0f) c.Over(px, py, lit, k);
    });
  }
  // The big trunks at the sides, framing the clearing.
  Trunk(c, 58, -10, 560, 84, Hex(0x4A3A2C), Hex(0x6E5A42), Hex(0x241A14));
  Trunk(c, 748, -10, 545, 70, Hex(0x4A3A2C), Hex(0x6A5640), Hex(0x241A14));
  // Shafts of light slanting down from the gap in the canopy.
  const float dirX = 0.38f, dirY = 1.0f, len = std::hypot(dirX, dirY);
  const float ux = dirX / len, uy = dirY / len;
  const struct {
    float x, width, strength;
  } kShafts[] = {{250, 34, 0.30f}, {318, 18, 0.22f}, {372, 46, 0.26f}, {452, 22, 0.20f}, {520, 30, 0.18f}};
  for (const auto& s : kShafts) {
    c.ForEach({0, 0, kW, 520}, [&](int px, int py, float fx, float fy) {
      // along is how far the pixel lies down the shaft from (s.x, 0), and across is its
      // perpendicular distance from the shaft's centre line. The shaft fades in over the first 60
      // px along it and fades out between 250 and 520 px. Each shaft is a separate pass over an
      // 800×520 area.
      const float along = (fx - s.x) * ux + fy * uy;
      const float across = std::abs((fx - s.x) * uy - fy * ux);
      const float k = (1.0f - Smooth(s.width * 0.3f, s.width, across)) * Smooth(0.0f, 60.0f, along) * (1.0f - Smooth(250.0f, 520.0f, along));
      if (k > 0.0f) c.Screen(px, py, Hex(0xFFF4C8), k * s.strength);
    });
  }
  // Flowers and grass tufts in the clearing, and motes of light in the shafts.
  for (int i = 0; i < 60; ++i) {
    // The blade's height grows from 10 to 20 down the clearing. Every second blade gets a flower
    // placed (4, −6) from its foot.
    const float x = 150 + static_cast<float>(rng.Next() % 520), y = 430 + static_cast<float>(rng.Next() % 160);
    Blade(c, x, y, 10 + 10 * (y - 430) / 160, 5 * static_cast<float>(rng.Uniform()), 1.3f, Hex(0x4E7A3A));
    if (i % 2 == 0) {
      Flower(c, x + 4, y - 6, 2 + 2.5f * (y - 430) / 160, i % 4 == 0 ? Hex(0xFFFFFF) : Hex(0xFFE07A), Hex(0xF0A040));
    }
  }
  for (int i = 0; i < 36; ++i) {
    const float x = 150 + static_cast<float>(rng.Next() % 500), y = 60 + static_cast<float>(rng.Next() % 380);
    const float r = 1.3f + static_cast<float>(rng.Next() % 3) * 0.45f;
    Glow(c, x, y, r * 5, Hex(0xFFF6C8), 0.6f);
    Fill(c, Circle(x, y, r), Hex(0xFFFBE6, 0.9f));
  }
  // Shade in the lower corners.
  c.ForEach({0, 0, kW, kH}, [&](int px, int py, float fx, float fy) {
    // Distance from (400, 330) is normalised by 420 and 330. Shade starts at 0.55 of that distance
    // and is full at 1.1. The corner (0, 600) gives about 1.26, so it gets the full 0.55.
    const float v = Smooth(0.55f, 1.1f, std::hypot((fx - 400) / 420, (fy - 330) / 330));
    c.Over(px, py, Hex(0x0C1A0E), v * 0.55f);
  });
  return EncodeCanvas(c, true);
}

// ---- The ruins at night --------------------------------------------------------------------

// A broken column from its foot up to `height`, the break leaning by `tilt` pixels.
Shape Column(float x, float foot, float height, float w, float tilt, uint32_t seed) {
  // Seven top points run across the width. Their heights slope linearly from −tilt/2 to +tilt/2
  // around foot − height, and each is jittered by 10 × Uniform.
  Random rng{seed};
  std::vector<Vec> top;
  const int teeth = 6;
  for (int i = 0; i <= teeth; ++i) {
    const float t = static_cast<float>(i) / teeth;
    top.push_back({x - w / 2 + w * t, foot - height + tilt * (t - 0.5f) + 10 * static_cast<float>(rng.Uniform())});
  }
  // The outline goes up the left plinth (6 px wider than the shaft and 16 px tall), along the
  // broken top from left to right, then down the right plinth.
  std::vector<Vec> outline = {{x - w / 2 - 6, foot}, {x - w / 2 - 6, foot - 14}, {x - w / 2, foot - 16}};
  Append(outline, top);
  Append(outline, {{x + w / 2, foot - 16}, {x + w / 2 + 6, foot - 14}, {x + w / 2 + 6, foot}});
  return Polygon(outline);
}

// Stone lit coldly by the sky from above and warmly by the crystal from the side nearer it.
Paint Stone(float crystalX, float crystalY) {
  return [=](float x, float y) {
    // The light is 1 at the crystal and 0 at a distance of 420, with vertical offsets scaled by
    // 1.3. It pulls the y-based stone colour up to 55% toward the cold tint.
    const float toward = 1.0f - Smooth(0.0f, 420.0f, std::hypot(x - crystalX, (y - crystalY) * 1.3f));
    return Mix(Mix(Hex(0x3A4266), Hex(0x232844), Smooth(200, 560, y)), Hex(0x6FB8D8), 0.55f * toward);
  };
}

std::vector<uint8_t> DrawRuins() {
  Canvas c(kW, kH);
  Flood(c, [](float, float y) {
    return Stops({{0.0f, Hex(0x060A1C)}, {0.35f, Hex(0x121A44)}, {0.62f, Hex(0x2C2C62)}, {0.72f, Hex(0x463A78)}}, y / kH);
  });
  // The milky way: a faint band of light across the sky.
  c.ForEach({0, 0, kW, 420}, [&](int px, int py, float fx, float fy) {
    // The normal (0.35, −0.94) has a length close to 1, so across is about the perpendicular
    // distance to a line through (80, 20) that runs right and slightly downward. The band is gone
    // at 110 px from it.
    const float across = std::abs((fx - 80) * 0.35f - (fy - 20) * 0.94f);
    const float band = 1.0f - Smooth(0.0f, 110.0f, across);
    const float k = band * (0.3f + 0.7f * Fbm(fx, fy, 50, 301, 5));
    c.Screen(px, py, Hex(0x8C9CE0), k * 0.35f);
  });
  Random rng{0x57A125u};
  for (int i = 0; i < 260; ++i) {
    // Each star takes three rng draws. Its size is in 0–0.99, its fade is 1 above y = 300 and
    // drops to 0.3 by y = 440, and its radius is 0.55 to about 1.43.
    const float x = static_cast<float>(rng.Next() % kW), y = static_cast<float>(rng.Next() % 430);
    const float size = static_cast<float>(rng.Next() % 100) / 100.0f;
    const Colour tint = i % 5 == 0 ? Hex(0xFFE6C0) : (i % 3 == 0 ? Hex(0xC0D8FF) : Hex(0xFFFFFF));
    const float fade = 1.0f - Smooth(300, 440, y) * 0.7f;
    const float r = 0.55f + size * size * 0.9f;
    Glow(c, x, y, r * 4.0f, tint, 0.25f * fade);
    Fill(c, Circle(x, y, r), Alpha(tint, (0.55f + 0.45f * size) * fade));
    // Only size values 0.94 to 0.99 get the cross.
    if (size > 0.93f) {  // the brightest get a soft cross
      Fill(c, Stroke({{x - 8, y}, {x + 8, y}}, 0.5f, 0.5f), Alpha(tint, 0.45f * fade));
      Fill(c, Stroke({{x, y - 8}, {x, y + 8}}, 0.5f, 0.5f), Alpha(tint, 0.45f * fade));
    }
  }
  // A thin crescent moon.
  Glow(c, 660, 100, 90, Hex(0xC8D8FF), 0.3f);
  // A disc of radius 26 minus one of radius 24 shifted by (11, −7) leaves the crescent.
  Fill(c, Subtract(Circle(660, 100, 26), Circle(671, 93, 24)), Hex(0xF4F2E0));

  // Far hills and the ground.
  Fill(c, Land([](float x) { return 418 - 20 * std::sin(x * 0.01f + 1) - 9 * std::sin(x * 0.035f); }, 380), Hex(0x161A3A));
  Mist(c, 440, 30, Hex(0x6A70B8, 0.35f), 404, 5.0f);
  // The crystal's heart is shared by the ground glow, the stone paint, the crystal glows, the side
  // shading and the sparks.
  const float cx = 405, cy = 372;  // the crystal's heart
  Shape ground = Land([](float x) { return 452 + 6 * std::sin(x * 0.02f); }, 440);
  Fill(c, ground, [&](float x, float y) {
    const float toward = 1.0f - Smooth(0.0f, 1.0f, std::hypot((x - cx) / 360, (y - 500) / 110));
    return Mix(Mix(Hex(0x1C2440), Hex(0x0E1224), Smooth(450, 600, y)), Hex(0x3A7A98), 0.6f * toward);
  });
  // Columns and an arch, broken.
  const Paint stone = Stone(cx, cy);
  // Fixed seeds 1–4 give each column its own broken top, the same on every run.
  const Shape left1 = Column(150, 520, 300, 54, 26, 1);
  const Shape left2 = Column(58, 470, 190, 46, -30, 2);
  const Shape right1 = Column(640, 515, 330, 56, -20, 3);
  const Shape archPillar = Column(748, 500, 360, 50, 0, 4);
  const Shape arch = Subtract(Intersect(Ellipse(694, 180, 80, 70), Rect(600, 100, 800, 190)), Ellipse(694, 190, 50, 52));
  // The back pair is drawn first, then the arch, then the two front columns over them.
  for (const Shape* s : {&left2, &archPillar}) Outlined(c, *s, stone, Hex(0x0A0C1C), 1.5f);
  Outlined(c, Intersect(arch, Rect(640, 100, 800, 200)), stone, Hex(0x0A0C1C), 1.5f);
  for (const Shape* s : {&left1, &right1}) Outlined(c, *s, stone, Hex(0x0A0C1C), 1.5f);
  // Joints between the drums of the columns, and shade on the side turned from the crystal.
  for (const Shape* s : {&left1, &left2, &right1, &archPillar}) {
    // Nine joints, at y = 120, 166, … 488. They are clipped to the column shrunk by 7 px so they
    // stop short of its edges.
    for (float y = 120; y < 500; y += 46) {
      FillClipped(c, Rect(0, y, kW, y + 1.4f), Grow(*s, -7), Solid(Hex(0x0A0C1C, 0.6f)));
    }
    // The offset's sign depends on whether the column's box starts left of the crystal's x.
    const float away = s->box.x0 < cx ? 14.0f : -14.0f;
    CelShadow(c, *s, away, 0, Hex(0x080A1C, 0.45f));
  }
  // Fallen blocks.
  const Shape blocks[] = {Rect(230, 500, 300, 530, 4), Rect(262, 478, 318, 502, 4), Rect(520, 505, 590, 538, 4), Rect(700, 520, 780, 560, 5),
                          Rect(20, 530, 110, 570, 5)};
  for (const Shape& b : blocks) {
    // The shadow is offset (4, 6) and drawn before the block so the block covers its near part.
    Soft(c, Move(b, 4, 6), Hex(0x000000, 0.35f), 4);
    Outlined(c, b, stone, Hex(0x0A0C1C), 1.5f);
  }
  // The dais and the crystal floating above it.
  Soft(c, Ellipse(cx, 492, 150, 26), Hex(0x000000, 0.35f), 8);
  Outlined(c, Ellipse(cx, 478, 140, 26), Linear({cx, 455}, Hex(0x6FA8C8), {cx, 505}, Hex(0x2A3858)), Hex(0x0A0C1C), 1.5f);
  Fill(c, Ellipse(cx, 470, 120, 18), Linear({cx, 452}, Hex(0x9ADCEC), {cx, 488}, Hex(0x3A5478)));
  // The glows go down before the crystal body, so the facets stay crisp on top of them.
  Glow(c, cx, cy, 300, Hex(0x58C8F0), 0.45f);
  Glow(c, cx, cy, 110, Hex(0xA8F0FF), 0.55f);
  Glow(c, cx, 470, 130, Hex(0x8CE8FF), 0.5f);
  const Vec top{cx, cy - 88}, bottom{cx, cy + 62};
  const Vec ul{cx - 30, cy - 38}, ur{cx + 30, cy - 38}, ll{cx - 24, cy + 22}, lr{cx + 24, cy + 22};
  const Vec ml{cx - 6, cy - 42}, mb{cx + 4, cy + 26};
  // The whole outline is filled dark first. Each facet is then shrunk by 0.2 px, which leaves thin
  // dark seams between the facets.
  Fill(c, Polygon({top, ur, lr, bottom, ll, ul}), Hex(0x0A1830));
  Fill(c, Grow(Polygon({top, ul, ml}), -0.2f), Hex(0xB8F4FF));
  Fill(c, Grow(Polygon({top, ml, ur}), -0.2f), Hex(0x7CDCF4));
  Fill(c, Grow(Polygon({ul, ml, mb, ll}), -0.2f), Linear(ul, Hex(0x9CEAFF), ll, Hex(0x3AA8DA)));
  Fill(c, Grow(Polygon({ml, ur, lr, mb}), -0.2f), Linear(ur, Hex(0x4CB8E6), lr, Hex(0x1E6CB0)));
  Fill(c, Grow(Polygon({ll, mb, bottom}), -0.2f), Hex(0x2A88C8));
  Fill(c, Grow(Polygon({mb, lr, bottom}), -0.2f), Hex(0x185A9C));
  Glow(c, cx - 8, cy - 30, 40, Hex(0xFFFFFF), 0.6f);
  // Shards circling the crystal, and sparks rising.
  const Vec shards[] = {{cx - 78, cy - 20}, {cx + 84, cy + 6}, {cx - 52, cy + 48}, {cx + 60, cy - 64}};
  for (const Vec& s : shards) {
    Fill(c, Polygon({{s.x, s.y - 11}, {s.x + 5, s.y}, {s.x, s.y + 9}, {s.x - 5, s.y}}), Linear({s.x, s.y - 10}, Hex(0xD8FAFF), {s.x, s.y + 9}, Hex(0x3A9AD4)));
    Glow(c, s.x, s.y, 22, Hex(0x8CE8FF), 0.4f);
  }
  for (int i = 0; i < 40; ++i) {
    // Sparks sit above the point 40 px below the heart, at a distance d from 60 to 220. Their
    // horizontal spread is scaled by 1.3.
    const float a = static_cast<float>(rng.Uniform()) * kPi, d = 60 + 160 * static_cast<float>(std::abs(rng.Uniform()));
    const float x = cx + std::cos(a) * d * 1.3f, y = cy + 40 - std::abs(std::sin(a)) * d;
    const float r = 1.0f + static_cast<float>(rng.Next() % 3) * 0.4f;
    Glow(c, x, y, r * 5, Hex(0x9CF0FF), 0.5f);
    Fill(c, Circle(x, y, r), Hex(0xE8FEFF, 0.9f));
  }
  // Grass along the front edge, dark against the light.
  for (int i = 0; i < 160; ++i) {
    // The grass blades' feet lie at y 575–604, along the bottom edge.
    const float x = static_cast<float>(rng.Next() % kW), y = 575 + static_cast<float>(rng.Next() % 30);
    Blade(c, x, y, 16 + 18 * static_cast<float>(std::abs(rng.Uniform())), 8 * static_cast<float>(rng.Uniform()), 1.5f, Hex(0x0C1428));
  }
  return EncodeCanvas(c, true);
}

}  // namespace

// Each call repaints its picture from scratch on a new canvas.
std::vector<uint8_t> ValleyDawnPng() { return DrawValley(); }
std::vector<uint8_t> ForestClearingPng() { return DrawForest(); }
std::vector<uint8_t> CrystalRuinsPng() { return DrawRuins(); }

}  // namespace demo
