/*
 * Converts authors' UTF-8 text files into the engine's CP932 with CR LF, and explains failures.
 * ToGameText drops a leading byte-order mark and converts the whole text at once. Only when that
 * fails does it hand the text to Unconvertible, which walks it with DecodeUtf8 to name the first
 * offending byte or character and its line.
 */
#include "gametext.h"

#include <cstdio>

#include "platform/encoding.h"

namespace gametool {

namespace {

// The length of the UTF-8 character at the start of `s` and its code point; 0 when malformed.
std::size_t DecodeUtf8(std::string_view s, char32_t& cp) {
  // Requires a non-empty s; Unconvertible only passes text starting at an index below its size.
  const auto b = static_cast<unsigned char>(s[0]);
  // Stray continuation bytes, lead bytes C0 and C1, and lead bytes above F4 all give 0.
  std::size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 && b >= 0xC2 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 && b <= 0xF4 ? 4 : 0;
  if (n == 0 || n > s.size()) return 0;
  // For "é" (C3 A9): n = 2, cp starts as 0x03 and becomes (0x03 << 6) | 0x29 = 0xE9.
  cp = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
  for (std::size_t k = 1; k < n; ++k) {
    const auto c = static_cast<unsigned char>(s[k]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  return n;
}

// Names the first character of `text` that CP932 cannot hold, with its line.
std::string Unconvertible(std::string_view text, const std::string& shownPath) {
  int line = 1;
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const std::size_t n = DecodeUtf8(text.substr(i), cp);
    if (n == 0) {
      char byte[8];
      std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(text[i]));
      return shownPath + ":" + std::to_string(line) + ": byte " + byte + " is not UTF-8 (source text files are UTF-8)";
    }
    if (cp == '\n') ++line;
    // Single bytes are ASCII and are not checked; each longer character is converted on its own to
    // find the one CP932 lacks.
    if (n > 1 && !enc::Utf8ToCp932(text.substr(i, n))) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
      return shownPath + ":" + std::to_string(line) + ": the character '" + std::string(text.substr(i, n)) + "' (" + code +
             ") has no Shift-JIS (CP932) form";
    }
    i += n;
  }
  // Reached only when no single character fails on its own.
  return shownPath + ": cannot be converted to Shift-JIS (CP932)";
}

}  // namespace

bool IsGameText(std::string_view name) {
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return false;
  std::string ext(name.substr(dot + 1));
  // Lowercases ASCII letters only, so "STAGE1.CONF" matches "conf"; for "a.scp.bak" only "bak"
  // counts, and a name without a dot is never text.
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return ext == "scp" || ext == "txt" || ext == "conf";
}

std::optional<std::vector<uint8_t>> ToGameText(std::string_view utf8, const std::string& shownPath, std::string* error) {
  if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
  auto cp = enc::Utf8ToCp932(utf8);
  if (!cp) {
    if (error) *error = Unconvertible(utf8, shownPath);
    return std::nullopt;
  }
  std::vector<uint8_t> out;
  // Leaves room for about one added CR per 16 bytes plus a closing CR LF; this only sizes the
  // first allocation.
  out.reserve(cp->size() + cp->size() / 16 + 2);
  for (std::size_t i = 0; i < cp->size(); ++i) {
    const char c = (*cp)[i];
    // A LF gets a CR before it unless one is already there, so "a\nb" becomes "a\r\nb"; a CR with
    // no LF after it is kept as it is.
    if (c == '\n' && (i == 0 || (*cp)[i - 1] != '\r')) out.push_back('\r');
    out.push_back(static_cast<uint8_t>(c));
  }
  // The engine drops a last line that no line end closes.
  if (!out.empty() && out.back() != '\n') {
    out.push_back('\r');
    out.push_back('\n');
  }
  return out;
}

}  // namespace gametool
