// The capture game's pictures: STAGEDATA images from the system package as textures, and one
// sprite call for the way the game draws them (centred, sized, tinted, rotated, blended).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/gfx.h"

class CTEXTURE;
class CSPRITE;

// Loads `name` from the system package into `texture`; false (and a log line) when it is missing
// or unreadable, the texture then left invalid so the caller draws a stand-in.
bool LoadStagePicture(gfx::Device* device, std::string_view name, CTEXTURE& texture);

// Draws `texture` (a plain square of the colour when it is null; nothing when it is a texture
// that failed to load) as a w × h quad centred
// on (cx, cy), rotated clockwise by `degrees`, with colour 0xRRGGBB, alpha 0..255 and blend mode
// (0 normal, 2 additive by alpha). `uv` (left, top, right, bottom) picks a part of the texture.
struct TexturePart {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};
void DrawCentred(gfx::Device* device, CSPRITE& sprite, CTEXTURE* texture, float cx, float cy, float w, float h,
                 float degrees, uint32_t rgb, int32_t alpha, int32_t blend, TexturePart uv = {});

// The 32 × 32 cells of "STAGEDATA\stage_sys1.png" (a row of eight over a row of six).
enum SystemCell : int32_t {
  kCellGlow = 0,        // round glow: shots, sparks, the bomb's circling lights
  kCellRing = 1,        // kind 6's ring points
  kCellLife = 2,        // a life in the lives panel
  kCellTimes = 3,       // the sign between the life icon and the count
  kCellLetter1 = 4,     // letter items held (three cells)
  kCellSparkle = 7,     // item sparkles
  kCellPlus = 8,        // "+" after 99 lives
  kSystemCells = 14,
};
TexturePart SystemCellPart(int32_t cell);
