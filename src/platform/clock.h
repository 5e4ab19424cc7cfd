// Time for the engine: a millisecond clock, real or virtual, and sleeping.
#pragma once

#include <cstdint>

namespace sys {

// Milliseconds since an arbitrary start, wrapping like a 32-bit timer. Under a virtual clock,
// the virtual time.
uint32_t NowMs();
void SleepMs(uint32_t ms);

// Switches to a virtual clock that starts at 0 and moves only by AdvanceVirtualClock, so that
// a run with a fixed frame step is repeatable.
void UseVirtualClock();
bool VirtualClockInUse();
void AdvanceVirtualClock(uint32_t ms);

}  // namespace sys
