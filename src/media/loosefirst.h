// Author mode's loose files: a file below the game folder stands in for the package member of
// the same name, so an author changes a script or a picture without packing again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace loose {

// Off unless the program was started with --author.
void SetFirst(bool on);
bool First();

// The native path of the loose file standing for the member `name`, when author mode is on and
// the file is there.
std::optional<std::string> Find(std::string_view name);

}  // namespace loose
