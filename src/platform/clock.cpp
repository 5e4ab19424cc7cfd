#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace sys {
namespace {
std::atomic<bool> g_virtual{false};
std::atomic<uint32_t> g_virtualNow{0};
}  // namespace

uint32_t NowMs() {
  if (g_virtual.load(std::memory_order_acquire)) return g_virtualNow.load(std::memory_order_acquire);
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void UseVirtualClock() {
  g_virtualNow.store(0, std::memory_order_release);
  g_virtual.store(true, std::memory_order_release);
}

bool VirtualClockInUse() { return g_virtual.load(std::memory_order_acquire); }

void AdvanceVirtualClock(uint32_t ms) { g_virtualNow.fetch_add(ms, std::memory_order_acq_rel); }

}  // namespace sys
