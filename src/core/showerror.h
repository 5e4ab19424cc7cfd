// Start-up and configuration errors shown to the user.
#pragma once

#include <string_view>

// Formats at most 1,023 bytes (CP932) and shows them in an error box with an empty caption.
void ShowError(const char* format, ...) __attribute__((format(printf, 1, 2)));
