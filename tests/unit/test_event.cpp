/*
 * Checks a manual-reset event: three waiting threads all wake on one Set, the event stays set
 * afterwards, and only Reset clears it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/event.h"

namespace {

TEST(ManualResetEvent, StaysSetAndWakesEveryWaiterUntilReset) {
  sys::ManualResetEvent event;
  EXPECT_FALSE(event.Wait(1));
  std::atomic<int> woken{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i) {
    waiters.emplace_back([&] {
      // A thread that starts waiting after Set still succeeds, because waking a waiter does not
      // clear the event.
      if (event.Wait(10000)) ++woken;
    });
  }
  event.Set();
  for (auto& t : waiters) t.join();
  EXPECT_EQ(woken, 3);
  EXPECT_TRUE(event.Wait(0));  // still set
  event.Reset();
  EXPECT_FALSE(event.IsSet());
  EXPECT_FALSE(event.Wait(1));
  EXPECT_TRUE(sys::ManualResetEvent(true).IsSet());
}

}  // namespace
