// CSPRITE: vertices, alpha, blend modes and the shared bound-texture cache.
#include <gtest/gtest.h>

#include <algorithm>

#include "log_watch.h"
#include "fake_device.h"
#include "media/csprite.h"
#include "media/ctexture.h"
#include "core/clog.h"

using testing_support::FakeDevice;

namespace {

// Each test starts with an empty bound-texture cache. The cache is static and shared by every
// CSPRITE, so a texture left bound by an earlier test would otherwise hide the bind that a test
// expects to see recorded.
class SpriteTest : public ::testing::Test {
 protected:
  void SetUp() override { CSPRITE::ForgetBoundTexture(); }

  // Returns the quad the fake device recorded most recently. Callers must have drawn at least
  // once, because back() on an empty vector is undefined.
  const FakeDevice::Quad& LastQuad() const { return device_.quads.back(); }

  FakeDevice device_;
};

// Puts the four corner alphas in index order 0 to 3, so one vector comparison checks every corner.
std::vector<int> Alphas(const CSPRITE& s) { return {s.Alpha(0), s.Alpha(1), s.Alpha(2), s.Alpha(3)}; }

TEST_F(SpriteTest, AlphaIsClampedToAByte) {
  // Values above 255 are stored as 255 and negative values as 0. Both bounds and both sides of
  // each are covered here.
  const std::pair<int, int> cases[] = {{300, 255}, {256, 255}, {255, 255}, {128, 128}, {0, 0}, {-5, 0}};
  for (const auto& [given, kept] : cases) {
    CSPRITE s;
    s.SetAlpha(given);
    EXPECT_EQ(Alphas(s), std::vector<int>(4, kept)) << given;
  }
  CSPRITE s;
  s.SetCornerAlpha(CSPRITE::kBottomLeft, 300);
  s.SetCornerAlpha(CSPRITE::kTopRight, -1);
  s.SetCornerAlpha(4, 0);  // no such corner
  // Index 1 is the top-right corner, which holds the clamped -1. Bottom-left keeps 255, and the
  // call with corner 4 changed nothing, even though its value was 0.
  EXPECT_EQ(Alphas(s), (std::vector<int>{255, 0, 255, 255}));
}

TEST_F(SpriteTest, AddAlphaClampsEachCornerAndReturnsTopLeft) {
  CSPRITE s;
  const int start[4] = {5, 20, 255, 0};
  for (int i = 0; i < 4; ++i) s.SetCornerAlpha(i, start[i]);
  // Each corner is clamped on its own: {5, 20, 255, 0} minus 10 gives {0, 10, 245, 0}. The return
  // value is the new top-left alpha.
  EXPECT_EQ(s.AddAlpha(-10), 0);
  EXPECT_EQ(Alphas(s), (std::vector<int>{0, 10, 245, 0}));
  // Adding 240 gives {240, 250, 485 clamped to 255, 240}.
  EXPECT_EQ(s.AddAlpha(240), 240);
  EXPECT_EQ(Alphas(s), (std::vector<int>{240, 250, 255, 240}));
}

// Draw's position and size decide the rectangle, not the zeros given to Setup. The corner order is
// top-left, top-right, bottom-left, bottom-right. Each vertex sits at its pixel edge minus 0.5: x
// runs from 10 - 0.5 = 9.5 to 10 + 16 - 0.5 = 25.5.
TEST_F(SpriteTest, DrawBuildsHalfPixelShiftedVertices) {
  CTEXTURE texture;
  ASSERT_TRUE(texture.Create(&device_, 32, 32, gfx::Format::ARGB8888));
  CSPRITE s;
  s.Setup(0, 0, 0, 0, 0.25f, 0.5f, 0.75f, 1.0f, &texture);
  s.SetZ(0.5f);
  s.SetColor(0xAB123456);
  s.SetCornerAlpha(CSPRITE::kBottomRight, 0x40);
  EXPECT_TRUE(s.Draw(&device_, 10, 20, 16, 8));

  ASSERT_EQ(device_.quads.size(), 1u);
  const auto& q = LastQuad();
  struct Want {
    float x, y, u, v;
    uint32_t diffuse;
  };
  // The 0xAB alpha byte from SetColor does not reach the vertices. Each vertex takes its own
  // corner's alpha, so only the bottom-right one carries 0x40.
  const Want want[4] = {
      {9.5f, 19.5f, 0.25f, 0.5f, 0xFF123456},
      {25.5f, 19.5f, 0.75f, 0.5f, 0xFF123456},
      {9.5f, 27.5f, 0.25f, 1.0f, 0xFF123456},
      {25.5f, 27.5f, 0.75f, 1.0f, 0x40123456},
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(q.vertices[i].x, want[i].x);
    EXPECT_EQ(q.vertices[i].y, want[i].y);
    EXPECT_EQ(q.vertices[i].u, want[i].u);
    EXPECT_EQ(q.vertices[i].v, want[i].v);
    EXPECT_EQ(q.vertices[i].diffuse, want[i].diffuse);
    EXPECT_EQ(q.vertices[i].specular, 0u);
    EXPECT_EQ(q.vertices[i].z, 0.5f);
    EXPECT_EQ(q.vertices[i].rhw, 1.0f);
  }
  EXPECT_EQ(q.texture, texture.Id());
}

TEST_F(SpriteTest, StoredAndFreeQuadsShiftByHalfAPixel) {
  CSPRITE s;
  s.SetupRect(3, 4, 10, 2);
  s.SetDevice(&device_);
  s.SetPosition(5, 6);
  EXPECT_TRUE(s.DrawStored());
  EXPECT_EQ(LastQuad().vertices[0].x, 4.5f);
  EXPECT_EQ(LastQuad().vertices[0].y, 5.5f);
  EXPECT_EQ(LastQuad().vertices[3].x, 14.5f);
  EXPECT_EQ(LastQuad().vertices[3].y, 7.5f);

  const CSPRITE::Point corners[4] = {{1, 2}, {9, 1}, {0, 7}, {8, 8}};
  EXPECT_TRUE(s.DrawQuad(&device_, corners));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(LastQuad().vertices[i].x, corners[i].x - 0.5f);
    EXPECT_EQ(LastQuad().vertices[i].y, corners[i].y - 0.5f);
  }
}

// A 40 x 10 sprite at (100, 50) turned 90 degrees keeps its centre at (100 + 20 - 0.5, 50 + 5 -
// 0.5) = (119.5, 54.5). Its bounding box becomes 10 wide and 40 tall.
TEST_F(SpriteTest, DrawRotatedTurnsClockwiseAboutTheCentre) {
  CSPRITE s;
  s.SetupRect(0, 0, 0, 0);
  s.Draw(&device_, 100, 50, 40, 10);
  const auto straight = LastQuad();
  s.DrawRotated(&device_, 100, 50, 40, 10, 0);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(LastQuad().vertices[i].x, straight.vertices[i].x) << i;
    EXPECT_FLOAT_EQ(LastQuad().vertices[i].y, straight.vertices[i].y) << i;
  }

  s.DrawRotated(&device_, 100, 50, 40, 10, 90);
  const auto& v = LastQuad().vertices;
  float minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
  for (int i = 1; i < 4; ++i) {
    minX = std::min(minX, v[i].x);
    maxX = std::max(maxX, v[i].x);
    minY = std::min(minY, v[i].y);
    maxY = std::max(maxY, v[i].y);
  }
  EXPECT_NEAR(maxX - minX, 10, 1e-3);
  EXPECT_NEAR(maxY - minY, 40, 1e-3);
  EXPECT_NEAR((minX + maxX) / 2, 119.5, 1e-3);
  EXPECT_NEAR((minY + maxY) / 2, 54.5, 1e-3);
  // Clockwise on screen: the top-left corner ends at the top right.
  EXPECT_NEAR(v[CSPRITE::kTopLeft].x, maxX, 1e-3);
  EXPECT_NEAR(v[CSPRITE::kTopLeft].y, minY, 1e-3);
}

// The bind is skipped only while the same texture is still cached as bound. A draw made before
// SetDevice reaches no device at all.
TEST_F(SpriteTest, ConsecutiveSpritesShareOneBind) {
  CTEXTURE a, b;
  ASSERT_TRUE(a.Create(&device_, 16, 16, gfx::Format::ARGB8888));
  ASSERT_TRUE(b.Create(&device_, 16, 16, gfx::Format::ARGB8888));
  CSPRITE first, second, other, plain;
  first.Setup(0, 0, 16, 16, 0, 0, 1, 1, &a);
  second.Setup(16, 0, 16, 16, 0, 0, 1, 1, &a);
  other.Setup(0, 0, 16, 16, 0, 0, 1, 1, &b);
  plain.SetupRect(0, 0, 4, 4);

  first.DrawStored();  // no device stored: nothing reaches the device
  EXPECT_TRUE(device_.binds.empty());
  for (CSPRITE* s : {&first, &second, &other, &plain}) s->SetDevice(&device_);

  first.DrawStored();
  second.DrawStored();
  first.DrawStored();
  EXPECT_EQ(device_.binds, std::vector<gfx::TextureId>{a.Id()});
  // Clearing the cache makes the next draw bind again, even though a is still the texture bound on
  // the device.
  CSPRITE::ForgetBoundTexture();
  second.DrawStored();
  other.DrawStored();
  EXPECT_EQ(device_.binds, (std::vector<gfx::TextureId>{a.Id(), a.Id(), b.Id()}));

  // Untextured draws unbind every time and the next textured draw binds again.
  device_.ClearRecords();
  plain.DrawStored();
  plain.DrawStored();
  other.DrawStored();
  EXPECT_EQ(device_.binds, (std::vector<gfx::TextureId>{gfx::kNoTexture, gfx::kNoTexture, b.Id()}));
  EXPECT_EQ(device_.quads[0].texture, gfx::kNoTexture);
}

// Calling Create again on the same CTEXTURE changes its Id, and the next draw's quad carries the
// new Id. Releasing the texture that is cached as bound empties the cache.
TEST_F(SpriteTest, RecreatedTextureIsBoundAgain) {
  CTEXTURE texture;
  ASSERT_TRUE(texture.Create(&device_, 16, 16, gfx::Format::ARGB8888));
  CSPRITE s;
  s.Setup(0, 0, 16, 16, 0, 0, 1, 1, &texture);
  s.Draw(&device_, 0, 0, 16, 16);
  ASSERT_TRUE(texture.Create(&device_, 32, 32, gfx::Format::ARGB8888));
  s.Draw(&device_, 0, 0, 16, 16);
  EXPECT_EQ(LastQuad().texture, texture.Id());
  texture.Release();
  EXPECT_EQ(CSPRITE::BoundTexture(), nullptr);
}

// Blend modes 0 to 3 map one to one onto the device modes. Modes outside that range issue no
// blend-mode call at all, so the device keeps the last valid mode, kAdd.
TEST_F(SpriteTest, BlendModesMapToDeviceModes) {
  const std::pair<int, gfx::BlendMode> modes[] = {
      {0, gfx::BlendMode::kAlpha},
      {1, gfx::BlendMode::kDarken},
      {2, gfx::BlendMode::kAddAlpha},
      {3, gfx::BlendMode::kAdd},
  };
  CSPRITE s;
  s.SetupRect(0, 0, 1, 1);
  for (const auto& [mode, deviceMode] : modes) {
    s.SetBlendMode(mode);
    s.Draw(&device_, 0, 0, 1, 1);
    EXPECT_EQ(LastQuad().blend, deviceMode) << mode;
  }
  // Unknown modes keep what the previous draw set.
  for (int mode : {-1, 4, 99}) {
    device_.ClearRecords();
    s.SetBlendMode(mode);
    s.Draw(&device_, 0, 0, 1, 1);
    EXPECT_TRUE(device_.blendModes.empty()) << mode;
    EXPECT_EQ(LastQuad().blend, gfx::BlendMode::kAdd) << mode;
  }
  // Setup starts over at normal blending; SetupRect keeps the mode.
  s.SetBlendMode(2);
  s.SetupRect(0, 0, 1, 1);
  EXPECT_EQ(s.BlendMode(), 2);
  s.Setup(0, 0, 1, 1, 0, 0, 1, 1, nullptr);
  EXPECT_EQ(s.BlendMode(), 0);
}

// The fake device fails every draw, yet all three calls still return true. Only plain Draw writes
// a log line, and that line names the device error.
TEST_F(SpriteTest, OnlyPlainDrawLogsAFailedDraw) {
  device_.drawResult = gfx::kErrInvalidCall;
  CSPRITE s;
  s.SetupRect(0, 0, 1, 1);
  const CSPRITE::Point corners[4] = {};
  const std::size_t before = testing_support::LogLinesWritten();
  EXPECT_TRUE(s.DrawRotated(&device_, 0, 0, 1, 1, 45));
  EXPECT_TRUE(s.DrawQuad(&device_, corners));
  EXPECT_EQ(testing_support::LogLinesWritten(), before);
  EXPECT_TRUE(s.Draw(&device_, 0, 0, 1, 1));
  ASSERT_EQ(testing_support::LogLinesWritten(), before + 1);
  EXPECT_NE(g_log.Lines().back().find("D3DERR_INVALIDCALL"), std::string::npos);
}

}  // namespace
