// Movie frames: decoding one MPEG-1 frame and copying it into the movie texture, at 320 × 240
// and 800 × 600. The movies are made once with the ffmpeg command line in a scratch folder.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../tests/unit/fake_device.h"
#include "media/cmovie.h"
#include "platform/movie.h"

namespace {

class Movies {
 public:
  static Movies& Get() {
    static Movies m;
    return m;
  }
  ~Movies() {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  // A 2 s, 30 fps movie of the size, or "" when ffmpeg failed.
  std::string Path(int w, int h) {
    const std::string path = dir_ + "/m" + std::to_string(w) + "x" + std::to_string(h);
    if (std::filesystem::exists(path)) return path;
    const std::string cmd = "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i testsrc2=size=" +
                            std::to_string(w) + "x" + std::to_string(h) +
                            ":rate=30,trim=duration=2,format=yuv420p -c:v mpeg1video -q:v 3 -f mpeg '" + path + "'";
    return std::system(cmd.c_str()) == 0 ? path : std::string();
  }

 private:
  Movies() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "velkor-bench-XXXXXX").string();
    if (mkdtemp(tmpl.data())) dir_ = tmpl;
  }
  std::string dir_;
};

// Each iteration takes the next frame from the decoder (which decodes ahead on its own thread)
// and copies it into the texture: the steady cost of one movie frame.
void BM_DecodeAndCopyFrame(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const std::string path = Movies::Get().Path(w, h);
  if (path.empty()) {
    state.SkipWithError("ffmpeg could not make the movie");
    return;
  }
  testing_support::FakeDevice device;
  CMovieTexture texture(&device);
  texture.SetMediaType(w, h);
  std::unique_ptr<movie::Decoder> decoder;
  int64_t next = 0;
  for (auto _ : state) {
    if (!decoder || decoder->VideoDone()) {
      state.PauseTiming();
      decoder.reset();
      decoder = movie::Decoder::Open(path, movie::Options{}, nullptr);
      next = 0;
      state.ResumeTiming();
      if (!decoder) {
        state.SkipWithError("cannot open the movie");
        return;
      }
    }
    const movie::Frame* frame = decoder->TakeDue(next, 2000);
    if (frame) {
      texture.DoRenderSample(frame->rows);
      next = frame->ptsMs + 34;  // the following frame is due 33.3 ms later
      decoder->Recycle(frame);
    } else {
      next += 34;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeAndCopyFrame)->Args({320, 240})->Args({800, 600})->Unit(benchmark::kMillisecond)->UseRealTime();

// The main thread's share: the copy of one BGR frame into the X8R8G8B8 texture.
void BM_CopyFrame(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  testing_support::FakeDevice device;
  CMovieTexture texture(&device);
  texture.SetMediaType(w, h);
  std::vector<uint8_t> frame(static_cast<std::size_t>(texture.videoPitch) * h);
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i * 7);
  for (auto _ : state) benchmark::DoNotOptimize(texture.DoRenderSample(frame.data()));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(frame.size()));
}
BENCHMARK(BM_CopyFrame)->Args({320, 240})->Args({800, 600})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
