// The story's backgrounds, 800 × 600 opaque RGB PNG, drawn by program.
#pragma once

#include <cstdint>
#include <vector>

namespace demo {

// "BG\bg01.png": the valley of Velkor at dawn, mist between the hills and a path into it.
std::vector<uint8_t> ValleyDawnPng();
// "BG\bg02.png": a forest clearing with shafts of light through the canopy.
std::vector<uint8_t> ForestClearingPng();
// "BG\bg03.png": ruins under a starry night sky round a glowing crystal.
std::vector<uint8_t> CrystalRuinsPng();

}  // namespace demo
