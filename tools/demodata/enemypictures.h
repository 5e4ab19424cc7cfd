// The capture game's enemy and item pictures of the demo, all 32 × 32 with alpha and drawn by
// program: six enemy sets (z0..z4 with ten frames, z5 with eight), the ten item kinds and the
// five power-level rings drawn over the player.
#pragma once

#include <string>
#include <vector>

#include <cstdint>

namespace demo {

// Set 0..5, frame 0..9 (set 5: 0..7). Frames 0..4 are the creature at rest, 5..9 in motion;
// sets 0, 1 and 2 face up, as the game turns them towards their direction.
std::vector<uint8_t> EnemyFramePng(int set, int frame);
// Kind 0..9.
std::vector<uint8_t> ItemPng(int kind);
// Level 1..5: a ring with one pip per level, clear in the middle so the player shows through.
std::vector<uint8_t> PowerOverlayPng(int level);

// Writes them below the package stage folder: system/STAGEDATA/enemy/z%d_n%02d.png,
// system/STAGEDATA/ITEM/item%d.png and Lv%d.png. False when one cannot be written.
bool WriteEnemyPictures(const std::string& stage);

}  // namespace demo
