// The command step over a script of 100,000 variable statements and conditions, log lines
// included; the interpreter's hooks answer as a story with no player input would (the tests'
// fake).
#include <benchmark/benchmark.h>

#include <string>

#include "core/clog.h"
#include "../tests/unit/story_fake.h"

namespace {


// 100,000 statements: increments, decrements, assignments and two-way conditions with their
// blocks, the mix a long story's bookkeeping has.
std::string MakeScript() {
  std::string s;
  int statements = 0;
  for (int i = 0; statements < 100000; ++i) {
    const int v = i % 100;
    switch (i % 5) {
      case 0: s += "$[" + std::to_string(v) + "]++\r\n"; break;
      case 1: s += "$FAV[" + std::to_string(i % 6) + "]--\r\n"; break;
      case 2: s += "$[" + std::to_string(v) + "] = " + std::to_string(i) + "\r\n"; break;
      case 3: s += "if( $[" + std::to_string(v) + "] > 50 ){\r\n$[99]++\r\n}else{\r\n$[98]++\r\n}\r\n"; ++statements; break;
      default: s += "if( $[1] == $[2] ){\r\n$[97]++\r\n}\r\n"; ++statements; break;
    }
    ++statements;
  }
  return s;
}

void BM_CommandStep(benchmark::State& state) {
  const std::string script = MakeScript();
  testing_support::FakeStory story;
  story.script.LoadFromMemory("SCP\\bench.scp", reinterpret_cast<const uint8_t*>(script.data()), script.size());
  uint64_t commands = 0;
  for (auto _ : state) {
    story.script.SetPos(0);
    story.ifStack.clear();
    const uint64_t before = story.commandsRun;
    // Every assignment and condition ends a step, as it ends a frame in the game.
    while (story.script.GetPos() < story.script.Count()) story.StepCommands();
    commands += story.commandsRun - before;
  }
  // Commands per second of CPU.
  state.counters["commands"] = benchmark::Counter(static_cast<double>(commands), benchmark::Counter::kIsRate);
  state.counters["log_lines"] = static_cast<double>(g_log.Lines().size());
}
BENCHMARK(BM_CommandStep)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
