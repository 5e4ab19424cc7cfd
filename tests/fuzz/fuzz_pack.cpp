// Feeds arbitrary bytes to the package reader as a package file, then reads every member.
#include <cstdint>
#include <string>
#include <vector>

#include "media/cpack.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzz::ScratchPath("pack", ".pkd");
  if (!fuzz::WriteInput(path, data, size)) return 0;
  CPACK pack;
  if (pack.OpenFile(path)) {
    for (const auto& [name, entry] : pack.Directory()) {
      int32_t n = pack.GetSize(name);
      std::vector<uint8_t> buf(static_cast<size_t>(n) + 1);
      pack.Read(name, buf.data(), buf.size());
    }
  }
  return 0;
}
