// A manual-reset event: once set it stays set, waking every waiter, until it is reset.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace sys {

class ManualResetEvent {
 public:
  explicit ManualResetEvent(bool initiallySet = false) : set_(initiallySet) {}
  ManualResetEvent(const ManualResetEvent&) = delete;
  ManualResetEvent& operator=(const ManualResetEvent&) = delete;

  void Set();
  void Reset();
  bool IsSet() const;
  // Waits until the event is set or `timeoutMs` passed; true when it is set.
  bool Wait(uint32_t timeoutMs) const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool set_;
};

}  // namespace sys
