#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <vector>

// Every fuzz target stops at the first undefined behaviour, so a finding ends the run with a
// non-zero exit code even when started by hand without sanitizer options.
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace fuzz {

namespace {
// Removes the scratch files when the run ends normally, newest first (files before folders).
struct Scratch {
  ~Scratch() {
    for (auto p = paths.rbegin(); p != paths.rend(); ++p) std::remove(p->c_str());
  }
  std::vector<std::string> paths;
};
}  // namespace

std::string ScratchPath(const std::string& name, const std::string& suffix) {
  static Scratch scratch;
  std::string path = "/tmp/velkor-fuzz-" + name + "-" + std::to_string(getpid()) + suffix;
  scratch.paths.push_back(path);
  return path;
}

bool WriteInput(const std::string& path, const uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

}  // namespace fuzz
