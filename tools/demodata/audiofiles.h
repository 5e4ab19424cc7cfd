// The demo's sound files from synthesised samples (interleaved, -1..1): PCM WAV written by hand
// and Ogg Vorbis through vorbisenc.
#pragma once

#include <cstdint>
#include <vector>

namespace demo {

// 8 or 16 bits; `listFirst` puts an "INFO" list chunk before "fmt ".
std::vector<uint8_t> WavFile(int channels, int rate, const std::vector<float>& samples, int bits,
                             bool listFirst = false);
// A fixed stream serial, so every build makes the same file.
std::vector<uint8_t> OggFile(int channels, int rate, const std::vector<float>& samples, float quality, int serial);

}  // namespace demo
