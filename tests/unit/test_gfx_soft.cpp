// The software drawing path: our own device and rasteriser against the OpenGL device drawing the
// same quads (headless, Mesa), what it hands the window when frames change, and the choice of path.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/gfx.h"
#include "platform/gfx_sdl.h"
#include "platform/gfx_skiprepeats.h"
#include "platform/gfx_soft.h"
#include "platform/renderer_choice.h"
#include "platform/window.h"

using gfx::BlendMode;
using gfx::Format;
using gfx::TextureId;

namespace {

constexpr int kW = gfx::kScreenWidth;
constexpr int kH = gfx::kScreenHeight;

struct Quad {
  gfx::Vertex v[4];
};

// An axis-aligned sprite as the sprite code writes it (corners half a pixel before the position).
Quad Sprite(float x, float y, float w, float h, uint32_t diffuse = 0xFFFFFFFFu, float u0 = 0, float v0 = 0, float u1 = 1,
            float v1 = 1) {
  const float l = x - 0.5f, t = y - 0.5f;
  Quad q{};
  q.v[0] = {l, t, 0, 1, diffuse, 0, u0, v0};
  q.v[1] = {l + w, t, 0, 1, diffuse, 0, u1, v0};
  q.v[2] = {l, t + h, 0, 1, diffuse, 0, u0, v1};
  q.v[3] = {l + w, t + h, 0, 1, diffuse, 0, u1, v1};
  return q;
}

// A sprite turned by `degrees` about its centre, as the capture game turns its shards.
Quad Turned(float cx, float cy, float w, float h, float degrees, uint32_t diffuse) {
  const float a = degrees * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
  const float dx[4] = {-w / 2, w / 2, -w / 2, w / 2}, dy[4] = {-h / 2, -h / 2, h / 2, h / 2};
  const float u[4] = {0, 1, 0, 1}, v[4] = {0, 0, 1, 1};
  Quad q{};
  for (int i = 0; i < 4; ++i) {
    q.v[i] = {cx + dx[i] * c - dy[i] * s - 0.5f, cy + dx[i] * s + dy[i] * c - 0.5f, 0, 1, diffuse, 0, u[i], v[i]};
  }
  return q;
}

TextureId MakeTexture(gfx::Device& d, int w, int h, Format format, const std::function<uint32_t(int, int)>& pixel) {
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
      if (bpp == 4) {
        std::memcpy(p, &v, 4);
      } else {
        const uint16_t s = static_cast<uint16_t>(v);
        std::memcpy(p, &s, 2);
      }
    }
  }
  EXPECT_EQ(d.UnlockRect(id), gfx::kOk);
  return id;
}

// Textures every scene may use, made alike on each device.
struct Textures {
  TextureId picture, figure, grain, checker, tiny, grey4444, mask1555, wide565, target;
};

Textures MakeTextures(gfx::Device& d) {
  Textures t{};
  // A smooth opaque picture, a figure with soft alpha edges, noise, a hard checker, 2 × 2.
  t.picture = MakeTexture(d, 200, 150, Format::XRGB8888, [](int x, int y) { return (x * 255 / 199) << 16 | (y * 255 / 149) << 8 | ((x + y) & 0xFF); });
  t.figure = MakeTexture(d, 64, 96, Format::ARGB8888, [](int x, int y) {
    const int dx = x - 32, dy = y - 48;
    const int a = std::max(0, 255 - (dx * dx + dy * dy) / 8);
    return static_cast<uint32_t>(a) << 24 | 0x00E08040u;
  });
  std::mt19937 rng(5);
  std::vector<uint32_t> noise(48 * 40);
  for (uint32_t& n : noise) n = static_cast<uint32_t>(rng());
  t.grain = MakeTexture(d, 48, 40, Format::ARGB8888, [&](int x, int y) { return noise[y * 48 + x]; });
  t.checker = MakeTexture(d, 8, 8, Format::ARGB8888, [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFFFu : 0xC0000000u; });
  t.tiny = MakeTexture(d, 2, 2, Format::ARGB8888, [](int x, int y) { return (x + y) % 2 ? 0xFFFF0000u : 0xFF0000FFu; });
  t.grey4444 = MakeTexture(d, 16, 16, Format::ARGB4444, [](int x, int y) { return static_cast<uint32_t>((x * 16 + y) & 0xFFFF) | 0x8000u; });
  t.mask1555 = MakeTexture(d, 16, 16, Format::ARGB1555, [](int x, int y) { return ((x ^ y) & 4 ? 0x8000u : 0u) | static_cast<uint32_t>(x * 2048 + y * 33); });
  t.wide565 = MakeTexture(d, 32, 8, Format::RGB565, [](int x, int y) { return static_cast<uint32_t>(x * 2111 + y * 97) & 0xFFFF; });
  EXPECT_EQ(d.CreateRenderTarget(256, 256, &t.target), gfx::kOk);
  return t;
}

void Draw(gfx::Device& d, const Quad& q) { EXPECT_EQ(d.DrawQuad(q.v), gfx::kOk); }

const BlendMode kModes[] = {BlendMode::kAlpha, BlendMode::kDarken, BlendMode::kAddAlpha, BlendMode::kAdd};

struct Scene {
  const char* name;
  std::function<void(gfx::Device&, const Textures&)> draw;
};

// What the engine draws, piece by piece: each scene starts on a cleared screen with a picture.
const Scene kScenes[] = {
    {"unscaled sprites of every format in every blend mode",
     [](gfx::Device& d, const Textures& t) {
       const TextureId ids[] = {t.figure, t.grain, t.grey4444, t.mask1555, t.wide565};
       int x = 4;
       for (const BlendMode m : kModes) {
         d.SetBlendMode(m);
         for (const TextureId id : ids) {
           d.SetTexture(id);
           Draw(d, Sprite(static_cast<float>(x), 200, 48, 40, 0xFFFFFFFFu, 0, 0, 1, 1));
           x += 38;
         }
       }
     }},
    {"vertex colour and alpha times the texture, in every blend mode",
     [](gfx::Device& d, const Textures& t) {
       for (int i = 0; i < 4; ++i) {
         d.SetBlendMode(kModes[i]);
         d.SetTexture(t.figure);
         Draw(d, Sprite(20.0f + i * 190, 20, 64, 96, 0xA060C0FFu));
         d.SetTexture(gfx::kNoTexture);
         Draw(d, Sprite(100.0f + i * 190, 20, 60, 60, 0x80FF4020u));
       }
     }},
    // Nearest sampling is drawn a quarter pixel off where a pixel centre would fall exactly on
    // a texel edge: there either texel is right, and each renderer's rounding picks its own.
    {"scaled pictures, linear and nearest, up and down",
     [](gfx::Device& d, const Textures& t) {
       d.SetTexture(t.picture);
       Draw(d, Sprite(0, 0, 800, 600));
       d.SetTexture(t.tiny);
       Draw(d, Sprite(40, 40, 64, 64));
       d.SetLinearFilter(false);
       Draw(d, Sprite(140, 40, 64, 64));
       d.SetTexture(t.grain);
       Draw(d, Sprite(240.25f, 40.25f, 96, 80));
       d.SetLinearFilter(true);
       Draw(d, Sprite(400, 40, 19, 15));
       Draw(d, Sprite(440, 40, 300, 250, 0xC0FFFFFFu, 0.25f, 0.1f, 0.75f, 0.9f));
     }},
    {"corner colours, textured and not",
     [](gfx::Device& d, const Textures& t) {
       Quad q = Sprite(50, 50, 300, 200);
       q.v[0].diffuse = 0xFFFF0000u;
       q.v[1].diffuse = 0x8000FF00u;
       q.v[2].diffuse = 0x400000FFu;
       q.v[3].diffuse = 0xFFFFFFFFu;
       d.SetTexture(gfx::kNoTexture);
       Draw(d, q);
       d.SetTexture(t.figure);
       q = Sprite(400, 50, 256, 384);
       q.v[1].diffuse = 0x80FFFF00u;
       q.v[2].diffuse = 0xFF00FFFFu;
       Draw(d, q);
     }},
    {"turning shards in every blend mode",
     [](gfx::Device& d, const Textures& t) {
       for (int i = 0; i < 40; ++i) {
         d.SetBlendMode(kModes[i % 4]);
         d.SetTexture(i % 3 ? t.picture : t.figure);
         Draw(d, Turned(60.0f + (i % 8) * 95, 80.0f + (i / 8) * 110, 30.0f + i, 20.0f + i / 2, i * 17.3f,
                        0xFFFFFFFFu - static_cast<uint32_t>(i) * 0x03000000u));
       }
     }},
    {"a raster: one line strip per row, shifted by a wave",
     [](gfx::Device& d, const Textures& t) {
       d.SetTexture(t.picture);
       for (int y = 0; y < 150; ++y) {
         const float shift = std::round(8.0f * std::sin(y * 0.3f));
         const float v0 = y / 150.0f, v1 = (y + 1) / 150.0f;
         Draw(d, Sprite(100 + shift, 100.0f + y, 200, 1, 0xFFFFFFFFu, 0, v0, 1, v1));
       }
     }},
    {"a quake and a cross-fade: two pictures offset, the second half transparent",
     [](gfx::Device& d, const Textures& t) {
       d.SetTexture(t.picture);
       Draw(d, Sprite(-7, 5, 800, 600));
       d.SetTexture(t.grain);
       Draw(d, Sprite(-7, 5, 800, 600, 0x80FFFFFFu));
     }},
    {"a render target drawn into, then shown",
     [](gfx::Device& d, const Textures& t) {
       d.SetRenderTarget(t.target);
       d.Clear(0xFF204060u);
       d.SetTexture(t.figure);
       Draw(d, Sprite(10, 10, 64, 96));
       d.SetBlendMode(BlendMode::kAdd);
       Draw(d, Turned(150, 150, 80, 40, 33, 0xFFFFFFFFu));
       d.SetBlendMode(BlendMode::kAlpha);
       d.SetRenderTarget(gfx::kNoTexture);
       d.SetTexture(t.target);
       Draw(d, Sprite(300, 200, 256, 256));
       d.SetLinearFilter(false);
       Draw(d, Sprite(20.25f, 300.25f, 128, 128));
     }},
    {"sub-pixel positions and coordinates beyond the texture",
     [](gfx::Device& d, const Textures& t) {
       d.SetTexture(t.checker);
       Draw(d, Sprite(10.3f, 20.6f, 64, 64));
       Draw(d, Sprite(100.5f, 20.5f, 64, 64));
       Draw(d, Sprite(200, 20, 64, 64, 0xFFFFFFFFu, -0.5f, -0.2f, 1.5f, 1.2f));
       Draw(d, Sprite(300, 20, 64, 64, 0xFFFFFFFFu, std::numeric_limits<float>::quiet_NaN(), 0, 1, 1));
       Draw(d, Sprite(-30, 400, 64, 64));
       Draw(d, Sprite(770, 570, 64, 64));
     }},
};

std::vector<uint32_t> Frame(gfx::Device& d, const Textures& t, const Scene& s) {
  d.SetRenderTarget(gfx::kNoTexture);
  d.SetBlendMode(BlendMode::kAlpha);
  d.SetLinearFilter(true);
  d.SetTexture(gfx::kNoTexture);
  d.BeginScene();
  d.Clear(0xFF302820u);
  d.SetTexture(t.picture);
  Draw(d, Sprite(0, 0, 800, 600, 0xFFFFFFFFu, 0, 0, 1, 1));
  s.draw(d, t);
  d.EndScene();
  std::vector<uint32_t> pixels(static_cast<std::size_t>(kW) * kH);
  EXPECT_TRUE(d.ReadBackBuffer(pixels.data()));
  return pixels;
}

int Channel(uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }

int Difference(uint32_t a, uint32_t b) {
  int worst = 0;
  for (int shift : {16, 8, 0}) worst = std::max(worst, std::abs(Channel(a, shift) - Channel(b, shift)));
  return worst;
}

TEST(SoftwareDrawing, DrawsWhatTheOpenGlDeviceDraws) {
  sys::SetMessageBoxesToStderr(true);
  auto window = sys::Window::Create("soft test", sys::VideoOptions{.headless = true, .renderer = sys::RendererSetting::kGl});
  if (!window || !window->GlDevice()) GTEST_SKIP() << "no headless OpenGL device: " << sys::VideoError();
  gfx::SdlDevice& gl = *window->GlDevice();
  if (std::string(gl.DriverName()) != "opengl") GTEST_SKIP() << "the OpenGL renderer is needed here";
  gfx::SoftDevice soft;
  const Textures glTextures = MakeTextures(gl), softTextures = MakeTextures(soft);
  for (const Scene& s : kScenes) {
    SCOPED_TRACE(s.name);
    const auto want = Frame(gl, glTextures, s);
    const auto got = Frame(soft, softTextures, s);
    // The sampler's weights are rounded differently on each side: a level or two on filtered
    // pixels, none where texels meet pixels.
    int reported = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * kW + x;
        if (Difference(got[i], want[i]) > 3 && reported++ < 8) {
          char text[96];
          std::snprintf(text, sizeof text, "(%d, %d): software %08X, OpenGL %08X", x, y, got[i], want[i]);
          ADD_FAILURE() << text;
        }
      }
    }
  }
}

}  // namespace

namespace {

// Keeps what the device hands the window: a picture of its own, updated by the rectangles.
class RecordingSink : public gfx::FrameSink {
 public:
  std::vector<uint32_t> screen = std::vector<uint32_t>(static_cast<std::size_t>(kW) * kH, 0u);
  std::vector<gfx::Rect> lastRects;
  bool lastWhole = false;
  int shows = 0;
  bool Show(const uint32_t* frame, const gfx::Rect* rects, int count, bool whole) override {
    ++shows;
    lastWhole = whole;
    lastRects.assign(rects, rects + count);
    if (whole) {
      std::memcpy(screen.data(), frame, screen.size() * 4);
      return true;
    }
    for (const gfx::Rect& r : lastRects) {
      for (int y = r.y; y < r.y + r.h; ++y) {
        std::memcpy(&screen[static_cast<std::size_t>(y) * kW + r.x], frame + static_cast<std::size_t>(y) * kW + r.x,
                    static_cast<std::size_t>(r.w) * 4);
      }
    }
    return true;
  }
};

// A story screen: a picture, a text window of tiles, `chars` characters typed, a click mark
// in one of its frames; drawn as the engine draws it, whole.
void StoryFrame(gfx::Device& d, const Textures& t, int chars, int mark) {
  d.BeginScene();
  d.Clear(0xFF000000u);
  d.SetBlendMode(BlendMode::kAlpha);
  d.SetLinearFilter(true);
  d.SetTexture(t.picture);
  Draw(d, Sprite(0, 0, 800, 600));
  d.SetTexture(t.grain);
  for (int i = 0; i < 300; ++i) Draw(d, Sprite(static_cast<float>(40 + (i % 30) * 24), static_cast<float>(420 + (i / 30) * 16), 24, 16, 0xC0FFFFFFu));
  d.SetTexture(t.checker);
  d.SetBlendMode(BlendMode::kDarken);
  for (int i = 0; i < chars; ++i) Draw(d, Sprite(static_cast<float>(60 + i * 24), 440, 22, 22, 0x80FFFFFFu));
  d.SetBlendMode(BlendMode::kAdd);
  if (mark >= 0) {
    d.SetTexture(t.figure);
    Draw(d, Turned(700, 560, 32, 32, static_cast<float>(mark) * 25.0f, 0xFFFFFFFFu));
  }
  d.EndScene();
}

TEST(SoftwareDrawing, OnlyWhatChangedReachesTheWindowAndTheWindowShowsEveryFrame) {
  RecordingSink sink;
  gfx::SoftDevice soft(&sink);
  gfx::SkipRepeatsDevice front(soft, &soft);
  gfx::SoftDevice reference;
  const Textures t = MakeTextures(front), rt = MakeTextures(reference);
  struct Step {
    const char* what;
    int chars, mark;
    bool expose;       // the window was uncovered before this frame
    bool sent;         // something reaches the window
    int mostPixels;    // at most this many pixels are sent (0: no bound)
  };
  const Step steps[] = {
      {"the first frame goes whole", 0, 0, false, true, 0},
      {"the same frame again sends nothing", 0, 0, false, false, 0},
      {"the click mark turns: only its place", 0, 1, false, true, 64 * 64},
      {"a character is typed", 1, 1, false, true, 64 * 64},
      {"typed and turned together", 2, 2, false, true, 800 * 64},
      {"the mark goes away", 2, -1, false, true, 64 * 64},
      {"the window was uncovered: whole again", 2, -1, true, true, 0},
      {"many characters at once", 25, 3, false, true, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.expose) {
      front.ForceNextPresent();
      soft.ForceWholePresent();
    }
    const int showsBefore = sink.shows;
    const uint64_t pixelsBefore = soft.ShownPixels();
    StoryFrame(front, t, s.chars, s.mark);
    ASSERT_EQ(front.Present(), gfx::kOk);
    EXPECT_EQ(sink.shows > showsBefore, s.sent);
    if (s.expose) {
      EXPECT_TRUE(sink.lastWhole);
    }
    if (s.mostPixels > 0) {
      EXPECT_LE(soft.ShownPixels() - pixelsBefore, static_cast<uint64_t>(s.mostPixels));
    }
    // What the window shows is the frame drawn whole.
    StoryFrame(reference, rt, s.chars, s.mark);
    std::vector<uint32_t> want(static_cast<std::size_t>(kW) * kH);
    ASSERT_TRUE(reference.ReadBackBuffer(want.data()));
    int wrong = 0;
    for (std::size_t i = 0; i < want.size(); ++i) {
      if (sink.screen[i] != want[i] && wrong++ < 5) {
        ADD_FAILURE() << "(" << i % kW << ", " << i / kW << ") window " << std::hex << sink.screen[i] << " whole " << want[i];
      }
    }
  }
}

// Whatever the vertices and textures, drawing stays inside the pictures.
TEST(SoftwareDrawing, AnyVerticesDrawWithoutHarm) {
  gfx::SoftDevice soft;
  std::mt19937 rng(17);
  const float specials[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), 1e30f, -1e30f, 1048575.0f, -1048575.0f,
                            std::numeric_limits<float>::denorm_min(), 0.0f, -0.5f, 799.5f, 599.5f};
  auto value = [&](float scale) {
    return rng() % 8 == 0 ? specials[rng() % std::size(specials)] : (static_cast<float>(rng() % 20000) / 10.0f - 600.0f) * scale;
  };
  TextureId target = gfx::kNoTexture;
  ASSERT_EQ(soft.CreateRenderTarget(33, 17, &target), gfx::kOk);
  const TextureId textures[] = {MakeTexture(soft, 1, 1, Format::ARGB8888, [](int, int) { return 0xFFFFFFFFu; }),
                                MakeTexture(soft, 3, 200, Format::ARGB4444, [](int x, int y) { return static_cast<uint32_t>(x * 77 + y); }),
                                gfx::kNoTexture};
  for (int i = 0; i < 4000; ++i) {
    soft.SetRenderTarget(i % 5 == 0 ? target : gfx::kNoTexture);
    soft.SetTexture(textures[rng() % 3]);
    soft.SetBlendMode(kModes[rng() % 4]);
    soft.SetLinearFilter(rng() % 2 == 0);
    if (i % 7 == 0) {
      const gfx::Rect clip{static_cast<int>(rng() % 900) - 50, static_cast<int>(rng() % 700) - 50, static_cast<int>(rng() % 900),
                           static_cast<int>(rng() % 700)};
      soft.SetBackBufferClip(i % 14 == 0 ? nullptr : &clip);
    }
    Quad q{};
    for (gfx::Vertex& v : q.v) v = {value(1), value(1), 0, 1, static_cast<uint32_t>(rng()), 0, value(0.002f), value(0.002f)};
    EXPECT_EQ(soft.DrawQuad(q.v), gfx::kOk);
  }
  std::vector<uint32_t> pixels(static_cast<std::size_t>(kW) * kH);
  EXPECT_TRUE(soft.ReadBackBuffer(pixels.data()));
}

TEST(RendererChoice, SettingsAndMachinesGiveTheExpectedPath) {
  using sys::RendererSetting;
  struct Case {
    const char* what;
    RendererSetting setting;
    bool headless;
    sys::GpuFacts facts;
    bool software;
  };
  const sys::GpuFacts none{};
  const sys::GpuFacts intel{{"i915"}, false, false};
  const sys::GpuFacts vgemOnly{{"vgem"}, false, false};
  const sys::GpuFacts nvidia{{}, true, false};
  const sys::GpuFacts forced{{"amdgpu"}, false, true};
  const Case cases[] = {
      {"no GPU driver", RendererSetting::kAuto, false, none, true},
      {"a GPU driver", RendererSetting::kAuto, false, intel, false},
      {"a render node without 3D", RendererSetting::kAuto, false, vgemOnly, true},
      {"NVIDIA's driver has no render node", RendererSetting::kAuto, false, nvidia, false},
      {"software OpenGL forced", RendererSetting::kAuto, false, forced, true},
      {"headless keeps OpenGL", RendererSetting::kAuto, true, none, false},
      {"headless, software asked for", RendererSetting::kSoftware, true, intel, true},
      {"OpenGL asked for without a GPU", RendererSetting::kGl, false, none, false},
      {"software asked for with a GPU", RendererSetting::kSoftware, false, intel, true},
  };
  for (const Case& c : cases) {
    const sys::RendererDecision d = sys::ChooseRenderer(c.setting, c.headless, c.facts);
    EXPECT_EQ(d.software, c.software) << c.what;
    EXPECT_FALSE(d.reason.empty()) << c.what;
  }
  struct Text {
    const char* text;
    std::optional<RendererSetting> want;
  };
  const Text texts[] = {{"auto", RendererSetting::kAuto}, {" GL ", RendererSetting::kGl},
                        {"Software", RendererSetting::kSoftware}, {"", std::nullopt}, {"opengl", std::nullopt},
                        {"soft", std::nullopt}, {"gl\x81", std::nullopt}};
  for (const Text& t : texts) EXPECT_EQ(sys::ParseRendererSetting(t.text), t.want) << "\"" << t.text << "\"";
}

}  // namespace
