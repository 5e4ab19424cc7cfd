// Fixed Japanese texts of the program, written in the source as UTF-8 and used as CP932, and
// printf-style formatting into the log's line buffer size.
#pragma once

#include <string>

namespace jtext {

// The CP932 form of a UTF-8 string literal, converted once and kept for the process's life.
// Only for literals: the cache is keyed by the literal's address. Main thread only.
const std::string& Jp(const char* utf8Literal);

// printf into a string of at most 1,023 bytes, cut at a character boundary.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace jtext
