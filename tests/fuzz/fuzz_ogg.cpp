// Feeds arbitrary bytes to the Ogg Vorbis decoder as a file and decodes all of it, twice.
#include <unistd.h>

#include <cstdint>
#include <string>

#include "platform/file.h"
#include "platform/ogg.h"

// libvorbisfile 1.3.7 itself loses 8 bytes on some damaged headers (a plain ov_fopen of the
// same file does too); that is not ours to fix, so the leak checker is told to ignore it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisfile.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/velkor-fuzz-ogg-" + std::to_string(getpid()) + ".ogg";
  if (!fs::WriteFileAtomic(path, data, size)) return 0;
  audio::OggDecoder decoder;
  if (!decoder.Open(path)) return 0;
  static char chunk[4096];
  for (int pass = 0; pass < 2; ++pass) {
    // A damaged stream may report gaps; a bounded number of reads keeps a run short.
    for (int reads = 0; reads < 4096 && decoder.Read(chunk, sizeof chunk) > 0; ++reads) {
    }
    if (!decoder.SeekToStart()) break;
  }
  return 0;
}
