/*
 * A mutex-guarded flag and a condition variable: Set wakes every waiter, and the flag stays until
 * Reset.
 */
#include "platform/event.h"

#include <chrono>

namespace sys {

void ManualResetEvent::Set() {
  {
    std::lock_guard lock(mutex_);
    set_ = true;
  }
  changed_.notify_all();
}

void ManualResetEvent::Reset() {
  std::lock_guard lock(mutex_);
  set_ = false;
}

bool ManualResetEvent::IsSet() const {
  std::lock_guard lock(mutex_);
  return set_;
}

bool ManualResetEvent::Wait(uint32_t timeoutMs) const {
  std::unique_lock lock(mutex_);
  // The predicate rechecks the flag, so spurious wakeups never end a wait early.
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return set_; });
}

}  // namespace sys
