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

// Draws `texture` (or, when it is invalid, a plain square of the colour) as a w × h quad centred
// on (cx, cy), rotated clockwise by `degrees`, with colour 0xRRGGBB, alpha 0..255 and blend mode
// (0 normal, 2 additive by alpha).
void DrawCentred(gfx::Device* device, CSPRITE& sprite, CTEXTURE* texture, float cx, float cy, float w, float h,
                 float degrees, uint32_t rgb, int32_t alpha, int32_t blend);
