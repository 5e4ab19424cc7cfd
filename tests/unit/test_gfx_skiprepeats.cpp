// The device that leaves out repeated frames, over the recording fake: what reaches the device
// underneath, in which order, and which frames are shown.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fake_device.h"
#include "platform/gfx_skiprepeats.h"

using gfx::BlendMode;
using gfx::TextureId;
using testing_support::FakeDevice;

namespace {

// The fake, also noting how many quads it had when a texture was unlocked.
class UnlockWatchingDevice : public FakeDevice {
 public:
  std::vector<std::size_t> quadsAtUnlock;
  gfx::Result UnlockRect(TextureId texture) override {
    quadsAtUnlock.push_back(quads.size());
    return FakeDevice::UnlockRect(texture);
  }
};

struct QuadOf {
  gfx::Vertex v[4];
};

QuadOf At(float x, uint32_t colour = 0xFFFFFFFFu) {
  QuadOf q{};
  q.v[0] = {x, 0, 0, 1, colour, 0, 0, 0};
  q.v[1] = {x + 16, 0, 0, 1, colour, 0, 1, 0};
  q.v[2] = {x, 16, 0, 1, colour, 0, 0, 1};
  q.v[3] = {x + 16, 16, 0, 1, colour, 0, 1, 1};
  return q;
}

class SkipRepeats : public ::testing::Test {
 protected:
  UnlockWatchingDevice inner;
  gfx::SkipRepeatsDevice dev{inner};

  TextureId Texture() {
    TextureId id = gfx::kNoTexture;
    EXPECT_EQ(dev.CreateTexture(16, 16, gfx::Format::ARGB8888, &id), gfx::kOk);
    return id;
  }
  void Upload(TextureId id) {
    void* bits = nullptr;
    int pitch = 0;
    ASSERT_EQ(dev.LockRect(id, nullptr, &bits, &pitch), gfx::kOk);
    ASSERT_EQ(dev.UnlockRect(id), gfx::kOk);
  }
  // A frame as the shell draws it: cleared, a scene, shown.
  void Frame(TextureId texture, const std::vector<QuadOf>& quads) {
    dev.BeginScene();
    dev.Clear(0xFF000000u);
    dev.SetTexture(texture);
    for (const QuadOf& q : quads) ASSERT_EQ(dev.DrawQuad(q.v), gfx::kOk);
    dev.EndScene();
    ASSERT_EQ(dev.Present(), gfx::kOk);
  }
};

TEST_F(SkipRepeats, AFrameIdenticalToTheOneShownIsLeftOutAndAnyDifferenceShowsAgain) {
  const TextureId t = Texture();
  Frame(t, {At(0), At(16)});
  EXPECT_EQ(inner.presents, 1);
  ASSERT_EQ(inner.quads.size(), 2u);
  EXPECT_EQ(inner.quads[1].texture, t);
  EXPECT_EQ(inner.quads[1].vertices[0].x, 16.0f);

  // The first repeat starts with t bound, left by the first frame, which started with none:
  // shown. From then on the frames are the same to the last call.
  Frame(t, {At(0), At(16)});
  EXPECT_EQ(inner.presents, 2);
  Frame(t, {At(0), At(16)});
  Frame(t, {At(0), At(16)});
  EXPECT_EQ(inner.presents, 2);
  EXPECT_EQ(inner.quads.size(), 4u);  // nothing of the repeats reached the device underneath
  EXPECT_EQ(dev.SkippedFrames(), 2u);

  // One colour, one position, one quad more, another texture: each is drawn and shown.
  const TextureId other = Texture();
  struct Case {
    TextureId texture;
    std::vector<QuadOf> quads;
  };
  const Case changes[] = {
      {t, {At(0), At(16, 0xFF00FF00u)}},
      {t, {At(0), At(17)}},
      {t, {At(0), At(17), At(40)}},
      {other, {At(0), At(17), At(40)}},
  };
  int presents = inner.presents;
  for (const Case& c : changes) {
    const std::size_t before = inner.quads.size();
    Frame(c.texture, c.quads);
    EXPECT_EQ(inner.presents, ++presents);
    ASSERT_EQ(inner.quads.size(), before + c.quads.size());
    EXPECT_EQ(inner.quads.back().texture, c.texture);
  }
  // The last of them, repeated: shown once more, as it now starts with the other texture
  // bound, then left out.
  Frame(other, changes[3].quads);
  EXPECT_EQ(inner.presents, ++presents);
  Frame(other, changes[3].quads);
  EXPECT_EQ(inner.presents, presents);
}

TEST_F(SkipRepeats, ATextureChangedReleasedOrTheWindowExposedBetweenFramesShowsTheRepeat) {
  const TextureId t = Texture();
  Frame(t, {At(0)});
  int presents = inner.presents;

  Upload(t);
  Frame(t, {At(0)});
  EXPECT_EQ(inner.presents, ++presents) << "new contents under the same quads";

  dev.ForceNextPresent();
  Frame(t, {At(0)});
  EXPECT_EQ(inner.presents, ++presents) << "the window lost what it showed";

  const TextureId spare = Texture();
  dev.ReleaseTexture(spare);
  Frame(t, {At(0)});
  EXPECT_EQ(inner.presents, ++presents);

  ASSERT_EQ(dev.Reset(), gfx::kOk);
  Frame(t, {At(0)});
  EXPECT_EQ(inner.presents, ++presents);

  Frame(t, {At(0)});
  EXPECT_EQ(inner.presents, presents);
}

TEST_F(SkipRepeats, TheStateAFrameInheritsIsPartOfTheFrame) {
  const TextureId a = Texture(), b = Texture();
  dev.SetTexture(a);
  ASSERT_EQ(dev.Present(), gfx::kOk);
  // The same calls twice; the first draws with a, the second with b, left bound by the first.
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(dev.DrawQuad(At(0).v), gfx::kOk);
    dev.SetTexture(b);
    ASSERT_EQ(dev.Present(), gfx::kOk);
  }
  EXPECT_EQ(dev.SkippedFrames(), 0u);
  ASSERT_EQ(inner.quads.size(), 2u);
  EXPECT_EQ(inner.quads[0].texture, a);
  EXPECT_EQ(inner.quads[1].texture, b);
}

TEST_F(SkipRepeats, WhatIsHeldReachesTheDeviceInOrderBeforeAnUploadARenderTargetOrAReadBack) {
  const TextureId t = Texture();
  // Quads drawn before an upload see the old contents: they are drawn before the unlock.
  dev.SetTexture(t);
  ASSERT_EQ(dev.DrawQuad(At(0).v), gfx::kOk);
  Upload(t);
  ASSERT_EQ(inner.quadsAtUnlock.size(), 1u);
  EXPECT_EQ(inner.quadsAtUnlock[0], 1u);
  ASSERT_EQ(dev.DrawQuad(At(16).v), gfx::kOk);
  EXPECT_EQ(inner.quads.size(), 2u) << "the rest of the frame goes straight through";
  ASSERT_EQ(dev.Present(), gfx::kOk);

  // A render target: what was held first, then the target's own drawing; such frames are
  // drawn every time, as drawing into a kept texture again need not give the same picture.
  TextureId target = gfx::kNoTexture;
  ASSERT_EQ(dev.CreateRenderTarget(64, 64, &target), gfx::kOk);
  const int presents = inner.presents;
  for (int i = 0; i < 2; ++i) {
    const std::size_t before = inner.quads.size();
    dev.SetTexture(t);
    ASSERT_EQ(dev.DrawQuad(At(0).v), gfx::kOk);
    ASSERT_EQ(dev.SetRenderTarget(target), gfx::kOk);
    ASSERT_EQ(dev.DrawQuad(At(8).v), gfx::kOk);
    ASSERT_EQ(dev.SetRenderTarget(gfx::kNoTexture), gfx::kOk);
    ASSERT_EQ(dev.Present(), gfx::kOk);
    ASSERT_EQ(inner.quads.size(), before + 2);
    EXPECT_EQ(inner.quads[before].target, gfx::kNoTexture);
    EXPECT_EQ(inner.quads[before + 1].target, target);
  }
  EXPECT_EQ(inner.presents, presents + 2);

  // A read-back sees the clear held before it.
  dev.Clear(0xFF123456u);
  std::vector<uint32_t> pixels(static_cast<std::size_t>(gfx::kScreenWidth) * gfx::kScreenHeight);
  ASSERT_TRUE(dev.ReadBackBuffer(pixels.data()));
  EXPECT_EQ(pixels[0], 0xFF123456u);
}

TEST_F(SkipRepeats, AFrameThatBeginsAsTheLastOneDidResumesFromAKeptCopyOfThatBeginning) {
  const TextureId t = Texture();
  constexpr int kScene = static_cast<int>(gfx::SkipRepeatsDevice::kKeepQuads) + 44;
  // A still scene of 300 quads that leaves the additive blend set, then a blinking mark.
  auto frame = [&](uint32_t mark, int changedQuad = -1) {
    dev.BeginScene();
    dev.Clear(0xFF000000u);
    dev.SetTexture(t);
    for (int i = 0; i < kScene; ++i) ASSERT_EQ(dev.DrawQuad(At(static_cast<float>(i), i == changedQuad ? 0xFF0000FFu : 0xFFFFFFFFu).v), gfx::kOk);
    dev.SetBlendMode(BlendMode::kAdd);
    ASSERT_EQ(dev.DrawQuad(At(900, mark).v), gfx::kOk);
    dev.SetBlendMode(BlendMode::kAlpha);
    dev.EndScene();
    ASSERT_EQ(dev.Present(), gfx::kOk);
  };
  frame(0xFF000001u);
  frame(0xFF000001u);  // settles the state it inherits
  ASSERT_EQ(inner.quads.size(), 2u * (kScene + 1));

  // The mark changes: the scene is drawn into a kept target, copied, and the mark drawn over it.
  std::size_t before = inner.quads.size();
  frame(0xFF000002u);
  ASSERT_EQ(inner.quads.size(), before + kScene + 2);
  const TextureId kept = inner.quads[before].target;
  EXPECT_NE(kept, gfx::kNoTexture);
  EXPECT_EQ(inner.quads[before + kScene - 1].target, kept);
  const auto& copy = inner.quads[before + kScene];
  EXPECT_EQ(copy.target, gfx::kNoTexture);
  EXPECT_EQ(copy.texture, kept);
  EXPECT_EQ(copy.vertices[0].x, -0.5f);
  EXPECT_EQ(copy.vertices[3].x, gfx::kScreenWidth - 0.5f);
  EXPECT_EQ(inner.quads.back().blend, BlendMode::kAdd) << "the mark keeps the state the scene left";
  EXPECT_EQ(inner.quads.back().texture, t);

  // Again: only the copy and the mark reach the device underneath, in one scene.
  for (const uint32_t mark : {0xFF000001u, 0xFF000002u}) {
    before = inner.quads.size();
    const int scenes = inner.scenes;
    frame(mark);
    ASSERT_EQ(inner.quads.size(), before + 2);
    EXPECT_EQ(inner.quads[before].texture, kept);
    EXPECT_EQ(inner.quads[before + 1].vertices[0].diffuse, mark);
    EXPECT_EQ(inner.scenes, scenes + 1);
  }
  EXPECT_EQ(dev.ResumedFrames(), 3u);

  // A change early in the scene, or a texture changed since, draws the frame whole.
  before = inner.quads.size();
  frame(0xFF000001u, 10);
  EXPECT_EQ(inner.quads.size(), before + kScene + 1);
  frame(0xFF000002u, 10);  // kept anew from the changed scene
  Upload(t);
  before = inner.quads.size();
  frame(0xFF000001u, 10);
  EXPECT_EQ(inner.quads.size(), before + kScene + 1);
  for (std::size_t i = before; i < inner.quads.size(); ++i) ASSERT_EQ(inner.quads[i].target, gfx::kNoTexture);
}

TEST_F(SkipRepeats, HeldCallsAnswerAsTheDeviceWould) {
  const TextureId t = Texture();
  TextureId target = gfx::kNoTexture;
  ASSERT_EQ(dev.CreateRenderTarget(64, 64, &target), gfx::kOk);
  EXPECT_EQ(dev.SetRenderTarget(t), gfx::kErrInvalidCall) << "not a render target";
  EXPECT_EQ(dev.SetRenderTarget(12345), gfx::kErrInvalidCall);
  EXPECT_EQ(dev.DrawQuad(nullptr), gfx::kErrInvalidCall);

  dev.SetTexture(t);
  dev.ReleaseTexture(t);
  EXPECT_EQ(dev.DrawQuad(At(0).v), gfx::kErrInvalidCall) << "the bound texture is gone";
  dev.SetTexture(gfx::kNoTexture);
  EXPECT_EQ(dev.DrawQuad(At(0).v), gfx::kOk);

  const uint64_t binds = dev.TextureBinds();
  dev.SetTexture(target);
  dev.SetTexture(t);  // released: not a bind
  EXPECT_EQ(dev.TextureBinds(), binds + 1);
  dev.SetBlendMode(static_cast<BlendMode>(9));  // out of range: ignored
  dev.SetBlendMode(BlendMode::kAdd);
  dev.SetTexture(gfx::kNoTexture);
  ASSERT_EQ(dev.DrawQuad(At(0).v), gfx::kOk);
  ASSERT_EQ(dev.Present(), gfx::kOk);
  ASSERT_FALSE(inner.quads.empty());
  EXPECT_EQ(inner.quads.back().blend, BlendMode::kAdd);
}

}  // namespace
