/*
 * Converts UTF-8 literals to CP932 once each through a cache, and formats printf text into a
 * 1,024-byte buffer, cut to whole CP932 characters.
 */
#include "core/jtext.h"

#include <cstdarg>
#include <cstdio>
#include <string_view>
#include <algorithm>
#include <unordered_map>

#include "platform/encoding.h"

namespace jtext {

const std::string& Jp(const char* utf8Literal) {
  static std::unordered_map<const char*, std::string> cache;
  auto it = cache.find(utf8Literal);
  if (it == cache.end()) it = cache.emplace(utf8Literal, enc::Msg(utf8Literal)).first;
  return it->second;
}

std::string Format(const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  // A format error gives an empty string.
  if (n < 0) return {};
  // vsnprintf returns the untruncated length, so it is capped at the 1,023 bytes actually written
  // before the cut.
  std::string_view text(buffer, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1));
  return std::string(text.substr(0, enc::Cp932CutLength(text, text.size())));
}

}  // namespace jtext
