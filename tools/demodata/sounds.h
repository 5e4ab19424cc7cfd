// Sounds of the demo game, synthesised so that nothing in the demo comes from elsewhere.
#pragma once

#include <string>

namespace demo {

// Writes the loose SOUND folder (WAV effects, Ogg music and voices) into `gameDir`.
// Files are only rewritten when their contents change.
bool WriteSounds(const std::string& gameDir);

}  // namespace demo
