// Shared by the fuzz targets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// A per-process scratch path under /tmp ending in `suffix`.
std::string ScratchPath(const std::string& name, const std::string& suffix);

// Writes the input to `path` for the readers that take a file. A plain write: the atomic
// write's fsync would cost more than most runs.
bool WriteInput(const std::string& path, const uint8_t* data, std::size_t size);

}  // namespace fuzz
