// Feeds arbitrary bytes to the Ogg Vorbis decoder as a file and decodes all of it, twice.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/ogg.h"

// libvorbisfile 1.3.7 itself loses memory on some damaged streams (a plain ov_fopen and ov_clear
// of the same file do too): 8 bytes on some damaged headers, and a whole stream header set
// when a later link of a chained file is cut short. That is not ours to fix, so the leak
// checker ignores allocations made inside the Vorbis libraries. With the default fast
// unwinding a stack stops in the library that called malloc (none of them keeps frame
// pointers), so each library is named, not just vorbisfile.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libvorbisfile.so\n"
         "leak:libvorbis.so\n"
         "leak:libogg.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzz::ScratchPath("ogg", ".ogg");
  if (!fuzz::WriteInput(path, data, size)) return 0;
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
