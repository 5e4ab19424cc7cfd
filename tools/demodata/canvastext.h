// Text on the demo's painted canvases: the bold Gothic face the interface pictures use, one
// character centred on a point, and a screen title with its shadow.
#pragma once

#include <memory>
#include <string_view>

#include "paint.h"
#include "platform/font.h"

namespace demo::paint {

// The bold "ＭＳ Ｐゴシック" (or what the system gives for it) at `height` (negative: pixels).
std::unique_ptr<font::Face> Gothic(int height);

// Draws one character with its ink centred on (cx, cy); false when the face has no picture of it.
bool DrawChar(Canvas& c, font::Face& face, char32_t ch, float cx, float cy, Colour ink);

// A screen's title written large from (72, 72), one character every 46 pixels, over a shadow of
// `shadow` two pixels down and right; false when no face can be opened.
bool DrawScreenTitle(Canvas& c, std::u32string_view title, Colour ink, Colour shadow);

}  // namespace demo::paint
