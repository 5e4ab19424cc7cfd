// The capture game's sounds of the demo, synthesised: the cut, capture and collision effects
// and the sixteen numbered effects (WAV), the stage music (Ogg) in the loose game folder, and
// the stage's twenty voices (WAV) in the system package.
#pragma once

#include <string>

namespace demo {

// The name the stage files give in *BGMSET; the file is SOUND/BGM/<name> in the game folder.
inline constexpr const char* kCaptureMusic = "stage01.ogg";

// Writes the effects and music below `gameDir` and the voices below system/STAGEDATA/VOICE of
// the package stage folder `stage`. Files are only rewritten when their contents change.
bool WriteCaptureSounds(const std::string& gameDir, const std::string& stage);

}  // namespace demo
