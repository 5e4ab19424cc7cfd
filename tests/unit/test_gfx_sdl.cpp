// The SDL graphics device, drawn headless (offscreen video driver, OpenGL on Mesa) and read back.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx.h"
#include "platform/gfx_sdl.h"
#include "platform/gfx_skiprepeats.h"
#include "platform/window.h"
#include "test_support.h"

using namespace testing_support;
using gfx::BlendMode;
using gfx::Format;
using gfx::TextureId;

namespace {

constexpr int kW = gfx::kScreenWidth;
constexpr int kH = gfx::kScreenHeight;

// Four vertices of an axis-aligned sprite as the sprite code writes them: Direct3D pixel
// centres, so the corners sit half a pixel before the integer position.
struct Quad {
  gfx::Vertex v[4];
};

Quad SpriteQuad(float x, float y, float w, float h, uint32_t diffuse = 0xFFFFFFFFu, float u0 = 0, float v0 = 0,
                float u1 = 1, float v1 = 1) {
  const float l = x - 0.5f, t = y - 0.5f;
  Quad q{};
  q.v[0] = {l, t, 0, 1, diffuse, 0, u0, v0};
  q.v[1] = {l + w, t, 0, 1, diffuse, 0, u1, v0};
  q.v[2] = {l, t + h, 0, 1, diffuse, 0, u0, v1};
  q.v[3] = {l + w, t + h, 0, 1, diffuse, 0, u1, v1};
  return q;
}

int Channel(uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }

// True when every colour channel of `got` is within `tolerance` of `want` (alpha ignored).
bool Near(uint32_t got, uint32_t want, int tolerance) {
  for (int shift : {16, 8, 0}) {
    if (std::abs(Channel(got, shift) - Channel(want, shift)) > tolerance) return false;
  }
  return true;
}

std::string Hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", v);
  return buf;
}

class GfxSdl : public ::testing::Test {
 protected:
  void SetUp() override {
    sys::SetMessageBoxesToStderr(true);
    window_ = sys::Window::Create("gfx test", sys::VideoOptions{.headless = true});
    if (!window_) GTEST_SKIP() << "no headless SDL window with a renderer (offscreen driver, EGL): " << sys::VideoError();
    if (!window_->GlDevice()) GTEST_SKIP() << "the software drawing path was chosen (VELKOR_RENDERER)";
    if (window_->RendererName() == "software") {
      GTEST_SKIP() << "only SDL's software renderer is available; the OpenGL renderer is needed here";
    }
    dev().SetRenderTarget(gfx::kNoTexture);
    dev().SetBlendMode(BlendMode::kAlpha);
    dev().SetLinearFilter(true);
    dev().SetTexture(gfx::kNoTexture);
    dev().Clear(0xFF000000u);
  }
  void TearDown() override { window_.reset(); }

  gfx::SdlDevice& dev() { return *window_->GlDevice(); }

  // A managed texture filled by `pixel(x, y)`, written in the format's own pixel size; made
  // through `on` when given, else the drawing device.
  TextureId MakeTexture(int w, int h, Format format, const std::function<uint32_t(int, int)>& pixel, gfx::Device* on = nullptr) {
    gfx::Device& d = on ? *on : dev();
    TextureId id = gfx::kNoTexture;
    EXPECT_EQ(d.CreateTexture(w, h, format, &id), gfx::kOk);
    void* bits = nullptr;
    int pitch = 0;
    EXPECT_EQ(d.LockRect(id, nullptr, &bits, &pitch), gfx::kOk);
    const int bpp = gfx::BytesPerPixel(format);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        uint8_t* p = static_cast<uint8_t*>(bits) + y * pitch + x * bpp;
        const uint32_t v = pixel(x, y);
        if (bpp == 4) std::memcpy(p, &v, 4);
        else {
          const uint16_t s = static_cast<uint16_t>(v);
          std::memcpy(p, &s, 2);
        }
      }
    }
    EXPECT_EQ(d.UnlockRect(id), gfx::kOk);
    return id;
  }

  TextureId Solid(int w, int h, uint32_t argb) {
    return MakeTexture(w, h, Format::ARGB8888, [argb](int, int) { return argb; });
  }

  void Draw(const Quad& q) { ASSERT_EQ(dev().DrawQuad(q.v), gfx::kOk); }

  std::vector<uint32_t> Read() {
    std::vector<uint32_t> pixels(static_cast<std::size_t>(kW) * kH);
    EXPECT_TRUE(dev().ReadBackBuffer(pixels.data()));
    return pixels;
  }

  std::unique_ptr<sys::Window> window_;
};

uint32_t At(const std::vector<uint32_t>& p, int x, int y) { return p[static_cast<std::size_t>(y) * kW + x]; }

TEST_F(GfxSdl, UnscaledSpriteIsPixelExactInEveryFormat) {
  struct Case {
    const char* name;
    Format format;
    uint32_t (*stored)(uint32_t random);   // what is written into the texture
    uint32_t (*expected)(uint32_t stored); // what must appear on screen (opaque pixels)
    int tolerance;                         // 5- and 6-bit channels may widen with either rounding
  };
  const Case cases[] = {
      {"ARGB8888", Format::ARGB8888, [](uint32_t r) { return r | 0xFF000000u; }, [](uint32_t s) { return s; }, 0},
      // The X byte is not alpha: zero there must still draw opaque.
      {"XRGB8888", Format::XRGB8888, [](uint32_t r) { return r & 0x00FFFFFFu; }, [](uint32_t s) { return s | 0xFF000000u; }, 0},
      {"ARGB4444", Format::ARGB4444, [](uint32_t r) { return (r & 0x0FFFu) | 0xF000u; },
       [](uint32_t s) {
         return 0xFF000000u | (((s >> 8) & 0xF) * 0x11u) << 16 | (((s >> 4) & 0xF) * 0x11u) << 8 | ((s & 0xF) * 0x11u);
       }, 0},
      {"ARGB1555", Format::ARGB1555, [](uint32_t r) { return (r & 0x7FFFu) | 0x8000u; },
       [](uint32_t s) {
         auto e = [](uint32_t v) { return (v << 3) | (v >> 2); };
         return 0xFF000000u | e((s >> 10) & 0x1F) << 16 | e((s >> 5) & 0x1F) << 8 | e(s & 0x1F);
       }, 1},
      {"RGB565", Format::RGB565, [](uint32_t r) { return r & 0xFFFFu; },
       [](uint32_t s) {
         auto e5 = [](uint32_t v) { return (v << 3) | (v >> 2); };
         auto e6 = [](uint32_t v) { return (v << 2) | (v >> 4); };
         return 0xFF000000u | e5((s >> 11) & 0x1F) << 16 | e6((s >> 5) & 0x3F) << 8 | e5(s & 0x1F);
       }, 1},
  };
  constexpr int tw = 37, th = 23, px = 5, py = 7;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 rng(1234);
    std::vector<uint32_t> stored(tw * th);
    for (uint32_t& s : stored) s = c.stored(static_cast<uint32_t>(rng()));
    const TextureId tex = MakeTexture(tw, th, c.format, [&](int x, int y) { return stored[y * tw + x]; });
    dev().Clear(0xFF102030u);
    dev().SetTexture(tex);
    dev().SetLinearFilter(true);  // the engine's sampler: exact only if texel centres meet pixel centres
    Draw(SpriteQuad(px, py, tw, th));
    const auto screen = Read();
    int wrong = 0;
    for (int y = py - 2; y < py + th + 2; ++y) {
      for (int x = px - 2; x < px + tw + 2; ++x) {
        const bool inside = x >= px && x < px + tw && y >= py && y < py + th;
        const uint32_t want = inside ? c.expected(stored[(y - py) * tw + (x - px)]) : 0xFF102030u;
        const uint32_t got = At(screen, x, y);
        const bool ok = inside ? Near(got, want, c.tolerance) && got >> 24 == 0xFF : got == want;
        if (!ok && wrong++ < 5) {
          ADD_FAILURE() << "(" << x << "," << y << ") got " << Hex(At(screen, x, y)) << " want " << Hex(want);
        }
      }
    }
    EXPECT_EQ(wrong, 0);
    dev().ReleaseTexture(tex);
  }
}

TEST_F(GfxSdl, BlendModesOverWhiteAndBlack) {
  // The sprite colour is (a 128, r 255, g 64, b 32), from the texture or from the vertices.
  struct Case {
    BlendMode mode;
    uint32_t background;
    uint32_t expected;
  };
  const Case cases[] = {
      {BlendMode::kAlpha, 0xFFFFFFFFu, 0xFFFF9F8Fu},     // src·a + dst·(1−a)
      {BlendMode::kAlpha, 0xFF000000u, 0xFF802010u},
      {BlendMode::kDarken, 0xFFFFFFFFu, 0xFF7F7F7Fu},    // dst·(1−a): mid grey, the colour is not added
      {BlendMode::kDarken, 0xFF000000u, 0xFF000000u},
      {BlendMode::kAddAlpha, 0xFFFFFFFFu, 0xFFFFFFFFu},  // src·a + dst
      {BlendMode::kAddAlpha, 0xFF000000u, 0xFF802010u},
      {BlendMode::kAdd, 0xFFFFFFFFu, 0xFFFFFFFFu},       // src + dst
      {BlendMode::kAdd, 0xFF000000u, 0xFFFF4020u},
  };
  const uint32_t colour = 0x80FF4020u;
  const TextureId tex = Solid(8, 8, colour);
  for (const Case& c : cases) {
    for (bool textured : {true, false}) {
      SCOPED_TRACE("mode " + std::to_string(static_cast<int>(c.mode)) + " over " + Hex(c.background) +
                   (textured ? " textured" : " vertex colour"));
      dev().Clear(c.background);
      dev().SetBlendMode(c.mode);
      dev().SetTexture(textured ? tex : gfx::kNoTexture);
      Draw(SpriteQuad(10, 10, 8, 8, textured ? 0xFFFFFFFFu : colour));
      const auto screen = Read();
      EXPECT_TRUE(Near(At(screen, 13, 13), c.expected, 1)) << "got " << Hex(At(screen, 13, 13));
      EXPECT_EQ(At(screen, 20, 13), c.background) << "drawn outside the quad";
    }
  }
}

TEST_F(GfxSdl, VertexColoursPerCornerTimesTexture) {
  // Untextured: the corner colours, interpolated.
  Quad q = SpriteQuad(100, 100, 200, 200);
  q.v[0].diffuse = 0xFFFF0000u;  // top-left red
  q.v[1].diffuse = 0xFF00FF00u;  // top-right green
  q.v[2].diffuse = 0xFF0000FFu;  // bottom-left blue
  q.v[3].diffuse = 0xFFFFFFFFu;  // bottom-right white
  Draw(q);
  // Texture × vertex colour, and vertex alpha weighting the blend.
  const TextureId grey = Solid(4, 4, 0xFF808080u);
  dev().SetTexture(grey);
  Draw(SpriteQuad(400, 100, 4, 4, 0xFF00FF00u));
  Draw(SpriteQuad(410, 100, 4, 4, 0x80FFFFFFu));
  const auto s = Read();
  EXPECT_TRUE(Near(At(s, 100, 100), 0xFFFF0000u, 3)) << Hex(At(s, 100, 100));
  EXPECT_TRUE(Near(At(s, 299, 100), 0xFF00FF00u, 3)) << Hex(At(s, 299, 100));
  EXPECT_TRUE(Near(At(s, 100, 299), 0xFF0000FFu, 3)) << Hex(At(s, 100, 299));
  EXPECT_TRUE(Near(At(s, 299, 299), 0xFFFFFFFFu, 3)) << Hex(At(s, 299, 299));
  EXPECT_TRUE(Near(At(s, 401, 101), 0xFF008000u, 1)) << Hex(At(s, 401, 101));
  EXPECT_TRUE(Near(At(s, 411, 101), 0xFF404040u, 1)) << Hex(At(s, 411, 101));
}

TEST_F(GfxSdl, FilterIsTheOneSetWhenTheQuadWasDrawn) {
  // A black and white 2 × 2 texture magnified 32 times, nearest then linear in one frame.
  const TextureId tex = MakeTexture(2, 2, Format::ARGB8888, [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u; });
  dev().SetTexture(tex);
  dev().SetLinearFilter(false);
  Draw(SpriteQuad(0, 0, 64, 64));
  dev().SetLinearFilter(true);
  Draw(SpriteQuad(100, 0, 64, 64));
  const auto s = Read();
  // Nearest: two colours only, changing at the middle; linear: a ramp between the texel centres.
  EXPECT_EQ(At(s, 31, 16), 0xFF000000u);
  EXPECT_EQ(At(s, 32, 16), 0xFFFFFFFFu);
  EXPECT_EQ(At(s, 16, 16), 0xFF000000u);
  EXPECT_TRUE(Near(At(s, 100 + 32, 16), 0xFF7F7F7Fu, 8)) << Hex(At(s, 132, 16));
  EXPECT_TRUE(Near(At(s, 100 + 24, 16), 0xFF3F3F3Fu, 8)) << Hex(At(s, 124, 16));
}

TEST_F(GfxSdl, TextureCoordinatesBeyondTheEdgesDoNotLoseTheBatch) {
  const TextureId tex = Solid(4, 4, 0xFFFF0000u);
  dev().SetTexture(tex);
  Draw(SpriteQuad(10, 10, 10, 10));
  Draw(SpriteQuad(30, 10, 10, 10, 0xFFFFFFFFu, -0.5f, -1e-6f, 1.5f, 1.0f + 1e-6f));
  Draw(SpriteQuad(50, 10, 10, 10, 0xFFFFFFFFu, std::numeric_limits<float>::quiet_NaN(), 0, 1, 1));
  Draw(SpriteQuad(70, 10, 10, 10));
  const auto s = Read();
  for (int x : {12, 32, 52, 72}) EXPECT_EQ(At(s, x, 12), 0xFFFF0000u) << "quad at " << x - 2;
}

TEST_F(GfxSdl, RenderTargetIsDrawnThenSampled) {
  TextureId target = gfx::kNoTexture;
  ASSERT_EQ(dev().CreateRenderTarget(64, 32, &target), gfx::kOk);
  const TextureId red = Solid(16, 16, 0xFFFF0000u);
  ASSERT_EQ(dev().SetRenderTarget(target), gfx::kOk);
  dev().Clear(0xFF0000FFu);
  dev().SetTexture(red);
  Draw(SpriteQuad(8, 4, 16, 16));
  ASSERT_EQ(dev().SetRenderTarget(gfx::kNoTexture), gfx::kOk);
  dev().Clear(0xFF00FF00u);
  dev().SetTexture(target);
  dev().SetLinearFilter(false);
  Draw(SpriteQuad(100, 50, 64, 32));
  // Read while the target is current: still the back buffer.
  ASSERT_EQ(dev().SetRenderTarget(target), gfx::kOk);
  const auto s = Read();
  ASSERT_EQ(dev().SetRenderTarget(gfx::kNoTexture), gfx::kOk);
  EXPECT_EQ(At(s, 99, 50), 0xFF00FF00u);
  EXPECT_EQ(At(s, 100, 50), 0xFF0000FFu);
  EXPECT_EQ(At(s, 108, 54), 0xFFFF0000u);
  EXPECT_EQ(At(s, 123, 69), 0xFFFF0000u);
  EXPECT_EQ(At(s, 124, 69), 0xFF0000FFu);
  EXPECT_EQ(At(s, 163, 81), 0xFF0000FFu);
  EXPECT_EQ(At(s, 164, 81), 0xFF00FF00u);
  EXPECT_EQ(At(s, 163, 82), 0xFF00FF00u);
}

TEST_F(GfxSdl, LockedSubRectangleUpdatesOnlyThatRectangle) {
  for (const bool copies : {false, true}) {
    SCOPED_TRACE(copies ? "copy kept" : "no copy");
    dev().KeepTextureCopies(copies);
    const TextureId tex = Solid(32, 32, 0xFF202020u);
    dev().Clear(0xFF000000u);
    dev().SetTexture(tex);
    dev().SetLinearFilter(false);
    Draw(SpriteQuad(0, 0, 32, 32));  // still waiting in the batch when the texture changes

    const gfx::Rect r{4, 6, 10, 5};
    void* bits = nullptr;
    int pitch = 0;
    ASSERT_EQ(dev().LockRect(tex, &r, &bits, &pitch), gfx::kOk);
    ASSERT_GE(pitch, r.w * 4);
    for (int y = 0; y < r.h; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(bits) + y * pitch);
      for (int x = 0; x < r.w; ++x) row[x] = 0xFFE0C0A0u;
    }
    ASSERT_EQ(dev().UnlockRect(tex), gfx::kOk);
    Draw(SpriteQuad(100, 0, 32, 32));
    const auto s = Read();
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        const bool inRect = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
        ASSERT_EQ(At(s, x, y), 0xFF202020u) << "the earlier draw saw the later contents at " << x << "," << y;
        ASSERT_EQ(At(s, 100 + x, y), inRect ? 0xFFE0C0A0u : 0xFF202020u) << x << "," << y;
      }
    }
    dev().ReleaseTexture(tex);
  }
}

// A new texture is transparent black until written, whatever is written first: nothing, a part
// of it, or all of it; managed or dynamic, with or without a copy.
TEST_F(GfxSdl, ANewTextureIsTransparentBlackWhereNotWritten) {
  struct Case {
    const char* name;
    bool dynamic, copies;
    gfx::Rect written;  // w 0: nothing written
  };
  const Case cases[] = {{"managed, nothing written", false, false, {0, 0, 0, 0}},
                        {"managed, a part", false, false, {2, 3, 4, 2}},
                        {"managed, all", false, false, {0, 0, 8, 8}},
                        {"managed with a copy, a part", false, true, {2, 3, 4, 2}},
                        {"dynamic, nothing written", true, false, {0, 0, 0, 0}},
                        {"dynamic, a part", true, false, {1, 1, 3, 3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dev().KeepTextureCopies(c.copies);
    TextureId tex = gfx::kNoTexture;
    ASSERT_EQ(c.dynamic ? dev().CreateDynamicTexture(8, 8, Format::ARGB8888, &tex) : dev().CreateTexture(8, 8, Format::ARGB8888, &tex),
              gfx::kOk);
    if (c.written.w > 0) {
      void* bits = nullptr;
      int pitch = 0;
      ASSERT_EQ(dev().LockRect(tex, &c.written, &bits, &pitch), gfx::kOk);
      for (int y = 0; y < c.written.h; ++y) {
        for (int x = 0; x < c.written.w; ++x) {
          const uint32_t red = 0xFFFF0000u;
          std::memcpy(static_cast<uint8_t*>(bits) + y * pitch + x * 4, &red, 4);
        }
      }
      ASSERT_EQ(dev().UnlockRect(tex), gfx::kOk);
    }
    dev().Clear(0xFF808080u);
    dev().SetLinearFilter(false);
    dev().SetTexture(tex);
    Draw(SpriteQuad(0, 0, 8, 8));
    const auto s = Read();
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        const gfx::Rect& r = c.written;
        const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
        ASSERT_EQ(At(s, x, y), inside ? 0xFFFF0000u : 0xFF808080u) << x << "," << y;
      }
    }
    dev().ReleaseTexture(tex);
  }
}

TEST_F(GfxSdl, BadIdsAndRectsAreRefused) {
  const TextureId tex = Solid(16, 16, 0xFFFFFFFFu);
  TextureId target = gfx::kNoTexture;
  ASSERT_EQ(dev().CreateRenderTarget(16, 16, &target), gfx::kOk);
  TextureId released = gfx::kNoTexture;
  ASSERT_EQ(dev().CreateTexture(16, 16, Format::ARGB8888, &released), gfx::kOk);
  dev().ReleaseTexture(released);
  // The slot is taken again; the old id must not reach the new texture.
  const TextureId reuser = Solid(16, 16, 0xFFFFFFFFu);
  ASSERT_NE(reuser, released);

  void* bits = nullptr;
  int pitch = 0;
  auto lock = [&](TextureId id, gfx::Rect r) { return dev().LockRect(id, &r, &bits, &pitch); };
  TextureId out = gfx::kNoTexture;
  struct Case {
    const char* what;
    std::function<gfx::Result()> call;
  };
  const Case cases[] = {
      {"lock unknown id", [&] { return lock(0x12345, {0, 0, 1, 1}); }},
      {"lock released id", [&] { return lock(released, {0, 0, 1, 1}); }},
      {"lock no texture", [&] { return lock(gfx::kNoTexture, {0, 0, 1, 1}); }},
      {"lock negative x", [&] { return lock(tex, {-1, 0, 4, 4}); }},
      {"lock past the right edge", [&] { return lock(tex, {13, 0, 4, 4}); }},
      {"lock past the bottom", [&] { return lock(tex, {0, 15, 4, 2}); }},
      {"lock empty rect", [&] { return lock(tex, {2, 2, 0, 3}); }},
      {"lock overflowing rect", [&] { return lock(tex, {0x7FFFFFF0, 0, 0x7FFFFFF0, 1}); }},
      {"lock a render target", [&] { return lock(target, {0, 0, 1, 1}); }},
      {"lock without out pointers", [&] { return dev().LockRect(tex, nullptr, nullptr, nullptr); }},
      {"unlock not locked", [&] { return dev().UnlockRect(tex); }},
      {"unlock unknown id", [&] { return dev().UnlockRect(0xFFFFFFFFu); }},
      {"target a managed texture", [&] { return dev().SetRenderTarget(tex); }},
      {"target unknown id", [&] { return dev().SetRenderTarget(77); }},
      {"target released id", [&] { return dev().SetRenderTarget(released); }},
      {"texture of P8", [&] { return dev().CreateTexture(16, 16, Format::P8, &out); }},
      {"texture of A8P8", [&] { return dev().CreateTexture(16, 16, Format::A8P8, &out); }},
      {"texture of zero width", [&] { return dev().CreateTexture(0, 16, Format::ARGB8888, &out); }},
      {"texture of negative height", [&] { return dev().CreateTexture(16, -4, Format::ARGB8888, &out); }},
      {"huge texture", [&] { return dev().CreateTexture(1 << 20, 1 << 20, Format::ARGB8888, &out); }},
      {"texture without out id", [&] { return dev().CreateTexture(16, 16, Format::ARGB8888, nullptr); }},
      {"render target of zero size", [&] { return dev().CreateRenderTarget(0, 0, &out); }},
      {"draw with unknown texture", [&] {
         dev().SetTexture(0xABCDEF);
         const Quad q = SpriteQuad(0, 0, 4, 4);
         const gfx::Result r = dev().DrawQuad(q.v);
         dev().SetTexture(gfx::kNoTexture);
         return r;
       }},
      {"draw a target into itself", [&] {
         dev().SetRenderTarget(target);
         dev().SetTexture(target);
         const Quad q = SpriteQuad(0, 0, 4, 4);
         const gfx::Result r = dev().DrawQuad(q.v);
         dev().SetTexture(gfx::kNoTexture);
         dev().SetRenderTarget(gfx::kNoTexture);
         return r;
       }},
      {"draw null vertices", [&] { return dev().DrawQuad(nullptr); }},
  };
  for (const Case& c : cases) EXPECT_EQ(c.call(), gfx::kErrInvalidCall) << c.what;

  // A second lock of a locked texture is refused; the first stays usable.
  ASSERT_EQ(lock(tex, {0, 0, 2, 2}), gfx::kOk);
  EXPECT_EQ(lock(tex, {0, 0, 2, 2}), gfx::kErrInvalidCall);
  EXPECT_EQ(dev().UnlockRect(tex), gfx::kOk);
  // Releasing unknown ids and the current texture does not crash; drawing then is refused.
  dev().ReleaseTexture(0xDEADBEEF);
  dev().ReleaseTexture(released);
  dev().SetTexture(tex);
  dev().ReleaseTexture(tex);
  const Quad q = SpriteQuad(0, 0, 4, 4);
  EXPECT_EQ(dev().DrawQuad(q.v), gfx::kErrInvalidCall);
  EXPECT_FALSE(dev().ReadBackBuffer(nullptr));
}

// A renderer that can lose its device keeps copies of managed textures and gets them back; the
// OpenGL renderer never reports a lost device and keeps none (a reset that came anyway would bring
// them back transparent black). Either way render targets come back empty and drawing goes on.
TEST_F(GfxSdl, ResetRestoresManagedTexturesAndEmptiesTargets) {
  EXPECT_STREQ(dev().DriverName(), "opengl");
  struct Case {
    const char* name;
    void (gfx::SdlDevice::*signal)();
    bool copies;
  };
  const Case cases[] = {{"device reset, copies kept", &gfx::SdlDevice::OnDeviceReset, true},
                        {"targets reset, copies kept", &gfx::SdlDevice::OnTargetsReset, true},
                        {"device reset, no copies", &gfx::SdlDevice::OnDeviceReset, false},
                        {"targets reset, no copies", &gfx::SdlDevice::OnTargetsReset, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dev().KeepTextureCopies(c.copies);
    const TextureId tex = MakeTexture(16, 16, Format::ARGB4444, [](int x, int y) { return (x + y) % 2 ? 0xF0F0u : 0xFF00u; });
    TextureId target = gfx::kNoTexture;
    ASSERT_EQ(dev().CreateRenderTarget(16, 16, &target), gfx::kOk);
    ASSERT_EQ(dev().SetRenderTarget(target), gfx::kOk);
    dev().Clear(0xFFFFFFFFu);
    ASSERT_EQ(dev().SetRenderTarget(gfx::kNoTexture), gfx::kOk);

    (dev().*c.signal)();
    EXPECT_EQ(dev().TestCooperativeLevel(), gfx::DeviceState::kNeedsReset);
    EXPECT_EQ(dev().Present(), gfx::kErrDeviceLost);
    ASSERT_EQ(dev().Reset(), gfx::kOk);
    EXPECT_EQ(dev().TestCooperativeLevel(), gfx::DeviceState::kUsable);

    dev().Clear(0xFF808080u);
    dev().SetLinearFilter(false);
    dev().SetTexture(tex);
    Draw(SpriteQuad(0, 0, 16, 16));
    dev().SetTexture(target);
    Draw(SpriteQuad(20, 0, 16, 16));
    const auto s = Read();
    if (c.copies || c.signal == &gfx::SdlDevice::OnTargetsReset) {
      EXPECT_EQ(At(s, 0, 0), 0xFFFF0000u);
      EXPECT_EQ(At(s, 1, 0), 0xFF00FF00u);
    } else {
      EXPECT_EQ(At(s, 0, 0), 0xFF808080u) << "transparent black over the grey";
    }
    EXPECT_EQ(At(s, 25, 5), 0xFF000000u) << "render targets come back empty";
    EXPECT_EQ(dev().Present(), gfx::kOk);
    dev().ReleaseTexture(tex);
    dev().ReleaseTexture(target);
  }
}

TEST_F(GfxSdl, BatchedDrawingMatchesQuadByQuadDrawing) {
  const TextureId a = MakeTexture(32, 32, Format::ARGB8888, [](int x, int y) { return 0x80000000u | (x * 8) << 16 | (y * 8) << 8 | 0x40; });
  const TextureId b = MakeTexture(16, 16, Format::XRGB8888, [](int x, int y) { return (x * 16) << 8 | (y * 16); });
  struct Step {
    TextureId texture;
    BlendMode mode;
    bool linear;
    int count;
  };
  const Step steps[] = {
      {a, BlendMode::kAlpha, true, 50},     {a, BlendMode::kDarken, true, 30},  {b, BlendMode::kAlpha, true, 40},
      {gfx::kNoTexture, BlendMode::kAlpha, true, 20}, {a, BlendMode::kAddAlpha, false, 25}, {b, BlendMode::kAdd, true, 35},
      {a, BlendMode::kAlpha, true, 60},     {b, BlendMode::kDarken, false, 10},
  };
  auto scene = [&](bool flushEachQuad) {
    std::mt19937 rng(99);
    dev().Clear(0xFF406080u);
    for (const Step& st : steps) {
      dev().SetTexture(st.texture);
      dev().SetBlendMode(st.mode);
      dev().SetLinearFilter(st.linear);
      for (int i = 0; i < st.count; ++i) {
        const float x = static_cast<float>(rng() % 700), y = static_cast<float>(rng() % 500);
        const float w = 8.0f + static_cast<float>(rng() % 90), h = 8.0f + static_cast<float>(rng() % 90);
        const uint32_t colour = static_cast<uint32_t>(rng()) | 0x20000000u;
        Draw(SpriteQuad(x, y, w, h, colour, 0.1f, 0.0f, 0.9f, 1.0f));
        if (flushEachQuad) dev().EndScene();
      }
    }
    return Read();
  };
  const uint64_t callsBefore = dev().GeometryCalls();
  const auto batched = scene(false);
  const uint64_t batchedCalls = dev().GeometryCalls() - callsBefore;
  const auto single = scene(true);
  // Darken shares normal blending's batches; every other change of state starts a new one.
  EXPECT_EQ(batchedCalls, 7u);
  int differing = 0;
  for (std::size_t i = 0; i < batched.size(); ++i) differing += batched[i] != single[i];
  EXPECT_EQ(differing, 0);
}

// The window's own device holds frames: one that begins as the last one shown did starts from a
// kept copy of that beginning. What it shows must be what drawing the frame whole shows, bit for
// bit, with every blend mode and both filters in the kept part and after it.
TEST_F(GfxSdl, AFrameResumedFromAKeptBeginningLooksAsIfDrawnWhole) {
  gfx::Device& front = window_->Device();
  const TextureId a = MakeTexture(
      32, 32, Format::ARGB8888, [](int x, int y) { return 0x80000000u | (x * 8) << 16 | (y * 8) << 8 | 0x40; }, &front);
  const TextureId b = MakeTexture(16, 16, Format::XRGB8888, [](int x, int y) { return (x * 16) << 8 | (y * 16); }, &front);
  auto scene = [&](gfx::Device& d, int frame) {
    std::mt19937 rng(7);
    d.BeginScene();
    d.Clear(0xFF406080u);
    const BlendMode modes[] = {BlendMode::kAlpha, BlendMode::kDarken, BlendMode::kAddAlpha, BlendMode::kAdd};
    for (int i = 0; i < 400; ++i) {
      d.SetTexture(i % 3 == 0 ? b : i % 3 == 1 ? a : gfx::kNoTexture);
      d.SetBlendMode(modes[i / 100]);
      d.SetLinearFilter(i % 7 != 0);
      const float x = static_cast<float>(rng() % 700) + 0.25f * static_cast<float>(i % 4), y = static_cast<float>(rng() % 500);
      const float w = 8.0f + static_cast<float>(rng() % 90), h = 8.0f + static_cast<float>(rng() % 90);
      const Quad q = SpriteQuad(x, y, w, h, static_cast<uint32_t>(rng()) | 0x20000000u, 0.1f, 0.0f, 0.9f, 1.0f);
      ASSERT_EQ(d.DrawQuad(q.v), gfx::kOk);
    }
    // The part that changes from frame to frame, drawn with the state the scene left.
    const Quad mark = SpriteQuad(380.0f + static_cast<float>(frame), 280.0f, 40.0f, 40.0f, 0xC0FFFFFFu - static_cast<uint32_t>(frame));
    ASSERT_EQ(d.DrawQuad(mark.v), gfx::kOk);
    d.EndScene();
  };
  for (int frame = 0; frame < 5; ++frame) {
    scene(front, frame);
    ASSERT_EQ(front.Present(), gfx::kOk);
  }
  std::vector<uint32_t> resumed(static_cast<std::size_t>(kW) * kH);
  ASSERT_TRUE(front.ReadBackBuffer(resumed.data()));
  ASSERT_GE(static_cast<gfx::SkipRepeatsDevice&>(front).ResumedFrames(), 2u);

  scene(dev(), 4);
  const auto whole = Read();
  int differing = 0;
  for (std::size_t i = 0; i < whole.size(); ++i) differing += whole[i] != resumed[i];
  EXPECT_EQ(differing, 0);
}

// Rows of 16 x 16 tiles cut from one 256 x 256 page, as the stage layers draw their pictures: a
// tile that continues the previous one on the screen and in the page joins it in one quad, and
// the picture must not change by a single bit, at whole and fractional positions, with either
// filter. Tiles that break a row (another alpha, a gap, a mirrored or waved tile, a jump in the
// page) are drawn on their own.
TEST_F(GfxSdl, JoinedTileRowsDrawExactlyAsSeparateTiles) {
  std::mt19937 pixels(7);
  const TextureId page = MakeTexture(256, 256, Format::ARGB8888, [&](int, int) {
    return static_cast<uint32_t>(pixels()) | 0x80000000u;
  });
  constexpr float kStep = 16.0f / 256.0f;
  auto tile = [&](float x, float y, int cell, uint32_t diffuse = 0xFFFFFFFFu) {
    const float u = static_cast<float>(cell % 16) * kStep, v = static_cast<float>(cell / 16) * kStep;
    return SpriteQuad(x, y, 16, 16, diffuse, u, v, u + kStep, v + kStep);
  };
  struct Case {
    const char* name;
    float x, y;
    bool linear;
    uint64_t drawn;  // quads handed to SDL for the 207 drawn; 0: not checked
  };
  // 5 rows of 40 tiles in runs of 16, 16, 8 make 15 quads; the broken row stays 7. Nearest
  // filtering joins nothing: at a pixel centre on a texel edge the texel taken may change with
  // the quad's extent.
  const Case cases[] = {{"whole, linear", 10, 20, true, 22},
                        {"half, linear", 3.5f, 7.5f, true, 22},
                        {"eighth, linear", 99.125f, 7.375f, true, 22},
                        {"fractional, linear", 10.37f, 20.61f, true, 0},
                        {"negative fraction, linear", -5.8f, 1.1f, true, 0},
                        {"half, nearest", 3.5f, 7.25f, false, 207}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto scene = [&](bool flushEachQuad) {
      dev().Clear(0xFF304050u);
      dev().SetTexture(page);
      dev().SetBlendMode(BlendMode::kAlpha);
      dev().SetLinearFilter(c.linear);
      auto draw = [&](const Quad& q) {
        Draw(q);
        if (flushEachQuad) dev().EndScene();
      };
      // A picture 40 tiles wide as its page holds it: rows break every 16 cells and every 40 tiles.
      for (int i = 0; i < 200; ++i) draw(tile(c.x + static_cast<float>(i % 40 * 16), c.y + static_cast<float>(i / 40 * 16), i));
      const float y = c.y + 100;
      draw(tile(c.x, y, 0));
      draw(tile(c.x + 16, y, 1, 0x80FFFFFFu));   // another alpha
      draw(tile(c.x + 48, y, 3));                // a gap
      draw(tile(c.x + 64, y, 5));                // a jump in the page
      Quad mirrored = tile(c.x + 80, y, 6);
      std::swap(mirrored.v[0].u, mirrored.v[1].u);
      std::swap(mirrored.v[2].u, mirrored.v[3].u);
      draw(mirrored);
      Quad waved = tile(c.x + 96, y, 7);
      waved.v[2].x += 3;
      waved.v[3].x += 3;
      draw(waved);
      draw(tile(c.x + 112, y, 8));
      return Read();
    };
    const uint64_t drawnBefore = dev().DrawnQuads(), takenBefore = dev().SubmittedQuads();
    const auto joined = scene(false);
    const uint64_t drawn = dev().DrawnQuads() - drawnBefore, taken = dev().SubmittedQuads() - takenBefore;
    const auto separate = scene(true);
    int differing = 0;
    for (std::size_t i = 0; i < joined.size(); ++i) differing += joined[i] != separate[i];
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(taken, 207u);
    if (c.drawn) {
      EXPECT_EQ(drawn, c.drawn);
    }
  }
  dev().ReleaseTexture(page);
}

// Dynamic textures (movie frames) keep no copy in memory: a lock fills only its rectangle, the
// rest keeps what was drawn before, one dynamic lock is open at a time, and a device reset brings
// them back transparent black while managed textures keep their contents.
TEST_F(GfxSdl, DynamicTexturesUploadTheLockedRectangleAndComeBackBlack) {
  TextureId dyn = gfx::kNoTexture, other = gfx::kNoTexture;
  ASSERT_EQ(dev().CreateDynamicTexture(8, 8, Format::XRGB8888, &dyn), gfx::kOk);
  ASSERT_EQ(dev().CreateDynamicTexture(4, 4, Format::ARGB1555, &other), gfx::kOk);
  dev().KeepTextureCopies(true);
  const TextureId managed = Solid(8, 8, 0xFF00FF00u);
  auto fill = [&](TextureId id, gfx::Rect r, uint32_t xrgb) {
    void* bits = nullptr;
    int pitch = 0;
    ASSERT_EQ(dev().LockRect(id, &r, &bits, &pitch), gfx::kOk);
    for (int y = 0; y < r.h; ++y) {
      for (int x = 0; x < r.w; ++x) std::memcpy(static_cast<uint8_t*>(bits) + y * pitch + x * 4, &xrgb, 4);
    }
    ASSERT_EQ(dev().UnlockRect(id), gfx::kOk);
  };
  auto show = [&]() {
    dev().Clear(0xFF808080u);
    dev().SetLinearFilter(false);
    dev().SetTexture(dyn);
    Draw(SpriteQuad(0, 0, 8, 8));
    dev().SetTexture(managed);
    Draw(SpriteQuad(10, 0, 8, 8));
    return Read();
  };
  fill(dyn, {0, 0, 8, 8}, 0x00FF0000u);
  fill(dyn, {2, 2, 3, 3}, 0x000000FFu);
  auto s = show();
  EXPECT_EQ(At(s, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(At(s, 3, 3), 0xFF0000FFu);
  EXPECT_EQ(At(s, 5, 5), 0xFFFF0000u) << "outside the locked rectangle the old contents stay";

  void* bits = nullptr;
  int pitch = 0;
  const gfx::Rect all{0, 0, 4, 4};
  ASSERT_EQ(dev().LockRect(dyn, nullptr, &bits, &pitch), gfx::kOk);
  EXPECT_EQ(dev().LockRect(other, &all, &bits, &pitch), gfx::kErrInvalidCall) << "the lock buffer is taken";
  ASSERT_EQ(dev().UnlockRect(dyn), gfx::kOk);
  ASSERT_EQ(dev().LockRect(other, &all, &bits, &pitch), gfx::kOk);
  dev().ReleaseTexture(other);  // released while locked: the buffer is free again
  ASSERT_EQ(dev().LockRect(dyn, &all, &bits, &pitch), gfx::kOk);
  ASSERT_EQ(dev().UnlockRect(dyn), gfx::kOk);

  dev().OnDeviceReset();
  ASSERT_EQ(dev().Reset(), gfx::kOk);
  s = show();
  EXPECT_EQ(At(s, 5, 5), 0xFF000000u) << "a dynamic texture comes back (transparent) black";
  EXPECT_EQ(At(s, 15, 5), 0xFF00FF00u) << "a managed texture comes back with its contents";
  dev().ReleaseTexture(dyn);
  dev().ReleaseTexture(managed);
}

// An enlarged window: sharp and integer show only the frame's own pixels (integer in whole
// n × n blocks), smooth blends neighbours; each is centred between black bars.
TEST_F(GfxSdl, TheWindowShowsTheFrameEnlargedAsChosen) {
  auto pixel = [](int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    return (h ^ (h >> 15)) | 0xFF000000u;
  };
  const TextureId t = MakeTexture(kW, kH, Format::ARGB8888, pixel);
  dev().SetLinearFilter(false);
  dev().SetTexture(t);
  Draw(SpriteQuad(0, 0, kW, kH));
  ASSERT_EQ(dev().EndScene(), gfx::kOk);
  struct Case {
    gfx::ScaleMode mode;
    int w, h;
    gfx::Rect box;
  } cases[] = {{gfx::ScaleMode::kInteger, 1920, 1080, {560, 240, 800, 600}},
               {gfx::ScaleMode::kInteger, 1920, 1200, {160, 0, 1600, 1200}},
               {gfx::ScaleMode::kSharp, 1920, 1080, {240, 0, 1440, 1080}},
               {gfx::ScaleMode::kSmooth, 1920, 1080, {240, 0, 1440, 1080}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " " << c.w << "x" << c.h);
    dev().SetScaleMode(c.mode);
    std::vector<uint32_t> out(static_cast<std::size_t>(c.w) * c.h);
    ASSERT_TRUE(dev().ReadOutput(c.w, c.h, out.data()));
    int foreign = 0, inside = 0;
    for (int y = 0; y < c.h; ++y) {
      for (int x = 0; x < c.w; ++x) {
        const uint32_t got = out[static_cast<std::size_t>(y) * c.w + x] | 0xFF000000u;
        if (x < c.box.x || x >= c.box.x + c.box.w || y < c.box.y || y >= c.box.y + c.box.h) {
          ASSERT_EQ(got, 0xFF000000u) << "bar at " << x << "," << y;
          continue;
        }
        ++inside;
        const int sx = static_cast<int>((2 * int64_t{x - c.box.x} + 1) * kW / (2 * int64_t{c.box.w}));
        const int sy = static_cast<int>((2 * int64_t{y - c.box.y} + 1) * kH / (2 * int64_t{c.box.h}));
        if (c.mode == gfx::ScaleMode::kInteger) {
          ASSERT_EQ(Hex(got), Hex(pixel(sx, sy))) << x << "," << y;
          continue;
        }
        // A centre lying on a texel edge may take either side.
        bool own = false;
        for (int dy = -1; dy <= 1 && !own; ++dy) {
          for (int dx = -1; dx <= 1 && !own; ++dx) {
            own = got == pixel(std::clamp(sx + dx, 0, kW - 1), std::clamp(sy + dy, 0, kH - 1));
          }
        }
        foreign += own ? 0 : 1;
      }
    }
    if (c.mode == gfx::ScaleMode::kSharp) {
      EXPECT_EQ(foreign, 0);
    } else if (c.mode == gfx::ScaleMode::kSmooth) {
      EXPECT_GT(foreign, inside / 2) << "smooth scaling blends";
    }
  }
  dev().SetScaleMode(gfx::ScaleMode::kSmooth);
}

TEST_F(GfxSdl, TextureBindsCountEveryBindOfATexture) {
  const TextureId a = Solid(4, 4, 0xFFFFFFFFu);
  const TextureId b = Solid(4, 4, 0xFFFFFFFFu);
  const uint64_t before = dev().TextureBinds();
  dev().SetTexture(a);
  dev().SetTexture(a);  // the sprites' own cache skips rebinding; a bind that comes is counted
  dev().SetTexture(b);
  dev().SetTexture(gfx::kNoTexture);
  dev().SetTexture(0x999999);
  EXPECT_EQ(dev().TextureBinds() - before, 3u);
}

TEST(InstanceLock, SecondHolderIsRefusedUntilTheFirstLetsGo) {
  TempDir dir;
  const std::string name = Sjis("ベル/コア表\x01");
  auto first = std::make_unique<sys::InstanceLock>();
  ASSERT_TRUE(first->Acquire(dir.path(), name));
  struct stat st{};
  EXPECT_EQ(stat((dir / ".ベル_コア表_.lock").c_str(), &st), 0) << "lock file named after the title, '/' and controls replaced";
  sys::InstanceLock second;
  EXPECT_FALSE(second.Acquire(dir.path(), name));
  sys::InstanceLock other;
  EXPECT_TRUE(other.Acquire(dir.path(), "another title"));
  first.reset();
  EXPECT_TRUE(second.Acquire(dir.path(), name));
}

TEST(MessageBox, GoesToStandardErrorInUtf8) {
  sys::SetMessageBoxesToStderr(true);
  struct Case {
    std::string caption, text, expected;
  };
  const Case cases[] = {
      {Sjis("エラー"), Sjis("ファイルがありません"), "エラー: ファイルがありません\n"},
      {"", Sjis("DirectXデバイスの作成に失敗しました"), "DirectXデバイスの作成に失敗しました\n"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    sys::ShowMessageBox(c.caption, c.text, true);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected);
  }
}

}  // namespace
