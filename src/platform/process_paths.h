// Where the running program stands: its own folder (for what is installed beside it) and the
// folder it was started in (for the paths given on its command line).
#pragma once

#include <string>

namespace fs {

// The folder of the running executable, without a trailing '/'; "" when it cannot be had.
std::string ExecutableDir();
// The current folder, without a trailing '/'; "" when it cannot be had.
std::string CurrentDir();
// `path` taken from `base` when it is relative; absolute and empty paths are kept as they are.
std::string FromFolder(const std::string& base, const std::string& path);

}  // namespace fs
