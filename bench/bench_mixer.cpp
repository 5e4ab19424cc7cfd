// The mixer's cost: a busy scene of 32 sound effects in the engine's usual formats and three
// streaming rings (music, voice, capture music), mixed in 10 ms pieces.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/audio.h"

namespace {

constexpr int kPieceFrames = 480;  // 10 ms at 48 kHz

std::vector<uint8_t> Noise(std::size_t bytes, uint32_t seed) {
  std::vector<uint8_t> v(bytes);
  for (auto& b : v) {
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(seed >> 24);
  }
  return v;
}

void BM_MixBusyScene(benchmark::State& state) {
  auto mixer = audio::CreateMixer();
  std::vector<std::unique_ptr<audio::Buffer>> effects;
  for (int i = 0; i < 32; ++i) {
    const audio::PcmFormat f = i % 2 ? audio::PcmFormat{1, 22050, 8} : audio::PcmFormat{2, 44100, 16};
    const uint32_t bytes = static_cast<uint32_t>(f.BytesPerSecond()) * 3 / 2;
    auto b = mixer->CreateBuffer(f, bytes);
    const std::vector<uint8_t> data = Noise(bytes, static_cast<uint32_t>(i));
    b->Write(0, data.data(), bytes);
    b->SetVolume(-300 * (i % 8));
    b->Play(true);
    effects.push_back(std::move(b));
  }
  // Rings as the stream players make them: two seconds, notified at 0 and the middle, and
  // refilled half by half when notified.
  const audio::PcmFormat streamFormat{2, 44100, 16};
  const uint32_t ringBytes = static_cast<uint32_t>(streamFormat.BytesPerSecond()) * 2;
  const std::vector<uint8_t> half = Noise(ringBytes / 2, 99);
  std::vector<std::unique_ptr<audio::Buffer>> rings;
  for (int i = 0; i < 3; ++i) {
    auto r = mixer->CreateBuffer(streamFormat, ringBytes);
    const uint32_t offsets[] = {0, ringBytes / 2};
    r->SetNotifications(offsets);
    r->Write(0, half.data(), ringBytes / 2);
    r->SetVolume(-500);
    r->Play(true);
    rings.push_back(std::move(r));
  }
  std::vector<float> out(2 * kPieceFrames);
  for (auto _ : state) {
    mixer->Render(out.data(), kPieceFrames);
    for (auto& r : rings) {
      if (r->TakeNotification(0)) r->Write(ringBytes / 2, half.data(), ringBytes / 2);
      if (r->TakeNotification(1)) r->Write(0, half.data(), ringBytes / 2);
    }
    benchmark::DoNotOptimize(out.data());
  }
  // Share of one core needed for real time: time per 10 ms piece over 10 ms.
  state.counters["core_percent"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-4,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixBusyScene)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
