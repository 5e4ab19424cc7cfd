/*
 * Draws pictures from signed distance shapes: each Shape pairs a distance function, negative
 * inside and positive outside, with a box that limits which canvas pixels are visited. Primitives
 * and combinators wrap earlier functions in new lambdas, so a finished shape is a chain of
 * closures evaluated once per visited pixel. The fill helpers turn distance into coverage through
 * Cover and blend paints onto a Canvas of premultiplied floats. ToPicture and EncodeCanvas then
 * restore straight colour, bleed colour into transparent pixels and encode a PNG.
 */
#include "paint.h"

#include <limits>

#include "platform/png.h"

namespace demo::paint {
namespace {

Box Merge(Box a, Box b) { return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)}; }

// Starts from an inverted box so the first point becomes its corners, then pads every side by
// `pad`.
Box BoxOf(const std::vector<Vec>& points, float pad) {
  Box b{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
        std::numeric_limits<float>::lowest()};
  for (const Vec& p : points) b = Merge(b, Box{p.x, p.y, p.x, p.y});
  return {b.x0 - pad, b.y0 - pad, b.x1 + pad, b.y1 + pad};
}

// Integer lattice hash for Noise; the seed changes every value, so each seed gives an independent
// field.
uint32_t Hash(int x, int y, uint32_t seed) {
  uint32_t h = seed ^ (static_cast<uint32_t>(x) * 0x8DA6B343u) ^ (static_cast<uint32_t>(y) * 0xD8163841u);
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  h ^= h >> 15;
  return h;
}

}  // namespace

Shape Circle(float cx, float cy, float r) {
  return {[=](float x, float y) { return std::hypot(x - cx, y - cy) - r; }, {cx - r, cy - r, cx + r, cy + r}};
}

// Approximate distance: the ellipse's implicit value divided by its gradient length. With rx = ry
// = r and a point at distance d, k0 = d/r and k1 = d/r², giving d − r, the exact circle distance.
// At the centre the gradient vanishes, so it returns minus the smaller radius instead.
Shape Ellipse(float cx, float cy, float rx, float ry) {
  return {[=](float x, float y) {
            const float px = (x - cx) / rx, py = (y - cy) / ry;
            const float k0 = std::hypot(px, py);
            const float k1 = std::hypot(px / rx, py / ry);
            if (k1 < 1e-6f) return -std::min(rx, ry);
            return k0 * (k0 - 1.0f) / k1;
          },
          {cx - rx, cy - ry, cx + rx, cy + ry}};
}

Shape Rect(float left, float top, float right, float bottom, float radius) {
  return {[=](float x, float y) {
            const float qx = std::abs(x - (left + right) / 2) - ((right - left) / 2 - radius);
            const float qy = std::abs(y - (top + bottom) / 2) - ((bottom - top) / 2 - radius);
            return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
          },
          {left, top, right, bottom}};
}

// Distance is the nearest edge distance; the sign starts positive and flips for each edge crossing
// the point's horizontal line on the matching side, so an odd count makes it negative (inside).
// Needs at least one vertex.
Shape Polygon(std::vector<Vec> v) {
  const Box box = BoxOf(v, 0.0f);
  return {[v = std::move(v)](float x, float y) {
            const std::size_t n = v.size();
            float d = (x - v[0].x) * (x - v[0].x) + (y - v[0].y) * (y - v[0].y);
            float s = 1.0f;
            for (std::size_t i = 0, j = n - 1; i < n; j = i, ++i) {
              const float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
              const float wx = x - v[i].x, wy = y - v[i].y;
              const float ee = ex * ex + ey * ey;
              const float t = ee > 0.0f ? std::clamp((wx * ex + wy * ey) / ee, 0.0f, 1.0f) : 0.0f;
              const float bx = wx - ex * t, by = wy - ey * t;
              d = std::min(d, bx * bx + by * by);
              const bool c1 = y >= v[i].y, c2 = y < v[j].y, c3 = ex * wy > ey * wx;
              if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
            }
            return s * std::sqrt(d);
          },
          box};
}

// Thick polyline whose radius runs from r0 at the first point to r1 at the last, by arc length.
// Segments of length 3 and 1 give shares 0, 0.75, 1. A zero-length path divides by 1, keeping
// every share 0; a single point is a circle of radius r0.
Shape Stroke(std::vector<Vec> v, float r0, float r1) {
  const Box box = BoxOf(v, std::max(r0, r1));
  // Arc length share of every point, for the taper.
  std::vector<float> at(v.size(), 0.0f);
  for (std::size_t i = 1; i < v.size(); ++i) at[i] = at[i - 1] + std::hypot(v[i].x - v[i - 1].x, v[i].y - v[i - 1].y);
  const float total = at.back() > 0.0f ? at.back() : 1.0f;
  for (float& a : at) a /= total;
  return {[v = std::move(v), at = std::move(at), r0, r1](float x, float y) {
            float best = std::numeric_limits<float>::max();
            if (v.size() == 1) return std::hypot(x - v[0].x, y - v[0].y) - r0;
            for (std::size_t i = 1; i < v.size(); ++i) {
              const float ex = v[i].x - v[i - 1].x, ey = v[i].y - v[i - 1].y;
              const float wx = x - v[i - 1].x, wy = y - v[i - 1].y;
              const float ee = ex * ex + ey * ey;
              const float t = ee > 0.0f ? std::clamp((wx * ex + wy * ey) / ee, 0.0f, 1.0f) : 0.0f;
              const float share = at[i - 1] + (at[i] - at[i - 1]) * t;
              const float r = r0 + (r1 - r0) * share;
              best = std::min(best, std::hypot(wx - ex * t, wy - ey * t) - r);
            }
            return best;
          },
          box};
}

// Returns n + 1 samples with both ends included; n = 2 gives t = 0, 0.5, 1.
std::vector<Vec> Bezier(Vec a, Vec b, Vec c, Vec d, int n) {
  std::vector<Vec> out;
  for (int i = 0; i <= n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n), u = 1.0f - t;
    const float k0 = u * u * u, k1 = 3 * u * u * t, k2 = 3 * u * t * t, k3 = t * t * t;
    out.push_back({k0 * a.x + k1 * b.x + k2 * c.x + k3 * d.x, k0 * a.y + k1 * b.y + k2 * c.y + k3 * d.y});
  }
  return out;
}

// Skips the first new point when it equals the path's last point within 1e-4, so joined curves
// share one vertex.
void Append(std::vector<Vec>& path, const std::vector<Vec>& more) {
  for (std::size_t i = 0; i < more.size(); ++i) {
    if (i == 0 && !path.empty() && std::abs(path.back().x - more[0].x) < 1e-4f && std::abs(path.back().y - more[0].y) < 1e-4f) continue;
    path.push_back(more[i]);
  }
}

// Reflects across the vertical line x = axis and reverses order, so appending continues the
// outline back; with axis 10, x = 7 becomes 13.
std::vector<Vec> Mirrored(const std::vector<Vec>& path, float axis) {
  std::vector<Vec> out;
  for (auto it = path.rbegin(); it != path.rend(); ++it) out.push_back({2 * axis - it->x, it->y});
  return out;
}

Shape Union(Shape a, Shape b) {
  const Box box = Merge(a.box, b.box);
  return {[a = std::move(a.d), b = std::move(b.d)](float x, float y) { return std::min(a(x, y), b(x, y)); }, box};
}

// Smooth minimum with blend width k. Where both distances are 0, h = 0.5 and the result is −k/4,
// so the seam swells; the box is padded by k to hold it.
Shape Blend(Shape a, Shape b, float k) {
  const Box box = Merge(a.box, b.box);
  return {[a = std::move(a.d), b = std::move(b.d), k](float x, float y) {
            const float da = a(x, y), db = b(x, y);
            const float h = std::clamp(0.5f + 0.5f * (db - da) / k, 0.0f, 1.0f);
            return db + (da - db) * h - k * h * (1.0f - h);
          },
          {box.x0 - k, box.y0 - k, box.x1 + k, box.y1 + k}};
}

Shape Intersect(Shape a, Shape b) {
  const Box box{std::max(a.box.x0, b.box.x0), std::max(a.box.y0, b.box.y0), std::min(a.box.x1, b.box.x1), std::min(a.box.y1, b.box.y1)};
  return {[a = std::move(a.d), b = std::move(b.d)](float x, float y) { return std::max(a(x, y), b(x, y)); }, box};
}

// Removing b can only shrink a, so a's box is kept.
Shape Subtract(Shape a, Shape b) {
  const Box box = a.box;
  return {[a = std::move(a.d), b = std::move(b.d)](float x, float y) { return std::max(a(x, y), -b(x, y)); }, box};
}

Shape Grow(Shape a, float r) {
  const Box box{a.box.x0 - r, a.box.y0 - r, a.box.x1 + r, a.box.y1 + r};
  return {[a = std::move(a.d), r](float x, float y) { return a(x, y) - r; }, box};
}

Shape Move(Shape a, float dx, float dy) {
  const Box box{a.box.x0 + dx, a.box.y0 + dy, a.box.x1 + dx, a.box.y1 + dy};
  return {[a = std::move(a.d), dx, dy](float x, float y) { return a(x - dx, y - dy); }, box};
}

// Projects the point onto p0→p1: the mix factor is 0 at p0 and 1 at p1, constant across lines
// perpendicular to it.
Paint Linear(Vec p0, Colour c0, Vec p1, Colour c1) {
  const float ex = p1.x - p0.x, ey = p1.y - p0.y, ee = ex * ex + ey * ey;
  return [=](float x, float y) { return Mix(c0, c1, ((x - p0.x) * ex + (y - p0.y) * ey) / ee); };
}

// Mix factor is distance from the centre over the radius: 0 at the centre, 1 at `radius`.
Paint Radial(Vec centre, float radius, Colour inner, Colour outer) {
  return [=](float x, float y) { return Mix(inner, outer, std::hypot(x - centre.x, y - centre.y) / radius); };
}

// Value noise in 0..1: hashed lattice values every `scale` units, blended bilinearly with
// smoothstep weights so cell borders show no creases.
float Noise(float x, float y, float scale, uint32_t seed) {
  const float fx = x / scale, fy = y / scale;
  const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
  const float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
  const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
  auto at = [&](int dx, int dy) { return static_cast<float>(Hash(ix + dx, iy + dy, seed) & 0xFFFF) / 65535.0f; };
  const float top = at(0, 0) + (at(1, 0) - at(0, 0)) * sx;
  const float bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * sx;
  return top + (bottom - top) * sy;
}

// Each octave halves weight and scale, with a shifted seed; dividing by total weight keeps 0..1.
// Three octaves weigh 0.5, 0.25, 0.125 (total 0.875).
float Fbm(float x, float y, float scale, uint32_t seed, int octaves) {
  float sum = 0.0f, weight = 0.5f, total = 0.0f;
  for (int i = 0; i < octaves; ++i) {
    sum += weight * Noise(x, y, scale, seed + static_cast<uint32_t>(i) * 7919u);
    total += weight;
    weight *= 0.5f;
    scale *= 0.5f;
  }
  return sum / total;
}

// Converts premultiplied float RGBA to packed straight-colour ARGB. Fully transparent pixels then
// take the rounded average colour of known neighbours for `passes` rounds, keeping alpha 0, so
// pixels beside the shape carry its colour rather than black.
Picture FromPremultiplied(int w, int h, const std::vector<float>& px, int passes) {
  Picture p{w, h, std::vector<uint32_t>(static_cast<std::size_t>(w) * h, 0)};
  std::vector<uint8_t> known(p.pixels.size(), 0);
  for (std::size_t i = 0; i < p.pixels.size(); ++i) {
    const float* s = &px[i * 4];
    // Alpha rounding to 0 (below half of 1/255) leaves the pixel unknown and zero.
    const auto alpha = static_cast<uint32_t>(std::lround(std::clamp(s[3], 0.0f, 1.0f) * 255.0f));
    if (alpha == 0) continue;
    auto channel = [&](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v / s[3], 0.0f, 1.0f) * 255.0f)); };
    p.pixels[i] = alpha << 24 | channel(s[0]) << 16 | channel(s[1]) << 8 | channel(s[2]);
    known[i] = 1;
  }
  for (int pass = 0; pass < passes; ++pass) {
    // Neighbours filled in this pass are marked only in `next`, so each pass grows the known area
    // by exactly one pixel ring.
    std::vector<uint8_t> next = known;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * w + x;
        if (known[i]) continue;
        uint32_t sum[3] = {0, 0, 0}, n = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            const std::size_t j = static_cast<std::size_t>(ny) * w + nx;
            if (!known[j]) continue;
            for (int c = 0; c < 3; ++c) sum[c] += (p.pixels[j] >> (16 - 8 * c)) & 255;
            ++n;
          }
        }
        if (n == 0) continue;
        p.pixels[i] = (sum[0] + n / 2) / n << 16 | (sum[1] + n / 2) / n << 8 | (sum[2] + n / 2) / n;
        next[i] = 1;
      }
    }
    known = std::move(next);
  }
  return p;
}

// Three bleed passes reach up to three pixels beyond the painted area.
Picture Canvas::ToPicture() const { return FromPremultiplied(w_, h_, px_, 3); }

void Fill(Canvas& c, const Shape& s, const Paint& paint, float opacity) {
  c.ForEach(s.box, [&](int x, int y, float px, float py) {
    const float k = Cover(s(px, py)) * opacity;
    if (k > 0.0f) c.Over(x, y, paint(px, py), k);
  });
}

void Fill(Canvas& c, const Shape& s, Colour colour, float opacity) { Fill(c, s, Solid(colour), opacity); }

void FillClipped(Canvas& c, const Shape& s, const Shape& clip, const Paint& paint, float opacity) {
  const Box b{std::max(s.box.x0, clip.box.x0), std::max(s.box.y0, clip.box.y0), std::min(s.box.x1, clip.box.x1),
              std::min(s.box.y1, clip.box.y1)};
  // Returns when the two boxes miss each other by more than two units.
  if (b.x0 > b.x1 + 2 || b.y0 > b.y1 + 2) return;
  c.ForEach(b, [&](int x, int y, float px, float py) {
    const float k = std::min(Cover(s(px, py)), Cover(clip(px, py))) * opacity;
    if (k > 0.0f) c.Over(x, y, paint(px, py), k);
  });
}

// The line colour covers the shape grown by `width`, then the fill is laid over the inner shape,
// so the line shows only as a band outside the edge.
void Outlined(Canvas& c, const Shape& s, const Paint& fill, Colour line, float width) {
  const Box b{s.box.x0 - width, s.box.y0 - width, s.box.x1 + width, s.box.y1 + width};
  c.ForEach(b, [&](int x, int y, float px, float py) {
    const float d = s(px, py);
    const float outer = Cover(d - width);
    if (outer <= 0.0f) return;
    c.Over(x, y, line, outer);
    const float inner = Cover(d);
    if (inner > 0.0f) c.Over(x, y, fill(px, py), inner);
  });
}

// Shadow falls where the point is outside the shape moved by (dx, dy), i.e. on the side facing
// away from the offset. The factor rises from 0 at distance −1 to 1 at +1 from that moved edge.
void CelShadow(Canvas& c, const Shape& s, float dx, float dy, Colour shadow, const Shape* clip) {
  c.ForEach(s.box, [&](int x, int y, float px, float py) {
    float k = Cover(s(px, py));
    if (k <= 0.0f) return;
    if (clip) k = std::min(k, Cover((*clip)(px, py)));
    // A soft two-pixel terminator reads as painted rather than cut.
    k *= std::clamp((s(px - dx, py - dy) + 1.0f) / 2.0f, 0.0f, 1.0f);
    if (k > 0.0f) c.Over(x, y, shadow, k);
  });
}

// Screen-blends a falloff of strength at the centre to zero at `radius`; at t = 0.5, k = 0.25 and
// the weight is 0.15625 × strength.
void Glow(Canvas& c, float cx, float cy, float radius, Colour colour, float strength) {
  c.ForEach({cx - radius, cy - radius, cx + radius, cy + radius}, [&](int x, int y, float px, float py) {
    const float t = std::hypot(px - cx, py - cy) / radius;
    if (t >= 1.0f) return;
    const float k = (1.0f - t) * (1.0f - t);
    c.Screen(x, y, colour, strength * k * k * (3.0f - 2.0f * k) + 0.0f);
  });
}

// Coverage is one minus Smooth across the band from `soft` inside to `soft` outside the edge; the
// box is padded by `soft` to reach the outer half.
void Soft(Canvas& c, const Shape& s, Colour colour, float soft, float opacity) {
  const Box b{s.box.x0 - soft, s.box.y0 - soft, s.box.x1 + soft, s.box.y1 + soft};
  c.ForEach(b, [&](int x, int y, float px, float py) {
    const float k = 1.0f - Smooth(-soft, soft, s(px, py));
    if (k > 0.0f) c.Over(x, y, colour, k * opacity);
  });
}

// `opaque` forces every alpha to 255 and encodes without an alpha channel; a failed encoding
// returns an empty vector, which WriteGenerated refuses.
std::vector<uint8_t> EncodeCanvas(const Canvas& c, bool opaque) {
  Picture p = c.ToPicture();
  if (opaque) {
    for (uint32_t& px : p.pixels) px |= 0xFF000000u;
  }
  return img::EncodePng(p.pixels.data(), p.width, p.height, !opaque).value_or(std::vector<uint8_t>{});
}

}  // namespace demo::paint
