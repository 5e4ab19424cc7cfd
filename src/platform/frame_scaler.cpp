/*
 * Enlarges the 800 × 600 frame into a target box by nearest sampling. Fit builds one table per
 * axis giving the frame column or row under each target pixel's centre. Scale then copies only the
 * target pixels whose samples fall in a changed part. Fit must run first; an empty box makes Scale
 * write nothing.
 */
#include "platform/frame_scaler.h"

#include <algorithm>

namespace gfx {

namespace {

void Sample(std::vector<uint16_t>& map, int size, int source) {
  map.resize(static_cast<std::size_t>(std::max(size, 0)));
  for (int i = 0; i < size; ++i) {
    // This is the centre of target pixel i, (i + 0.5) · source / size, floored: with size 1600 and
    // source 800, targets 0 and 1 take 0 and target 2 takes 1. The map never decreases, which
    // Span's binary searches rely on.
    map[static_cast<std::size_t>(i)] = static_cast<uint16_t>((int64_t{2} * i + 1) * source / (int64_t{2} * size));
  }
}

// The target positions [first, last) whose samples lie in [from, to).
std::pair<int, int> Span(const std::vector<uint16_t>& map, int from, int to) {
  const auto first = std::lower_bound(map.begin(), map.end(), from);
  const auto last = std::lower_bound(first, map.end(), to);
  return {static_cast<int>(first - map.begin()), static_cast<int>(last - map.begin())};
}

}  // namespace

void NearestScaler::Fit(const Rect& box) {
  if (box.x == box_.x && box.y == box_.y && box.w == box_.w && box.h == box_.h) return;
  box_ = box;
  Sample(columns_, box.w, kScreenWidth);
  Sample(rows_, box.h, kScreenHeight);
}

Rect NearestScaler::Scale(const uint32_t* frame, const Rect& part, uint32_t* target, std::size_t pitch) const {
  const int x0 = std::max(part.x, 0), y0 = std::max(part.y, 0);
  const int x1 = std::min(part.x + part.w, kScreenWidth), y1 = std::min(part.y + part.h, kScreenHeight);
  if (x0 >= x1 || y0 >= y1 || box_.w <= 0 || box_.h <= 0) return {0, 0, 0, 0};
  const auto [cx0, cx1] = Span(columns_, x0, x1);
  const auto [ry0, ry1] = Span(rows_, y0, y1);
  const uint16_t* columns = columns_.data();
  for (int ty = ry0; ty < ry1; ++ty) {
    const uint32_t* src = frame + static_cast<std::size_t>(rows_[static_cast<std::size_t>(ty)]) * kScreenWidth;
    uint32_t* dst = target + static_cast<std::size_t>(box_.y + ty) * pitch + box_.x;
    // Rows that sample the frame row of the one above are that row again.
    if (ty > ry0 && rows_[static_cast<std::size_t>(ty)] == rows_[static_cast<std::size_t>(ty - 1)]) {
      // The row above was written earlier in this same call, since ty > ry0, so its span already
      // holds this row's pixels.
      std::copy(dst - pitch + cx0, dst - pitch + cx1, dst + cx0);
      continue;
    }
    for (int tx = cx0; tx < cx1; ++tx) dst[tx] = src[columns[tx]];
  }
  // The result is in target coordinates: frame columns 10..19 in a 1600-wide box come back as
  // columns 20..39.
  return {box_.x + cx0, box_.y + ry0, cx1 - cx0, ry1 - ry0};
}

}  // namespace gfx
