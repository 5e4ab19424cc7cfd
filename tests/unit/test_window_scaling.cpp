// How the 800 × 600 frame fills a larger window: where its box lies in each scaling, the
// software path's nearest enlargement (whole frames and changed rectangles alone), and the
// window's remembered place made to fit the displays of the next run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/display.h"
#include "platform/frame_scaler.h"
#include "platform/gfx.h"

namespace {

using gfx::Rect;
using gfx::ScaleMode;

// The frame's size, 800 × 600, against which every box and scaling below is measured.
constexpr int kW = gfx::kScreenWidth, kH = gfx::kScreenHeight;

// Compares the four fields one by one.
bool SameRect(const Rect& a, const Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// Each pixel holds its own place: x in the low 10 bits (x < 800 < 1024) and y above it, with alpha
// FF. So every pixel differs, a wrong source pixel shows at once, and none equals the tests' fill
// values.
std::vector<uint32_t> Pattern() {
  std::vector<uint32_t> frame(static_cast<std::size_t>(kW) * kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) frame[static_cast<std::size_t>(y) * kW + x] = 0xFF000000u | static_cast<uint32_t>(y << 10 | x);
  }
  return frame;
}

TEST(WindowScaling, TheBoxIsCentredAndIntegerTakesTheLargestWholeMultiple) {
  struct Case {
    ScaleMode mode;
    int w, h;
    Rect box;
  } cases[] = {
      {ScaleMode::kSmooth, 800, 600, {0, 0, 800, 600}},
      {ScaleMode::kSmooth, 1920, 1080, {240, 0, 1440, 1080}},
      {ScaleMode::kSharp, 1920, 1080, {240, 0, 1440, 1080}},
      {ScaleMode::kInteger, 1920, 1080, {560, 240, 800, 600}},
      {ScaleMode::kInteger, 1920, 1200, {160, 0, 1600, 1200}},
      {ScaleMode::kInteger, 3840, 2160, {720, 180, 2400, 1800}},
      {ScaleMode::kInteger, 2399, 1799, {399, 299, 1600, 1200}},
      // Smaller than the screen: no whole multiple fits, so as large as fits.
      {ScaleMode::kInteger, 640, 480, {0, 0, 640, 480}},
      {ScaleMode::kInteger, 400, 600, {0, 150, 400, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " " << c.w << "x" << c.h);
    const Rect box = gfx::LetterboxRect(c.w, c.h, c.mode);
    EXPECT_TRUE(SameRect(box, c.box)) << box.x << "," << box.y << " " << box.w << "x" << box.h;
  }
}

// Every target pixel takes the frame pixel under its centre: n × n blocks for whole multiples.
TEST(WindowScaling, NearestEnlargementShowsOnlyTheFramesPixelsAndChangedPartsWriteOnlyTheirPlace) {
  const std::vector<uint32_t> frame = Pattern();
  struct Case {
    int w, h;
    ScaleMode mode;
  } cases[] = {{1920, 1080, ScaleMode::kSharp}, {1920, 1200, ScaleMode::kInteger}, {1000, 700, ScaleMode::kSharp},
               {2400, 1800, ScaleMode::kInteger}, {640, 480, ScaleMode::kSharp}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    const Rect box = gfx::LetterboxRect(c.w, c.h, c.mode);
    gfx::NearestScaler scaler;
    scaler.Fit(box);
    constexpr uint32_t kUntouched = 0x12345678u;
    std::vector<uint32_t> whole(static_cast<std::size_t>(c.w) * c.h, kUntouched);
    const Rect all = scaler.Scale(frame.data(), {0, 0, kW, kH}, whole.data(), static_cast<std::size_t>(c.w));
    EXPECT_TRUE(SameRect(all, box));
    const int n = box.w / kW;
    for (int y = 0; y < c.h; ++y) {
      for (int x = 0; x < c.w; ++x) {
        const uint32_t got = whole[static_cast<std::size_t>(y) * c.w + x];
        if (x < box.x || x >= box.x + box.w || y < box.y || y >= box.y + box.h) {
          ASSERT_EQ(got, kUntouched) << "outside the box at " << x << "," << y;
          continue;
        }
        // The target pixel's centre, x + 0.5, is mapped back by kW / box.w in integers as (2x + 1)
        // · kW / (2 · box.w). For a 1440-wide box, x = 0 and 1 give source 0, and x = 2 gives 5 ·
        // 800 / 2880, which is 1.
        const int sx = static_cast<int>((2 * int64_t{x - box.x} + 1) * kW / (2 * int64_t{box.w}));
        const int sy = static_cast<int>((2 * int64_t{y - box.y} + 1) * kH / (2 * int64_t{box.h}));
        ASSERT_EQ(got, frame[static_cast<std::size_t>(sy) * kW + sx]) << x << "," << y;
        // For an exact whole multiple n, the centre rule comes to plain division by n: n × n
        // blocks.
        if (c.mode == ScaleMode::kInteger && box.w == n * kW) {
          ASSERT_EQ(sx, (x - box.x) / n);
          ASSERT_EQ(sy, (y - box.y) / n);
        }
      }
    }
    // The frame in parts (the bands of changed rectangles) gives the same picture; the parts'
    // places tile the box, and a part alone writes its place and nothing else.
    std::vector<uint32_t> bands(whole.size(), kUntouched);
    std::vector<Rect> places;
    for (int y = 0; y < kH; y += 16) {
      for (int x = 0; x < kW; x += 96) {
        const Rect part{x, y, std::min(96, kW - x), std::min(16, kH - y)};
        places.push_back(scaler.Scale(frame.data(), part, bands.data(), static_cast<std::size_t>(c.w)));
      }
    }
    int64_t area = 0;
    for (std::size_t i = 0; i < places.size(); ++i) {
      const Rect& a = places[i];
      area += int64_t{a.w} * a.h;
      ASSERT_TRUE(a.x >= box.x && a.y >= box.y && a.x + a.w <= box.x + box.w && a.y + a.h <= box.y + box.h);
      for (std::size_t k = i + 1; k < places.size(); ++k) {
        const Rect& b = places[k];
        ASSERT_FALSE(a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h) << i << " and " << k << " overlap";
      }
    }
    // Parts that lie inside the box, never overlap and add up to its area tile it exactly.
    EXPECT_EQ(area, int64_t{box.w} * box.h);
    // Picks 0, 174 and 341: the first part, one in the middle, and the last, at (768, 592) and 32
    // × 8.
    for (const std::size_t pick : {std::size_t{0}, places.size() / 2 + 3, places.size() - 1}) {
      std::vector<uint32_t> alone(whole.size(), kUntouched);
      const Rect part{static_cast<int>(pick % 9) * 96, static_cast<int>(pick / 9) * 16, 0, 0};
      const Rect to = scaler.Scale(frame.data(), {part.x, part.y, std::min(96, kW - part.x), std::min(16, kH - part.y)},
                                   alone.data(), static_cast<std::size_t>(c.w));
      int64_t written = 0;
      for (int ty = to.y; ty < to.y + to.h; ++ty) {
        for (int tx = to.x; tx < to.x + to.w; ++tx) written += alone[static_cast<std::size_t>(ty) * c.w + tx] != kUntouched;
      }
      // Every pixel of the returned place was written, and pixels outside it stayed untouched.
      // This works because Pattern's alpha FF never matches kUntouched.
      EXPECT_EQ(written, int64_t{to.w} * to.h);
      EXPECT_EQ(std::count(alone.begin(), alone.end(), kUntouched), static_cast<std::ptrdiff_t>(alone.size() - written));
    }
    EXPECT_EQ(bands, whole);
  }
  // Parts outside the frame write nothing.
  gfx::NearestScaler scaler;
  scaler.Fit({0, 0, 1600, 1200});
  std::vector<uint32_t> target(1600u * 1200u, 0);
  for (const Rect& outside : {Rect{-50, 0, 40, 10}, Rect{800, 0, 5, 5}, Rect{0, 600, 5, 5}, Rect{10, 10, 0, 5}}) {
    // A part wholly outside the frame, or with zero width, comes back with zero width.
    EXPECT_EQ(scaler.Scale(frame.data(), outside, target.data(), 1600).w, 0);
  }
  // Pattern pixels are never 0, so an all-zero target shows nothing was written.
  EXPECT_EQ(std::count(target.begin(), target.end(), 0u), static_cast<std::ptrdiff_t>(target.size()));
}

TEST(WindowScaling, ARememberedPlaceIsMadeToFitTheDisplaysThereAreNow) {
  // Two side-by-side displays; the second starts at x 1920.
  const std::vector<Rect> two = {{0, 0, 1920, 1050}, {1920, 0, 1280, 1024}};
  struct Case {
    const char* what;
    sys::WindowPlacement wanted, fitted;
    std::vector<Rect> displays;
  } cases[] = {
      {"kept as it was", {1024, 768, true, 100, 50, 1}, {1024, 768, true, 100, 50, 1}, two},
      {"on the second display", {1024, 768, true, 2000, 100, 0}, {1024, 768, true, 2000, 100, 0}, two},
      {"the second display is gone: centred on the first", {1024, 768, true, 2000, 100, 1},
       {1024, 768, false, 2000, 100, -1}, {two[0]}},
      {"half off the display: moved onto it", {1024, 768, true, 1200, -200, -1}, {1024, 768, true, 896, 0, -1}, two},
      {"larger than its display: shrunk to it", {3000, 2000, true, 1000, 10, -1}, {1280, 1024, true, 1920, 0, -1}, two},
      {"below the minimum", {10, 10, false, 0, 0, -1}, {320, 240, false, 0, 0, -1}, two},
      {"no displays known: left alone", {5000, 10, true, -9, -9, 7}, {5000, 10, true, -9, -9, 7}, {}},
      {"far away", {800, 600, true, -2000000000, 2000000000, 0}, {800, 600, false, -2000000000, 2000000000, 0}, two},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const sys::WindowPlacement got = sys::FitPlacement(c.wanted, c.displays);
    EXPECT_EQ(got.width, c.fitted.width);
    EXPECT_EQ(got.height, c.fitted.height);
    EXPECT_EQ(got.positioned, c.fitted.positioned);
    // x and y are only checked when the window keeps a place.
    if (got.positioned) {
      EXPECT_EQ(got.x, c.fitted.x);
      EXPECT_EQ(got.y, c.fitted.y);
    }
    EXPECT_EQ(got.fullscreenDisplay, c.fitted.fullscreenDisplay);
  }
}

}  // namespace
