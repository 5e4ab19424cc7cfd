// The story's characters, 512 × 600 RGBA PNG: stylised figures standing on the bottom edge,
// centred, with transparent surroundings. Each has two expressions.
#pragma once

#include <cstdint>
#include <vector>

namespace demo {

// "CHR\mina_01.png" (a bright smile) and "CHR\mina_02.png" (surprise): a cheerful girl with a lantern.
std::vector<uint8_t> Mina1Png();
std::vector<uint8_t> Mina2Png();
// "CHR\leon_01.png" (calm) and "CHR\leon_02.png" (a gentle smile): a young swordsman.
std::vector<uint8_t> Leon1Png();
std::vector<uint8_t> Leon2Png();
// "CHR\sora_01.png" (serene) and "CHR\sora_02.png" (delighted): a small sky spirit on a cloud.
std::vector<uint8_t> Sora1Png();
std::vector<uint8_t> Sora2Png();

}  // namespace demo
