// Feeds arbitrary bytes to the two bitmap readers: the canvas's BMP loader (save thumbnails)
// and the custom glyph sheet.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/file.h"
#include "script/cdib.h"
#include "script/glyph.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = fuzz::ScratchPath("bmp", "");
  static const bool made = fs::MakeDirs(dir);
  static const std::string file = fuzz::ScratchPath("bmp", "/t.bmp");  // listed after the folder: removed first
  if (!made || !fuzz::WriteInput(file, data, size)) return 0;
  CDIB canvas;
  canvas.LoadBMP("t.bmp", dir);
  static CGLYPHRASTER raster;  // opening its font once keeps the runs fast
  if (raster.LoadCustomGlyphs(data, size)) {
    static uint16_t cell[32 * 32];
    for (int code = 0x8740; code <= 0x874F; ++code) {
      const char ch[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
      raster.RenderGlyph(cell, std::string_view(ch, 2), 0x0FFF, 0, 0);
    }
  }
  return 0;
}
