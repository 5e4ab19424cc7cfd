// Text: rasterising one glyph cell for the text window, and a frame of interface text drawn
// from the glyph atlas.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "media/cfont.h"
#include "media/cline.h"
#include "platform/encoding.h"
#include "null_device.h"
#include "script/glyph.h"

namespace {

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
