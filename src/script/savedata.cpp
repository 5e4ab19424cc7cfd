/*
 * Resets the save record and moves text into and out of its fixed, zero-padded name fields.
 */
#include "script/savedata.h"

#include <cstring>

#include "platform/encoding.h"

void SAVEDATA::Clear() {
  std::memset(this, 0, sizeof *this);
  version = kVersion;
}

void SAVEDATA::SetName(char* field, std::size_t size, std::string_view text) {
  if (size == 0) return;
  // The cut stays within size − 1 bytes, so at least one zero always follows the text.
  std::size_t n = enc::Cp932CutLength(text, size - 1);
  if (n > 0) std::memcpy(field, text.data(), n);  // an empty view may carry no pointer
  std::memset(field + n, 0, size - n);
}

std::string_view SAVEDATA::Name(const char* field, std::size_t size) {
  const void* zero = std::memchr(field, 0, size);
  return {field, zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - field) : size};
}
