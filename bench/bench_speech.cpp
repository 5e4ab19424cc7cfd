// What reading aloud costs the frame that asks for it: Say while the speech service is being
// reached (its first utterance starts it), and once it runs. The service's own work happens on
// the speaker's thread and in the service's processes, never in the frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/speech.h"

namespace {

const std::string kMessage = "ミナ、今日はいい天気ですね。散歩にでも行きましょうか。";

// The first Say of a run: the service is not reached yet (with a speech service installed, its
// start-up begins now, on the speaker's thread).
void BM_FirstSayOfARun(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto speaker = std::make_unique<speech::Speaker>(speech::Options{true, "", nullptr});
    state.ResumeTiming();
    speaker->Say(kMessage, speech::Channel::kStory);
    state.PauseTiming();
    speaker.reset();  // waits at most a second for the service
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstSayOfARun)->Iterations(5)->Unit(benchmark::kMicrosecond);

// Say in a running game: a message, then the focus moving over choices.
void BM_Say(benchmark::State& state) {
  const std::string log = state.range(1) ? "/tmp/velkor-bench-speech-" + std::to_string(getpid()) : "";
  {
    speech::Speaker speaker(speech::Options{state.range(0) != 0, log, nullptr});
    for (auto _ : state) {
      speaker.Say(kMessage, speech::Channel::kStory);
      speaker.Say("一つ目", speech::Channel::kFocus);
    }
  }
  if (!log.empty()) unlink(log.c_str());
  state.SetItemsProcessed(2 * state.iterations());
}
// The log file is rewritten whole as lines come (it is for tests): a few thousand lines only.
BENCHMARK(BM_Say)->ArgNames({"service", "log"})->Args({1, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Say)->ArgNames({"service", "log"})->Args({0, 1})->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
