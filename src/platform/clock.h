// Time for the engine: a millisecond clock, real or virtual, sleeping, and the frame limiter.
#pragma once

#include <cstdint>
#include <functional>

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

// Keeps a loop from running faster than a rate: Wait, called once per pass, sleeps until one
// period has passed since the previous pass was due. A pass that comes late is not made up
// for by later ones running quicker, and the sleep's own lateness is taken from the next wait,
// so the loop keeps the rate on average without drifting below it.
class FrameLimiter {
 public:
  using MicrosFn = std::function<int64_t()>;
  using SleepFn = std::function<void(int64_t micros)>;

  // On the real clock.
  FrameLimiter();
  // On a clock of the caller's (tests).
  FrameLimiter(MicrosFn now, SleepFn sleep);

  // Passes per second; 0 or less (unknown) means 60.
  void SetRate(int hz);
  int Rate() const { return hz_; }
  int64_t PeriodMicros() const { return period_; }
  void Wait();

 private:
  MicrosFn now_;
  SleepFn sleep_;
  int hz_ = 60;
  int64_t period_ = 0;
  int64_t due_ = 0;
  bool started_ = false;
};

// The frame loop's limiter, at the display's refresh rate (the window sets it). Main thread.
FrameLimiter& TheFrameLimiter();

}  // namespace sys
