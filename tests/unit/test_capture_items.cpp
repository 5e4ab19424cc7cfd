// Items: each kind's effect and sounds when a capture encloses it, the letters and the bomb (in
// play only), the jingle and speed-up timers, obstacles against the player's cut, the pulse and
// the drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture_actor_scene.h"
#include "fake_device.h"

namespace {

using testing_support::ActorScene;
using Events = std::vector<std::string>;

// item::Step takes the items whose own cell is captured. Marking that one cell is therefore enough
// to count as enclosing the item.
void Enclose(ActorScene& s, const ItemEntry& it) { s.field->Set(it.x, it.y, Playfield::kCaptured); }

TEST(CaptureItems, EachKindTakenWhenEnclosed) {
  struct Case {
    const char* name;
    int32_t kind;
    int32_t powerBefore;
    Events events;
    int32_t power, lives, timeLeftMs;
  };
  // The expected log is the exact ordered list of events for one step. Sparkles come at the item's
  // cell, and the explosion at 400,300 is twice the enemy's cell at 200,150.
  const Case cases[] = {
      {"obstacle: gone, nothing else", 0, 2, {"sparkles 100,120"}, 2, 3, 50000},
      {"power", 1, 2, {"sparkles 100,120", "numbered 10", "voice 11"}, 3, 3, 50000},
      {"power at 5 stays 5 and still sounds", 1, 5, {"sparkles 100,120", "numbered 10", "voice 11"}, 5, 3, 50000},
      {"jingle", 2, 2, {"sparkles 100,120", "stop music", "numbered 4 loop", "voice 13"}, 2, 3, 50000},
      {"speed-up", 3, 2, {"sparkles 100,120", "numbered 5", "voice 14"}, 2, 3, 50000},
      {"enemy bomb",
       4,
       2,
       {"sparkles 100,120", "explosion 400,300 64x64", "numbered 1", "voice 15"},
       2,
       3,
       50000},
      {"first letter", 5, 2, {"sparkles 100,120", "numbered 9", "voice 18"}, 2, 3, 50000},
      {"third letter alone", 7, 2, {"sparkles 100,120", "numbered 9", "voice 18"}, 2, 3, 50000},
      {"time", 8, 2, {"sparkles 100,120", "numbered 7", "voice 12"}, 2, 3, 60000},
      {"extra life", 9, 2, {"sparkles 100,120", "numbered 8"}, 2, 4, 50000},
  };
  for (const Case& c : cases) {
    // A fresh scene for each case, so the event log, timers and letters start empty.
    ActorScene s;
    s.player->power = c.powerBefore;
    s.player->lives = 3;
    s.world.timeLeftMs = 50000;
    // Only kind 4 may kill this enemy. The other cases check that it stays alive.
    EnemyEntry& e = s.AddEnemy(3, 200, 150, 0, 1);
    ItemEntry& it = s.AddItem(c.kind, 100, 120);
    // Same kind but not enclosed. This shows that only enclosed items are taken, not every item of
    // that kind.
    ItemEntry& stays = s.AddItem(c.kind, 250, 120);
    Enclose(s, it);
    item::Step(s.world, s.ItemTable(), s.EnemyTable());
    EXPECT_FALSE(it.present) << c.name;
    EXPECT_TRUE(stays.present) << c.name;
    EXPECT_EQ(s.events.log, c.events) << c.name;
    EXPECT_EQ(s.player->power, c.power) << c.name;
    EXPECT_EQ(s.player->lives, c.lives) << c.name;
    EXPECT_EQ(s.world.timeLeftMs, c.timeLeftMs) << c.name;
    EXPECT_EQ(s.world.jingle, c.kind == 2) << c.name;
    EXPECT_EQ(s.world.jingleMs, c.kind == 2 ? 5100 : 0) << c.name;
    EXPECT_EQ(s.player->speedUp, c.kind == 3) << c.name;
    EXPECT_EQ(s.world.speedUpMs, c.kind == 3 ? 1000 : 0) << c.name;
    EXPECT_EQ(e.dead, c.kind == 4) << c.name;
    // Kinds 5 to 7 each set exactly one letter. Kind 7 alone sets one too, so the letters need not
    // be taken in order.
    EXPECT_EQ(s.world.letters[0] + s.world.letters[1] + s.world.letters[2], c.kind >= 5 && c.kind <= 7 ? 1 : 0)
        << c.name;
    // A single letter never starts the bomb. All three are needed.
    EXPECT_FALSE(s.world.bombRequested) << c.name;
  }
}

TEST(CaptureItems, TwoSpeedUpsInOneCaptureAddTwoSeconds) {
  ActorScene s;
  Enclose(s, s.AddItem(3, 100, 120));
  Enclose(s, s.AddItem(3, 102, 120));
  item::Step(s.world, s.ItemTable(), s.EnemyTable());
  // Each speed-up adds 1000 ms rather than restarting the timer, so two give 2000.
  EXPECT_EQ(s.world.speedUpMs, 2000);
  EXPECT_EQ(s.events.Count("numbered 5"), 2);
  s.world.frameMs = 16;
  // 125 ticks of 16 ms bring 2000 down to exactly 0. The speed-up ends only when the count would
  // drop below 0, and it is then set to 0.
  for (int t = 0; t < 2000; t += 16) item::TickSpeedUp(s.world);
  EXPECT_TRUE(s.player->speedUp) << "2000 - 2000 is not below 0 yet";
  item::TickSpeedUp(s.world);
  EXPECT_FALSE(s.player->speedUp);
  EXPECT_EQ(s.world.speedUpMs, 0);
}

TEST(CaptureItems, JingleRunsOutAndTheMusicComesBack) {
  ActorScene s;
  Enclose(s, s.AddItem(2, 100, 120));
  item::Step(s.world, s.ItemTable(), s.EnemyTable());
  s.events.log.clear();
  s.world.frameMs = 50;
  // 102 ticks of 50 ms bring 5100 to exactly 0, with nothing logged. The 103rd tick goes below 0,
  // stops sound 4 and restarts the music.
  for (int t = 0; t < 5100; t += 50) item::TickJingle(s.world);
  EXPECT_TRUE(s.world.jingle);
  EXPECT_TRUE(s.events.log.empty());
  item::TickJingle(s.world);
  EXPECT_FALSE(s.world.jingle);
  EXPECT_EQ(s.events.log, (Events{"stop 4", "restart music"}));
  // The next jingle lasts its whole time, not less what the last one overran.
  Enclose(s, s.AddItem(2, 140, 120));
  item::Step(s.world, s.ItemTable(), s.EnemyTable());
  EXPECT_EQ(s.world.jingleMs, 5100);
  // A second jingle while one plays adds its time.
  Enclose(s, s.AddItem(2, 160, 120));
  item::Step(s.world, s.ItemTable(), s.EnemyTable());
  EXPECT_EQ(s.world.jingleMs, 10200);
}

// Two letters in one step log the numbered sound twice but end with one voice, 17. Voice 17 is
// chosen from the letters held after the step.
TEST(CaptureItems, LettersStartTheBombInPlay) {
  ActorScene s;
  Enclose(s, s.AddItem(5, 100, 120));
  Enclose(s, s.AddItem(6, 110, 120));
  item::Step(s.world, s.ItemTable(), s.EnemyTable());
  EXPECT_EQ(s.events.Count("numbered 9"), 2);
  EXPECT_EQ(s.events.log.back(), "voice 17") << "one voice a step, for the letters held after it";
  EXPECT_FALSE(s.world.bombRequested);
  s.events.log.clear();
  Enclose(s, s.AddItem(7, 120, 120));
  item::Step(s.world, s.ItemTable(), s.EnemyTable());
  // The third letter in play requests the bomb, sets maximum power and clears all three letters in
  // the same step.
  EXPECT_TRUE(s.world.bombRequested);
  EXPECT_TRUE(s.world.maxPower);
  EXPECT_FALSE(s.world.letters[0] || s.world.letters[1] || s.world.letters[2]);
  EXPECT_EQ(s.events.log, (Events{"sparkles 120,120", "numbered 9", "voice 16"}))
      << "the third letter has its voice, though the bomb spends the letters";
}

TEST(CaptureItems, LettersTakenOutsidePlayWaitForPlay) {
  struct Case {
    const char* name;
    int32_t phase;
    bool clearPending;
  };
  const Case cases[] = {
      {"intro", 12, false}, {"clear", 21, false}, {"game over", 30, false},
      {"bomb", 40, false},  {"time up", 51, false}, {"boss beaten, clear pending", 0, true},
  };
  for (const Case& c : cases) {
    ActorScene s;
    s.world.phase = c.phase;
    s.world.clearPending = c.clearPending;
    // Kinds 5, 6 and 7 at x 150, 160 and 170 give all three letters in one step. Voice 16 marks
    // the full set even though the bomb must wait.
    for (int k = 5; k <= 7; ++k) Enclose(s, s.AddItem(k, 100 + 10 * k, 120));
    item::Step(s.world, s.ItemTable(), s.EnemyTable());
    EXPECT_FALSE(s.world.bombRequested) << c.name;
    EXPECT_TRUE(s.world.letters[0] && s.world.letters[1] && s.world.letters[2]) << c.name;
    EXPECT_EQ(s.events.log.back(), "voice 16") << c.name;
    s.Frame(16);
    EXPECT_FALSE(s.world.bombRequested) << c.name << ": still waiting";
    // Phase 0 with no clear pending is the state the test uses as play. The bomb fires on the
    // first frame of that state, and the letters are then spent.
    s.world.phase = 0;
    s.world.clearPending = false;
    s.Frame(16);
    EXPECT_TRUE(s.world.bombRequested) << c.name;
    EXPECT_TRUE(s.world.maxPower) << c.name;
    EXPECT_FALSE(s.world.letters[0] || s.world.letters[1] || s.world.letters[2]) << c.name;
  }
}

TEST(CaptureItems, ObstacleRefusesACutWithinEightCells) {
  struct Case {
    const char* name;
    int32_t kind;
    CellPoint at;
    bool present;
    bool blocked;
  };
  // The player at (101, 33) cuts down: its probe is (97, 29)..(105, 41); an obstacle's square
  // reaches 8 cells each way, and overlap is strict.
  const Case cases[] = {
      {"straight ahead", 0, {101, 48}, true, true},
      {"one cell further", 0, {101, 49}, true, false},
      {"to the right, still touching", 0, {112, 45}, true, true},
      {"to the right, clear", 0, {113, 45}, true, false},
      {"to the left, still touching", 0, {90, 45}, true, true},
      {"to the left, clear", 0, {89, 45}, true, false},
      {"taken already", 0, {101, 45}, false, false},
      {"another kind does not block", 1, {101, 45}, true, false},
  };
  for (const Case& c : cases) {
    ActorScene s;
    s.player->x = 101;
    s.player->y = 33;
    ItemEntry& it = s.AddItem(c.kind, c.at.x, c.at.y);
    it.present = c.present;
    PlayerInput in;
    in.down = true;
    in.cut = true;
    s.player->Frame(*s.field, in, true, false, s.items, s.itemCount);
    EXPECT_EQ(s.player->cutting, !c.blocked) << c.name;
    // A frame that is not blocked moves the player two cells down, from 33 to 35.
    EXPECT_EQ(s.player->y, c.blocked ? 33 : 35) << c.name;
  }
  // Enclosing the obstacle takes it away; then the cut may pass.
  ActorScene s;
  s.player->x = 101;
  s.player->y = 33;
  // The same obstacle at (101,45) blocked the cut in the table above. Once enclosed it is no
  // longer present, so the same input now starts a cut.
  Enclose(s, s.AddItem(0, 101, 45));
  item::Step(s.world, s.ItemTable(), s.EnemyTable());
  PlayerInput in;
  in.down = true;
  in.cut = true;
  s.player->Frame(*s.field, in, true, false, s.items, s.itemCount);
  EXPECT_TRUE(s.player->cutting);
}

TEST(CaptureItems, PulseAndDrawing) {
  ActorScene s;
  ItemEntry& power = s.AddItem(1, 100, 120);
  ItemEntry& obstacle = s.AddItem(0, 150, 120);
  ItemEntry& taken = s.AddItem(9, 200, 120);
  taken.present = 0;
  s.world.frameMs = 50;
  // Nine steps of 50 ms bring each present item's timer to 900. The taken item's timer stays at 0.
  for (int i = 0; i < 9; ++i) item::Step(s.world, s.ItemTable(), s.EnemyTable());
  EXPECT_EQ(power.timer, 900);
  EXPECT_EQ(taken.timer, 0) << "taken items no longer pulse";
  EXPECT_NEAR(item::PulseSize(power), 32.0f * 1.15f, 1e-4f);
  // At timer 900 the power item is 1.15 times its 32 px size, while the obstacle stays at 32.
  EXPECT_FLOAT_EQ(item::PulseSize(obstacle), 32.0f);
  for (int i = 0; i < 9; ++i) item::Step(s.world, s.ItemTable(), s.EnemyTable());
  EXPECT_EQ(power.timer, 0) << "the timer wraps at 1800";

  power.timer = 900;
  testing_support::FakeDevice device;
  Items items;
  // Drawing still emits quads without the pictures loaded, so the geometry can be checked.
  EXPECT_FALSE(items.LoadPictures(&device)) << "no package is open in the tests";
  items.Draw(&device, s.ItemTable());
  ASSERT_EQ(device.quads.size(), 2u) << "the taken one is not drawn";
  const float size = 32.0f * 1.15f;
  // The item's cell x of 100 doubles to 200 on screen. The left edge sits half a size and half a
  // pixel left of it: 200 − 18.4 − 0.5 = 181.1.
  EXPECT_NEAR(device.quads[0].vertices[0].x, 200 - size / 2 - 0.5f, 0.001f);
  EXPECT_NEAR(device.quads[0].vertices[3].x - device.quads[0].vertices[0].x, size, 0.001f);
  EXPECT_NEAR(device.quads[1].vertices[3].x - device.quads[1].vertices[0].x, 32.0f, 0.001f);

  device.ClearRecords();
  items.DrawPowerOverlay(&device, 17, 33, 0);
  EXPECT_TRUE(device.quads.empty()) << "no ring at level 0";
  items.DrawPowerOverlay(&device, 17, 33, 3);
  ASSERT_EQ(device.quads.size(), 1u);
  // At level 3 the ring's top-left corner is at 2·17 − 16 − 0.5 = 17.5 and 2·33 − 16 − 0.5 = 49.5.
  EXPECT_FLOAT_EQ(device.quads[0].vertices[0].x, 2 * 17 - 16 - 0.5f);
  EXPECT_FLOAT_EQ(device.quads[0].vertices[0].y, 2 * 33 - 16 - 0.5f);
}

TEST(CaptureItems, TimersFollowMillisecondsNotFrames) {
  struct Result {
    int32_t pulse = 0, jingleEnd = -1, speedUpEnd = -1;
  };
  auto run = [](int32_t frameMs) {
    ActorScene s;
    ItemEntry& pulsing = s.AddItem(1, 200, 200);
    Enclose(s, s.AddItem(2, 100, 120));
    Enclose(s, s.AddItem(3, 110, 120));
    Result r;
    // Both frame sizes fill exactly 6600 ms: 6600 frames of 1 ms, or 100 of 66 ms.
    for (int32_t t = frameMs; t <= 6600; t += frameMs) {
      s.world.frameMs = frameMs;
      item::Step(s.world, s.ItemTable(), s.EnemyTable());
      item::TickJingle(s.world);
      item::TickSpeedUp(s.world);
      if (r.jingleEnd < 0 && !s.world.jingle) r.jingleEnd = t;
      if (r.speedUpEnd < 0 && !s.player->speedUp) r.speedUpEnd = t;
    }
    r.pulse = pulsing.timer;
    return r;
  };
  const Result fine = run(1), coarse = run(66);
  EXPECT_EQ(fine.pulse, 600);
  EXPECT_EQ(coarse.pulse, 600);
  // With 1 ms frames, the jingle starts at 5100 and loses 1 ms in that same frame. It goes below 0
  // after 5101 ticks, at t = 5101; the speed-up's 1001 follows the same way from 1000.
  EXPECT_EQ(fine.jingleEnd, 5101);
  // Coarse frames may end up to one frame later, because the check happens only at frame ends.
  EXPECT_NEAR(coarse.jingleEnd, fine.jingleEnd, 66);
  EXPECT_EQ(fine.speedUpEnd, 1001);
  EXPECT_NEAR(coarse.speedUpEnd, fine.speedUpEnd, 66);
}

}  // namespace
