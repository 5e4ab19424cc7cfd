// The capture game's pictures on a fake device: the stage's cover and reward pictures in their
// textures, the full redraw of the playfield in painter's order, and the frame with the cut over
// it. The drawn quads are rasterised by pixel centre and compared cell by cell with the grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "capture/ccapture.h"
#include "fake_device.h"
#include "media/cpack.h"
#include "media/pkdformat.h"
#include "platform/png.h"
#include "test_support.h"

using namespace testing_support;

namespace {

constexpr uint32_t kCover = 0xFF2040C0u, kReward = 0xFF40C020u;

std::vector<uint8_t> SolidPng(int w, int h, uint32_t argb) {
  std::vector<uint32_t> pixels(static_cast<std::size_t>(w) * h, argb);
  return img::EncodePng(pixels.data(), w, h, false).value();
}

std::vector<uint8_t> Text(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// A system package with two stages for the duration of a test.
class StagePackage : public SystemPackage {
 public:
  StagePackage()
      : SystemPackage({
            {"STAGEDATA\\pic.conf", Text("ROUND:\r\n1\r\nBGSET:\r\ncover,reward\r\n")},
            {"STAGEDATA\\r2.conf", Text("ROUND:\r\n2\r\nTIME:\r\n90\r\n")},
            {"STAGEDATA\\BG\\cover.png", SolidPng(800, 600, kCover)},
            {"STAGEDATA\\BG\\reward.png", SolidPng(100, 100, kReward)},  // smaller: the rest is black
        }) {
    EXPECT_TRUE(Opened());
  }
};

// What a pixel shows: the texture (or none) and the vertex colour of the last quad over it.
struct Coverage {
  struct Pixel {
    gfx::TextureId texture = gfx::kNoTexture;
    uint32_t colour = 0;
    bool drawn = false;
  };
  std::vector<Pixel> pixels = std::vector<Pixel>(800 * 600);

  void Draw(const FakeDevice::Quad& q) {
    const float left = q.vertices[0].x, top = q.vertices[0].y, right = q.vertices[3].x, bottom = q.vertices[3].y;
    for (int y = std::max(0, static_cast<int>(top)); y < 600 && y < bottom; ++y) {
      if (y < top) continue;
      for (int x = std::max(0, static_cast<int>(left)); x < 800 && x < right; ++x) {
        if (x < left) continue;
        pixels[y * 800 + x] = {q.texture, q.vertices[0].diffuse, true};
      }
    }
  }
  const Pixel& At(int x, int y) const { return pixels[y * 800 + x]; }
};

gfx::TextureId FindTexture(const FakeDevice& device, bool renderTarget, uint32_t pixel00) {
  for (gfx::TextureId id = 1; id < 64; ++id) {
    const FakeDevice::Texture* t = device.Find(id);
    if (t && t->renderTarget == renderTarget && t->width == 1024 && (renderTarget || t->Pixel(0, 0) == pixel00)) return id;
  }
  return gfx::kNoTexture;
}

TEST(CapturePicture, StagePicturesRedrawAndTheCutOverThem) {
  StagePackage package;
  FakeDevice device;
  auto capture = std::make_unique<CCAPTURE>();
  capture->UseDevice(&device);
  capture->DeviceRestore();
  capture->StartStage("pic");
  capture->SkipIntro();
  EXPECT_EQ(capture->ThePlayer().lives, 6);

  // Both pictures sit at the top left of 1024 × 1024 textures; what the file lacks is black.
  const gfx::TextureId cover = FindTexture(device, false, kCover), reward = FindTexture(device, false, kReward);
  const gfx::TextureId target = FindTexture(device, true, 0);
  ASSERT_NE(cover, gfx::kNoTexture);
  ASSERT_NE(reward, gfx::kNoTexture);
  ASSERT_NE(target, gfx::kNoTexture);
  EXPECT_EQ(device.Find(cover)->Pixel(799, 599) | 0xFF000000u, kCover);
  EXPECT_EQ(device.Find(cover)->Pixel(800, 0) & 0xFFFFFFu, 0u);
  EXPECT_EQ(device.Find(reward)->Pixel(99, 99) | 0xFF000000u, kReward);
  EXPECT_EQ(device.Find(reward)->Pixel(100, 0) & 0xFFFFFFu, 0u);

  // A capture of the left part, then a cut in progress on the right.
  Playfield& f = capture->Field();
  Player& p = capture->ThePlayer();
  p.x = 101;
  p.y = 33;
  PlayerInput down;
  down.down = down.cut = true;
  for (int i = 0; i < 200 && !p.captureInProgress; ++i) capture->Step(16, down);
  ASSERT_TRUE(p.captureInProgress);
  for (int i = 0; i < 100 && p.captureInProgress; ++i) capture->Step(16, PlayerInput{});
  ASSERT_FALSE(p.captureInProgress) << "the comet ran and the capture was applied";
  EXPECT_EQ(f.At(60, 150), Playfield::kCaptured);

  device.ClearRecords();
  capture->RedrawPicture();
  Coverage picture;
  for (const auto& q : device.quads) {
    ASSERT_EQ(q.target, target);
    picture.Draw(q);
  }
  ASSERT_FALSE(device.quads.empty());
  EXPECT_EQ(device.quads.front().texture, reward) << "the reward first, under everything";
  for (int y = 1; y < Playfield::kHeight; ++y) {
    for (int x = 1; x < Playfield::kWidth; ++x) {
      const auto& px = picture.At(2 * x, 2 * y);
      switch (f.At(x, y)) {
        case Playfield::kUnclaimed:
          ASSERT_EQ(px.texture, cover) << x << "," << y;
          ASSERT_EQ(px.colour, 0xFF8F8F8Fu) << x << "," << y;
          break;
        case Playfield::kCaptured:
          ASSERT_EQ(px.texture, reward) << x << "," << y;
          break;
        case Playfield::kBorder:
          ASSERT_EQ(px.texture, gfx::kNoTexture) << x << "," << y;
          ASSERT_EQ(px.colour, 0xFFCC3300u) << x << "," << y;
          break;
      }
    }
  }

  // The frame: the picture over the whole screen, the cut's cells in their colour over it.
  p.x = 301;
  p.y = 33;
  for (int i = 0; i < 30; ++i) capture->Step(16, down);
  PlayerInput right = down;
  right.down = false;
  right.right = true;
  for (int i = 0; i < 10; ++i) capture->Step(16, right);
  ASSERT_TRUE(p.cutting);
  device.ClearRecords();
  capture->Draw();
  Coverage frame;
  for (const auto& q : device.quads) {
    ASSERT_EQ(q.target, gfx::kNoTexture);
    frame.Draw(q);
  }
  EXPECT_EQ(device.quads.front().texture, target);
  int cutCells = 0;
  for (int y = 1; y < Playfield::kHeight; ++y) {
    for (int x = 1; x < Playfield::kWidth; ++x) {
      // The player's sprite stands over its own cells; the display's HP bar over the top rows.
      if (std::abs(x - p.x) < 9 && std::abs(y - p.y) < 9) continue;
      if (y < 17) continue;
      const auto& px = frame.At(2 * x, 2 * y);
      const bool cut = f.At(x, y) == Playfield::kCut;
      cutCells += cut;
      ASSERT_EQ(px.texture == gfx::kNoTexture && px.colour == 0xFFCCCC55u, cut) << x << "," << y;
      if (!cut) {
        ASSERT_EQ(px.texture, target) << x << "," << y;
      }
    }
  }
  EXPECT_GT(cutCells, 60);
  const auto cutQuads = std::count_if(device.quads.begin(), device.quads.end(), [](const FakeDevice::Quad& q) {
    return q.texture == gfx::kNoTexture && q.vertices[0].diffuse == 0xFFCCCC55u;
  });
  EXPECT_LT(cutQuads, 12) << "a line is one strip, not one per row";
}

}  // namespace

namespace {

// A border broken on both sides of a cut leaves the walk no way back to the cut's start: the
// completed cut is taken back without a capture and without costing a life.
TEST(CaptureGame, ACutWhoseSideCannotBeFoundIsTakenBack) {
  FakeDevice device;
  auto capture = std::make_unique<CCAPTURE>();
  capture->UseDevice(&device);
  capture->DeviceRestore();
  capture->StartStage("no_such_stage");
  capture->SkipIntro();
  Playfield& f = capture->Field();
  Player& p = capture->ThePlayer();
  f.Set(60, 297, Playfield::kUnclaimed);
  f.Set(200, 297, Playfield::kUnclaimed);
  p.x = 101;
  p.y = 33;
  PlayerInput down;
  down.down = down.cut = true;
  int frames = 0;
  for (; frames < 200; ++frames) {
    capture->Step(16, down);
    if (!p.cutting) break;
  }
  EXPECT_EQ(frames, 131) << "the frame the cut reached the border";
  EXPECT_FALSE(capture->TheComet().Running());
  EXPECT_FALSE(p.captureInProgress);
  EXPECT_FALSE(p.cutting);
  EXPECT_EQ(p.lives, 6);
  EXPECT_EQ(p.x, 101);
  EXPECT_EQ(p.y, 33);
  EXPECT_EQ(f.At(101, 33), Playfield::kBorder);
  EXPECT_EQ(f.At(101, 297), Playfield::kBorder);
  EXPECT_EQ(f.At(101, 150), Playfield::kUnclaimed);
  EXPECT_EQ(f.At(60, 150), Playfield::kUnclaimed);
}

}  // namespace

namespace {

// Round 1 begins a new game with six lives; round 2 carries the lives over.
TEST(CaptureGame, LivesCarryOverFromRoundToRound) {
  StagePackage package;
  FakeDevice device;
  auto capture = std::make_unique<CCAPTURE>();
  capture->UseDevice(&device);
  capture->DeviceRestore();
  capture->ThePlayer().lives = 2;
  capture->ThePlayer().power = 3;
  capture->StartStage("pic");
  capture->SkipIntro();
  EXPECT_EQ(capture->ThePlayer().lives, 6);
  EXPECT_EQ(capture->ThePlayer().power, 0);
  EXPECT_EQ(capture->Stage().timeMs, 180000);
  capture->ThePlayer().LoseLife(capture->Field());
  capture->ThePlayer().power = 2;
  capture->StartStage("r2");
  EXPECT_EQ(capture->ThePlayer().lives, 5);
  EXPECT_EQ(capture->ThePlayer().power, 2);
  EXPECT_EQ(capture->Stage().timeMs, 90000);
  EXPECT_EQ(capture->Stage().coverName, "cover") << "the pictures carry over too";
  // A device reset brings them back although the last file did not name them.
  capture->DeviceLost();
  EXPECT_EQ(FindTexture(device, false, kCover), gfx::kNoTexture);
  capture->DeviceRestore();
  EXPECT_NE(FindTexture(device, false, kCover), gfx::kNoTexture);
  EXPECT_EQ(capture->ThePlayer().x, Player::kStartX);
  EXPECT_EQ(capture->Field().At(Player::kStartX, Player::kStartY), Playfield::kBorder);
}

}  // namespace
