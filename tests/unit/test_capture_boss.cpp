// The boss and its stars as plain code: the round thresholds, the damage by power level, the warp
// after a capture, the defeat sequence by kind, the shots against the cut and the player, and the
// per-millisecond flight that makes long and short frames reach the same place.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "capture/boss.h"
#include "capture/captureworld.h"
#include "capture/player.h"
#include "capture/playfield.h"
#include "capture/stars.h"

namespace {

// Records each event the boss and stars raise so the tests can count and compare them; nothing is
// played or drawn.
class Sink : public CaptureEvents {
 public:
  void PlaySingle(int32_t s) override { singles.push_back(s); }
  void PlayNumbered(int32_t n, bool) override { numbered.push_back(n); }
  // Only the width is kept: the defeat test reads the last one to find the closing big explosion
  // of width 512.
  void Explosion(float, float, float w, float) override { explosions.push_back(w); }
  void LaunchSparksAt(int32_t x, int32_t y) override { sparks.push_back({x, y}); }
  void KillAliveEnemies() override { ++kills; }
  std::vector<int32_t> singles, numbered;
  std::vector<float> explosions;
  std::vector<CellPoint> sparks;
  int kills = 0;
};

int g_draw = 0;
// Each call yields (g_draw × 7919) mod 100003 and then advances the counter, so draws run 0, 7919,
// 15838 and so on, the same in every run.
int Draws() { return g_draw++ * 7919 % 100003; }

struct Scene {
  // Members are built before this body runs, so field and player exist when the world takes their
  // pointers; the world borrows them and owns none.
  Scene() {
    field->Reset();
    player->Reset();
    world.field = field.get();
    world.player = player.get();
    world.events = &sink;
    world.random = Draws;
    world.frameMs = 16;
    // Restarting the counter gives every scene the same draw sequence, whatever earlier tests
    // consumed.
    g_draw = 0;
  }
  // Runs `ms` of play in frames of `frame` ms.
  void Run(int32_t ms, int32_t frame, int32_t round = 1) {
    // Whole frames only: ms is rounded up to a multiple of the frame, so Run(100, 16) plays 7
    // frames, or 112 ms.
    for (int32_t t = 0; t < ms; t += frame) {
      world.frameMs = frame;
      boss->Step(world, round);
      // Stars step after the boss, so each frame they move against the boss's position after its
      // own step.
      stars->Step(world, *boss);
      // The cooldown counts down only while it is not negative, so it settles just below zero.
      if (world.hitSoundCooldownMs >= 0) world.hitSoundCooldownMs -= frame;
    }
  }
  std::unique_ptr<Playfield> field = std::make_unique<Playfield>();
  std::unique_ptr<Player> player = std::make_unique<Player>();
  std::unique_ptr<Boss> boss = std::make_unique<Boss>();
  std::unique_ptr<Stars> stars = std::make_unique<Stars>();
  Sink sink;
  CaptureWorld world;
};

// The table implies a threshold of 36720 × (3 − round) / 3: 24480 for round 1, 12240 for round 2
// and 0 for round 3. An hp at or below it starts the defeat.
TEST(CaptureBoss, TheRoundIsWonAtItsShareOfTheHp) {
  struct Case {
    int32_t round, hp;
    bool defeat;
  };
  const Case cases[] = {
      {1, 24481, false}, {1, 24480, true}, {2, 12241, false}, {2, 12240, true},
      {3, 1, false},     {3, 0, true},     {0, 36720, true},  // no round read: defeat at once
      // Rounds no real stage holds still take the exact threshold: far beyond 3 it lies below 0
      // (never won), far below 0 above the full HP (won at once).
      {1000000, 36720, false}, {INT32_MAX, 0, false}, {INT32_MIN, 36720, true}, {-5, 36720, true},
  };
  for (const Case& c : cases) {
    Scene s;
    s.boss->Place(0, true, s.world);
    s.boss->hp = c.hp;
    s.boss->Step(s.world, c.round);
    EXPECT_EQ(s.boss->Defeating(), c.defeat) << "round " << c.round << " hp " << c.hp;
    EXPECT_EQ(s.world.clearPending, c.defeat);
    if (c.defeat) {
      EXPECT_FALSE(s.boss->Active());
      EXPECT_EQ(s.sink.kills, 1) << "every alive enemy dies with the boss";
      // The defeat opens with numbered sounds 12 and then 13.
      EXPECT_EQ(s.sink.numbered, (std::vector<int32_t>{12, 13}));
    }
  }
}

TEST(CaptureBoss, ContinueCarriesTheHpIntoTheNextRound) {
  Scene s;
  s.boss->Place(0, true, s.world);
  s.boss->hp = 20000;
  // With false the hp is kept as it was; with true it starts over at kFullHp, as the last check
  // shows.
  s.boss->Place(2, false, s.world);
  EXPECT_EQ(s.boss->hp, 20000);
  EXPECT_TRUE(s.boss->Active());
  s.boss->Step(s.world, 2);
  EXPECT_FALSE(s.boss->Defeating()) << "20000 is above round 2's 12240";
  s.boss->Place(2, true, s.world);
  EXPECT_EQ(s.boss->hp, Boss::kFullHp);
}

TEST(CaptureBoss, EachStarTakesTheDamageOfTheCurrentPowerLevel) {
  // Damage per star for power 0 to 5. A maxPower world always deals 20, whatever the power.
  const int32_t expected[6] = {10, 11, 12, 14, 16, 20};
  for (int32_t power = 0; power <= 5; ++power) {
    for (bool maxPower : {false, true}) {
      Scene s;
      s.boss->Place(0, true, s.world);
      s.player->power = power;
      s.world.maxPower = maxPower;
      // The star starts 20 units right of the boss; the 7 frames of Run(100, 16) are enough to
      // reach it.
      s.stars->Launch(s.world, s.boss->X() + 20, s.boss->Y());
      s.Run(100, 16);
      EXPECT_EQ(s.boss->hp, Boss::kFullHp - (maxPower ? 20 : expected[power])) << "power " << power;
      // A single hit scores five times the star's value.
      EXPECT_EQ(s.world.score, 5 * Stars::kScoreValue);
      EXPECT_EQ(s.sink.explosions.size(), 1u);
    }
  }
}

TEST(CaptureBoss, ABeatenBossStaysAtZeroAndTakesTheEnemiesWithIt) {
  Scene s;
  s.boss->Place(0, true, s.world);
  s.boss->hp = 0;
  // At hp 0 a star leaves it at 0 and kills the alive enemies once.
  s.boss->TakeStar(s.world);
  EXPECT_EQ(s.boss->hp, 0);
  EXPECT_EQ(s.sink.kills, 1);
  s.boss->hp = 5;
  // 5 − 10 at power 0 gives −5; the next star returns a negative hp to 0.
  s.boss->TakeStar(s.world);
  EXPECT_EQ(s.boss->hp, -5) << "the next star sets it to 0";
  s.boss->TakeStar(s.world);
  EXPECT_EQ(s.boss->hp, 0);
}

// Stars launched anywhere on the field reach the boss wherever it stands, in long or short frames.
TEST(CaptureBoss, EveryStarReachesTheBoss) {
  for (int32_t frame : {1, 16, 66}) {
    Scene s;
    s.boss->Place(0, true, s.world);
    // The hp is kept far above every threshold so that each star's damage stays visible.
    s.boss->hp = 1000000;  // never beaten here
    s.boss->SetPosition(60, 120);
    for (int by = 0; by < Playfield::kBlockRows; by += 3) {
      // Every third block in each direction; block (0, 0) launches at (38, 70).
      for (int bx = 0; bx < Playfield::kBlockCols; bx += 3) s.stars->Launch(s.world, 16.0f * bx + 38, 16.0f * by + 70);
    }
    const int32_t launched = s.stars->ActiveCount();
    // 15 s at 1, 16 or 66 ms per frame.
    s.Run(15000, frame, 3);
    EXPECT_EQ(s.stars->ActiveCount(), 0) << "frames of " << frame << " ms";
    // Power 0 deals 10 per star, so every launched star must have hit.
    EXPECT_EQ(s.boss->hp, 1000000 - 10 * launched);
  }
}

TEST(CaptureBoss, AWanderingBossMovesAlikeInShortAndLongFrames) {
  float x[2], y[2];
  int i = 0;
  for (int32_t frame : {1, 66}) {
    Scene s;
    s.boss->Place(1, true, s.world);
    s.boss->SetPosition(400, 300);
    s.boss->SetHeading(90);
    // 1980 ms in all: 1980 frames of 1 ms against 30 frames of 66 ms.
    s.Run(66 * 30, frame);
    x[i] = s.boss->X();
    y[i] = s.boss->Y();
    ++i;
  }
  EXPECT_NEAR(x[0], x[1], 0.5f);
  EXPECT_NEAR(y[0], y[1], 0.5f);
  // Without this check a boss that never moved would pass.
  EXPECT_GT(std::hypot(x[0] - 400, y[0] - 300), 100) << "it went somewhere";
}

// A wandering boss that runs onto captured ground turns back and goes on, never held at the edge.
TEST(CaptureBoss, AWanderingBossTurnsBackFromCapturedGround) {
  Scene s;
  s.boss->Place(1, true, s.world);
  // Boss coordinates are twice the field cell (see the warp test), so captured ground begins at
  // boss x 430; staying below 432 means it went at most one cell in.
  for (int32_t x = 215; x < Playfield::kWidth; ++x) {
    for (int32_t y = 0; y < Playfield::kHeight; ++y) s.field->Set(x, y, Playfield::kCaptured);
  }
  s.boss->SetPosition(400, 300);
  s.boss->SetHeading(90);
  s.Run(2000, 16);
  const float x1 = s.boss->X(), y1 = s.boss->Y();
  // A second stretch shows that it keeps moving after turning back.
  s.Run(1000, 16);
  EXPECT_LT(s.boss->X(), 432);
  EXPECT_GT(std::hypot(s.boss->X() - x1, s.boss->Y() - y1), 40) << "still moving";
}

TEST(CaptureBoss, ACaptureUnderTheBossWarpsItToAnUnclaimedLatticeCell) {
  Scene s;
  s.boss->Place(0, true, s.world);
  s.boss->SetPosition(200, 200);
  s.boss->CheckCapture(s.world);
  EXPECT_FALSE(s.boss->Warping()) << "its cell is still unclaimed";
  // The boss at (200, 200) stands on cell (100, 100), so capturing that one cell is enough to
  // trigger the warp.
  s.field->Set(100, 100, Playfield::kCaptured);
  s.boss->CheckCapture(s.world);
  ASSERT_TRUE(s.boss->Warping());
  // Halving the warp target gives field cells, and these must lie on the lattice of 20 by 10
  // cells.
  const int32_t tx = static_cast<int32_t>(s.boss->WarpX()) / 2, ty = static_cast<int32_t>(s.boss->WarpY()) / 2;
  EXPECT_EQ(tx % 20, 0);
  EXPECT_EQ(ty % 10, 0);
  EXPECT_EQ(s.field->At(tx, ty), Playfield::kUnclaimed);
  // 159 frames of 16 ms; the warp ends in the frame that brings the total to 2560 ms.
  s.Run(2544, 16);
  EXPECT_TRUE(s.boss->Warping()) << "2.56 s in all";
  s.Run(16, 16);
  EXPECT_FALSE(s.boss->Warping());
  // When it ends, the boss stands on the warp target.
  EXPECT_EQ(s.boss->X(), s.boss->WarpX());
}

TEST(CaptureBoss, WithTheLatticeTakenTheWarpGoesToTheNearestUnclaimedCellOrNowhere) {
  Scene s;
  s.boss->Place(0, true, s.world);
  for (int32_t x = 0; x < Playfield::kWidth; ++x) {
    for (int32_t y = 0; y < Playfield::kHeight; ++y) s.field->Set(x, y, Playfield::kCaptured);
  }
  s.field->Set(111, 77, Playfield::kUnclaimed);  // not on the lattice
  s.field->Set(300, 250, Playfield::kUnclaimed);
  s.boss->SetPosition(200, 160);
  s.boss->CheckCapture(s.world);
  ASSERT_TRUE(s.boss->Warping());
  // The lattice cell (300, 250) is unclaimed but farther away, so the warp goes to the nearer
  // off-lattice cell (111, 77), which is 222 × 154 in boss units.
  EXPECT_EQ(s.boss->WarpX(), 222);
  EXPECT_EQ(s.boss->WarpY(), 154);

  Scene none;
  none.boss->Place(0, true, none.world);
  for (int32_t x = 0; x < Playfield::kWidth; ++x) {
    for (int32_t y = 0; y < Playfield::kHeight; ++y) none.field->Set(x, y, Playfield::kCaptured);
  }
  none.boss->CheckCapture(none.world);
  EXPECT_FALSE(none.boss->Warping()) << "nowhere to go: it stays";
}

// Each kind ends 500 ms after the defeat begins plus its ticks. Kinds 0 and 5 take 30 ticks of 50
// ms, ending at 2000 ms; kind 1 takes 15 of 150 ms, ending at 2750 ms; kind 6 takes 49 of 50 ms,
// ending at 2950 ms and closing on sound 13 rather than 14.
TEST(CaptureBoss, TheDefeatEndsTheRoundAfterItsKindsTicks) {
  struct Case {
    int32_t kind, endMs, sound;
  };
  // 500 ms, then one tick more than the limit.
  const Case cases[] = {{0, 500 + 30 * 50, 14}, {1, 500 + 15 * 150, 14}, {5, 500 + 30 * 50, 14},
                        {6, 500 + 49 * 50, 13}};
  for (const Case& c : cases) {
    Scene s;
    s.boss->Place(c.kind, true, s.world);
    s.boss->hp = 0;
    // Frames of 10 ms fix the end time to within one frame, which matches the tolerance.
    s.world.frameMs = 10;
    s.boss->Step(s.world, 1);
    ASSERT_TRUE(s.boss->Defeating());
    int32_t t = 0;
    // The 10 s bound stops the loop if phase 20 is never reached. The step that started the defeat
    // is not counted in t.
    while (s.world.phase != 20 && t < 10000) {
      s.boss->Step(s.world, 1);
      t += 10;
    }
    EXPECT_NEAR(t, c.endMs, 10) << "kind " << c.kind;
    EXPECT_TRUE(s.world.stopped);
    EXPECT_FALSE(s.boss->Defeating());
    EXPECT_EQ(s.sink.numbered.back(), c.sound);
    EXPECT_EQ(s.sink.explosions.back(), 512) << "the last of five big explosions";
  }
}

TEST(CaptureBoss, ShotsStickToTheCutHitTheCuttingPlayerAndBounce) {
  Scene s;
  s.boss->Place(0, true, s.world);
  s.boss->SetPosition(600, 400);
  s.world.player->enemiesFrozen = true;  // the boss itself waits; its shots fly
  // A cut line across x 150, the shot flying left towards it.
  for (int32_t y = 100; y < 200; ++y) s.field->Set(150, y, Playfield::kCut);
  // (340, 300) lies on cell (170, 150), inside the cut rows. Flying left, the shot meets the cut
  // at column 150, and a kind 0 shot ends there.
  s.boss->AddShot(340, 300, -5, 0, 0);
  s.Run(1000, 16);
  ASSERT_EQ(s.sink.sparks.size(), 1u);
  EXPECT_EQ(s.sink.sparks[0].x, 150);
  EXPECT_EQ(s.boss->ActiveShots(), 0);

  // The cutting player is hit by a shot that reaches it.
  s.player->x = 101;
  s.player->y = 251;
  s.player->cutting = true;
  s.boss->AddShot(260, 502, -5, 0, 0);
  s.Run(800, 16);
  EXPECT_TRUE(s.player->dying);
  EXPECT_EQ(s.boss->ActiveShots(), 0);

  // A lasting shot turns back from captured ground.
  Scene b;
  b.boss->Place(0, true, b.world);
  b.world.player->enemiesFrozen = true;
  for (int32_t y = 0; y < Playfield::kHeight; ++y) b.field->Set(300, y, Playfield::kCaptured);
  // Column 300 is boss x 600. A kind 1 shot flying right from 500 must turn back before it gets
  // there.
  b.boss->AddShot(500, 400, 5, 0, 1);
  b.Run(600, 16);
  // 600 ms is 38 frames, and the kind 1 shot is still in flight after them.
  ASSERT_EQ(b.boss->ActiveShots(), 1);
  EXPECT_LT(b.boss->Shot(0).vx, 0) << "bounced";
  EXPECT_LT(b.boss->Shot(0).x, 600);
}

}  // namespace
