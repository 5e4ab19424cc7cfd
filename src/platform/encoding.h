// Conversions between the engine's CP932 (Shift-JIS) byte strings and UTF-8.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace enc {

// CP932 → UTF-8. Bytes that are not valid CP932 become U+FFFD; never fails.
std::string Cp932ToUtf8(std::string_view cp932);

// UTF-8 → CP932. Returns nothing when a character has no CP932 form or the input is not UTF-8.
std::optional<std::string> Utf8ToCp932(std::string_view utf8);

// UTF-8 text written in the source, as CP932. For fixed messages: a text that cannot be
// converted is a programming error and comes back unchanged.
std::string Msg(std::string_view utf8);

// True when `b` starts a double-byte CP932 character.
constexpr bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Bytes of the character at the start of `cp932`: 2 for a lead byte followed by a byte, else 1
// (0 for an empty text).
constexpr std::size_t CharLength(std::string_view cp932) {
  if (cp932.empty()) return 0;
  return IsLeadByte(static_cast<unsigned char>(cp932[0])) && cp932.size() > 1 ? 2 : 1;
}

// Largest length <= `limit` that does not end in the middle of a double-byte character.
std::size_t Cp932CutLength(std::string_view cp932, std::size_t limit);

}  // namespace enc
