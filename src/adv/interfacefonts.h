// The fonts and the outline line the adventure screens draw their captions and frames with.
// Created in the adventure object's device-restore hook, released in its device-lost hook.
#pragma once

#include "media/cfont.h"
#include "media/cline.h"
#include "platform/gfx.h"

struct InterfaceFonts {
  CFONT gothic12;        // "ＭＳ Ｐゴシック" 12
  CFONT gothic14;        // "ＭＳ Ｐゴシック" 14
  CFONT gothic16;        // "ＭＳ Ｐゴシック" 16
  CFONT arial12;         // "Arial" 12
  CFONT gothic18;        // "ＭＳ Ｐゴシック" 18
  CFONT gothic18Italic;  // "ＭＳ Ｐゴシック" 18 italic
  CFONT gothic20Bold;    // "ＭＳ Ｐゴシック" 20 bold
  CLINE line;            // width 3, pattern scale 0.5

  // Creates all of them; false when any failed (the others are still usable).
  bool Create(gfx::Device* device);
  void Release();
};
