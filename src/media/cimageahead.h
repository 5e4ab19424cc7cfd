// Pictures decoded ahead on a thread of their own: the start-up pictures, while the window and
// the graphics device are made. CIMAGE::LoadPNG of one of them from the same package takes the
// decoded picture (waiting for it when need be) instead of reading and decoding it again. A
// picture that did not decode is loaded again by its caller, which reports why.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/png.h"

class CPACK;

namespace image_ahead {

// Starts decoding `names` of `pack` (which must stay open until Finish).
void Start(const CPACK& pack, std::vector<std::string> names);
// The decoded picture `name` of `pack`, or null when it was not asked for or did not decode.
const img::PngImage* Find(std::string_view name, const CPACK& pack);
// Waits for the thread and lets the pictures go.
void Finish();

}  // namespace image_ahead
