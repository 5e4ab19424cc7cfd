// The capture game's pictures of the demo: for each round of the stage a cover picture (what
// the player cuts away) and a reward picture (what a capture uncovers), 800 × 600 and opaque,
// and the player's twelve 32 × 32 animation frames. All drawn by program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

// Round 1..3.
std::vector<uint8_t> CoverPng(int round);
std::vector<uint8_t> RewardPng(int round);
// Frame 0..11: a spinning, pulsing star.
std::vector<uint8_t> PlayerFramePng(int frame);

// Writes them below the package stage folder: system/STAGEDATA/BG/cover0N.png, reward0N.png
// (the rewards also into bg/STAGEDATA/BG/, where the story looks for them after a round),
// system/STAGEDATA/BG/SYSTEM/blank.png and system/STAGEDATA/player/playerNN.png. False when one
// cannot be written.
bool WriteCapturePictures(const std::string& stage);

}  // namespace demo
