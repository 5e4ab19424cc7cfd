// The frame limiter, and where the 800 × 600 picture goes in the window.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "platform/clock.h"
#include "platform/gfx.h"

namespace {

// A clock that moves only when the limiter sleeps or a pass "works"; every sleep comes back
// a little late, as real ones do.
struct FakeTime {
  int64_t now = 1000000;
  int64_t lateness = 300;
  std::vector<int64_t> sleeps;
  sys::FrameLimiter Limiter() {
    return sys::FrameLimiter([this] { return now; },
                             [this](int64_t us) {
                               sleeps.push_back(us);
                               now += us + lateness;
                             });
  }
};

TEST(FrameLimiter, HoldsTheRateAndDoesNotCatchUpAfterALatePass) {
  FakeTime t;
  sys::FrameLimiter limiter = t.Limiter();
  limiter.SetRate(60);
  const int64_t period = limiter.PeriodMicros();
  EXPECT_GE(period * 60, 1000000);  // never above the rate

  // Quick passes: 100 of them take at least 99 periods, and the sleeps' lateness does not
  // pile up: the rate stays within a pass of the target.
  const int64_t start = t.now;
  std::vector<int64_t> ends;
  for (int i = 0; i < 100; ++i) {
    t.now += 2000;  // the frame's work
    limiter.Wait();
    ends.push_back(t.now);
  }
  const int64_t spent = ends.back() - ends.front();
  EXPECT_GE(spent, 99 * period - t.lateness);
  EXPECT_LE(spent, 100 * period);
  EXPECT_GT(ends.front() - start, 0);

  // A pass that takes four periods is not slept after; the next ones are spaced a whole
  // period again, not run back to back to make up for it.
  t.now += 4 * period;
  const std::size_t sleepsBefore = t.sleeps.size();
  limiter.Wait();
  EXPECT_EQ(t.sleeps.size(), sleepsBefore);
  int64_t previous = t.now;
  for (int i = 0; i < 5; ++i) {
    t.now += 1000;
    limiter.Wait();
    EXPECT_GE(t.now - previous, period - t.lateness) << i;
    previous = t.now;
  }
}

TEST(FrameLimiter, RatesFromTheDisplay) {
  FakeTime t;
  sys::FrameLimiter limiter = t.Limiter();
  struct Case {
    int hz, rate;
    int64_t period;
  } cases[] = {{0, 60, 16667}, {-5, 60, 16667}, {60, 60, 16667}, {75, 75, 13334}, {144, 144, 6945}, {1, 1, 1000000}};
  for (const auto& c : cases) {
    limiter.SetRate(c.hz);
    EXPECT_EQ(limiter.Rate(), c.rate) << c.hz;
    EXPECT_EQ(limiter.PeriodMicros(), c.period) << c.hz;
  }
}

// On the real clock, a loop of empty passes is held to the rate. Only a lower bound is
// checked: a busy machine makes the loop slower, never faster.
TEST(FrameLimiter, RealClockLoopTakesItsPeriods) {
  sys::FrameLimiter limiter;
  limiter.SetRate(100);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 13; ++i) limiter.Wait();
  const auto spent = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_GE(spent.count(), 12 * limiter.PeriodMicros());
}

TEST(Letterbox, ThePictureKeepsItsShapeAndTheMouseFollowsIt) {
  struct Case {
    int w, h;
    gfx::Rect box;
  } cases[] = {
      {800, 600, {0, 0, 800, 600}},
      {1280, 800, {106, 0, 1067, 800}},    // wide: bars left and right
      {800, 1000, {0, 200, 800, 600}},     // tall: bars above and below
      {1600, 1200, {0, 0, 1600, 1200}},
      {321, 240, {0, 0, 320, 240}},
      {0, 0, {0, 0, 800, 600}},            // unknown: as if unscaled
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const gfx::Rect b = gfx::LetterboxRect(c.w, c.h);
    EXPECT_EQ(b.x, c.box.x);
    EXPECT_EQ(b.y, c.box.y);
    EXPECT_EQ(b.w, c.box.w);
    EXPECT_EQ(b.h, c.box.h);
    // The box's corners are the screen's corners; a pixel before them lies off the screen.
    int sx = 0, sy = 0;
    gfx::DrawableToScreen(b, b.x, b.y, &sx, &sy);
    EXPECT_EQ(sx, 0);
    EXPECT_EQ(sy, 0);
    gfx::DrawableToScreen(b, b.x + b.w - 1, b.y + b.h - 1, &sx, &sy);
    EXPECT_GE(sx, 797);
    EXPECT_LE(sx, 799);
    EXPECT_GE(sy, 597);
    EXPECT_LE(sy, 599);
    gfx::DrawableToScreen(b, b.x - 1, b.y - 1, &sx, &sy);
    EXPECT_LT(sx, 0);
    EXPECT_LT(sy, 0);
    gfx::DrawableToScreen(b, b.x + b.w, b.y + b.h, &sx, &sy);
    EXPECT_GE(sx, 800);
    EXPECT_GE(sy, 600);
  }
  // The middle of a wide window is the middle of the screen.
  int sx = 0, sy = 0;
  gfx::DrawableToScreen(gfx::LetterboxRect(1280, 800), 640, 400, &sx, &sy);
  EXPECT_EQ(sx, 400);
  EXPECT_EQ(sy, 300);
}

}  // namespace
