// The capture game's presentation pictures of the demo, all drawn by program: the boss frames,
// the star and explosion frames, the system sheet of small sprites, the heads-up display (band,
// HP bar frame, lives panel, labels, four digit styles) and the phase letters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

// One generated picture: its path below the system package's stage folder and its PNG bytes.
struct NamedPicture {
  std::string path;
  std::vector<uint8_t> png;
};

// Every picture of the set, in a fixed order; an empty `png` means its encoding failed.
std::vector<NamedPicture> HudPictures();

// Writes them below system/STAGEDATA of the package stage folder. False when one cannot be
// written.
bool WriteHudPictures(const std::string& stage);

}  // namespace demo
