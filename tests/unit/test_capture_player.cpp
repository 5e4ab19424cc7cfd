// The player: walking the border, starting, continuing and completing a cut, refusing to turn
// back, rewinding, the speed-up, hits and lives.
#include <gtest/gtest.h>

#include <memory>

#include "capture/player.h"
#include "capture/playfield.h"
#include "capture/stagefile.h"

namespace {

struct Scene {
  Scene() {
    field->Reset();
    player->Reset();
  }
  uint32_t Frame(PlayerInput in, bool playPhase = true) {
    return player->Frame(*field, in, playPhase, false, items, itemCount);
  }
  int Count(uint8_t value) const {
    int n = 0;
    for (int x = 0; x < Playfield::kWidth; ++x) {
      for (int y = 0; y < Playfield::kHeight; ++y) n += field->At(x, y) == value;
    }
    return n;
  }
  std::unique_ptr<Playfield> field = std::make_unique<Playfield>();
  std::unique_ptr<Player> player = std::make_unique<Player>();
  ItemEntry items[2];
  int itemCount = 0;
};

PlayerInput Held(int32_t d, bool cut) {
  PlayerInput in;
  in.up = d == kDirUp;
  in.down = d == kDirDown;
  in.left = d == kDirLeft;
  in.right = d == kDirRight;
  in.cut = cut;
  return in;
}

// Each case places the player on the border with a given walk memory, runs one frame and checks
// where it lands. A step covers two cells, so the top-left corner (17,33) leads to (19,33). No
// case may start a cut or leave a cut cell.
TEST(CapturePlayer, BorderWalking) {
  struct Case {
    const char* name;
    CellPoint from;
    int32_t memory;
    int32_t held;
    bool cut;
    CellPoint to;
  };
  // The top-left and top-right corners of the border are (17,33) and (381,33). Holding the cut
  // button on the border stops these walking moves, as the first and fifth cases show.
  const Case cases[] = {
      {"up from the top-left corner with the cut button: nothing", {17, 33}, kDirRight, kDirUp, true, {17, 33}},
      {"up from the top-left corner without it follows the memory", {17, 33}, kDirRight, kDirUp, false, {19, 33}},
      {"right along the top", {17, 33}, kDirRight, kDirRight, false, {19, 33}},
      {"right at the top-right corner turns down", {381, 33}, kDirRight, kDirRight, false, {381, 35}},
      {"the corner rule is off with the cut button", {381, 33}, kDirRight, kDirRight, true, {381, 33}},
      {"right on the left edge follows the memory down", {17, 101}, kDirDown, kDirRight, false, {17, 103}},
      {"down on the top border without the cut button follows the memory", {101, 33}, kDirRight, kDirDown, false, {103, 33}},
      {"up on the top border, memory left", {101, 33}, kDirLeft, kDirUp, false, {99, 33}},
  };
  // A fresh Scene for each case, so no position, memory or corner carries over from the previous
  // case.
  for (const Case& c : cases) {
    Scene s;
    s.player->x = c.from.x;
    s.player->y = c.from.y;
    s.player->walkMemory = c.memory;
    s.Frame(Held(c.held, c.cut));
    EXPECT_EQ(s.player->x, c.to.x) << c.name;
    EXPECT_EQ(s.player->y, c.to.y) << c.name;
    EXPECT_FALSE(s.player->cutting) << c.name;
    EXPECT_EQ(s.Count(Playfield::kCut), 0) << c.name;
    // Walking along the border records at most one corner, the way a cut's turns would be
    // recorded.
    EXPECT_EQ(s.field->CornerCount() > 1, false) << c.name << ": walking records no turns";
  }
}

// The player starts on the top border at (101,33) and steps down into the unclaimed area with the
// button held. The start cell itself is marked as cut, the player lands two cells further at y 35,
// and the direction is kept as firstCutDirection.
TEST(CapturePlayer, CutStartsContinuesAndRefusesToTurnBack) {
  Scene s;
  s.player->x = 101;
  s.player->y = 33;
  s.Frame(Held(kDirDown, true));
  EXPECT_TRUE(s.player->cutting);
  EXPECT_EQ(s.field->At(101, 33), Playfield::kCut);
  EXPECT_EQ(s.player->x, 101);
  EXPECT_EQ(s.player->y, 35);
  EXPECT_EQ(s.player->firstCutDirection, kDirDown);
  // Holding only the button goes on in the same direction, marking the line behind.
  EXPECT_TRUE(s.Frame(Held(kDirNone, true)) & Player::kEventCutSound);
  EXPECT_EQ(s.player->y, 37);
  EXPECT_EQ(s.field->At(101, 34), Playfield::kCut);
  EXPECT_EQ(s.field->At(101, 35), Playfield::kCut);
  // One more step down brings the player to y 39, so the cut's current direction is down.
  s.Frame(Held(kDirDown, true));
  // Holding up, the exact reverse of down, for five frames must leave the player at y 39 each
  // time.
  for (int i = 0; i < 5; ++i) {
    s.Frame(Held(kDirUp, true));
    EXPECT_EQ(s.player->y, 39) << "turning back is refused";
  }
  EXPECT_LE(s.field->CornerCount(), 3) << "a refused turn is one corner, not one per frame";
  // A right turn is allowed and moves two cells along x, from 101 to 103.
  s.Frame(Held(kDirRight, true));
  EXPECT_EQ(s.player->x, 103);
  EXPECT_EQ(s.player->y, 39);
}

// Ten frames down (y 33 to 53) and two frames right give the history enough entries before the
// button is released.
TEST(CapturePlayer, ReleasingRewindsOneEntryPerFrame) {
  Scene s;
  s.player->x = 101;
  s.player->y = 33;
  for (int i = 0; i < 10; ++i) s.Frame(Held(kDirDown, true));
  s.Frame(Held(kDirRight, true));
  s.Frame(Held(kDirRight, true));
  const int history = s.player->HistoryCount();
  ASSERT_GT(history, 5);
  s.Frame(Held(kDirNone, false));  // the release: the flag takes effect from the next frame
  ASSERT_TRUE(s.player->rewinding);
  // The entry count taken after the release frame, which the rewind count below is measured
  // against.
  const int entries = s.player->HistoryCount();
  int frames = 0;
  // The 100-frame cap only stops a rewind that never ends. In each frame that still rewinds,
  // exactly one history entry is removed.
  while (s.player->rewinding && frames < 100) {
    const int before = s.player->HistoryCount();
    s.Frame(Held(kDirNone, false));
    ++frames;
    if (s.player->rewinding) {
      EXPECT_EQ(s.player->HistoryCount(), before - 1);
    }
  }
  // One frame per history entry, plus the frame on which rewinding turns off.
  EXPECT_EQ(frames, entries + 1);
  EXPECT_EQ(s.player->x, 101);
  EXPECT_EQ(s.player->y, 33);
  EXPECT_FALSE(s.player->cutting);
  // After the rewind the start cell is border again and the unclaimed area is back to its full 363
  // by 263 cells, so no cut cell is left anywhere.
  EXPECT_EQ(s.field->At(101, 33), Playfield::kBorder);
  EXPECT_EQ(s.Count(Playfield::kCut), 0);
  EXPECT_EQ(s.Count(Playfield::kUnclaimed), 363 * 263);
}

// Holding down with the button from (101,33) crosses the field to the bottom border at y 297. That
// is 264 cells at two a frame, which needs 132 frames, well under the 200-frame cap.
TEST(CapturePlayer, CompletingACutGuardsTheLives) {
  Scene s;
  s.player->x = 101;
  s.player->y = 33;
  uint32_t events = 0;
  int frames = 0;
  while (!(events & Player::kEventCompleted) && frames++ < 200) events = s.Frame(Held(kDirDown, true));
  ASSERT_TRUE(events & Player::kEventCompleted);
  EXPECT_EQ(s.player->y, 297);
  EXPECT_EQ(s.player->lastCutDirection, kDirDown);
  EXPECT_TRUE(s.player->captureInProgress);
  EXPECT_EQ(s.field->At(101, 296), Playfield::kCut);
  EXPECT_EQ(s.field->At(101, 297), Playfield::kCut);
  // The corner list begins at the cut's start and ends at the point where it met the border.
  EXPECT_EQ(s.field->Corner(0), (CellPoint{101, 33}));
  EXPECT_EQ(s.field->Corner(s.field->CornerCount() - 1), (CellPoint{101, 297}));
  const int lives = s.player->lives;
  // While a capture is in progress, LoseLife returns 0 and takes no life.
  EXPECT_EQ(s.player->LoseLife(*s.field), 0u);
  EXPECT_EQ(s.player->lives, lives);
  // The walk and the capture take the cut from here.
  ASSERT_TRUE(s.field->WalkBorder(s.player->x, s.player->y, s.player->lastCutDirection));
  // Capture is given the cut's first and last directions; EndCut is called only after it. The
  // probe at (60,150) lies on the left, shorter side of x 101.
  s.field->Capture(s.player->firstCutDirection, s.player->lastCutDirection);
  s.player->EndCut();
  EXPECT_EQ(s.field->At(60, 150), Playfield::kCaptured);
  // The player walks the new border.
  s.Frame(Held(kDirUp, false));
  // The cut column x 101 is border now, so holding up walks the player from 297 to 295.
  EXPECT_EQ(s.player->y, 295);
}

// After Reset the player stands at x 17. One normal frame gives 19. With speedUp set, one frame
// takes two steps of two cells, 19 to 23.
TEST(CapturePlayer, SpeedUpTakesTwoSteps) {
  Scene s;
  s.Frame(Held(kDirRight, false));
  EXPECT_EQ(s.player->x, 19);
  s.player->speedUp = true;
  s.Frame(Held(kDirRight, false));
  EXPECT_EQ(s.player->x, 23);
}

// The item is set up at x 101, y 50, with kind 0. From y 33 the 8-cell probe reaches only 41, so
// the step is taken. From y 35 it reaches 43, inside the item's square, so that step is refused.
TEST(CapturePlayer, ItemsOfKindZeroBlockTheCut) {
  Scene s;
  s.items[0] = {0, 101, 50, 1, 0};
  s.itemCount = 1;
  s.player->x = 101;
  s.player->y = 33;
  s.Frame(Held(kDirDown, true));
  EXPECT_EQ(s.player->y, 35) << "the probe reaches 8 cells ahead; the item's square starts at 42";
  s.Frame(Held(kDirDown, true));
  EXPECT_EQ(s.player->y, 35) << "blocked";
  // Only the kind changes, and the same step now goes through.
  s.items[0].kind = 1;
  s.Frame(Held(kDirDown, true));
  EXPECT_EQ(s.player->y, 37) << "other kinds do not block";
}

// A random source that always returns 0, so DeathStep draws the same values every time.
int Zero() { return 0; }

// Six frames of cutting bring the player from y 33 to y 45. The first Hit starts the death. A
// second Hit during it returns false. The hit clears power and freezes the enemies.
TEST(CapturePlayer, DeathSequenceAndLives) {
  Scene s;
  s.player->x = 101;
  s.player->y = 33;
  for (int i = 0; i < 6; ++i) s.Frame(Held(kDirDown, true));
  s.player->power = 3;
  ASSERT_TRUE(s.player->Hit());
  EXPECT_FALSE(s.player->Hit());
  EXPECT_EQ(s.player->power, 0);
  EXPECT_TRUE(s.player->enemiesFrozen);
  int explosions = 0, frames = 0;
  uint32_t events = 0;
  // DeathStep runs until dying clears, capped at 200 frames. Every frame that reports an explosion
  // is counted.
  while (s.player->dying && frames++ < 200) {
    events = s.player->DeathStep(*s.field, 16, Zero);
    if (events & Player::kEventExplosion) ++explosions;
  }
  // The frame that ends the sequence reports the lost life, taking lives from 6 to 5. The cut is
  // wiped and the player sent back to the cut's start on the border.
  EXPECT_TRUE(events & Player::kEventLifeLost);
  EXPECT_GE(explosions, 9);
  EXPECT_LE(explosions, 10);
  EXPECT_EQ(s.player->lives, 5);
  EXPECT_FALSE(s.player->enemiesFrozen);
  EXPECT_FALSE(s.player->cutting);
  EXPECT_EQ(s.player->x, 101);
  EXPECT_EQ(s.player->y, 33);
  EXPECT_EQ(s.Count(Playfield::kCut), 0);
  EXPECT_EQ(s.field->At(101, 33), Playfield::kBorder);
  // A life lost while walking the border leaves the player where it stands.
  s.Frame(Held(kDirRight, false));
  // A life lost while walking takes effect at once: the player stays at x 103, and lives go from 5
  // to 4.
  s.player->LoseLife(*s.field);
  EXPECT_EQ(s.player->x, 103);
  EXPECT_EQ(s.player->lives, 4);
}

// Four frames of cutting bring the player to y 41. The loop then fills the corner list until
// AddCorner refuses. The next frame, which would need one more corner, costs the life.
TEST(CapturePlayer, TooManyCornersCostALife) {
  Scene s;
  s.player->x = 101;
  s.player->y = 33;
  for (int i = 0; i < 4; ++i) s.Frame(Held(kDirDown, true));
  while (s.field->AddCorner(s.player->x, s.player->y)) {
  }
  s.Frame(Held(kDirDown, true));
  EXPECT_EQ(s.player->lives, 5);
  // The old line is gone; the held button starts a new cut from the start at once.
  EXPECT_EQ(s.field->At(101, 38), Playfield::kUnclaimed);
  EXPECT_EQ(s.field->At(101, 40), Playfield::kUnclaimed);
  EXPECT_EQ(s.player->x, 101);
  EXPECT_EQ(s.player->y, 35);
}

}  // namespace

namespace {

// A serpentine cut that never reaches the border: right along a row, down two steps, left along
// the next, and so on, until the way back holds 10,000 positions.
TEST(CapturePlayer, ACutLongerThanTheWayBackCostsALife) {
  Scene s;
  s.player->x = 21;
  s.player->y = 33;
  int frames = 0;
  // The loop runs until a life is lost, with 30000 frames as a safety cap. Each frame chooses its
  // direction from the player's current position.
  while (s.player->lives == 6 && frames++ < 30000) {
    const Player& p = *s.player;
    PlayerInput in;
    in.cut = true;
    // Rows sit at y 37, 41, 45 and so on, four cells (two frames) apart. Between rows the player
    // goes down. On even rows it runs right up to x 377, on odd rows left down to x 21. For
    // example, y 41 is row 1, so the player goes left.
    const int row = (p.y - 37) / 4;
    if (p.y < 37 || (p.y - 37) % 4 != 0) {
      in.down = true;
    } else if (row % 2 == 0) {
      (p.x < 377 ? in.right : in.down) = true;
    } else {
      (p.x > 21 ? in.left : in.down) = true;
    }
    // The turns at x 21 and x 377 and the rows below y 33 keep the line two cells or more off
    // every border, so no frame may complete a capture.
    ASSERT_FALSE(s.Frame(in) & Player::kEventCompleted) << "the serpentine stays inside";
  }
  EXPECT_EQ(s.player->lives, 5);
  // At two cells a step, the life goes only after at least kMaxHistory frames. After that the
  // history, the cut cells and the start cell are all back to the state after Reset.
  EXPECT_GE(frames, Player::kMaxHistory);
  EXPECT_FALSE(s.player->cutting);
  EXPECT_EQ(s.player->HistoryCount(), 0);
  EXPECT_EQ(s.Count(Playfield::kCut), 0);
  EXPECT_EQ(s.field->At(21, 33), Playfield::kBorder);
  EXPECT_EQ(s.Count(Playfield::kUnclaimed), 363 * 263);
}

}  // namespace
