// gametool new: a small game's source tree that builds and plays as it stands, for an author
// to change bit by bit.
#pragma once

#include <string>

namespace gametool {

// Writes the tree into `dir`, which must not exist or be empty. 0 on success, 1 (with a message
// on standard error) otherwise.
int NewGame(const std::string& dir);

}  // namespace gametool
