// The story's stage: the heaviest scene (a background cross-fade with all three characters
// changing, 11,096 tile sprites) as the engine's CPU share into a null device and as a
// whole headless frame on the OpenGL renderer; loading one background and one character.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "media/cpack.h"
#include "media/pkdformat.h"
#include "null_device.h"
#include "platform/gfx_sdl.h"
#include "platform/gfx_skiprepeats.h"
#include "platform/png.h"
#include "platform/window.h"
#include "script/cstage.h"

namespace {

// Photo-like pictures so the PNGs compress as real ones do; the figure is opaque everywhere, so
// no tile is skipped as empty (the worst case).
std::vector<uint8_t> PicturePng(int width, int height, uint32_t seed) {
  std::vector<uint32_t> pixels(static_cast<std::size_t>(width) * height);
  uint32_t noise = seed;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      noise = noise * 1103515245u + 12345u;
      const uint32_t n = (noise >> 16) & 7;
      const uint32_t r = (x * 255 / width + n) & 0xFF, g = (y * 255 / height + n) & 0xFF, b = ((x + y) / 6 + n) & 0xFF;
      pixels[static_cast<std::size_t>(y) * width + x] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
  }
  return *img::EncodePng(pixels.data(), width, height, true);
}

// bg.pkd and chr.pkd with two pictures each, in a scratch file, opened once.
bool OpenPackages() {
  static const bool opened = [] {
    const std::string dir = std::filesystem::temp_directory_path().string();
    auto write = [&dir](CPACK& pack, const char* file, const std::vector<pkd::Member>& members) {
      auto bytes = pkd::Build(members);
      if (!bytes) return false;
      const std::string path = dir + "/" + file;
      FILE* f = std::fopen(path.c_str(), "wb");
      if (!f) return false;
      const bool written = std::fwrite(bytes->data(), 1, bytes->size(), f) == bytes->size();
      std::fclose(f);
      return written && pack.OpenFile(path);
    };
    std::vector<pkd::Member> backgrounds(2), figures(2);
    for (int i = 0; i < 2; ++i) {
      backgrounds[i].name = i ? "BG\\b.png" : "BG\\a.png";
      backgrounds[i].data = PicturePng(800, 600, 1 + i);
      figures[i].name = i ? "CHR\\b.png" : "CHR\\a.png";
      figures[i].data = PicturePng(512, 600, 3 + i);
    }
    return write(g_packBg, "bench_stage_bg.pkd", backgrounds) && write(g_packChr, "bench_stage_chr.pkd", figures);
  }();
  return opened;
}

// The heaviest scene: both backgrounds cross-fading, every slot changing between two figures.
bool MakeScene(CSTAGE& stage, gfx::Device* device) {
  if (!OpenPackages() || !stage.Create(device)) return false;
  bool ok = stage.bg.SubBGLoadFromPNG(0, "BG\\a.png") && stage.bg.SubBGLoadFromPNG(1, "BG\\b.png");
  for (int s = 0; s < CCHRLAYER::kSlots; ++s) {
    ok = ok && stage.chr.SubChrLoadFromPNG(s, 0, "CHR\\a.png") && stage.chr.SubChrLoadFromPNG(s, 1, "CHR\\b.png");
    stage.chr.SetPosition(s, s + 1);
    stage.chr.Change(s, 1000);
  }
  stage.bg.Change(1000);
  // Half way through every change, where it then stays: the frames below take no time.
  StageClock half;
  half.frameMs = 500;
  stage.DrawBackground(half);
  stage.DrawCharacters(half);
  return ok;
}

void DrawScene(CSTAGE& stage) {
  StageClock clock;
  clock.frameMs = 0;
  stage.DrawBackground(clock);
  stage.DrawCharacters(clock);
  stage.DrawOverlays(clock);
}

void BM_HeaviestSceneEngineCpu(benchmark::State& state) {
  NullDevice device;
  CSTAGE stage;
  CSPRITE::ForgetBoundTexture();
  if (!MakeScene(stage, &device)) {
    state.SkipWithError("scene not made");
    return;
  }
  const uint64_t before = device.Quads();
  for (auto _ : state) {
    DrawScene(stage);
    benchmark::DoNotOptimize(device.Sink());
  }
  state.counters["sprites/frame"] =
      static_cast<double>(device.Quads() - before) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_HeaviestSceneEngineCpu)->Unit(benchmark::kMicrosecond);

// The same scene through the window's device, which holds a frame until it is shown and leaves
// out repeats. Argument 0: every frame repeats the last (left out after the comparison).
// Argument 1: every frame differs from the last in its final quad, the worst case for the
// comparison, and is then handed on whole.
void BM_HeaviestSceneHeldFrames(benchmark::State& state) {
  NullDevice inner;
  gfx::SkipRepeatsDevice device(inner);
  CSTAGE stage;
  CSPRITE::ForgetBoundTexture();
  if (!MakeScene(stage, &device)) {
    state.SkipWithError("scene not made");
    return;
  }
  const bool differ = state.range(0) != 0;
  uint32_t colour = 0xFF000000u;
  for (auto _ : state) {
    device.BeginScene();
    device.Clear(0xFF000000u);
    DrawScene(stage);
    if (differ) colour ^= 1;
    const gfx::Vertex last[4] = {{0, 0, 0, 1, colour, 0, 0, 0}, {1, 0, 0, 1, colour, 0, 1, 0},
                                 {0, 1, 0, 1, colour, 0, 0, 1}, {1, 1, 0, 1, colour, 0, 1, 1}};
    device.SetTexture(gfx::kNoTexture);
    device.DrawQuad(last);
    device.EndScene();
    device.Present();
    benchmark::DoNotOptimize(inner.Sink());
  }
  state.counters["left_out"] =
      static_cast<double>(device.SkippedFrames()) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_HeaviestSceneHeldFrames)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

struct Headless {
  std::unique_ptr<sys::Window> window;
  gfx::Device* device = nullptr;
  std::vector<uint32_t> pixels = std::vector<uint32_t>(static_cast<std::size_t>(gfx::kScreenWidth) * gfx::kScreenHeight);
};

Headless& TheWindow() {
  static Headless h;
  static const bool made = [] {
    h.window = sys::Window::Create("bench", sys::VideoOptions{.headless = true});
    if (h.window) h.device = &h.window->DrawingDevice();  // draws every frame, repeats too
    return h.device != nullptr;
  }();
  (void)made;
  return h;
}

// Issue, present and a read-back that waits for Mesa to finish the frame.
void BM_HeaviestSceneWholeFrame(benchmark::State& state) {
  Headless& h = TheWindow();
  if (!h.device) {
    state.SkipWithError(("no headless renderer: " + sys::VideoError()).c_str());
    return;
  }
  CSTAGE stage;
  CSPRITE::ForgetBoundTexture();
  if (!MakeScene(stage, h.device)) {
    state.SkipWithError("scene not made");
    return;
  }
  const auto* sdl = dynamic_cast<const gfx::SdlDevice*>(h.device);
  const uint64_t drawn = sdl ? sdl->DrawnQuads() : 0;
  for (auto _ : state) {
    h.device->BeginScene();
    h.device->Clear(0xFF000000u);
    DrawScene(stage);
    h.device->EndScene();
    h.device->Present();
    h.device->ReadBackBuffer(h.pixels.data());
  }
  // Rows of tiles reach SDL as single quads.
  if (sdl) {
    state.counters["quads_to_sdl/frame"] =
        static_cast<double>(sdl->DrawnQuads() - drawn) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  }
}
BENCHMARK(BM_HeaviestSceneWholeFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// One background (decode, cut, upload into the renderer's textures): alternating pictures so
// the cache never answers.
void BM_LoadBackground(benchmark::State& state) {
  Headless& h = TheWindow();
  CSTAGE stage;
  if (!h.device || !OpenPackages() || !stage.Create(h.device)) {
    state.SkipWithError("no headless renderer or packages");
    return;
  }
  int n = 0;
  for (auto _ : state) {
    if (!stage.bg.SubBGLoadFromPNG(0, ++n % 2 ? "BG\\a.png" : "BG\\b.png")) state.SkipWithError("load failed");
  }
}
BENCHMARK(BM_LoadBackground)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadCharacter(benchmark::State& state) {
  Headless& h = TheWindow();
  CSTAGE stage;
  if (!h.device || !OpenPackages() || !stage.Create(h.device)) {
    state.SkipWithError("no headless renderer or packages");
    return;
  }
  int n = 0;
  for (auto _ : state) {
    if (!stage.chr.SubChrLoadFromPNG(0, 0, ++n % 2 ? "CHR\\a.png" : "CHR\\b.png")) state.SkipWithError("load failed");
  }
}
BENCHMARK(BM_LoadCharacter)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
