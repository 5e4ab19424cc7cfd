/*
 * Writes the demo builder's output files, leaving a file alone when it already holds the same
 * bytes; WriteGenerated first rejects empty data and creates the parent folder, then uses
 * WriteIfChanged.
 */
#include "output.h"

#include <cstdio>

#include "platform/file.h"

namespace demo {

bool WriteIfChanged(const std::string& path, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> old;
  // A file that cannot be read simply counts as changed, so it is written.
  if (fs::ReadFile(path, old) && old == data) return true;
  if (!fs::WriteFileAtomic(path, data.data(), data.size())) {
    std::fprintf(stderr, "demobuild: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

bool WriteGenerated(const std::string& path, const std::vector<uint8_t>& data) {
  if (data.empty() || !fs::MakeDirs(path.substr(0, path.find_last_of('/'))) || !WriteIfChanged(path, data)) {
    std::fprintf(stderr, "demobuild: cannot make %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace demo
