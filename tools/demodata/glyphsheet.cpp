#include "glyphsheet.h"

namespace demo {

std::vector<uint8_t> GlyphSheetBmp() { return std::vector<uint8_t>(1, 0); }

}  // namespace demo
