// A small vector painter for the demo's story pictures: shapes given by signed distance
// functions (pixels, negative inside) so their edges are antialiased from the distance, painted
// with gradients into a premultiplied float canvas.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "pictures.h"

namespace demo::paint {

struct Colour {
  float r, g, b, a;  // straight (not premultiplied), 0..1
};

constexpr Colour Hex(uint32_t rgb, float a = 1.0f) {
  return {static_cast<float>((rgb >> 16) & 255) / 255.0f, static_cast<float>((rgb >> 8) & 255) / 255.0f,
          static_cast<float>(rgb & 255) / 255.0f, a};
}

inline Colour Mix(Colour x, Colour y, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
inline Colour Alpha(Colour c, float a) { return {c.r, c.g, c.b, a}; }
// Darker (k < 1) or lighter (k > 1), keeping alpha.
inline Colour Shade(Colour c, float k) {
  return {std::min(c.r * k, 1.0f), std::min(c.g * k, 1.0f), std::min(c.b * k, 1.0f), c.a};
}

inline float Smooth(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

struct Vec {
  float x, y;
};

struct Box {
  float x0, y0, x1, y1;
};

// A region: its signed distance and a box that holds it (antialiasing reaches one pixel past).
struct Shape {
  std::function<float(float, float)> d;
  Box box;
  float operator()(float x, float y) const { return d(x, y); }
};

Shape Circle(float cx, float cy, float r);
Shape Ellipse(float cx, float cy, float rx, float ry);
Shape Rect(float left, float top, float right, float bottom, float radius = 0.0f);
Shape Polygon(std::vector<Vec> points);
// A round-ended line along `points` whose half width goes from r0 at the start to r1 at the end.
Shape Stroke(std::vector<Vec> points, float r0, float r1);

// Straight 8-bit pixels from premultiplied RGBA floats. Fully transparent pixels next to drawn
// ones take their neighbours' colour over `passes` rings (alpha stays 0), so a linear filter
// blends towards the right colour instead of darkening the edges.
Picture FromPremultiplied(int width, int height, const std::vector<float>& rgba, int passes);

// Points along a cubic Bézier curve, `n` steps (n + 1 points, both ends included).
std::vector<Vec> Bezier(Vec a, Vec b, Vec c, Vec d, int n = 16);
// Appends `more` to `path`, leaving out its first point when it repeats the last.
void Append(std::vector<Vec>& path, const std::vector<Vec>& more);
// The path mirrored about the vertical line x = axis, in reverse order.
std::vector<Vec> Mirrored(const std::vector<Vec>& path, float axis);

Shape Union(Shape a, Shape b);
// Union with a rounded seam of about `k` pixels.
Shape Blend(Shape a, Shape b, float k);
Shape Intersect(Shape a, Shape b);
Shape Subtract(Shape a, Shape b);
Shape Grow(Shape a, float r);
Shape Move(Shape a, float dx, float dy);

using Paint = std::function<Colour(float, float)>;
inline Paint Solid(Colour c) {
  return [c](float, float) { return c; };
}
Paint Linear(Vec p0, Colour c0, Vec p1, Colour c1);
Paint Radial(Vec centre, float radius, Colour inner, Colour outer);

// Smooth value noise about 0..1 with features of `scale` pixels, and a sum of octaves.
float Noise(float x, float y, float scale, uint32_t seed);
float Fbm(float x, float y, float scale, uint32_t seed, int octaves = 4);

inline float Cover(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

class Canvas {
 public:
  Canvas(int width, int height) : w_(width), h_(height), px_(static_cast<std::size_t>(width) * height * 4, 0.0f) {}
  int Width() const { return w_; }
  int Height() const { return h_; }

  void Over(int x, int y, Colour c, float cover) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    const float a = c.a * std::clamp(cover, 0.0f, 1.0f);
    if (a <= 0.0f) return;
    float* p = &px_[(static_cast<std::size_t>(y) * w_ + x) * 4];
    p[0] = c.r * a + p[0] * (1.0f - a);
    p[1] = c.g * a + p[1] * (1.0f - a);
    p[2] = c.b * a + p[2] * (1.0f - a);
    p[3] = a + p[3] * (1.0f - a);
  }
  // Light added in "screen" mode: brightens without clipping to flat white; alpha unchanged.
  void Screen(int x, int y, Colour c, float k) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    const float a = c.a * std::clamp(k, 0.0f, 1.0f);
    if (a <= 0.0f) return;
    float* p = &px_[(static_cast<std::size_t>(y) * w_ + x) * 4];
    const float cov = p[3];
    if (cov <= 0.0f) return;
    p[0] = p[0] + (cov - p[0]) * c.r * a;
    p[1] = p[1] + (cov - p[1]) * c.g * a;
    p[2] = p[2] + (cov - p[2]) * c.b * a;
  }
  // Coverage of the pixel (alpha).
  float CoverAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return 0.0f;
    return px_[(static_cast<std::size_t>(y) * w_ + x) * 4 + 3];
  }

  // Calls `fn(x, y, px, py)` for every pixel of the box (clipped), px and py the pixel centre.
  template <class Fn>
  void ForEach(Box b, Fn fn) {
    const int x0 = std::max(0, static_cast<int>(std::floor(b.x0)) - 1), y0 = std::max(0, static_cast<int>(std::floor(b.y0)) - 1);
    const int x1 = std::min(w_, static_cast<int>(std::ceil(b.x1)) + 1), y1 = std::min(h_, static_cast<int>(std::ceil(b.y1)) + 1);
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) fn(x, y, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
    }
  }

  // Straight 0xAARRGGBB pixels. Fully transparent pixels next to drawn ones take their
  // neighbours' colour (alpha stays 0), so a linear filter blends towards the right colour.
  Picture ToPicture() const;

 private:
  int w_, h_;
  std::vector<float> px_;
};

// Fills the shape with `paint`, `opacity` times its coverage.
void Fill(Canvas& c, const Shape& s, const Paint& paint, float opacity = 1.0f);
void Fill(Canvas& c, const Shape& s, Colour colour, float opacity = 1.0f);
// Fills the part of `s` inside `clip`.
void FillClipped(Canvas& c, const Shape& s, const Shape& clip, const Paint& paint, float opacity = 1.0f);
// The shape with an outline of `width` pixels round its outside, then its fill.
void Outlined(Canvas& c, const Shape& s, const Paint& fill, Colour line, float width);
// Cel shading inside `s`: the part that the shape moved by (dx, dy) does not cover, i.e. the
// side turned away from a light in the direction (-dx, -dy).
void CelShadow(Canvas& c, const Shape& s, float dx, float dy, Colour shadow, const Shape* clip = nullptr);
// A soft round light, added in screen mode, fading out to `radius`.
void Glow(Canvas& c, float cx, float cy, float radius, Colour colour, float strength);
// A soft shadow or haze of `colour` at a blurred edge of `s` (`soft` pixels wide).
void Soft(Canvas& c, const Shape& s, Colour colour, float soft, float opacity = 1.0f);

// Encodes the canvas as PNG (RGBA, or RGB when `opaque`).
std::vector<uint8_t> EncodeCanvas(const Canvas& c, bool opaque);

}  // namespace demo::paint
