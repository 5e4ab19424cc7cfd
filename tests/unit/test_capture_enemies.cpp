// Enemies and sparks: movement by kind on small hand-made fields, touching the player, the cut
// line and the sparks it launches, death when enclosed and the respawn by the field left, kind 2
// hunting the line, the bomb, and the pictures' stand-ins.
#include <gtest/gtest.h>

#include <cmath>

#include "capture_actor_scene.h"
#include "fake_device.h"

namespace {

using testing_support::ActorScene;

struct Pos {
  int32_t x, y;
};

TEST(CaptureEnemies, MovementByKind) {
  struct Case {
    const char* name;
    int32_t kind;
    Pos from;
    Pos step;
    int frames;
    Pos to;
    Pos stepAfter;
    Pos wall = {-1, -1};  // one more border cell inside the box
  };
  // All in the box (10, 10)..(20, 20): border on its edges, unclaimed inside.
  const Case cases[] = {
      {"bouncer moves diagonally", 0, {14, 14}, {1, 1}, 2, {16, 16}, {1, 1}},
      {"bouncer turns back at the right wall and still moves down", 0, {18, 15}, {1, 1}, 2, {19, 17}, {-1, 1}},
      {"bouncer in a corner reverses both ways and stays", 0, {19, 19}, {1, 1}, 1, {19, 19}, {-1, -1}},
      {"bouncer leaves the corner the next frame", 0, {19, 19}, {1, 1}, 2, {18, 18}, {-1, -1}},
      {"bouncer looks from its old cell: it slips onto a lone wall cell diagonally", 0, {14, 14}, {1, 1}, 1, {15, 15}, {1, 1}, {15, 15}},
      {"vertical turns at the bottom wall", 3, {15, 19}, {0, 1}, 1, {15, 18}, {0, -1}},
      {"horizontal turns at the left wall", 4, {11, 15}, {-1, 0}, 1, {12, 15}, {1, 0}},
      {"crawler turns down at the wall ahead", 5, {19, 11}, {1, 0}, 1, {19, 12}, {0, 1}},
      {"crawler two below the top jumps two on and turns up", 5, {14, 12}, {1, 0}, 1, {16, 11}, {0, -1}},
      {"crawler runs down the right wall", 5, {19, 14}, {0, 1}, 2, {19, 16}, {0, 1}},
      {"crawler turns left at the bottom", 5, {19, 19}, {0, 1}, 1, {18, 19}, {-1, 0}},
      {"mirror crawler turns up at the wall ahead", 6, {19, 19}, {1, 0}, 1, {19, 18}, {0, -1}},
      {"mirror crawler two above the bottom jumps and turns down", 6, {14, 18}, {1, 0}, 1, {16, 19}, {0, 1}},
      {"mirror crawler turns right at the bottom", 6, {11, 19}, {0, 1}, 1, {12, 19}, {1, 0}},
  };
  for (const Case& c : cases) {
    ActorScene s;
    s.Box(10, 10, 20, 20);
    s.field->Set(c.wall.x, c.wall.y, Playfield::kBorder);
    EnemyEntry& e = s.AddEnemy(c.kind, c.from.x, c.from.y, c.step.x, c.step.y);
    for (int i = 0; i < c.frames; ++i) s.Frame(16);
    EXPECT_EQ(e.x, c.to.x) << c.name;
    EXPECT_EQ(e.y, c.to.y) << c.name;
    EXPECT_EQ(e.stepX, c.stepAfter.x) << c.name;
    EXPECT_EQ(e.stepY, c.stepAfter.y) << c.name;
    EXPECT_FALSE(e.dead) << c.name;
  }
}

TEST(CaptureEnemies, ChaserRestsThenChasesAndStopsAtWalls) {
  ActorScene s;
  s.Box(10, 10, 20, 20);
  s.player->x = 18;
  s.player->y = 14;
  EnemyEntry& e = s.AddEnemy(1, 12, 12, 0, 0);
  // Resting: the first flip comes when the timer has run out.
  e.mode = 0;
  e.modeMs = 100;
  for (int i = 0; i < 6; ++i) s.Frame(16);
  EXPECT_EQ(e.x, 12);
  EXPECT_EQ(e.y, 12);
  EXPECT_EQ(e.moving, 0);
  // Chasing: each axis points at the player, and keeps its way when level with it.
  e.mode = 1;
  e.modeMs = 100000;
  s.Frame(16);
  s.Frame(16);
  EXPECT_EQ(e.x, 14);
  EXPECT_EQ(e.y, 14);
  s.Frame(16);
  EXPECT_EQ(e.x, 15);
  EXPECT_EQ(e.y, 15) << "level with the player the direction is kept";
  EXPECT_EQ(e.moving, 1);
  // A player beyond the wall: that axis stops.
  s.player->x = 30;
  s.player->y = 15;
  e.y = 15;
  for (int i = 0; i < 10; ++i) s.Frame(16);
  EXPECT_EQ(e.x, 19);
  EXPECT_EQ(e.stepX, 0);
  // The mode flips: chasing for (r mod 5) × 300 ms, then resting for a second.
  e.mode = 1;
  e.modeMs = 10;
  s.Frame(16);
  EXPECT_EQ(e.mode, 0);
  EXPECT_EQ(e.modeMs, 1000);
  testing_support::g_sceneDraw = 3;  // the next draw is 10: 10 mod 5 = 0
  e.modeMs = 10;
  s.Frame(16);
  EXPECT_EQ(e.mode, 1);
  EXPECT_EQ(e.modeMs, 0);
}

TEST(CaptureEnemies, ChasersBounceOffEachOtherOnceACooldown) {
  ActorScene s;
  s.player->x = 300;
  s.player->y = 150;
  EnemyEntry& a = s.AddEnemy(1, 100, 150, 1, 0);
  EnemyEntry& b = s.AddEnemy(4, 105, 150, 1, 0);
  a.mode = 1;
  a.modeMs = 100000;
  s.Frame(16);
  // a pointed at the player (right), found b within its 8 × 8 square and turned round.
  EXPECT_EQ(a.stepX, -1);
  EXPECT_EQ(a.x, 99);
  EXPECT_EQ(b.bumpMs, enemy::kBumpMs - 16) << "b's own step has run 16 ms off since";
}

TEST(CaptureEnemies, CirclerFollowsItsCircleAndTurnsBackAtWalls) {
  ActorScene s;
  EnemyEntry& e = s.AddEnemy(7, 150, 150, 1, 10);
  e.angle = 0;
  s.Frame(16);
  EXPECT_EQ(e.x, 150);
  EXPECT_EQ(e.y, 160);
  EXPECT_EQ(e.angle, 1);
  for (int i = 1; i < 90; ++i) s.Frame(16);
  // The 90th move used angle 89: sin 89° × 10 = 9.998 and cos 89° × 10 = 0.17, both truncated.
  EXPECT_EQ(e.x, 141);
  EXPECT_EQ(e.y, 150);
  EXPECT_EQ(e.angle, 90);

  ActorScene walled;
  walled.Box(10, 10, 20, 20);
  EnemyEntry& w = walled.AddEnemy(7, 15, 15, 1, 10);
  w.angle = 0;
  walled.Frame(16);
  EXPECT_EQ(w.x, 15);
  EXPECT_EQ(w.y, 15);
  EXPECT_EQ(w.stepX, -1);
  EXPECT_EQ(w.angle, 359);
  // A radius no field could hold neither overflows nor moves it.
  w.stepY = INT32_MAX;
  walled.Frame(16);
  EXPECT_EQ(w.x, 15);
}

TEST(CaptureEnemies, TouchingThePlayerHurtsOnlyWhileItCuts) {
  struct Case {
    const char* name;
    bool cutting;
    bool captureInProgress;
    bool hit;
  };
  const Case cases[] = {
      {"player on the border", false, false, false},
      {"player cutting", true, false, true},
      {"capture in progress", true, true, false},
  };
  for (const Case& c : cases) {
    ActorScene s;
    s.player->x = 101;
    s.player->y = 33;
    s.player->cutting = c.cutting;
    s.player->captureInProgress = c.captureInProgress;
    s.AddEnemy(3, 101, 40, 0, -1);
    for (int i = 0; i < 5; ++i) s.Frame(16);
    EXPECT_EQ(s.player->dying, c.hit) << c.name;
    EXPECT_EQ(s.events.Count("voice 8"), c.hit ? 1 : 0) << c.name;
  }
}

TEST(CaptureEnemies, LaunchDirectionsFromACutCell) {
  struct Case {
    const char* name;
    bool up, down, left, right;
    int launched;
    int32_t a, b;
  };
  const Case cases[] = {
      {"vertical line", true, true, false, false, 2, kDirDown, kDirUp},
      {"horizontal line", false, false, true, true, 2, kDirRight, kDirLeft},
      {"corner up and right", true, false, false, true, 2, kDirRight, kDirUp},
      {"corner down and left", false, true, true, false, 2, kDirLeft, kDirDown},
      {"corner up and left", true, false, true, false, 2, kDirLeft, kDirUp},
      {"three ways: the opposite before the ones across", true, false, true, true, 2, kDirRight, kDirLeft},
      {"three ways without the opposite", true, true, false, true, 2, kDirRight, kDirUp},
      {"end of a line", true, false, false, false, 1, kDirUp, kDirNone},
      {"no line around", false, false, false, false, 0, kDirNone, kDirNone},
  };
  for (const Case& c : cases) {
    ActorScene s;
    s.field->Set(200, 150, Playfield::kCut);
    if (c.up) s.field->Set(200, 149, Playfield::kCut);
    if (c.down) s.field->Set(200, 151, Playfield::kCut);
    if (c.left) s.field->Set(199, 150, Playfield::kCut);
    if (c.right) s.field->Set(201, 150, Playfield::kCut);
    EXPECT_EQ(LaunchFromCut(s.world, *s.sparks, 200, 150), c.launched) << c.name;
    EXPECT_EQ(s.sparks->ActiveCount(), c.launched) << c.name;
    if (c.launched >= 1) {
      EXPECT_EQ(s.sparks->At(0).dir, c.a) << c.name;
    }
    if (c.launched == 2) {
      EXPECT_EQ(s.sparks->At(1).dir, c.b) << c.name;
    }
  }
}

TEST(CaptureEnemies, CrossingTheCutLaunchesTwoSparksThatReachThePlayer) {
  ActorScene s;
  // A cut from the top border straight down to the player at (101, 151).
  s.Line(101, 33, 101, 151);
  s.player->x = 101;
  s.player->y = 151;
  s.player->cutting = true;
  EnemyEntry& e = s.AddEnemy(4, 95, 50, 1, 0);
  int frames = 0;
  while (s.sparks->ActiveCount() == 0 && frames < 20) {
    s.Frame(16);
    ++frames;
  }
  ASSERT_EQ(s.sparks->ActiveCount(), 2);
  EXPECT_EQ(e.bumpMs, enemy::kBumpMs);
  EXPECT_FALSE(s.player->dying);
  // One runs up to the border and is gone; the other runs down the line into the player.
  for (int i = 0; i < 40 && !s.player->dying; ++i) s.Frame(16);
  EXPECT_TRUE(s.player->dying);
  EXPECT_EQ(s.events.Count("numbered 15"), 1) << s.events.All();
  EXPECT_EQ(s.events.Count("voice 8"), 1);
  int running = 0;
  for (int i = 0; i < Sparks::kCount; ++i) {
    const Sparks::Spark& sp = s.sparks->At(i);
    if (!sp.active) continue;
    ++running;
    EXPECT_EQ(sp.x, 101);
    EXPECT_GT(sp.y, 140);
    EXPECT_LT(sp.y, 151);
  }
  EXPECT_EQ(running, 1);
  // The enemy walked on across the line.
  EXPECT_GT(e.x, 101);
  EXPECT_FALSE(e.dead);
}

TEST(CaptureEnemies, SparksFollowTurnsStopWhenFrozenAndLeaveAtTheBorder) {
  ActorScene s;
  // An L: down from the border at (101, 33) to (101, 61), then right to (141, 61).
  s.Line(101, 33, 101, 61);
  s.Line(101, 61, 141, 61);
  s.player->x = 141;
  s.player->y = 61;
  s.player->cutting = true;
  s.sparks->Launch(101, 40, kDirDown);
  s.Frame(16);
  EXPECT_EQ(s.sparks->At(0).y, 43) << "three cells a frame";
  s.player->enemiesFrozen = true;
  s.Frame(16);
  EXPECT_EQ(s.sparks->At(0).y, 43) << "frozen";
  EXPECT_EQ(s.sparks->At(0).pulse, 32) << "the glow pulses on";
  s.player->enemiesFrozen = false;
  for (int i = 0; i < 7; ++i) s.Frame(16);
  // 43 + 18 = 61 is the corner; the next step turns right along the line.
  EXPECT_EQ(s.sparks->At(0).y, 61);
  EXPECT_EQ(s.sparks->At(0).dir, kDirRight);
  EXPECT_GT(s.sparks->At(0).x, 101);
  // The other way: up to the border cell, left along the border, gone.
  s.sparks->Launch(101, 40, kDirUp);
  for (int i = 0; i < 4; ++i) s.Frame(16);
  EXPECT_FALSE(s.sparks->At(1).active);
  // The ring takes the oldest record when full; Clear empties it.
  for (int i = 0; i < Sparks::kCount; ++i) s.sparks->Launch(101, 45, kDirDown);
  EXPECT_EQ(s.sparks->ActiveCount(), Sparks::kCount);
  s.sparks->Launch(101, 50, kDirDown);
  EXPECT_EQ(s.sparks->At(2).y, 50);
  s.sparks->Clear();
  EXPECT_EQ(s.sparks->ActiveCount(), 0);
}

TEST(CaptureEnemies, SparksInEveryRecordMove) {
  ActorScene s;
  s.Line(101, 33, 101, 201);
  s.player->x = 301;
  s.player->y = 33;
  for (int i = 0; i < Sparks::kCount; ++i) s.sparks->Launch(101, 190, kDirUp);
  s.Frame(16);
  for (int i = 0; i < Sparks::kCount; ++i) ASSERT_EQ(s.sparks->At(i).y, 187) << "record " << i;
}

TEST(CaptureEnemies, EnclosedEnemyDiesAndRespawnsAfterTenSeconds) {
  ActorScene s;
  EnemyEntry& e = s.AddEnemy(3, 200, 150, 0, 1);
  for (int x = 195; x <= 205; ++x) {
    for (int y = 151; y <= 160; ++y) s.field->Set(x, y, Playfield::kCaptured);
  }
  s.Frame(16);
  ASSERT_TRUE(e.dead);
  EXPECT_EQ(s.events.Count("single 2"), 1) << "the collision sound";
  EXPECT_EQ(e.respawnMs, enemy::kRespawnMs);
  int32_t t = 0;
  while (e.dead && !e.spawning && t < 20000) {
    s.Frame(16);
    t += 16;
  }
  EXPECT_GT(t, 10000);
  EXPECT_LE(t, 10016);
  ASSERT_TRUE(e.spawning);
  EXPECT_EQ(s.field->At(e.x, e.y), Playfield::kUnclaimed);
  EXPECT_EQ(e.homeX, e.x);
  EXPECT_EQ(e.homeY, e.y);
  EXPECT_GE(e.x, 100);
  EXPECT_LT(e.x, 300);
  EXPECT_GE(e.y, 75);
  EXPECT_LT(e.y, 225);
  EXPECT_TRUE(e.stepY == 1 || e.stepY == -1) << "its direction is drawn again";
  s.Run(2560, 16);
  EXPECT_TRUE(e.spawning) << "the fade ends below 0, not at it";
  s.Frame(16);
  EXPECT_FALSE(e.dead);
  EXPECT_FALSE(e.spawning);
}

TEST(CaptureEnemies, NothingComesBackWhileFrozenOrInTheIntro) {
  struct Case {
    const char* name;
    bool frozen, jingle;
    int32_t phase;
    bool stopped;
  };
  const Case cases[] = {
      {"frozen", true, false, 0, false},
      {"jingle", false, true, 0, false},
      {"intro", false, false, 10, false},
      {"stopped", false, false, 0, true},
  };
  for (const Case& c : cases) {
    ActorScene s;
    EnemyEntry& dead = s.AddEnemy(0, 200, 150, 1, 1);
    dead.dead = true;
    dead.respawnMs = -1;
    EnemyEntry& alive = s.AddEnemy(0, 150, 150, 1, 1);
    s.player->enemiesFrozen = c.frozen;
    s.world.jingle = c.jingle;
    s.world.phase = c.phase;
    s.world.stopped = c.stopped;
    s.Run(1000, 16);
    EXPECT_FALSE(dead.spawning) << c.name;
    EXPECT_EQ(alive.x == 150, c.phase == 0) << c.name << ": the alive one waits except in the intro";
  }
}

TEST(CaptureEnemies, RespawnLimitFollowsTheBlocksLeft) {
  const std::pair<int, int> limits[] = {{0, 2},    {459, 2},  {460, 3},  {612, 3},  {613, 4},
                                        {765, 4},  {766, 6},  {1071, 6}, {1072, 10}, {1530, 10}};
  for (auto [blocks, limit] : limits) EXPECT_EQ(enemy::RespawnLimit(blocks), limit) << blocks;

  // A fresh field: sixteen dead entries come back, but only ten, and fading ones count.
  ActorScene s;
  for (int i = 0; i < 16; ++i) {
    EnemyEntry& e = s.AddEnemy(0, 200, 150, 1, 1);
    e.dead = true;
    e.respawnMs = -1;
  }
  s.Frame(16);
  int counted = 0;
  for (int i = 0; i < s.enemyCount; ++i) counted += s.enemies[i].spawning;
  EXPECT_EQ(counted, 10);
  s.Run(3000, 16);
  int alive = 0;
  for (int i = 0; i < s.enemyCount; ++i) alive += !s.enemies[i].dead;
  EXPECT_EQ(alive, 10);
}

// A straight cut down the whole field at column x, captured as the game does.
void CaptureColumn(ActorScene& s, int32_t x) {
  Playfield& f = *s.field;
  f.StartCorners(x, Playfield::kTop);
  s.Line(x, Playfield::kTop, x, Playfield::kBottom);
  f.AddCorner(x, Playfield::kBottom);
  ASSERT_TRUE(f.WalkBorder(x, Playfield::kBottom, kDirDown));
  f.Capture(kDirDown, kDirDown);
  f.CommitBlocks([](int, int) {});
  f.RecountBlocks();
}

TEST(CaptureEnemies, FewerComeBackOnASmallField) {
  ActorScene s;
  for (int32_t x : {101, 181, 241, 291}) CaptureColumn(s, x);
  ASSERT_LT(s.field->RemainingBlocks(), 460);
  ASSERT_EQ(s.field->At(295, 150), Playfield::kUnclaimed) << "the strip left is on the right";
  for (int i = 0; i < 6; ++i) {
    EnemyEntry& e = s.AddEnemy(0, 360, 150, 1, 1);
    e.dead = true;
    e.respawnMs = -1;
  }
  s.Run(4000, 16);
  int counted = 0;
  for (int i = 0; i < s.enemyCount; ++i) {
    const EnemyEntry& e = s.enemies[i];
    counted += e.spawning || !e.dead;
    if (!e.dead) {
      EXPECT_GE(e.x, 291) << "came back in the unclaimed strip";
    }
  }
  EXPECT_EQ(counted, 2);
}

TEST(CaptureEnemies, LineHunterIdlesThenAcceleratesAndRunsAtTheLine) {
  ActorScene s;
  EnemyEntry& e = s.AddEnemy(2, 50, 200, 0, 0, 3);
  // The player stands far from the line, so the sparks launched later cannot reach it.
  s.player->x = 17;
  s.player->y = 297;
  s.Run(1000, 20);
  EXPECT_EQ(e.x, 50);
  EXPECT_EQ(e.y, 200);
  EXPECT_EQ(e.speed, 1) << "idle walks at speed 1";
  // A cut starts, nowhere in its row or column: it waits, speeding up each second.
  s.Line(301, 33, 301, 101);
  s.player->cutting = true;
  s.Frame(20);
  EXPECT_EQ(e.mode, 1);
  s.Run(960, 20);
  EXPECT_EQ(e.speed, 1);
  s.Frame(20);
  EXPECT_EQ(e.speed, 2);
  s.Run(2000, 20);
  EXPECT_EQ(e.speed, 4);
  s.Run(2000, 20);
  EXPECT_EQ(e.speed, 4) << "no faster than 4";
  EXPECT_EQ(e.x, 50);
  // The line reaches its row: four cells a frame towards it.
  s.Line(301, 101, 301, 201);
  s.Frame(20);
  EXPECT_EQ(e.stepX, 1);
  EXPECT_EQ(e.x, 54);
  for (int i = 0; i < 100 && e.mode == 1; ++i) s.Frame(20);
  // Touching the line launched sparks and turned it to slowing down.
  EXPECT_EQ(e.mode, 2);
  EXPECT_GE(s.sparks->ActiveCount(), 1);
  const int32_t before = e.speed;
  s.Run(1000, 20);
  EXPECT_EQ(e.speed, before - 1);
  // The cut over: idle again.
  s.player->cutting = false;
  s.Frame(20);
  EXPECT_EQ(e.mode, 0);
  EXPECT_EQ(e.speed, 1);
}

TEST(CaptureEnemies, BombAndKillAllExplodeTheAliveOnly) {
  ActorScene s;
  s.AddEnemy(0, 100, 100, 1, 1);
  EnemyEntry& dead = s.AddEnemy(0, 120, 120, 1, 1);
  dead.dead = true;
  dead.respawnMs = -1;
  s.AddEnemy(3, 150, 60, 0, 1);
  enemy::Bomb(s.world, s.EnemyTable());
  EXPECT_EQ(s.events.log, (std::vector<std::string>{"explosion 200,200 64x64", "explosion 300,120 64x64"}));
  for (int i = 0; i < s.enemyCount; ++i) {
    EXPECT_TRUE(s.enemies[i].dead) << i;
    EXPECT_EQ(s.enemies[i].respawnMs, enemy::kRespawnMs) << i << ": every wait starts over";
  }

  ActorScene k;
  k.AddEnemy(0, 100, 100, 1, 1);
  EnemyEntry& waiting = k.AddEnemy(0, 120, 120, 1, 1);
  waiting.dead = true;
  waiting.respawnMs = 300;
  enemy::KillAllAlive(k.world, k.EnemyTable());
  EXPECT_EQ(k.events.log, (std::vector<std::string>{"explosion 200,200 64x64"}));
  EXPECT_EQ(k.enemies[0].respawnMs, enemy::kRespawnMs);
  EXPECT_EQ(waiting.respawnMs, 300);
}

TEST(CaptureEnemies, AStepOffTheGridsEdgeDiesOnTheEdgeCell) {
  struct Case {
    const char* name;
    int32_t kind, x, y, stepX, stepY, speed;
  };
  // A file may start an enemy on the grid's outermost cells, which lie in the captured margin.
  const Case cases[] = {
      {"horizontal at the right edge", 4, 399, 150, 1, 0, 1},
      {"horizontal at the left edge", 4, 0, 150, -1, 0, 1},
      {"vertical at the top edge", 3, 200, 0, 0, -1, 1},
      {"vertical at the bottom edge", 3, 200, 299, 0, 1, 1},
      {"bouncer in a corner, fast", 0, 399, 0, 1, -1, 16},
      {"crawler at the bottom right", 5, 399, 299, 1, 0, 4},
  };
  for (const Case& c : cases) {
    ActorScene s;
    EnemyEntry& e = s.AddEnemy(c.kind, c.x, c.y, c.stepX, c.stepY, c.speed);
    s.Frame(16);
    EXPECT_TRUE(e.dead) << c.name;
    EXPECT_TRUE(e.x >= 0 && e.x < Playfield::kWidth && e.y >= 0 && e.y < Playfield::kHeight)
        << c.name << ": at " << e.x << "," << e.y;
  }
}

TEST(CaptureEnemies, StageStartResetsTheRunTimeState) {
  ActorScene s;
  EnemyEntry& chaser = s.AddEnemy(1, 100, 100, 1, 1, 3);
  EnemyEntry& other = s.AddEnemy(0, 100, 100, 1, 1, 3);
  for (EnemyEntry* e : {&chaser, &other}) {
    e->dead = e->spawning = true;
    e->animFrame = 5;
    e->animMs = 40;
    e->respawnMs = -1;
    e->spawnMs = 99;
    e->bumpMs = 300;
  }
  enemy::ResetForStage(s.EnemyTable());
  for (EnemyEntry* e : {&chaser, &other}) {
    EXPECT_FALSE(e->dead);
    EXPECT_FALSE(e->spawning);
    EXPECT_EQ(e->animFrame, 0);
    EXPECT_EQ(e->animMs, 0);
    EXPECT_EQ(e->respawnMs, 0);
    EXPECT_EQ(e->bumpMs, 0);
  }
  EXPECT_EQ(chaser.speed, 1);
  EXPECT_EQ(other.speed, 3);
}

TEST(CaptureEnemies, MillisecondTimersDoNotDependOnTheFrameLength) {
  // Motion is counted in steps per frame by design; the timers (respawn, fade-in, the hunter's
  // speed-up) count milliseconds, so 1 ms and 66 ms frames reach the same state within a frame.
  struct Result {
    int32_t respawnAt = -1, aliveAt = -1, speed4At = -1;
  };
  auto run = [](int32_t frameMs) {
    ActorScene s;
    EnemyEntry& dead = s.AddEnemy(0, 200, 150, 1, 1);
    dead.dead = true;
    dead.respawnMs = enemy::kRespawnMs;
    EnemyEntry& hunter = s.AddEnemy(2, 50, 250, 0, 0);
    s.Line(301, 33, 301, 101);
    s.player->x = 301;
    s.player->y = 101;
    s.player->cutting = true;
    Result r;
    for (int32_t t = frameMs; t <= 13000; t += frameMs) {
      s.Frame(frameMs);
      if (r.respawnAt < 0 && dead.spawning) r.respawnAt = t;
      if (r.aliveAt < 0 && !dead.dead) r.aliveAt = t;
      if (r.speed4At < 0 && hunter.speed == 4) r.speed4At = t;
    }
    return r;
  };
  const Result fine = run(1), coarse = run(66);
  EXPECT_NEAR(fine.respawnAt, 10001, 1);
  EXPECT_NEAR(coarse.respawnAt, fine.respawnAt, 66);
  EXPECT_NEAR(coarse.aliveAt, fine.aliveAt, 2 * 66);
  EXPECT_EQ(fine.speed4At, 3000);
  EXPECT_NEAR(coarse.speed4At, fine.speed4At, 66);
}

TEST(CaptureEnemies, DrawingWithoutPicturesShowsSquaresTurnedAndFaded) {
  ActorScene s;
  EnemyEntry& turning = s.AddEnemy(0, 100, 100, 1, 0);
  s.AddEnemy(3, 150, 60, 0, 1);
  EnemyEntry& fading = s.AddEnemy(4, 200, 100, 1, 0);
  fading.dead = fading.spawning = true;
  fading.spawnMs = 1280;
  EnemyEntry& gone = s.AddEnemy(4, 220, 100, 1, 0);
  gone.dead = true;
  testing_support::FakeDevice device;
  Enemies pictures;
  pictures.Draw(&device, s.EnemyTable());
  ASSERT_EQ(device.quads.size(), 3u);
  for (const auto& q : device.quads) EXPECT_EQ(q.texture, gfx::kNoTexture);
  // Kind 0 moving right is turned a quarter: its top-left corner lies at the top right.
  const gfx::Vertex* v = device.quads[0].vertices;
  EXPECT_NEAR(v[0].x, 2 * turning.x + 16 - 0.5f, 0.01f);
  EXPECT_NEAR(v[0].y, 2 * turning.y - 16 - 0.5f, 0.01f);
  // Kind 3 is never turned.
  EXPECT_FLOAT_EQ(device.quads[1].vertices[0].x, 2 * 150 - 16 - 0.5f);
  EXPECT_EQ(device.quads[1].blend, gfx::BlendMode::kAlpha);
  // Fading in: additive, alpha 256 - 1280 / 10.
  EXPECT_EQ(device.quads[2].blend, gfx::BlendMode::kAddAlpha);
  EXPECT_EQ(device.quads[2].vertices[0].diffuse >> 24, 128u);
  EXPECT_FALSE(pictures.LoadPictures(&device)) << "no package is open in the tests";
  pictures.Draw(&device, s.EnemyTable());
}

TEST(CaptureEnemies, FrameTableRowsEndAndFacingFollowsTheDirection) {
  for (int row = 0; row < 16; ++row) {
    EXPECT_GE(enemy::kFrameTable[row][0], 0) << row;
    const int pictures = row / 2 >= 5 ? 8 : 10;
    for (int c = 0; c < enemy::kFrameColumns && enemy::kFrameTable[row][c] >= 0; ++c) {
      EXPECT_LT(enemy::kFrameTable[row][c], pictures) << row << "," << c;
    }
  }
  const struct {
    Pos step;
    float degrees;
  } facings[] = {{{0, -1}, 0},  {{1, -1}, 45},  {{1, 0}, 90},   {{1, 1}, 135},
                 {{0, 1}, 180}, {{-1, 1}, 225}, {{-1, 0}, -90}, {{-1, -1}, -45}, {{0, 0}, 0}};
  for (const auto& f : facings) EXPECT_EQ(enemy::Facing(f.step.x, f.step.y), f.degrees) << f.step.x << "," << f.step.y;
  // The animation runs through a row and starts again where the row ends.
  ActorScene s;
  EnemyEntry& e = s.AddEnemy(7, 150, 150, 1, 10);
  for (int i = 0; i < 8; ++i) s.Frame(50);
  EXPECT_EQ(e.animFrame, 0);
  s.Frame(50);
  EXPECT_EQ(e.animFrame, 1);
}

}  // namespace
