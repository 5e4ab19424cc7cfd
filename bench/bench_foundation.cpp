// Tokenising, package opening and member reading.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "media/cpack.h"
#include "media/pkdformat.h"
#include "platform/encoding.h"
#include "platform/file.h"
#include "script/cscript.h"

namespace {

// The process id keeps runs made at the same time from writing the same file; each benchmark that
// makes one removes it at its end.
std::string TempPath(const char* name) { return "/tmp/velkor-bench-" + std::to_string(getpid()) + "-" + name; }

// A story-like script of about `bytes` bytes: commands, messages in Japanese, comments.
std::string MakeScript(std::size_t bytes) {
  // The twelve lines repeat in this order, each ending in CRLF, so the tokeniser meets commands, a
  // multi-line message, a condition with its block, a comment, a blank line and a choice list.
  const std::string lines[] = {
      "@bg_load bg01.png\r\n",
      "@bg_change 500\r\n",
      "@chr_load A,mina_01.png\r\n",
      "@chr_slide_in A,left,2,500\r\n",
      enc::Msg("@text,2,v_mina_0001\r\n{\r\n「今日はいい天気ですね。散歩にでも行きましょうか」\r\n}\r\n"),
      "// a comment line\r\n",
      "if( $FAV[1] > 2 ){\r\n",
      "$FAV[1]++\r\n",
      "}\r\n",
      "\r\n",
      "@wait 300\r\n",
      enc::Msg("@select\r\n{\r\n\"はい、行きます\",*yes\r\n\"いいえ\",*no\r\n}\r\n"),
  };
  std::string s;
  // The last line is appended whole even when it passes the target, so the script is at least
  // bytes long; the extra 256 leaves room for that overshoot.
  s.reserve(bytes + 256);
  for (std::size_t i = 0; s.size() < bytes; ++i) s += lines[i % std::size(lines)];
  return s;
}

void BM_TokeniseScript(benchmark::State& state) {
  const std::string script = MakeScript(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    CSCRIPT s;
    // Construction and loading are both timed, so each iteration tokenises the full script anew;
    // the bytes-per-second figure uses the script's real size, slightly over 1,048,576.
    s.LoadFromMemory("SCP\\bench.scp", reinterpret_cast<const uint8_t*>(script.data()), script.size());
    benchmark::DoNotOptimize(s.Count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(script.size()));
}
BENCHMARK(BM_TokeniseScript)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_ReadAllTokens(benchmark::State& state) {
  const std::string script = MakeScript(1 << 20);
  CSCRIPT s;
  s.LoadFromMemory("SCP\\bench.scp", reinterpret_cast<const uint8_t*>(script.data()), script.size());
  for (auto _ : state) {
    // The script is loaded once, outside the loop; rewinding to position 0 makes every iteration
    // read the same tokens, counting until GetToken returns the text EOF.
    s.SetPos(0);
    std::size_t n = 0;
    while (s.GetToken() != "EOF") ++n;
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(script.size()));
}
BENCHMARK(BM_ReadAllTokens)->Unit(benchmark::kMillisecond);

void BM_OpenPackage(benchmark::State& state) {
  const int members = static_cast<int>(state.range(0));
  std::vector<pkd::Member> list;
  for (int i = 0; i < members; ++i) {
    char name[64];
    // Forty folders take the members in turn (i % 40) and the five-digit number keeps all 10,000
    // names distinct; each member is 64 bytes of its index cut to a byte.
    std::snprintf(name, sizeof name, "CHR\\CHARA%02d\\face_%05d.png", i % 40, i);
    list.push_back({name, std::vector<uint8_t>(64, static_cast<uint8_t>(i))});
  }
  const std::string path = TempPath("open.pkd");
  auto bytes = pkd::Build(list);
  fs::WriteFileAtomic(path, bytes->data(), bytes->size());
  // Only opening is timed: the package is built and written once, and each iteration opens it with
  // a new CPACK.
  for (auto _ : state) {
    CPACK pack;
    benchmark::DoNotOptimize(pack.OpenFile(path));
  }
  fs::RemoveFile(path);
}
BENCHMARK(BM_OpenPackage)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ReadMember(benchmark::State& state) {
  const std::size_t size = static_cast<std::size_t>(state.range(0));
  std::vector<uint8_t> data(size);
  std::mt19937 rng(1);
  // A fixed seed gives the same 4 MiB of bytes on every run.
  for (auto& b : data) b = static_cast<uint8_t>(rng());
  const std::string path = TempPath("read.pkd");
  auto bytes = pkd::Build({{"BG\\big.png", data}});
  fs::WriteFileAtomic(path, bytes->data(), bytes->size());
  CPACK pack;
  // Opened once; the loop times reading the whole member by name into the buffer.
  pack.OpenFile(path);
  std::vector<uint8_t> buffer(size + 1);
  for (auto _ : state) benchmark::DoNotOptimize(pack.Read("BG\\big.png", buffer.data(), buffer.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
  fs::RemoveFile(path);
}
BENCHMARK(BM_ReadMember)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

// The file system's own copy speed for the same bytes, for comparison.
void BM_ReadFilePlain(benchmark::State& state) {
  const std::size_t size = static_cast<std::size_t>(state.range(0));
  std::vector<uint8_t> data(size, 1);
  const std::string path = TempPath("plain.bin");
  fs::WriteFileAtomic(path, data.data(), data.size());
  std::vector<uint8_t> buffer(size);
  fs::File f;
  for (auto _ : state) {
    // The open is part of the timed work in every iteration, and the read asks for the whole file
    // from offset 0.
    f.Open(path);
    benchmark::DoNotOptimize(f.ReadAt(0, buffer.data(), static_cast<int64_t>(size)));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
  fs::RemoveFile(path);
}
BENCHMARK(BM_ReadFilePlain)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
