// Text: rasterising one glyph cell for the text window, and a frame of interface text drawn
// from the glyph atlas.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "media/cfont.h"
#include "media/cline.h"
#include "platform/encoding.h"
#include "script/glyph.h"

namespace {

// Accepts everything and draws nothing; locks hand out scratch memory so uploads succeed.
class NullDevice final : public gfx::Device {
 public:
  gfx::DeviceState TestCooperativeLevel() override { return gfx::DeviceState::kUsable; }
  gfx::Result Reset() override { return gfx::kOk; }
  gfx::Result CreateTexture(int, int, gfx::Format, gfx::TextureId* out) override {
    *out = nextId_++;
    return gfx::kOk;
  }
  gfx::Result CreateRenderTarget(int, int, gfx::TextureId* out) override {
    *out = nextId_++;
    return gfx::kOk;
  }
  void ReleaseTexture(gfx::TextureId) override {}
  gfx::Result LockRect(gfx::TextureId, const gfx::Rect*, void** bits, int* pitch) override {
    *bits = scratch_.data();
    *pitch = 4096;
    return gfx::kOk;
  }
  gfx::Result UnlockRect(gfx::TextureId) override { return gfx::kOk; }
  gfx::Result SetRenderTarget(gfx::TextureId) override { return gfx::kOk; }
  void SetTexture(gfx::TextureId) override { ++binds_; }
  void SetBlendMode(gfx::BlendMode) override {}
  void SetLinearFilter(bool) override {}
  gfx::Result DrawQuad(const gfx::Vertex vertices[4]) override {
    sink_ += vertices[3].x;
    ++quads_;
    return gfx::kOk;
  }
  gfx::Result Clear(uint32_t) override { return gfx::kOk; }
  gfx::Result BeginScene() override { return gfx::kOk; }
  gfx::Result EndScene() override { return gfx::kOk; }
  gfx::Result Present() override { return gfx::kOk; }
  bool ReadBackBuffer(uint32_t*) override { return false; }
  uint64_t TextureBinds() const override { return binds_; }
  uint64_t Quads() const { return quads_; }

 private:
  std::vector<uint8_t> scratch_ = std::vector<uint8_t>(4096 * 1024);
  gfx::TextureId nextId_ = 1;
  uint64_t binds_ = 0;
  uint64_t quads_ = 0;
  float sink_ = 0;
};

// One cell per call, from the font (not cached: the text window rasterises each typed character).
void BM_RenderGlyphCell(benchmark::State& state) {
  CGLYPHRASTER raster;
  const std::string text = enc::Msg("吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。");
  uint16_t cell[CGLYPHRASTER::kCellPixels];
  std::size_t pos = 0;
  for (auto _ : state) {
    if (pos >= text.size()) pos = 0;
    std::fill(std::begin(cell), std::end(cell), 0);
    raster.RenderGlyph(cell, std::string_view(text).substr(pos, 2), 0x0FFF, 0, 0);
    benchmark::DoNotOptimize(cell);
    pos += 2;
  }
}
BENCHMARK(BM_RenderGlyphCell)->Unit(benchmark::kMicrosecond);

// 40 lines of interface text per frame, every glyph already in the atlas.
void BM_InterfaceTextFrame(benchmark::State& state) {
  NullDevice device;
  CFONT font;
  if (!font.Create(&device, 16, false, false, enc::Msg("ＭＳ Ｐゴシック"))) {
    state.SkipWithError("no font");
    return;
  }
  std::vector<std::string> lines;
  for (int i = 0; i < 40; ++i)
    lines.push_back(enc::Msg("2026/12/12(土) 12:") + std::to_string(10 + i) + enc::Msg(" セーブデータ ") +
                    std::to_string(i));
  for (const auto& line : lines) font.DrawText(line, {0, 0, 800, 600}, 0xFFFFFFFF, 0);  // fill the cache
  const uint64_t rendered = font.GlyphsRendered();
  for (auto _ : state) {
    int y = 0;
    for (const auto& line : lines) {
      font.DrawText(line, {20, y, 780, y + 15}, 0xFFFFFFFF, CFONT::kTextRight | CFONT::kTextVCenter);
      y += 15;
    }
  }
  if (font.GlyphsRendered() != rendered) state.SkipWithError("glyphs were rasterised again");
  state.counters["quads/frame"] =
      benchmark::Counter(static_cast<double>(device.Quads()) / static_cast<double>(state.iterations() + 1));
}
BENCHMARK(BM_InterfaceTextFrame)->Unit(benchmark::kMicrosecond);

// A dashed selection frame (width 3, pattern scale 0.5) around a 160 × 120 thumbnail.
void BM_DashedFrame(benchmark::State& state) {
  NullDevice device;
  CLINE line;
  line.Create(3, 0.5f, &device);
  line.style = 3;
  const CLINE::Point frame[5] = {{50, 140}, {214, 140}, {214, 268}, {50, 268}, {50, 140}};
  for (auto _ : state) line.DrawAnimated(&device, frame, 5, 0xFFFFB060, 16);
}
BENCHMARK(BM_DashedFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
