// One story-scene frame on the SDL device, headless: 8,000 16 × 16 tile quads, the way the
// backgrounds are drawn (each 800 × 600 picture cut into 16 × 16 cells on 256 × 256 textures,
// cells drawn texture by texture; the second picture cross-fading over the first).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/gfx_sdl.h"
#include "platform/window.h"

namespace {

constexpr int kQuads = 8000;
constexpr int kCell = 16;
constexpr int kCellsPerRow = 256 / kCell;            // cells per texture row
constexpr int kCellsPerTexture = kCellsPerRow * kCellsPerRow;
constexpr int kColumns = 800 / kCell;                 // 50
constexpr int kRows = (600 + kCell - 1) / kCell;      // 38
constexpr int kCellsPerPicture = kColumns * kRows;    // 1,900
constexpr int kTexturesPerPicture = (kCellsPerPicture + kCellsPerTexture - 1) / kCellsPerTexture;

struct Scene {
  std::unique_ptr<sys::Window> window;
  gfx::SdlDevice* device = nullptr;
  std::vector<gfx::TextureId> textures[2];  // two pictures
  std::vector<uint32_t> pixels;

  bool Make() {
    window = sys::Window::Create("bench", sys::VideoOptions{.headless = true});
    if (!window) return false;
    device = window->GlDevice();
    if (!device) return false;
    for (int p = 0; p < 2; ++p) {
      for (int t = 0; t < kTexturesPerPicture; ++t) {
        gfx::TextureId id = gfx::kNoTexture;
        if (gfx::Failed(device->CreateTexture(256, 256, gfx::Format::ARGB8888, &id))) return false;
        void* bits = nullptr;
        int pitch = 0;
        device->LockRect(id, nullptr, &bits, &pitch);
        for (int y = 0; y < 256; ++y) {
          auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(bits) + y * pitch);
          for (int x = 0; x < 256; ++x) row[x] = 0xFF000000u | (x << 16) | (y << 8) | ((p * 128 + t * 16) & 0xFF);
        }
        device->UnlockRect(id);
        textures[p].push_back(id);
      }
    }
    pixels.resize(static_cast<std::size_t>(gfx::kScreenWidth) * gfx::kScreenHeight);
    return true;
  }

  // The quads of one frame: pictures alternately, each drawn texture by texture, until 8,000.
  void Draw() {
    gfx::Device& d = *device;
    d.BeginScene();
    d.Clear(0xFF000000u);
    d.SetBlendMode(gfx::BlendMode::kAlpha);
    d.SetLinearFilter(true);
    int drawn = 0;
    for (int layer = 0; drawn < kQuads; ++layer) {
      const int picture = layer % 2;
      const uint32_t diffuse = picture == 0 ? 0xFFFFFFFFu : 0x80FFFFFFu;
      for (int cell = 0; cell < kCellsPerPicture && drawn < kQuads; ++cell, ++drawn) {
        const int texture = cell / kCellsPerTexture;
        if (cell % kCellsPerTexture == 0) d.SetTexture(textures[picture][texture]);
        const int inTexture = cell % kCellsPerTexture;
        const float u0 = static_cast<float>(inTexture % kCellsPerRow * kCell) / 256.0f;
        const float v0 = static_cast<float>(inTexture / kCellsPerRow * kCell) / 256.0f;
        const float du = static_cast<float>(kCell) / 256.0f;
        const float x = static_cast<float>(cell % kColumns * kCell) - 0.5f;
        const float y = static_cast<float>(cell / kColumns * kCell) - 0.5f;
        const gfx::Vertex v[4] = {
            {x, y, 0, 1, diffuse, 0, u0, v0},
            {x + kCell, y, 0, 1, diffuse, 0, u0 + du, v0},
            {x, y + kCell, 0, 1, diffuse, 0, u0, v0 + du},
            {x + kCell, y + kCell, 0, 1, diffuse, 0, u0 + du, v0 + du},
        };
        d.DrawQuad(v);
      }
    }
    d.EndScene();
  }
};

Scene& TheScene() {
  static Scene scene;
  static const bool made = scene.Make();
  if (!made) scene.device = nullptr;
  return scene;
}

// Issuing the frame: our quads into batches and the batches into SDL's command queue. The
// GL work runs at Present, outside the timed part.
void BM_IssueFrame(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.device) {
    state.SkipWithError(("no headless renderer: " + sys::VideoError()).c_str());
    return;
  }
  for (auto _ : state) {
    s.Draw();
    state.PauseTiming();
    s.device->Present();
    s.device->ReadBackBuffer(s.pixels.data());
    state.ResumeTiming();
  }
  state.counters["quads"] = kQuads;
  state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_IssueFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole headless frame: issue, present, and a read-back that waits for Mesa to finish.
void BM_WholeFrame(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.device) {
    state.SkipWithError(("no headless renderer: " + sys::VideoError()).c_str());
    return;
  }
  const uint64_t calls = s.device->GeometryCalls(), drawn = s.device->DrawnQuads();
  for (auto _ : state) {
    s.Draw();
    s.device->Present();
    s.device->ReadBackBuffer(s.pixels.data());
  }
  state.counters["geometry_calls_per_frame"] =
      static_cast<double>(s.device->GeometryCalls() - calls) / static_cast<double>(state.iterations());
  state.counters["quads_to_sdl_per_frame"] =
      static_cast<double>(s.device->DrawnQuads() - drawn) / static_cast<double>(state.iterations());
  state.SetLabel(s.device->DriverName());
}
BENCHMARK(BM_WholeFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The read-back alone, to tell it apart from the frame.
void BM_ReadBack(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.device) {
    state.SkipWithError("no headless renderer");
    return;
  }
  for (auto _ : state) s.device->ReadBackBuffer(s.pixels.data());
}
BENCHMARK(BM_ReadBack)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
