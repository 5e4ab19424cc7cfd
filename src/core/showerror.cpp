/*
 * Formats a printf-style message into 1,024 bytes, cuts it back to whole CP932 characters and
 * shows it in an error box.
 */
#include "core/showerror.h"

#include <cstdarg>
#include <cstdio>

#include "platform/encoding.h"
#include "platform/window.h"

void ShowError(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::string_view s(text);
  sys::ShowMessageBox("", s.substr(0, enc::Cp932CutLength(s, sizeof text - 1)), true);
}
