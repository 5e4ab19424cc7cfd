// The capture game's playfield as plain data: the 400 × 300 cell grid, the coarse block grid,
// the corner list of the cut in progress, the border walk that picks the side to capture and the
// capture itself. No graphics here, so tests play cuts on a grid directly.
#pragma once

#include <cstdint>

// Directions as the game numbers them.
enum Direction : int32_t { kDirNone = 0, kDirUp = 5, kDirDown = 6, kDirRight = 7, kDirLeft = 8 };

inline int32_t DirX(int32_t d) { return d == kDirRight ? 1 : (d == kDirLeft ? -1 : 0); }
inline int32_t DirY(int32_t d) { return d == kDirDown ? 1 : (d == kDirUp ? -1 : 0); }
inline int32_t Opposite(int32_t d) {
  switch (d) {
    case kDirUp: return kDirDown;
    case kDirDown: return kDirUp;
    case kDirRight: return kDirLeft;
    case kDirLeft: return kDirRight;
    default: return kDirNone;
  }
}

struct CellPoint {
  int32_t x = 0, y = 0;
  bool operator==(const CellPoint&) const = default;
};

class Playfield {
 public:
  static constexpr int kWidth = 400;
  static constexpr int kHeight = 300;
  static constexpr int kBlockCols = 45;
  static constexpr int kBlockRows = 34;
  static constexpr int kMaxCorners = 2000;
  static constexpr int kMaxPath = 10000;
  // The play area's border rectangle at stage start.
  static constexpr int kLeft = 17, kTop = 33, kRight = 381, kBottom = 297;

  enum Cell : uint8_t { kUnclaimed = 0, kCaptured = 1, kBorder = 2, kCut = 3 };

  struct Walker {
    int32_t x = 0, y = 0, dir = 0, steps = 0;
    int32_t pathCount = 0;
    bool reached = false;
    CellPoint path[kMaxPath];
    int32_t pathDir[kMaxPath];
  };

  // The initial layout: unclaimed inside the border rectangle, captured outside; blocks cleared.
  void Reset();

  // Cells outside the grid read as captured; writes outside it are ignored.
  uint8_t At(int32_t x, int32_t y) const {
    return x >= 0 && x < kWidth && y >= 0 && y < kHeight ? grid_[x * kHeight + y] : uint8_t{kCaptured};
  }
  void Set(int32_t x, int32_t y, uint8_t value);

  int32_t Block(int bx, int by) const { return blocks_[by][bx]; }
  static int BlockColumn(int32_t x);
  static int BlockRow(int32_t y);
  // Counts the blocks still 0 (all 45 × 34); the picture's redraw calls it.
  int RecountBlocks();
  int RemainingBlocks() const { return remainingBlocks_; }

  // The corner list of the cut. Appends are refused when it is full.
  void StartCorners(int32_t x, int32_t y);
  bool AddCorner(int32_t x, int32_t y);
  int CornerCount() const { return cornerCount_; }
  const CellPoint& Corner(int i) const { return corners_[i]; }
  void ClearCorners() { cornerCount_ = 0; }

  // Both walkers go round the border from the cut's end P (entered moving `lastDir`) to its
  // start S, corner 0. False when neither reaches S (a border that is not one closed line);
  // the cut must then be cancelled.
  bool WalkBorder(int32_t px, int32_t py, int32_t lastDir);
  const Walker& WalkerA() const { return walkers_[0]; }
  const Walker& WalkerB() const { return walkers_[1]; }
  // 0 for A, 1 for B.
  int Chosen() const { return chosen_; }
  const Walker& ChosenWalker() const { return walkers_[chosen_]; }

  // Fills the side the walk chose, turns the cut into border and marks the newly captured
  // blocks −1. `firstDir` is the cut's first step. Returns the number of blocks marked.
  int Capture(int32_t firstDir, int32_t lastDir);
  // The seed cell of the fill: the diagonal neighbour of S inside the captured side.
  CellPoint Seed(int32_t firstDir, int32_t lastDir) const;

  // Launches one star per block marked by the capture, row by row, and marks them 1.
  template <class Launch>
  void CommitBlocks(Launch&& launch) {
    for (int by = 0; by < kBlockRows; ++by) {
      for (int bx = 0; bx < kBlockCols; ++bx) {
        if (blocks_[by][bx] != -1) continue;
        launch(bx, by);
        blocks_[by][bx] = 1;
      }
    }
  }

  // The last rectangles the capture filled (cells, both ends included), newest last; the
  // shards that break away are made from them.
  struct FilledRect {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  static constexpr int kKeptRects = 50;
  int FilledCount() const { return filledCount_; }
  const FilledRect& Filled(int i) const { return filled_[(filledNext_ - filledCount_ + i + kKeptRects) % kKeptRects]; }

  // Erases the cut and returns its start, which is border again (the player goes there).
  CellPoint CancelCut(int32_t px, int32_t py);

  // The rectangle that holds every cut cell (empty when min > max).
  int32_t CutMinX() const { return cutMinX_; }
  int32_t CutMaxX() const { return cutMaxX_; }
  int32_t CutMinY() const { return cutMinY_; }
  int32_t CutMaxY() const { return cutMaxY_; }

 private:
  bool Walk(Walker& w, int side, CellPoint s);
  bool AppendPath(Walker& w);
  void ClearCutBox();
  // Turns every cut cell into `value` and forgets the cut box.
  void ReplaceCut(uint8_t value);

  uint8_t grid_[kWidth * kHeight];
  int32_t blocks_[kBlockRows][kBlockCols];
  int remainingBlocks_ = kBlockRows * kBlockCols;
  CellPoint corners_[kMaxCorners];
  int cornerCount_ = 0;
  Walker walkers_[2];
  int chosen_ = 1;
  FilledRect filled_[kKeptRects];
  int filledCount_ = 0, filledNext_ = 0;
  int32_t cutMinX_ = kWidth, cutMaxX_ = -1, cutMinY_ = kHeight, cutMaxY_ = -1;
  // The compressed fill: distinct coordinates, cell states (0 unvisited, 1 inside, 2 wall) and
  // the flood's stack. Coordinates are distinct cells, so these bounds always hold.
  int16_t xs_[kWidth];
  int16_t ys_[kHeight];
  uint8_t state_[(kWidth - 1) * (kHeight - 1)];
  int32_t stack_[(kWidth - 1) * (kHeight - 1)];
};
