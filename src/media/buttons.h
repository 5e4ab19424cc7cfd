// Logical buttons: 0 up, 1 down, 2 left, 3 right, 4 decide, 5 cancel, 6, 7, 8 and 11 further
// actions (9 and 10 are never set). Each is satisfied by keyboard keys, pad 0's stick (`axes`),
// the pad's hat, or the pad button that the selected PADSETTING record maps to it.
//
// `axes` and `prevAxes` are the application's X, Y, Z of this frame and of the previous one; the
// stick tests move the previous value of the axis they answer for to the current one.
#pragma once

#include <cstdint>

class CINPUT;
struct PADSETTING;

inline constexpr int kLogicalButtonCount = 12;
// Stick positions outside this open interval count as pushed.
inline constexpr int32_t kStickLow = 31784;
inline constexpr int32_t kStickHigh = 33750;

// True once per press. `padType` selects the PADSETTING record (0..2); any other value leaves
// only the keyboard and the hat.
bool LogicalPressed(CINPUT& input, const PADSETTING& setting, int padType, int logical, int pad,
                    const int32_t (&axes)[3], int32_t (&prevAxes)[3]);
// True while held.
bool LogicalHeld(CINPUT& input, const PADSETTING& setting, int padType, int logical, int pad,
                 const int32_t (&axes)[3], int32_t (&prevAxes)[3]);
