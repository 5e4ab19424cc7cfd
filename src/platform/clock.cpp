/*
 * Backs the engine's millisecond clock with the steady clock, or with an atomic virtual counter
 * once UseVirtualClock switches it over, and implements the frame limiter. The limiter keeps a due
 * time in microseconds: the first Wait only sets it, and each later Wait sleeps up to it, then
 * moves it one period past the due time, or past now if the pass came late.
 */
#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace sys {
namespace {
std::atomic<bool> g_virtual{false};
std::atomic<uint32_t> g_virtualNow{0};

int64_t RealMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void SleepMicros(int64_t micros) { std::this_thread::sleep_for(std::chrono::microseconds(micros)); }
}  // namespace

uint32_t NowMs() {
  if (g_virtual.load(std::memory_order_acquire)) return g_virtualNow.load(std::memory_order_acquire);
  using namespace std::chrono;
  // Truncating to 32 bits makes the value wrap about every 49.7 days.
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void UseVirtualClock() {
  // The time is zeroed before the flag is published, so a reader that sees the virtual flag also
  // sees 0 rather than a stale count.
  g_virtualNow.store(0, std::memory_order_release);
  g_virtual.store(true, std::memory_order_release);
}

bool VirtualClockInUse() { return g_virtual.load(std::memory_order_acquire); }

void AdvanceVirtualClock(uint32_t ms) { g_virtualNow.fetch_add(ms, std::memory_order_acq_rel); }

FrameLimiter::FrameLimiter() : FrameLimiter(RealMicros, SleepMicros) {}

FrameLimiter::FrameLimiter(MicrosFn now, SleepFn sleep) : now_(std::move(now)), sleep_(std::move(sleep)) { SetRate(60); }

void FrameLimiter::SetRate(int hz) {
  // At 144 Hz the period is (1000000 + 143) / 144 = 6945 microseconds.
  hz_ = hz > 0 ? hz : 60;
  // Rounded up, so that the loop never runs above the rate.
  period_ = (1000000 + hz_ - 1) / hz_;
}

void FrameLimiter::Wait() {
  const int64_t now = now_();
  if (!started_) {
    started_ = true;
    due_ = now + period_;
    return;
  }
  int64_t passed = now;
  if (now < due_) {
    sleep_(due_ - now);
    // Counting from due_ rather than from after the sleep keeps oversleeping out of the next
    // period. With due 1000 and now 900, it sleeps 100 and the next due is 1000 + period. If now
    // is 1200, the next due is 1200 + period, with no catch-up.
    passed = due_;
  }
  due_ = passed + period_;
}

FrameLimiter& TheFrameLimiter() {
  static FrameLimiter limiter;
  return limiter;
}

}  // namespace sys
