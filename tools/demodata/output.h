// What the demo builder's generators share: a deterministic random source, and writing a file
// only when its contents change (so the packages are rebuilt only when something changed).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

// A small xorshift generator, so the demo data is the same on every build.
struct Random {
  uint32_t state;
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  double Uniform() { return (Next() >> 8) * (1.0 / 16777216.0) * 2.0 - 1.0; }  // -1..1
};

// Writes `data` to `path` unless the file already holds exactly that; false (with a message on
// standard error) when it cannot be written.
bool WriteIfChanged(const std::string& path, const std::vector<uint8_t>& data);

// The same for a generated file, creating its folder; empty `data` means the generator failed.
bool WriteGenerated(const std::string& path, const std::vector<uint8_t>& data);

}  // namespace demo
