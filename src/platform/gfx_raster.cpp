/*
 * Software rasteriser that draws pre-transformed quads into a 32-bit image. DrawQuad clips against
 * the target and the state's clip, turns each vertex into a Corner (sub-pixel position, 16.16
 * texel position, colour channels) and dispatches on blend mode to a template. Draw sends an
 * axis-aligned, one-colour quad with separable texture coordinates to Rectangle, and anything else
 * to Triangle twice. Both sample the texture nearest or linear, multiply by the vertex colour and
 * blend into the target, whose alpha always ends at 255.
 */
#include "platform/gfx_raster.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace gfx::raster {
namespace {

// Positions are snapped to 1/256 pixel, as GPUs snap them to their sub-pixel grid: coverage is
// then decided by exact integer edge functions, and the two triangles of a quad share their
// diagonal without a gap or a pixel drawn twice.
constexpr int kSubBits = 8;
// One pixel is 256 units, so a vertex at 10.5 px is stored as 2688.
constexpr int64_t kSub = int64_t{1} << kSubBits;
// Farther than this from the screen a vertex is refused rather than risk overflow.
constexpr float kFarthest = float(1 << 20);

// x · y / 255, rounded, for x · y up to 255 · 255 + 255 · 255.
inline uint32_t Div255(uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// Channels unpacked to 0..255 each, alpha included.
struct Colour {
  uint32_t r, g, b, a;
};

template <BlendMode M>
inline void Blend(uint32_t& dst, Colour s) {
  // No mode reads the destination's alpha; every result is written with alpha 255.
  const uint32_t dr = (dst >> 16) & 0xFF, dg = (dst >> 8) & 0xFF, db = dst & 0xFF;
  uint32_t r, g, b;
  if constexpr (M == BlendMode::kAlpha) {
    // Opaque and fully transparent sources skip the arithmetic.
    if (s.a == 255) {
      dst = 0xFF000000u | s.r << 16 | s.g << 8 | s.b;
      return;
    }
    if (s.a == 0) return;
    const uint32_t ia = 255 - s.a;
    r = Div255(s.r * s.a + dr * ia);
    g = Div255(s.g * s.a + dg * ia);
    b = Div255(s.b * s.a + db * ia);
  } else if constexpr (M == BlendMode::kDarken) {
    // Darken ignores the source colour and scales the destination by 1 − alpha; zero alpha leaves
    // it as it is.
    if (s.a == 0) return;
    const uint32_t ia = 255 - s.a;
    r = Div255(dr * ia);
    g = Div255(dg * ia);
    b = Div255(db * ia);
  } else if constexpr (M == BlendMode::kAddAlpha) {
    // The additive modes saturate each channel at 255 instead of wrapping.
    r = std::min(255u, dr + Div255(s.r * s.a));
    g = std::min(255u, dg + Div255(s.g * s.a));
    b = std::min(255u, db + Div255(s.b * s.a));
  } else {
    r = std::min(255u, dr + s.r);
    g = std::min(255u, dg + s.g);
    b = std::min(255u, db + s.b);
  }
  dst = 0xFF000000u | r << 16 | g << 8 | b;
}

inline Colour Unpack(uint32_t argb) { return {(argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, argb >> 24}; }

// Multiplies texture colour by vertex colour per channel: texel red 200 with vertex red 128 gives
// Div255(25600) = 100.
inline Colour Modulate(uint32_t texel, Colour c) {
  return {Div255(((texel >> 16) & 0xFF) * c.r), Div255(((texel >> 8) & 0xFF) * c.g), Div255((texel & 0xFF) * c.b),
          Div255((texel >> 24) * c.a)};
}

// Texel positions in 16.16 fixed point, texel centres on integers (u · width − 0.5).
// Nearest sampling takes floor(u · width) = floor(s + 0.5).
constexpr int64_t kNearestRound = 32768;

inline uint32_t SampleNearest(const Image& t, int64_t s, int64_t tt) {
  // Example: u 0.5 on a texture of width 4 arrives as s = 1.5 · 65536; adding half a texel and
  // flooring gives texel 2. Positions past either edge clamp to the edge texel.
  const int x = static_cast<int>(std::clamp<int64_t>((s + kNearestRound) >> 16, 0, t.width - 1));
  const int y = static_cast<int>(std::clamp<int64_t>((tt + kNearestRound) >> 16, 0, t.height - 1));
  return t.pixels[static_cast<std::size_t>(y) * t.pitch + x];
}

// Each channel becomes (a · (256 − f) + b · f + 128) / 256. Every sum stays below 65536, so the
// packed channel pairs cannot carry into each other.
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t f) {
  // Both channel pairs (x0x0 and 0x0x) at once, 8-bit weights as the GPU's filter uses.
  const uint32_t rb = ((a & 0x00FF00FFu) * (256 - f) + (b & 0x00FF00FFu) * f + 0x00800080u) >> 8 & 0x00FF00FFu;
  // The alpha/green pair is weighted in its lower bytes; masking the sums with 0xFF00FF00 keeps
  // their high bytes, the same as dividing by 256 and shifting back.
  const uint32_t ag = (((a >> 8) & 0x00FF00FFu) * (256 - f) + ((b >> 8) & 0x00FF00FFu) * f + 0x00800080u) & 0xFF00FF00u;
  return rb | ag;
}

inline uint32_t SampleLinear(const Image& t, int64_t s, int64_t tt) {
  const int64_t xi = s >> 16, yi = tt >> 16;
  // The top eight bits of each fraction are the filter weights, so positions within 1/256 texel of
  // a centre read that texel alone.
  const uint32_t fx = static_cast<uint32_t>(s >> 8) & 0xFF, fy = static_cast<uint32_t>(tt >> 8) & 0xFF;
  const int x0 = static_cast<int>(std::clamp<int64_t>(xi, 0, t.width - 1));
  // Neighbours are clamped too, so at an edge the edge texel is blended with itself.
  const int x1 = static_cast<int>(std::clamp<int64_t>(xi + 1, 0, t.width - 1));
  const int y0 = static_cast<int>(std::clamp<int64_t>(yi, 0, t.height - 1));
  const int y1 = static_cast<int>(std::clamp<int64_t>(yi + 1, 0, t.height - 1));
  const uint32_t* r0 = t.pixels + static_cast<std::size_t>(y0) * t.pitch;
  // On a texel centre the result is that texel exactly, with no rounding from Lerp.
  if (fx == 0 && fy == 0) return r0[x0];
  const uint32_t* r1 = t.pixels + static_cast<std::size_t>(y1) * t.pitch;
  const uint32_t top = fx ? Lerp(r0[x0], r0[x1], fx) : r0[x0];
  if (fy == 0) return top;
  const uint32_t bottom = fx ? Lerp(r1[x0], r1[x1], fx) : r1[x0];
  return Lerp(top, bottom, fy);
}

// Rounds toward minus infinity; b must be positive, and every call here passes kSub or a positive
// multiple of it.
inline int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}
inline int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

// A vertex ready to draw: snapped position, texel position (16.16 units), colour channels.
struct Corner {
  // Position in 1/256 pixel, from DrawQuad's llround.
  int64_t x, y;
  // Texel position in 16.16 units, with texel centres on whole multiples of 65536.
  double s, t;
  // Vertex colour channels 0..255, interpolated as planes across a triangle.
  double r, g, b, a;
};

// Coverage of one triangle edge along a row, as a range of pixel columns [lo, hi].
struct Edge {
  int64_t dx, dy, px, py;
  bool topLeft;
  Edge(const Corner& p, const Corner& q) : dx(q.x - p.x), dy(q.y - p.y), px(p.x), py(p.y) {
    // With the corners ordered so that inside is positive, this marks the edges that keep pixels
    // lying exactly on them. A centre on a quad's shared diagonal is therefore owned by only one
    // of its two triangles.
    topLeft = (dy == 0 && dx > 0) || dy < 0;
  }
  // Narrows [lo, hi] to the columns whose centres lie inside the edge on row `row`.
  void Clip(int64_t row, int64_t& lo, int64_t& hi) const {
    // E(x) = dx · (Y − py) − dy · (X − px), positive inside; X = x · kSub.
    const int64_t c = dx * (row * kSub - py) + dy * px;
    if (dy == 0) {
      // A horizontal edge decides the whole row at once: inside keeps [lo, hi], outside empties
      // it.
      if (!(c > 0 || (c == 0 && topLeft))) hi = lo - 1;
      return;
    }
    if (dy < 0) {
      const int64_t k = -dy * kSub;  // E = c + k · x
      // E > 0 means x > −c / k, and the first such integer is floor(−c / k) + 1; a top-left edge
      // also accepts E = 0, giving ceil(−c / k).
      lo = std::max(lo, topLeft ? CeilDiv(-c, k) : FloorDiv(-c, k) + 1);
    } else {
      const int64_t k = dy * kSub;   // E = c − k · x
      // Mirror case: E > 0 means x < c / k; a top-left edge also keeps x = c / k when that is
      // whole.
      hi = std::min(hi, topLeft ? FloorDiv(c, k) : CeilDiv(c, k) - 1);
    }
  }
};

// A plane A(X, Y) = a0 + ax · (X − x0) + ay · (Y − y0) through three corners' values.
struct Plane {
  double a0, ax, ay;
  Plane(const Corner& p, const Corner& q, const Corner& r, double Corner::*m, double area) {
    const double dq = q.*m - p.*m, dr = r.*m - p.*m;
    a0 = p.*m;
    // Cramer's rule on the two edge vectors from p: ax and ay are the value's change per sub-pixel
    // unit in x and in y.
    ax = (dq * static_cast<double>(r.y - p.y) - dr * static_cast<double>(q.y - p.y)) / area;
    ay = (dr * static_cast<double>(q.x - p.x) - dq * static_cast<double>(r.x - p.x)) / area;
  }
  // Value at sub-pixel point (x, y), measured from the corner p passed in; Triangle always passes
  // corner a.
  double At(const Corner& p, int64_t x, int64_t y) const {
    return a0 + ax * static_cast<double>(x - p.x) + ay * static_cast<double>(y - p.y);
  }
};

// Rounds to the nearest integer, halves upward.
inline int64_t Fixed(double v) { return static_cast<int64_t>(std::floor(v + 0.5)); }
// Rounds a colour channel and clamps it to 0..255, so stepping past a corner cannot wrap.
inline uint32_t Channel(double v) { return static_cast<uint32_t>(std::clamp(v + 0.5, 0.0, 255.0)); }

template <BlendMode M>
void Triangle(const Image& target, const DrawState& st, const Rect& clip, Corner a, Corner b, Corner c) {
  // Twice the signed area in sub-pixel units squared; zero means the corners are collinear and
  // nothing is drawn.
  int64_t area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  if (area == 0) return;
  if (area < 0) {
    // Swapping two corners flips the winding, so from here every edge function is positive inside,
    // whatever order the caller gave.
    std::swap(b, c);
    area = -area;
  }
  const int64_t minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
  const int64_t minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
  // Rows whose centres lie within the vertex bounds, cut to the clip: y from 2.5 px to 7.25 px
  // gives rows 3..7.
  const int64_t rowFirst = std::max<int64_t>(clip.y, CeilDiv(minY, kSub));
  const int64_t rowLast = std::min<int64_t>(clip.y + clip.h - 1, FloorDiv(maxY, kSub));
  const int64_t colFirst = std::max<int64_t>(clip.x, CeilDiv(minX, kSub));
  const int64_t colLast = std::min<int64_t>(clip.x + clip.w - 1, FloorDiv(maxX, kSub));
  if (rowFirst > rowLast || colFirst > colLast) return;
  const Edge edges[3] = {Edge(a, b), Edge(b, c), Edge(c, a)};
  const double ar = static_cast<double>(area);
  const Plane ps(a, b, c, &Corner::s, ar), pt(a, b, c, &Corner::t, ar);
  const Plane pr(a, b, c, &Corner::r, ar), pg(a, b, c, &Corner::g, ar), pb(a, b, c, &Corner::b, ar),
      pa(a, b, c, &Corner::a, ar);
  const double step = static_cast<double>(kSub);
  const Image* tex = st.texture;
  for (int64_t row = rowFirst; row <= rowLast; ++row) {
    int64_t lo = colFirst, hi = colLast;
    // Each edge can only narrow the range; a row with no centre inside ends with lo > hi.
    for (const Edge& e : edges) e.Clip(row, lo, hi);
    if (lo > hi) continue;
    const int64_t X = lo * kSub, Y = row * kSub;
    // Values are evaluated once at the first covered pixel, then stepped by one pixel's worth of
    // the x gradient. Neither z nor rhw takes part, so interpolation is linear in screen space.
    double s = ps.At(a, X, Y), t = pt.At(a, X, Y);
    double r = pr.At(a, X, Y), g = pg.At(a, X, Y), bl = pb.At(a, X, Y), al = pa.At(a, X, Y);
    const double ds = ps.ax * step, dt = pt.ax * step;
    const double dr = pr.ax * step, dg = pg.ax * step, db = pb.ax * step, da = pa.ax * step;
    uint32_t* out = target.pixels + static_cast<std::size_t>(row) * target.pitch;
    for (int64_t x = lo; x <= hi; ++x) {
      // The vertex colour is rounded anew for each pixel.
      const Colour vc{Channel(r), Channel(g), Channel(bl), Channel(al)};
      Colour src = vc;
      if (tex) {
        // Texel positions are rounded to 16.16 only at the sample.
        const uint32_t texel = st.linear ? SampleLinear(*tex, Fixed(s), Fixed(t)) : SampleNearest(*tex, Fixed(s), Fixed(t));
        src = Modulate(texel, vc);
      }
      Blend<M>(out[x], src);
      s += ds;
      t += dt;
      r += dr;
      g += dg;
      bl += db;
      al += da;
    }
  }
}

// An axis-aligned quad of one colour whose u follows x and v follows y alone: the common
// sprite. Rows and columns are found once, texel positions stepped in fixed point.
template <BlendMode M>
void Rectangle(const Image& target, const DrawState& st, const Rect& clip, const Corner& tl, const Corner& br,
               uint32_t colour) {
  // Columns whose centres lie in [tl.x, br.x): the left edge is in and the right edge out, the
  // same ownership as the triangle rule. A quad from 9.5 px to 19.5 px covers columns 10..19.
  const int64_t colFirst = std::max<int64_t>(clip.x, CeilDiv(tl.x, kSub));
  const int64_t colLast = std::min<int64_t>(clip.x + clip.w - 1, CeilDiv(br.x, kSub) - 1);
  const int64_t rowFirst = std::max<int64_t>(clip.y, CeilDiv(tl.y, kSub));
  const int64_t rowLast = std::min<int64_t>(clip.y + clip.h - 1, CeilDiv(br.y, kSub) - 1);
  if (colFirst > colLast || rowFirst > rowLast) return;
  const Colour vc = Unpack(colour);
  const Image* tex = st.texture;
  uint32_t* out = target.pixels + static_cast<std::size_t>(rowFirst) * target.pitch;
  if (!tex) {
    for (int64_t y = rowFirst; y <= rowLast; ++y, out += target.pitch) {
      for (int64_t x = colFirst; x <= colLast; ++x) Blend<M>(out[x], vc);
    }
    return;
  }
  const double w = static_cast<double>(br.x - tl.x), h = static_cast<double>(br.y - tl.y);
  // Change of s per pixel in 16.16; a texture drawn one texel per pixel gives 65536.
  const int64_t sStep = Fixed((br.s - tl.s) / w * static_cast<double>(kSub));
  // s at the centre of the first drawn column, so a quad clipped on the left starts mid-texture
  // rather than at tl.s.
  const int64_t s0 = Fixed(tl.s + (br.s - tl.s) * static_cast<double>(colFirst * kSub - tl.x) / w);
  // Multiplying by opaque white changes no channel, so texels are used as they are.
  const bool white = colour == 0xFFFFFFFFu;
  for (int64_t y = rowFirst; y <= rowLast; ++y, out += target.pitch) {
    // t is computed afresh for each row from the corners, while s is stepped along the row in
    // fixed point.
    const int64_t t = Fixed(tl.t + (br.t - tl.t) * static_cast<double>(y * kSub - tl.y) / h);
    int64_t s = s0;
    // Linear filtering with a step of exactly one texel and both positions on texel centres reads
    // single texels, so this path gives the same colour without filtering.
    if (!st.linear || (sStep == 65536 && (s & 0xFFFF) == 0 && (t & 0xFFFF) == 0)) {
      // Texel for pixel (or nearest): no filtering.
      const int64_t shift = st.linear ? 0 : kNearestRound;
      const int ty = static_cast<int>(std::clamp<int64_t>((t + shift) >> 16, 0, tex->height - 1));
      const uint32_t* texRow = tex->pixels + static_cast<std::size_t>(ty) * tex->pitch;
      for (int64_t x = colFirst; x <= colLast; ++x, s += sStep) {
        const int tx = static_cast<int>(std::clamp<int64_t>((s + shift) >> 16, 0, tex->width - 1));
        const uint32_t texel = texRow[tx];
        Blend<M>(out[x], white ? Unpack(texel) : Modulate(texel, vc));
      }
    } else {
      for (int64_t x = colFirst; x <= colLast; ++x, s += sStep) {
        const uint32_t texel = SampleLinear(*tex, s, t);
        Blend<M>(out[x], white ? Unpack(texel) : Modulate(texel, vc));
      }
    }
  }
}

template <BlendMode M>
void Draw(const Image& target, const DrawState& st, const Rect& clip, const Corner c[4], const uint32_t colours[4]) {
  // Needs the corners in strip order, positive width and height, s constant down each column, t
  // constant along each row, and one colour.
  const bool rect = c[0].y == c[1].y && c[2].y == c[3].y && c[0].x == c[2].x && c[1].x == c[3].x && c[1].x > c[0].x &&
                    c[2].y > c[0].y && c[0].s == c[2].s && c[1].s == c[3].s && c[0].t == c[1].t && c[2].t == c[3].t &&
                    colours[0] == colours[1] && colours[0] == colours[2] && colours[0] == colours[3];
  if (rect) {
    Rectangle<M>(target, st, clip, c[0], c[3], colours[0]);
    return;
  }
  // Triangles (0, 1, 2) and (1, 3, 2) share the 1–2 diagonal, which the top-left rule draws once.
  Triangle<M>(target, st, clip, c[0], c[1], c[2]);
  Triangle<M>(target, st, clip, c[1], c[3], c[2]);
}

// Clamps to 0..1; NaN fails c > 0 and becomes 0.
float ClampUnit(float c) { return c > 0.0f ? (c < 1.0f ? c : 1.0f) : 0.0f; }

}  // namespace

void DrawQuad(const Image& target, const DrawState& state, const Vertex v[4]) {
  // An empty target draws nothing.
  if (!target.pixels || target.width <= 0 || target.height <= 0) return;
  Rect clip{0, 0, target.width, target.height};
  // A clip with no area means the whole target; one that misses the target draws nothing.
  if (state.clip.w > 0 && state.clip.h > 0) {
    const int x0 = std::max(0, state.clip.x), y0 = std::max(0, state.clip.y);
    const int x1 = std::min(target.width, state.clip.x + state.clip.w), y1 = std::min(target.height, state.clip.y + state.clip.h);
    if (x0 >= x1 || y0 >= y1) return;
    clip = {x0, y0, x1 - x0, y1 - y0};
  }
  Corner c[4];
  uint32_t colours[4];
  // Darken ignores the source colour, so its colour channels are cleared, and vertices that differ
  // only in colour can still take the Rectangle path.
  const uint32_t mask = state.blend == BlendMode::kDarken ? 0xFF000000u : 0xFFFFFFFFu;
  // Untextured, the sizes are 1 and the texel positions go unused.
  const double tw = state.texture ? state.texture->width : 1, th = state.texture ? state.texture->height : 1;
  for (int i = 0; i < 4; ++i) {
    // Any vertex beyond 2^20 pixels, or NaN, drops the whole quad, as the kFarthest limit
    // requires.
    if (!(std::fabs(v[i].x) < kFarthest) || !(std::fabs(v[i].y) < kFarthest)) return;  // NaN fails too
    colours[i] = v[i].diffuse & mask;
    const Colour k = Unpack(colours[i]);
    // Coordinates outside 0..1 are clamped as the OpenGL path clamps them.
    c[i] = {std::llround(static_cast<double>(v[i].x) * kSub), std::llround(static_cast<double>(v[i].y) * kSub),
            (ClampUnit(v[i].u) * tw - 0.5) * 65536.0, (ClampUnit(v[i].v) * th - 0.5) * 65536.0,
            double(k.r), double(k.g), double(k.b), double(k.a)};
  }
  // Each mode gets its own instantiation, so Blend's branch is chosen at compile time rather than
  // per pixel.
  switch (state.blend) {
    case BlendMode::kAlpha: Draw<BlendMode::kAlpha>(target, state, clip, c, colours); break;
    case BlendMode::kDarken: Draw<BlendMode::kDarken>(target, state, clip, c, colours); break;
    case BlendMode::kAddAlpha: Draw<BlendMode::kAddAlpha>(target, state, clip, c, colours); break;
    case BlendMode::kAdd: Draw<BlendMode::kAdd>(target, state, clip, c, colours); break;
  }
}

}  // namespace gfx::raster
