#include "capture/playfield.h"

#include <algorithm>
#include <cstring>

namespace {

// Index of a direction in the seed table: up, down, left, right.
int DirIndex(int32_t d) {
  switch (d) {
    case kDirUp: return 0;
    case kDirDown: return 1;
    case kDirLeft: return 2;
    case kDirRight: return 3;
    default: return -1;
  }
}

struct Offset {
  int8_t x, y;
};

// kSeed[first step][last step][A, B]: the diagonal neighbour of S on the captured side.
constexpr Offset kSeed[4][4][2] = {
    {{{-1, -1}, {+1, -1}}, {{+1, -1}, {-1, -1}}, {{+1, -1}, {-1, -1}}, {{-1, -1}, {+1, -1}}},
    {{{+1, +1}, {-1, +1}}, {{-1, +1}, {+1, +1}}, {{-1, +1}, {+1, +1}}, {{+1, +1}, {-1, +1}}},
    {{{-1, +1}, {-1, -1}}, {{-1, -1}, {-1, +1}}, {{-1, -1}, {-1, +1}}, {{-1, +1}, {-1, -1}}},
    {{{+1, -1}, {+1, +1}}, {{+1, +1}, {+1, -1}}, {{+1, +1}, {+1, -1}}, {{+1, -1}, {+1, +1}}},
};

// The two sides a walker tries when it cannot go on, in its order: A turns left or up first,
// B right or down.
void TurnOrder(int32_t dir, int side, int32_t* first, int32_t* second) {
  const bool vertical = dir == kDirUp || dir == kDirDown;
  const int32_t a = vertical ? kDirLeft : kDirUp;
  const int32_t b = vertical ? kDirRight : kDirDown;
  *first = side == 0 ? a : b;
  *second = side == 0 ? b : a;
}

}  // namespace

void Playfield::Reset() {
  std::memset(grid_, kCaptured, sizeof grid_);
  for (int x = kLeft; x <= kRight; ++x) {
    uint8_t* column = grid_ + x * kHeight;
    const bool edge = x == kLeft || x == kRight;
    std::memset(column + kTop, edge ? kBorder : kUnclaimed, kBottom - kTop + 1);
    column[kTop] = kBorder;
    column[kBottom] = kBorder;
  }
  // Row 33 is never reached by a capture; clearing it with the others changes nothing.
  for (auto& row : blocks_) {
    for (int32_t& b : row) b = 0;
  }
  cornerCount_ = 0;
  walkers_[0].pathCount = walkers_[1].pathCount = 0;
  chosen_ = 1;
  ClearCutBox();
  RecountBlocks();
}

void Playfield::Set(int32_t x, int32_t y, uint8_t value) {
  if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return;
  grid_[x * kHeight + y] = value;
  if (value == kCut) {
    cutMinX_ = std::min(cutMinX_, x);
    cutMaxX_ = std::max(cutMaxX_, x);
    cutMinY_ = std::min(cutMinY_, y);
    cutMaxY_ = std::max(cutMaxY_, y);
  }
}

void Playfield::ClearCutBox() {
  cutMinX_ = kWidth;
  cutMaxX_ = -1;
  cutMinY_ = kHeight;
  cutMaxY_ = -1;
}

void Playfield::ReplaceCut(uint8_t value) {
  for (int32_t x = cutMinX_; x <= cutMaxX_; ++x) {
    uint8_t* column = grid_ + x * kHeight;
    for (int32_t y = cutMinY_; y <= cutMaxY_; ++y) {
      if (column[y] == kCut) column[y] = value;
    }
  }
  ClearCutBox();
}

// Truncating towards zero, as the block grid was laid out; cells beyond the grid's blocks
// (never reached by a capture inside the border) land on its edge.
int Playfield::BlockColumn(int32_t x) { return std::clamp((x - 22) / 8, 0, kBlockCols - 1); }
int Playfield::BlockRow(int32_t y) { return std::clamp((y - 34) / 8, 0, kBlockRows - 1); }

int Playfield::RecountBlocks() {
  int n = 0;
  for (const auto& row : blocks_) {
    for (int32_t b : row) n += b == 0;
  }
  remainingBlocks_ = n;
  return n;
}

void Playfield::StartCorners(int32_t x, int32_t y) {
  cornerCount_ = 0;
  AddCorner(x, y);
}

bool Playfield::AddCorner(int32_t x, int32_t y) {
  if (cornerCount_ >= kMaxCorners) return false;
  corners_[cornerCount_++] = {x, y};
  return true;
}

bool Playfield::AppendPath(Walker& w) {
  if (w.pathCount >= kMaxPath) return false;
  w.path[w.pathCount] = {w.x, w.y};
  w.pathDir[w.pathCount] = w.dir;
  ++w.pathCount;
  return true;
}

bool Playfield::Walk(Walker& w, int side, CellPoint s) {
  // A closed border is shorter than the grid has cells; a walk that goes on longer is lost.
  for (int guard = 0; guard < 2 * kWidth * kHeight; ++guard) {
    if (w.x == s.x && w.y == s.y) return true;
    const int32_t ax = w.x + DirX(w.dir), ay = w.y + DirY(w.dir);
    if (At(ax, ay) == kBorder) {
      w.x = ax;
      w.y = ay;
      ++w.steps;
      continue;
    }
    int32_t first, second;
    TurnOrder(w.dir, side, &first, &second);
    if (At(w.x + DirX(first), w.y + DirY(first)) == kBorder) {
      w.dir = first;
      if (!AppendPath(w)) return false;
      continue;
    }
    if (At(w.x + DirX(second), w.y + DirY(second)) == kBorder) {
      w.dir = second;
      if (!AppendPath(w)) return false;
      continue;
    }
    if (ax == s.x && ay == s.y) {
      w.x = ax;
      w.y = ay;
      ++w.steps;
      return AppendPath(w);
    }
    for (int32_t d : {first, second}) {
      if (w.x + DirX(d) == s.x && w.y + DirY(d) == s.y) {
        w.x = s.x;
        w.y = s.y;
        w.dir = d;
        return AppendPath(w);
      }
    }
    return false;  // a dead end: no border ahead, beside, nor S
  }
  return false;
}

bool Playfield::WalkBorder(int32_t px, int32_t py, int32_t lastDir) {
  const CellPoint s = cornerCount_ > 0 ? corners_[0] : CellPoint{px, py};
  int32_t dirs[2] = {lastDir, lastDir};
  if (At(px + DirX(lastDir), py + DirY(lastDir)) == kBorder) {
    const bool vertical = lastDir == kDirUp || lastDir == kDirDown;
    dirs[0] = vertical ? kDirLeft : kDirUp;
    dirs[1] = vertical ? kDirRight : kDirDown;
  }
  for (int side = 0; side < 2; ++side) {
    Walker& w = walkers_[side];
    w.x = px;
    w.y = py;
    w.dir = dirs[side];
    w.steps = 0;
    w.pathCount = 0;
    w.reached = AppendPath(w) && Walk(w, side, s);
  }
  if (!walkers_[0].reached && !walkers_[1].reached) return false;
  if (!walkers_[0].reached) {
    chosen_ = 1;
  } else if (!walkers_[1].reached) {
    chosen_ = 0;
  } else {
    chosen_ = walkers_[0].steps < walkers_[1].steps ? 0 : 1;
  }
  return true;
}

CellPoint Playfield::Seed(int32_t firstDir, int32_t lastDir) const {
  const CellPoint s = cornerCount_ > 0 ? corners_[0] : CellPoint{};
  const int d = DirIndex(firstDir), e = DirIndex(lastDir);
  if (d < 0 || e < 0) return s;
  const Offset o = kSeed[d][e][chosen_];
  return {s.x + o.x, s.y + o.y};
}

int Playfield::Capture(int32_t firstDir, int32_t lastDir) {
  const Walker& w = walkers_[chosen_];
  const CellPoint seed = Seed(firstDir, lastDir);
  filledCount_ = filledNext_ = 0;

  // Distinct coordinates of the chosen path (but S) and the corners after S, in order.
  bool seenX[kWidth] = {}, seenY[kHeight] = {};
  auto note = [&](const CellPoint& p) {
    if (p.x >= 0 && p.x < kWidth) seenX[p.x] = true;
    if (p.y >= 0 && p.y < kHeight) seenY[p.y] = true;
  };
  for (int i = 0; i + 1 < w.pathCount; ++i) note(w.path[i]);
  for (int i = 1; i < cornerCount_; ++i) note(corners_[i]);
  int nx = 0, ny = 0;
  for (int x = 0; x < kWidth; ++x) {
    if (seenX[x]) xs_[nx++] = static_cast<int16_t>(x);
  }
  for (int y = 0; y < kHeight; ++y) {
    if (seenY[y]) ys_[ny++] = static_cast<int16_t>(y);
  }

  // The compressed cell that holds the seed, then the flood over compressed cells; a shared
  // edge is a wall when the cell at its middle is border or cut.
  const int cols = nx - 1, rows = ny - 1;
  int seedCol = -1, seedRow = -1;
  for (int i = 1; i < nx; ++i) {
    if (xs_[i] > seed.x) {
      seedCol = i - 1;
      break;
    }
  }
  for (int j = 1; j < ny; ++j) {
    if (ys_[j] > seed.y) {
      seedRow = j - 1;
      break;
    }
  }
  if (cols > 0 && rows > 0 && seedCol >= 0 && seedRow >= 0) {
    std::memset(state_, 0, static_cast<std::size_t>(cols) * rows);
    int top = 0;
    state_[seedRow * cols + seedCol] = 1;
    stack_[top++] = seedRow * cols + seedCol;
    while (top > 0) {
      const int index = stack_[--top];
      const int c = index % cols, r = index / cols;
      const int32_t midX = (xs_[c] + xs_[c + 1]) / 2, midY = (ys_[r] + ys_[r + 1]) / 2;
      struct Neighbour {
        bool exists;
        int index;
        int32_t x, y;
      };
      const Neighbour around[4] = {
          {r > 0, index - cols, midX, ys_[r]},
          {r + 1 < rows, index + cols, midX, ys_[r + 1]},
          {c > 0, index - 1, xs_[c], midY},
          {c + 1 < cols, index + 1, xs_[c + 1], midY},
      };
      for (const Neighbour& n : around) {
        if (!n.exists || state_[n.index] != 0) continue;
        const uint8_t v = At(n.x, n.y);
        if (v == kBorder || v == kCut) {
          state_[n.index] = 2;
        } else {
          state_[n.index] = 1;
          stack_[top++] = n.index;
        }
      }
    }
    // Fill every inside rectangle, edges included, leaving the cut alone.
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) {
        if (state_[r * cols + c] != 1) continue;
        filled_[filledNext_] = {xs_[c], ys_[r], xs_[c + 1], ys_[r + 1]};
        filledNext_ = (filledNext_ + 1) % kKeptRects;
        if (filledCount_ < kKeptRects) ++filledCount_;
        for (int32_t x = xs_[c]; x <= xs_[c + 1]; ++x) {
          uint8_t* column = grid_ + x * kHeight;
          const int bx = BlockColumn(x);
          for (int32_t y = ys_[r]; y <= ys_[r + 1]; ++y) {
            if (column[y] == kCut) continue;
            column[y] = kCaptured;
            int32_t& block = blocks_[BlockRow(y)][bx];
            if (block == 0) block = -1;
          }
        }
      }
    }
  }

  // The chosen border arc is inside now; its ends stay border, and the cut becomes border.
  for (int i = 0; i + 1 < w.pathCount; ++i) {
    CellPoint p = w.path[i];
    const CellPoint q = w.path[i + 1];
    const int32_t sx = (q.x > p.x) - (q.x < p.x), sy = (q.y > p.y) - (q.y < p.y);
    if (sx != 0 && sy != 0) continue;  // never produced by a walk
    for (;;) {
      Set(p.x, p.y, kCaptured);
      if (p == q) break;
      p.x += sx;
      p.y += sy;
    }
  }
  if (w.pathCount > 0) {
    Set(w.path[0].x, w.path[0].y, kBorder);
    Set(w.path[w.pathCount - 1].x, w.path[w.pathCount - 1].y, kBorder);
  }
  ReplaceCut(kBorder);
  walkers_[0].pathCount = walkers_[1].pathCount = 0;
  cornerCount_ = 0;

  int n = 0;
  for (const auto& row : blocks_) {
    for (int32_t b : row) n += b == -1;
  }
  return n;
}

CellPoint Playfield::CancelCut(int32_t px, int32_t py) {
  AddCorner(px, py);
  const CellPoint s = cornerCount_ > 0 ? corners_[0] : CellPoint{px, py};
  // Every cut cell lies in the cut box, also when the corner list ran full.
  ReplaceCut(kUnclaimed);
  Set(s.x, s.y, kBorder);
  return s;
}
