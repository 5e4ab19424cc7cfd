// The playfield: its layout, the border walk's choice of side, the capture against a plain
// per-cell flood fill, cancelling a cut, the comet.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "capture/comet.h"
#include "capture/playfield.h"

namespace {

using Grid = std::vector<uint8_t>;

// The copy is column-major, at index x*kHeight+y, the same layout that At, Put and
// CountDifferences below use.
Grid Snapshot(const Playfield& f) {
  Grid g(Playfield::kWidth * Playfield::kHeight);
  for (int x = 0; x < Playfield::kWidth; ++x) {
    for (int y = 0; y < Playfield::kHeight; ++y) g[x * Playfield::kHeight + y] = f.At(x, y);
  }
  return g;
}

// Coordinates off the grid read as the fixed value 1 instead of indexing outside the vector.
uint8_t At(const Grid& g, int x, int y) {
  return x >= 0 && x < Playfield::kWidth && y >= 0 && y < Playfield::kHeight ? g[x * Playfield::kHeight + y] : 1;
}
// No bounds check; callers write only to cells inside the grid.
void Put(Grid& g, int x, int y, uint8_t v) { g[x * Playfield::kHeight + y] = v; }

// For points that differ in both coordinates x wins, and equal points give kDirUp. Cut segments
// here are always axis-aligned, so neither case comes up.
int32_t DirTo(CellPoint a, CellPoint b) {
  if (b.x > a.x) return kDirRight;
  if (b.x < a.x) return kDirLeft;
  return b.y > a.y ? kDirDown : kDirUp;
}

// Marks a cut along a polyline from the border point corners[0] to the border point at its end
// and fills the corner list as the player does.
void DrawCut(Playfield& f, const std::vector<CellPoint>& corners) {
  // The start cell and every cell of each segment are marked cut. Each segment end, the final
  // border point included, is added as a corner.
  f.StartCorners(corners[0].x, corners[0].y);
  f.Set(corners[0].x, corners[0].y, Playfield::kCut);
  for (std::size_t i = 1; i < corners.size(); ++i) {
    CellPoint p = corners[i - 1];
    const int32_t d = DirTo(p, corners[i]);
    // Each segment must be horizontal or vertical, or stepping in DirTo's direction would never
    // reach corners[i].
    while (!(p == corners[i])) {
      p.x += DirX(d);
      p.y += DirY(d);
      f.Set(p.x, p.y, Playfield::kCut);
    }
    f.AddCorner(corners[i].x, corners[i].y);
  }
}

// The plain answer: the two border arcs from P to S, their step counts as a walker counts them,
// and the grid after capturing the side of the given arc with a per-cell flood fill.
struct Arc {
  std::vector<CellPoint> cells;
  int steps = 0;
};

// From P, one walk starts for each neighbour that is border. Each walk follows border cells one at
// a time, never stepping straight back, until no new border cell is next to it. The cut's start S
// is a cut cell, not border, so a walk stops on the border cell beside it.
std::vector<Arc> Arcs(const Grid& g, CellPoint p, CellPoint s) {
  static const int dx[4] = {0, 0, 1, -1}, dy[4] = {-1, 1, 0, 0};
  std::vector<Arc> arcs;
  for (int k = 0; k < 4; ++k) {
    CellPoint cur{p.x + dx[k], p.y + dy[k]};
    if (At(g, cur.x, cur.y) != Playfield::kBorder) continue;
    Arc arc;
    CellPoint prev = p;
    for (;;) {
      arc.cells.push_back(cur);
      CellPoint next{-1, -1};
      for (int j = 0; j < 4; ++j) {
        const CellPoint n{cur.x + dx[j], cur.y + dy[j]};
        // Where more than one border cell qualifies, the last in up, down, right, left order is
        // kept.
        if (!(n == prev) && At(g, n.x, n.y) == Playfield::kBorder) next = n;
      }
      if (next.x < 0) break;
      prev = cur;
      cur = next;
    }
    const CellPoint last = arc.cells.back();
    const CellPoint before = arc.cells.size() > 1 ? arc.cells[arc.cells.size() - 2] : p;
    arc.steps = static_cast<int>(arc.cells.size());
    // One extra step is counted when S lies straight ahead of the final move. For example, with
    // before (99,33), last (100,33) and S (101,33), both differences are 1.
    if (s.x - last.x == last.x - before.x && s.y - last.y == last.y - before.y) ++arc.steps;
    arcs.push_back(std::move(arc));
  }
  return arcs;
}

// Every unclaimed neighbour of the arc is a seed. A four-way flood turns the connected unclaimed
// cells into captured ones. The arc's own cells are captured as well, and any cut cell left over
// becomes the new border.
Grid OracleCapture(const Grid& before, const Arc& arc) {
  Grid g = before;
  std::vector<CellPoint> stack;
  static const int dx[4] = {0, 0, 1, -1}, dy[4] = {-1, 1, 0, 0};
  for (const CellPoint& c : arc.cells) {
    for (int j = 0; j < 4; ++j) {
      if (At(g, c.x + dx[j], c.y + dy[j]) == Playfield::kUnclaimed) stack.push_back({c.x + dx[j], c.y + dy[j]});
    }
  }
  while (!stack.empty()) {
    const CellPoint c = stack.back();
    stack.pop_back();
    if (At(g, c.x, c.y) != Playfield::kUnclaimed) continue;
    Put(g, c.x, c.y, Playfield::kCaptured);
    for (int j = 0; j < 4; ++j) stack.push_back({c.x + dx[j], c.y + dy[j]});
  }
  for (const CellPoint& c : arc.cells) Put(g, c.x, c.y, Playfield::kCaptured);
  for (uint8_t& v : g) {
    if (v == Playfield::kCut) v = Playfield::kBorder;
  }
  return g;
}

// Returns how many cells differ and stores the first difference in column-major order, converted
// back from the flat index to x,y. first is written only when a difference exists.
int CountDifferences(const Grid& a, const Grid& b, CellPoint* first) {
  int n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    if (n++ == 0) *first = {static_cast<int32_t>(i / Playfield::kHeight), static_cast<int32_t>(i % Playfield::kHeight)};
  }
  return n;
}

// The border rectangle spans x 17 to 381 and y 33 to 297, that is 365 by 265 cells. Its ring holds
// 2*365 + 2*265 - 4 = 1256 cells, and its inside 363*263. The rest of the 120000 cells counts as
// captured.
TEST(CapturePlayfield, InitialLayout) {
  auto f = std::make_unique<Playfield>();
  f->Reset();
  int counts[4] = {};
  for (int x = 0; x < Playfield::kWidth; ++x) {
    for (int y = 0; y < Playfield::kHeight; ++y) ++counts[f->At(x, y)];
  }
  EXPECT_EQ(counts[Playfield::kBorder], 1256);
  EXPECT_EQ(counts[Playfield::kUnclaimed], 363 * 263);
  EXPECT_EQ(counts[Playfield::kCaptured], 120000 - 1256 - 363 * 263);
  EXPECT_EQ(f->At(17, 33), Playfield::kBorder);
  EXPECT_EQ(f->At(381, 297), Playfield::kBorder);
  EXPECT_EQ(f->At(-1, 5), Playfield::kCaptured);
  // After Reset 45 by 34 blocks remain. Columns 29 and 30 fall on either side of the first block
  // boundary.
  EXPECT_EQ(f->RemainingBlocks(), 45 * 34);
  EXPECT_EQ(Playfield::BlockColumn(18), 0);
  EXPECT_EQ(Playfield::BlockColumn(29), 0);
  EXPECT_EQ(Playfield::BlockColumn(30), 1);
  EXPECT_EQ(Playfield::BlockColumn(380), 44);
  EXPECT_EQ(Playfield::BlockRow(296), 32);
}

// Each case draws a cut and walks the border from its end P with the last direction. It checks
// which walker was chosen, captures, probes one cell on each side, and checks that both cut ends
// are border. The whole grid must then match the oracle flood of the arc with the chosen walker's
// step count.
TEST(CapturePlayfield, DesignCuts) {
  struct Case {
    const char* name;
    std::vector<CellPoint> cut;
    int chosen;                // 0 A, 1 B
    CellPoint insideProbe;     // becomes captured
    CellPoint outsideProbe;    // stays unclaimed
  };
  // The middle case is a tie: from x 199 it is 182 cells to either side wall (199-17 = 381-199 =
  // 182), so both arcs are equally long.
  const Case cases[] = {
      {"vertical at x 101: A, left", {{101, 33}, {101, 297}}, 0, {60, 150}, {150, 150}},
      {"vertical at x 301: B, right", {{301, 33}, {301, 297}}, 1, {340, 150}, {250, 150}},
      {"exact middle: a tie goes to B", {{199, 33}, {199, 297}}, 1, {250, 150}, {150, 150}},
      {"L-shape encloses the upper right", {{301, 33}, {301, 101}, {381, 101}}, 0, {340, 60}, {340, 150}},
      {"cut upwards from the bottom", {{101, 297}, {101, 33}}, 0, {60, 150}, {150, 150}},
      {"horizontal from the left", {{17, 201}, {381, 201}}, 1, {200, 250}, {200, 100}},
  };
  for (const Case& c : cases) {
    auto f = std::make_unique<Playfield>();
    f->Reset();
    DrawCut(*f, c.cut);
    const Grid before = Snapshot(*f);
    const CellPoint p = c.cut.back();
    const int32_t first = DirTo(c.cut[0], c.cut[1]);
    const int32_t last = DirTo(c.cut[c.cut.size() - 2], p);
    ASSERT_TRUE(f->WalkBorder(p.x, p.y, last)) << c.name;
    EXPECT_EQ(f->Chosen(), c.chosen) << c.name;
    const int32_t chosenSteps = f->ChosenWalker().steps;
    f->Capture(first, last);
    EXPECT_EQ(f->At(c.insideProbe.x, c.insideProbe.y), Playfield::kCaptured) << c.name;
    EXPECT_EQ(f->At(c.outsideProbe.x, c.outsideProbe.y), Playfield::kUnclaimed) << c.name;
    EXPECT_EQ(f->At(c.cut[0].x, c.cut[0].y), Playfield::kBorder) << c.name;
    EXPECT_EQ(f->At(p.x, p.y), Playfield::kBorder) << c.name;
    // The plain flood of the arc the walk took gives the same grid.
    const auto arcs = Arcs(before, p, c.cut[0]);
    ASSERT_EQ(arcs.size(), 2u) << c.name;
    // Arcs are matched to the chosen walker only by their step count.
    const Arc& taken = arcs[0].steps == chosenSteps ? arcs[0] : arcs[1];
    CellPoint diff;
    EXPECT_EQ(CountDifferences(Snapshot(*f), OracleCapture(before, taken), &diff), 0)
        << c.name << ": first difference at " << diff.x << "," << diff.y;
  }
}

// After capturing the left side of x 101, the old border cells at columns 17 to 100 are captured
// too. The whole cut column is border, and x 102 keeps its top border cell next to unclaimed
// cells.
TEST(CapturePlayfield, VerticalCutAtX101InDetail) {
  auto f = std::make_unique<Playfield>();
  f->Reset();
  DrawCut(*f, {{101, 33}, {101, 297}});
  ASSERT_TRUE(f->WalkBorder(101, 297, kDirDown));
  f->Capture(kDirDown, kDirDown);
  for (int x = 17; x <= 100; ++x) {
    EXPECT_EQ(f->At(x, 33), Playfield::kCaptured) << x;
    EXPECT_EQ(f->At(x, 297), Playfield::kCaptured) << x;
    EXPECT_EQ(f->At(x, 150), Playfield::kCaptured) << x;
  }
  for (int y = 33; y <= 297; ++y) ASSERT_EQ(f->At(101, y), Playfield::kBorder) << y;
  EXPECT_EQ(f->At(102, 33), Playfield::kBorder);
  EXPECT_EQ(f->At(102, 34), Playfield::kUnclaimed);
  // Blocks of x 18..101 are marked for stars, then committed row by row.
  std::vector<std::pair<int, int>> launched;
  // The callback gets a block column and row. Launches must come sorted by row and then by column:
  // the first is (0,0), the last lies in row 32. The first launched block then reads 1.
  f->CommitBlocks([&](int bx, int by) { launched.emplace_back(bx, by); });
  ASSERT_FALSE(launched.empty());
  EXPECT_EQ(launched.front(), std::make_pair(0, 0));
  EXPECT_EQ(launched.back().second, 32);
  for (std::size_t i = 1; i < launched.size(); ++i) {
    EXPECT_LT(std::make_pair(launched[i - 1].second, launched[i - 1].first), std::make_pair(launched[i].second, launched[i].first));
  }
  EXPECT_EQ(f->Block(launched[0].first, launched[0].second), 1);
}

// Random walks from the border into the unclaimed area, as a player could draw them.
class RandomCutter {
 public:
  // A fixed seed makes every run draw the same cuts.
  explicit RandomCutter(uint32_t seed) : rng_(seed) {}

  // Draws one cut; false when no start was found or the walk got stuck (it is cancelled then).
  bool Cut(Playfield& f, std::vector<CellPoint>* corners) {
    // Possible starts are border cells at odd coordinates, on the player's two-cell lattice, that
    // have an unclaimed cell two cells away in some direction.
    std::vector<std::pair<CellPoint, int32_t>> starts;
    for (int x = 1; x < Playfield::kWidth; x += 2) {
      for (int y = 1; y < Playfield::kHeight; y += 2) {
        if (f.At(x, y) != Playfield::kBorder) continue;
        for (int32_t d : {kDirUp, kDirDown, kDirLeft, kDirRight}) {
          if (f.At(x + 2 * DirX(d), y + 2 * DirY(d)) == Playfield::kUnclaimed) starts.push_back({{x, y}, d});
        }
      }
    }
    if (starts.empty()) return false;
    const auto [s, d0] = starts[rng_() % starts.size()];
    corners->assign(1, s);
    f.StartCorners(s.x, s.y);
    f.Set(s.x, s.y, Playfield::kCut);
    CellPoint cur = s;
    int32_t dir = d0;
    // How often, in percent (50 to 97), the walk keeps its direction when going straight is
    // allowed.
    const int straightBias = 50 + static_cast<int>(rng_() % 48);
    // Each move covers two cells. After 4000 moves without reaching the border the cut is
    // cancelled.
    for (int moves = 0; moves < 4000; ++moves) {
      std::vector<int32_t> options;
      for (int32_t d : {kDirUp, kDirDown, kDirLeft, kDirRight}) {
        // The walk never reverses, except on the first move, which is forced to d0 anyway.
        if (d == Opposite(dir) && moves > 0) continue;
        const uint8_t ahead = f.At(cur.x + 2 * DirX(d), cur.y + 2 * DirY(d));
        // A border cell ahead ends the cut, which is allowed only after the first move, so a cut
        // is never zero length.
        if (ahead == Playfield::kUnclaimed || (ahead == Playfield::kBorder && moves > 0)) options.push_back(d);
      }
      if (options.empty()) break;
      int32_t d = options[rng_() % options.size()];
      if (moves == 0) d = d0;
      // Only one option can equal dir, so this makes a single biased draw to keep going straight.
      for (int32_t o : options) {
        if (o == dir && static_cast<int>(rng_() % 100) < straightBias) d = dir;
      }
      // A turn is recorded at the cell where it happens, before the move, as the player records
      // corners.
      if (d != dir && moves > 0) {
        f.AddCorner(cur.x, cur.y);
        corners->push_back(cur);
      }
      // Checked before marking: the middle cell and the landing cell both become cut, the border
      // end included, as DrawCut does.
      const bool ending = f.At(cur.x + 2 * DirX(d), cur.y + 2 * DirY(d)) == Playfield::kBorder;
      f.Set(cur.x + DirX(d), cur.y + DirY(d), Playfield::kCut);
      cur = {cur.x + 2 * DirX(d), cur.y + 2 * DirY(d)};
      f.Set(cur.x, cur.y, Playfield::kCut);
      dir = d;
      if (ending) {
        f.AddCorner(cur.x, cur.y);
        corners->push_back(cur);
        // firstDir_ and lastDir_ are set only on a completed cut; they are the directions
        // WalkBorder and Capture need.
        lastDir_ = d;
        firstDir_ = d0;
        return true;
      }
    }
    // Reached when the walk is boxed in or runs out of moves. Cancelling from the stuck position
    // must give back the grid from before the cut.
    f.CancelCut(cur.x, cur.y);
    return false;
  }
  int32_t firstDir_ = 0, lastDir_ = 0;

 private:
  std::mt19937 rng_;
};

// Up to 3000 captures, with each stage starting from Reset and drawing at most 25 cuts before the
// field is fresh again.
TEST(CapturePlayfield, RandomCutsMatchThePerCellFlood) {
  auto f = std::make_unique<Playfield>();
  RandomCutter cutter(12345);
  int captures = 0, cancelled = 0;
  for (int stage = 0; captures < 3000 && stage < 1000; ++stage) {
    f->Reset();
    for (int round = 0; round < 25 && captures < 3000; ++round) {
      std::vector<CellPoint> corners;
      const Grid clean = Snapshot(*f);
      // When no start exists, corners stays empty and the stage is given up. After a stuck walk
      // the loop simply tries another cut.
      if (!cutter.Cut(*f, &corners)) {
        ++cancelled;
        CellPoint diff;
        ASSERT_EQ(CountDifferences(Snapshot(*f), clean, &diff), 0) << "cancelling restores the grid";
        if (corners.empty()) break;
        continue;
      }
      const Grid before = Snapshot(*f);
      const CellPoint p = corners.back(), s = corners.front();
      ASSERT_TRUE(f->WalkBorder(p.x, p.y, cutter.lastDir_));
      const auto arcs = Arcs(before, p, s);
      ASSERT_EQ(arcs.size(), 2u);
      const int32_t a = f->WalkerA().steps, b = f->WalkerB().steps;
      // The walkers measured the two arcs, and the shorter one (B on a tie) is taken.
      ASSERT_TRUE((a == arcs[0].steps && b == arcs[1].steps) || (a == arcs[1].steps && b == arcs[0].steps))
          << a << " " << b << " vs " << arcs[0].steps << " " << arcs[1].steps;
      ASSERT_EQ(f->ChosenWalker().steps, std::min(a, b));
      // Walker A is chosen only when it is strictly shorter, so a tie goes to B.
      ASSERT_EQ(f->Chosen(), a < b ? 0 : 1);
      const int32_t chosenSteps = f->ChosenWalker().steps;
      const int marked = f->Capture(cutter.firstDir_, cutter.lastDir_);
      const Grid after = Snapshot(*f);
      bool matched = false;
      // On a tie both arcs have the chosen length, and matching either one passes.
      for (const Arc& arc : arcs) {
        if (arc.steps != chosenSteps) continue;
        CellPoint diff;
        if (CountDifferences(after, OracleCapture(before, arc), &diff) == 0) matched = true;
      }
      ASSERT_TRUE(matched) << "capture " << captures << " from " << s.x << "," << s.y << " to " << p.x << "," << p.y
                           << " with " << corners.size() << " corners differs from the flood fill";
      int counts[256] = {};
      for (uint8_t v : after) ++counts[v];
      // After a capture no cut cell may be left: every cell holds 0, 1 or 2.
      ASSERT_EQ(counts[0] + counts[1] + counts[2], 120000) << "only 0, 1 and 2 remain after a capture";
      // Every newly captured cell has its block marked.
      for (int x = 0; x < Playfield::kWidth; ++x) {
        for (int y = 0; y < Playfield::kHeight; ++y) {
          if (At(before, x, y) == Playfield::kUnclaimed && At(after, x, y) == Playfield::kCaptured) {
            ASSERT_NE(f->Block(Playfield::BlockColumn(x), Playfield::BlockRow(y)), 0) << x << "," << y;
          }
        }
      }
      int launched = 0;
      // One callback for each marked block, all in rows below 33. Their count must equal the
      // number Capture returned.
      f->CommitBlocks([&](int, int by) {
        ++launched;
        ASSERT_LT(by, 33);
      });
      ASSERT_EQ(launched, marked);
      ASSERT_GE(f->RecountBlocks(), 45);
      ++captures;
    }
  }
  EXPECT_EQ(captures, 3000);
  // Stores the number of cancelled cuts as a property in the test's report.
  RecordProperty("cancelled", cancelled);
}

// All corners are recorded at the start point until the list is full. The L-shaped cut, down to y
// 201 and then right to x 201, therefore has no recorded turn. Cancelling from its end must still
// erase every cut cell and return the start.
TEST(CapturePlayfield, CancelRestoresTheStartAndErasesAFullCornerList) {
  auto f = std::make_unique<Playfield>();
  f->Reset();
  const Grid clean = Snapshot(*f);
  // A cut whose corner list ran full early: the turns after that were never recorded.
  f->StartCorners(101, 33);
  while (f->AddCorner(101, 33)) {
  }
  f->Set(101, 33, Playfield::kCut);
  for (int y = 34; y <= 201; ++y) f->Set(101, y, Playfield::kCut);
  for (int x = 102; x <= 201; ++x) f->Set(x, 201, Playfield::kCut);
  const CellPoint cur{201, 201};
  EXPECT_EQ(f->CornerCount(), Playfield::kMaxCorners);
  const CellPoint start = f->CancelCut(cur.x, cur.y);
  EXPECT_EQ(start, (CellPoint{101, 33}));
  CellPoint diff;
  EXPECT_EQ(CountDifferences(Snapshot(*f), clean, &diff), 0) << diff.x << "," << diff.y;
}

TEST(CapturePlayfield, AWalkerWithNoWayStops) {
  auto f = std::make_unique<Playfield>();
  f->Reset();
  DrawCut(*f, {{101, 33}, {101, 297}});
  // Break the border on both sides: neither walker can reach S.
  f->Set(60, 297, Playfield::kUnclaimed);
  f->Set(200, 297, Playfield::kUnclaimed);
  EXPECT_FALSE(f->WalkBorder(101, 297, kDirDown));
  EXPECT_FALSE(f->WalkerA().reached);
  // One side broken: the other walker is taken whatever its length.
  f->Set(200, 297, Playfield::kBorder);
  ASSERT_TRUE(f->WalkBorder(101, 297, kDirDown));
  EXPECT_EQ(f->Chosen(), 1);
}

// The comet follows A's arc: 84 cells left along the bottom, 264 up the side and 84 right along
// the top, 432 in all.
TEST(CapturePlayfield, CometRunsTheChosenPathAtItsLength) {
  auto f = std::make_unique<Playfield>();
  f->Reset();
  DrawCut(*f, {{101, 33}, {101, 297}});
  ASSERT_TRUE(f->WalkBorder(101, 297, kDirDown));
  Comet comet;
  ASSERT_TRUE(comet.Start(f->ChosenWalker()));
  EXPECT_EQ(comet.Length(), 30);  // 432 steps / 10, clamped
  CellPoint cells[Comet::kMaxLength];
  int total = 0, frames = 0;
  CellPoint last{};
  while (comet.Running() && frames < 1000) {
    const int n = comet.Advance(cells);
    ASSERT_LE(n, Comet::kMaxLength);
    for (int i = 0; i < n; ++i) {
      // Every cell must be border, except the cut's start, which is still a cut cell because no
      // capture was made.
      ASSERT_EQ(f->At(cells[i].x, cells[i].y) == Playfield::kBorder || cells[i] == (CellPoint{101, 33}), true);
      last = cells[i];
    }
    total += n;
    ++frames;
  }
  EXPECT_EQ(last, (CellPoint{101, 33}));
  EXPECT_EQ(total, 84 + 264 + 84);
  // Up to 30 cells a frame, so 432 cells take (432+29)/30 = 15 frames.
  EXPECT_EQ(frames, (total + 29) / 30);
}

}  // namespace
