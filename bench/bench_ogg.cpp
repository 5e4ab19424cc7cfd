// Ogg Vorbis decoding of the demo title music, in the feeder's 4,096-byte requests.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "platform/ogg.h"

namespace {

// The demo game is built beside the benchmark programs: <build>/bin and <build>/game.
std::string TitleMusic() {
  char exe[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  std::string dir = n > 0 ? std::string(exe, static_cast<std::size_t>(n)) : std::string("bin/x");
  dir = dir.substr(0, dir.find_last_of('/'));
  return dir + "/../game/SOUND/BGM/title.ogg";
}

void BM_DecodeTitleMusic(benchmark::State& state) {
  const std::string path = TitleMusic();
  audio::OggDecoder decoder;
  if (!decoder.Open(path)) {
    state.SkipWithError(("cannot open " + path).c_str());
    return;
  }
  const double bytesPerSecond = decoder.rate() * decoder.channels() * 2.0;
  char chunk[4096];
  double audioSeconds = 0;
  for (auto _ : state) {
    decoder.SeekToStart();
    int64_t bytes = 0;
    for (int got; (got = decoder.Read(chunk, sizeof chunk)) > 0;) bytes += got;
    audioSeconds += static_cast<double>(bytes) / bytesPerSecond;
    benchmark::DoNotOptimize(bytes);
  }
  // Seconds of music decoded per second of work: the multiple of real time.
  state.counters["x_realtime"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeTitleMusic)->Unit(benchmark::kMillisecond);

void BM_OpenTitleMusic(benchmark::State& state) {
  const std::string path = TitleMusic();
  for (auto _ : state) {
    audio::OggDecoder decoder;
    if (!decoder.Open(path)) {
      state.SkipWithError(("cannot open " + path).c_str());
      return;
    }
    benchmark::DoNotOptimize(decoder.rate());
  }
}
BENCHMARK(BM_OpenTitleMusic)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
