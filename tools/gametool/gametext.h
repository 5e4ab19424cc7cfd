// A game's text files are written by authors in UTF-8 with any line ends and read by the engine
// as Shift-JIS (code page 932) with CR LF.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gametool {

// Whether the engine reads the file `name` as text: .scp, .txt and .conf, in any case.
bool IsGameText(std::string_view name);

// `utf8` in CP932 with CR LF line ends (a byte-order mark dropped, a missing last line end
// added). Nothing when a character has no CP932 form or the bytes are not UTF-8; `error` then
// names `shownPath`, the line and the character.
std::optional<std::vector<uint8_t>> ToGameText(std::string_view utf8, const std::string& shownPath, std::string* error);

}  // namespace gametool
