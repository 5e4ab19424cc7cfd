// Time for the engine: milliseconds and sleeping.
#pragma once

#include <cstdint>

namespace sys {

// Milliseconds since an arbitrary start; wraps like a 32-bit timer.
uint32_t NowMs();
void SleepMs(uint32_t ms);

}  // namespace sys
