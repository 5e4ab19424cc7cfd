// Sprite submission and picture loading: the engine's own share of a frame and of a screen change.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "../tests/unit/fake_device.h"
#include "media/cimage.h"
#include "media/csprite.h"
#include "media/ctexture.h"
#include "null_device.h"
#include "platform/png.h"

namespace {

// Tiles per screen: 50 across and 38 down (600 / 16 = 37.5, rounded up); pages per background: 4
// across (800 / 256 rounded up) and 3 down, so 12 pages each and 24 in all.
constexpr int kTile = 16;
constexpr int kPage = 256;
constexpr int kTilesAcross = 800 / kTile;
constexpr int kTilesDown = (600 + kTile - 1) / kTile;
constexpr int kPagesAcross = (800 + kPage - 1) / kPage;
constexpr int kPagesDown = (600 + kPage - 1) / kPage;
constexpr int kSprites = 8000;

// 8,000 16 × 16 tiles: two 800 × 600 backgrounds cut from their own 256 × 256 pages, each laid
// over the screen as many times as it takes, drawn in painter's order.
void BM_FrameOfTileSprites(benchmark::State& state) {
  NullDevice device;
  std::vector<std::unique_ptr<CTEXTURE>> pages;
  for (int i = 0; i < 2 * kPagesAcross * kPagesDown; ++i) {
    pages.push_back(std::make_unique<CTEXTURE>());
    pages.back()->Create(&device, kPage, kPage, gfx::Format::XRGB8888);
  }
  std::vector<CSPRITE> sprites(kSprites);
  const int perBackground = kTilesAcross * kTilesDown;
  constexpr float kStep = static_cast<float>(kTile) / kPage;
  for (int i = 0; i < kSprites; ++i) {
    // The first 4,000 sprites use background 0 and the rest background 1; as tile wraps at 1,900
    // per background, each background covers the screen a little over twice.
    const int background = i < kSprites / 2 ? 0 : 1;
    const int tile = i % perBackground;
    const int x = (tile % kTilesAcross) * kTile;
    const int y = (tile / kTilesAcross) * kTile;
    // Pages are stored background by background, then row by row: the tile at x 784, y 592 of
    // background 1 takes page 12 + 2 × 4 + 3 = 23 and starts at u = 16 / 256.
    CTEXTURE* page = pages[background * kPagesAcross * kPagesDown + (y / kPage) * kPagesAcross + x / kPage].get();
    const float u = static_cast<float>(x % kPage) / kPage;
    const float v = static_cast<float>(y % kPage) / kPage;
    sprites[i].Setup(static_cast<float>(x), static_cast<float>(y), kTile, kTile, u, v, u + kStep, v + kStep, page);
    sprites[i].SetAlpha(background ? 128 : 255);
  }
  for (auto _ : state) {
    // Array order draws background 0 first, under the half-transparent background 1.
    for (auto& s : sprites) s.Draw(&device, s.X(), s.Y(), kTile, kTile);
    benchmark::DoNotOptimize(device.Sink());
  }
  state.counters["sprites/frame"] = kSprites;
  // At least 1 keeps the average defined when no iteration ran.
  state.counters["binds/frame"] =
      static_cast<double>(device.TextureBinds()) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_FrameOfTileSprites)->Unit(benchmark::kMicrosecond);

// A photo-like 800 × 600 picture so that the PNG compresses as backgrounds do.
std::vector<uint8_t> BackgroundPng() {
  std::vector<uint32_t> pixels(800 * 600);
  uint32_t noise = 12345;
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      noise = noise * 1103515245u + 12345u;
      const uint32_t n = (noise >> 16) & 7;
      // Three bits of noise over smooth gradients; & 0xFF wraps values past 255, so at x 799 red
      // is 254 + n and wraps to a small value once n exceeds 1.
      const uint32_t r = (x * 255 / 800 + n) & 0xFF, g = (y * 255 / 600 + n) & 0xFF, b = ((x + y) / 6 + n) & 0xFF;
      pixels[y * 800 + x] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
  }
  return *img::EncodePng(pixels.data(), 800, 600, false);
}

// A background change: decode, cut into 256 × 256 pages, upload each into a texture.
void BM_DecodeCutUploadBackground(benchmark::State& state) {
  const std::vector<uint8_t> png = BackgroundPng();
  testing_support::FakeDevice device;
  // The 12 textures are reused: each iteration creates every one again before uploading its page.
  CTEXTURE textures[kPagesAcross * kPagesDown];
  for (auto _ : state) {
    CIMAGE picture;
    // A nonzero result counts as a failed decode and ends the loop.
    if (picture.LoadPNGData(png.data(), png.size(), "bench") != 0) {
      state.SkipWithError("decode failed");
      break;
    }
    CIMAGE page;
    for (int py = 0; py < kPagesDown; ++py) {
      for (int px = 0; px < kPagesAcross; ++px) {
        page.Create(kPage, kPage);
        // Edge pages take only what remains: the right column gets 800 - 768 = 32 pixels and the
        // bottom row 600 - 512 = 88.
        const int w = std::min(kPage, picture.Width() - px * kPage);
        const int h = std::min(kPage, picture.Height() - py * kPage);
        page.CopyRect(picture, 0, 0, w, h, px * kPage, py * kPage);
        CTEXTURE& t = textures[py * kPagesAcross + px];
        t.Create(&device, kPage, kPage, gfx::Format::XRGB8888);
        t.Upload(page.Pixels());
      }
    }
  }
  state.counters["png KiB"] = static_cast<double>(png.size()) / 1024.0;
}
BENCHMARK(BM_DecodeCutUploadBackground)->Unit(benchmark::kMillisecond);

// The decode alone, for comparison.
void BM_DecodePng800x600(benchmark::State& state) {
  const std::vector<uint8_t> png = BackgroundPng();
  // Only the decode is timed here, so its difference from the whole background change is the
  // cutting and upload.
  for (auto _ : state) {
    CIMAGE picture;
    benchmark::DoNotOptimize(picture.LoadPNGData(png.data(), png.size(), "bench"));
  }
}
BENCHMARK(BM_DecodePng800x600)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
