// Stage definition files: sections, the value-line rule, blocks and their records, values kept
// between stages, and records the tables cannot hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "capture/stagefile.h"
#include "script/scriptargs.h"
#include "log_watch.h"
#include "script/cscript.h"

namespace {

// The text is loaded under the name STAGEDATA\test.conf, which the log lines quote. A failed
// ASSERT here returns from this helper only, and the calling test goes on.
void ReadText(StageFile& file, const std::string& text) {
  CSCRIPT script;
  ASSERT_TRUE(script.LoadFromMemory("STAGEDATA\\test.conf", reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  file.Read(script);
}

// Shared counter behind Counting. Tests that check exact draws set it back to 0 first.
int g_draw = 0;
// A fixed sequence: 7, 8, 9, ... so "rnd" and the signs are predictable.
int Counting() { return 7 + g_draw++; }

// stage is preset to -1, so each expected value, 0 included, can only come from reading the file.
// The value must stand on a later line than its label; a value on the label line itself is
// dropped.
TEST(CaptureStageFile, SingleValuesFollowTheValueLineRule) {
  struct Case {
    const char* name;
    const char* text;
    int32_t stage;
  };
  const Case cases[] = {
      {"value on its own line", "STAGE:\r\n2\r\n", 2},
      {"value on the label line is lost", "STAGE: 2\r\n3\r\n", 3},
      {"blank lines are skipped", "STAGE:\r\n\r\n\r\n  \r\n4\r\n", 4},
      {"not a number reads 0", "STAGE:\r\nabc\r\n", 0},
      {"leading digits", "STAGE:\r\n12x\r\n", 12},
      {"negative", "STAGE:\r\n-5\r\n", -5},
      {"saturates", "STAGE:\r\n99999999999999\r\n", INT32_MAX},
      {"label at the end: EOF reads 0", "ROUND:\r\n1\r\nSTAGE:\r\n", 0},
      {"any order", "TIME:\r\n5\r\nSTAGE:\r\n7\r\nROUND:\r\n1\r\n", 7},
  };
  for (const Case& c : cases) {
    StageFile file;
    file.stage = -1;
    ReadText(file, c.text);
    EXPECT_EQ(file.stage, c.stage) << c.name;
  }
}

// g_draw is reset, so the draws run 7, 8, 9 and so on from the first rnd. TIME 150 reads as 150000
// ms.
TEST(CaptureStageFile, TheDesignExampleReadsWhole) {
  StageFile file;
  g_draw = 0;
  file.random = Counting;
  ReadText(file,
           "STAGE:\r\n2\r\nROUND:\r\n1\r\nTIME:\r\n150\r\nTEKISET:\r\n0,rnd,rnd,2\r\n3,200,150,1\r\n"
           "7,120,100,1,30\r\n:ENDDATA\r\nITEMSET:\r\n1,100,120\r\n:ENDDATA\r\nBGSET:\r\ncover02,reward02\r\n"
           "BGMSET:\r\nstage2.ogg\r\nNEXTSCP:\r\nafter\r\nGAMEOVERSCP:\r\nlost\r\nBOSSHP:\r\nRESET\r\nBOSSSET:\r\n1\r\n");
  EXPECT_EQ(file.stage, 2);
  EXPECT_EQ(file.round, 1);
  EXPECT_TRUE(file.roundRead);
  EXPECT_EQ(file.timeMs, 150000);
  ASSERT_EQ(file.enemyCount, 3);
  // Draws 7 and 8 place the first enemy, 9 and 10 give its signs (odd −1, even +1).
  EXPECT_EQ(file.enemies[0].x, 107);
  EXPECT_EQ(file.enemies[0].y, 83);
  EXPECT_EQ(file.enemies[0].stepX, -1);
  EXPECT_EQ(file.enemies[0].stepY, 1);
  EXPECT_EQ(file.enemies[0].speed, 2);
  EXPECT_EQ(file.enemies[1].stepX, 0);
  EXPECT_EQ(file.enemies[1].stepY, -1);  // draw 11
  // The circler's record 7,120,100,1,30 has a radius of 30. Draw 13 gives its angle, 130. Its y
  // starts at the centre 100 plus the radius, 130.
  const EnemyEntry& circle = file.enemies[2];
  EXPECT_EQ(circle.stepX, 1);  // draw 12
  EXPECT_EQ(circle.stepY, 30);
  EXPECT_EQ(circle.angle, (13 % 36) * 10);
  EXPECT_EQ(circle.homeY, 100);
  EXPECT_EQ(circle.y, 130);
  EXPECT_EQ(circle.x, 120);
  ASSERT_EQ(file.itemCount, 1);
  EXPECT_EQ(file.items[0].present, 1);
  EXPECT_EQ(file.items[0].x, 100);
  EXPECT_EQ(file.coverName, "cover02");
  EXPECT_EQ(file.rewardName, "reward02");
  EXPECT_EQ(file.bgmName, "stage2.ogg");
  EXPECT_EQ(file.nextScript, "after");
  EXPECT_EQ(file.gameOverScript, "lost");
  EXPECT_TRUE(file.bossHpReset);
  EXPECT_EQ(file.bossKind, 1);
}

// Each case reads one TEKISET block with no ENDDATA. The log is watched so the skip messages do
// not reach the output.
TEST(CaptureStageFile, BlockRecords) {
  struct Case {
    const char* name;
    const char* block;
    int count;
    int32_t firstX;
  };
  const Case cases[] = {
      {"RND in capitals reads 0", "1,RND,50,1\r\n", 1, 0},
      {"comma and blank split a record", "1, 60,50,1\r\n", 0, 0},
      {"too few fields are skipped", "1,60,50\r\n1,70,50,1\r\n", 1, 70},
      {"kind 7 needs its radius", "7,60,50,1\r\n", 0, 0},
      {"no ENDDATA ends at the end of the file", "1,60,50,1\r\n2,61,50,1\r\n", 2, 60},
      {"outside positions are moved inside", "1,5000,-3,1\r\n", 1, 399},
  };
  for (const Case& c : cases) {
    StageFile file;
    file.random = Counting;
    testing_support::LogWatch log;
    ReadText(file, std::string("TEKISET:\r\n") + c.block);
    EXPECT_EQ(file.enemyCount, c.count) << c.name;
    if (c.count > 0) {
      EXPECT_EQ(file.enemies[0].x, c.firstX) << c.name;
    }
  }
}

TEST(CaptureStageFile, RecordsBeyondTheTablesAreSkippedWithFileAndLine) {
  std::string text = "TEKISET:\r\n";
  for (int i = 0; i < 18; ++i) text += "1,100," + std::to_string(100 + i) + ",1\r\n";
  text += ":ENDDATA\r\nITEMSET:\r\n";
  for (int i = 0; i < 65; ++i) text += "0,50,50\r\n";
  text += "2,3\r\n:ENDDATA\r\n";
  StageFile file;
  testing_support::LogWatch log;
  ReadText(file, text);
  EXPECT_EQ(file.enemyCount, 16);
  EXPECT_EQ(file.enemies[15].y, 115);
  EXPECT_EQ(file.itemCount, 64);
  // Enemy 17 stands on line 18; the short item record on line 87.
  EXPECT_EQ(log.Count("STAGEDATA\\test.conf : 18] stage file: more than 16 enemies"), 1) << log.All();
  // The 17th and 18th enemies log once each. The 65th item and the two-field record give the two
  // item messages.
  EXPECT_EQ(log.Count("more than 16 enemies"), 2);
  EXPECT_EQ(log.Count("more than 64 items"), 2);
}

TEST(CaptureStageFile, ItemKindsOutsideTheTableAreSkippedWithFileAndLine) {
  StageFile file;
  testing_support::LogWatch log;
  // Kinds 10 and -1 fall outside the table and are skipped, with their line numbers. Kinds 1 and 9
  // are kept in order.
  ReadText(file, "ITEMSET:\r\n1,50,50\r\n10,60,60\r\n-1,70,70\r\n9,80,80\r\n:ENDDATA\r\n");
  ASSERT_EQ(file.itemCount, 2);
  EXPECT_EQ(file.items[0].kind, 1);
  EXPECT_EQ(file.items[1].kind, 9);
  EXPECT_EQ(file.items[1].x, 80);
  EXPECT_EQ(log.Count("STAGEDATA\\test.conf : 3] stage file: unknown item kind skipped: 10,60,60"), 1) << log.All();
  EXPECT_EQ(log.Count("STAGEDATA\\test.conf : 4] stage file: unknown item kind skipped: -1,70,70"), 1) << log.All();
}

// A second read that has only ROUND keeps the earlier stage, enemies, names and boss kind. The
// bgRead and bossRead flags clear, and BOSSHP is reset.
TEST(CaptureStageFile, OmittedSectionsKeepThePreviousStage) {
  StageFile file;
  file.random = Counting;
  ReadText(file, "STAGE:\r\n1\r\nROUND:\r\n1\r\nTEKISET:\r\n1,100,100,2\r\n:ENDDATA\r\nBGSET:\r\na,b\r\nBOSSHP:\r\nCONTINUE\r\nBOSSSET:\r\n2\r\n");
  EXPECT_FALSE(file.bossHpReset);
  ReadText(file, "ROUND:\r\n2\r\n");
  EXPECT_EQ(file.stage, 1);
  EXPECT_EQ(file.round, 2);
  EXPECT_TRUE(file.roundRead);
  EXPECT_FALSE(file.bgRead);
  EXPECT_FALSE(file.bossRead);
  ASSERT_EQ(file.enemyCount, 1);
  EXPECT_EQ(file.enemies[0].x, 100);
  EXPECT_EQ(file.coverName, "a");
  EXPECT_EQ(file.bossKind, 2);
  EXPECT_TRUE(file.bossHpReset) << "an absent BOSSHP means RESET";
  // An unknown BOSSHP word counts as RESET.
  ReadText(file, "BOSSHP:\r\nWHATEVER\r\n");
  EXPECT_TRUE(file.bossHpReset);
  ReadText(file, "TEKISET:\r\n:ENDDATA\r\n");
  EXPECT_EQ(file.enemyCount, 0) << "an empty block empties the table";
}

// RestartEnemies must put back every field a stage changes: position, home, steps, angle and
// speed. It also clears dead. The circler at (200,150) with radius 30 starts at y 180.
TEST(CaptureStageFile, EveryStageStartPutsTheEnemiesBackWhereTheirFilePlacedThem) {
  StageFile file;
  file.random = Counting;
  ReadText(file, "TEKISET:\r\n0,120,80,2\r\n7,200,150,1,30\r\n4,399,0,1\r\n:ENDDATA\r\n");
  ASSERT_EQ(file.enemyCount, 3);
  EnemyEntry asRead[3];
  std::copy(file.enemies, file.enemies + 3, asRead);
  // A stage played: they moved, turned, died at the edge or respawned elsewhere.
  for (EnemyEntry& e : file.enemies) {
    e.x = 400;
    e.y = -1;
    e.homeX = 250;
    e.homeY = 60;
    e.stepX = -e.stepX;
    e.angle = 77;
    e.speed = 4;
    e.dead = true;
  }
  // The next round's file has no TEKISET: the same table, from the same places.
  ReadText(file, "ROUND:\r\n2\r\n");
  file.RestartEnemies();
  ASSERT_EQ(file.enemyCount, 3);
  for (int i = 0; i < 3; ++i) {
    const EnemyEntry& e = file.enemies[i];
    const EnemyEntry& r = asRead[i];
    EXPECT_EQ(e.x, r.x) << i;
    EXPECT_EQ(e.y, r.y) << i;
    EXPECT_EQ(e.homeX, r.homeX) << i;
    EXPECT_EQ(e.homeY, r.homeY) << i;
    EXPECT_EQ(e.stepX, r.stepX) << i;
    EXPECT_EQ(e.stepY, r.stepY) << i;
    EXPECT_EQ(e.angle, r.angle) << i;
    EXPECT_EQ(e.speed, r.speed) << i;
    EXPECT_FALSE(e.dead) << i;
  }
  EXPECT_EQ(file.enemies[1].y, 180) << "the circler starts on its circle, below its centre";
  // A new block replaces the starts as well as the table.
  ReadText(file, "TEKISET:\r\n3,50,60,1\r\n:ENDDATA\r\n");
  // y is changed after the new block is read; restarting puts it back to the file's 60.
  file.enemies[0].y = 299;
  file.RestartEnemies();
  ASSERT_EQ(file.enemyCount, 1);
  EXPECT_EQ(file.enemies[0].kind, 3);
  EXPECT_EQ(file.enemies[0].x, 50);
  EXPECT_EQ(file.enemies[0].y, 60);
}

// A failed Load leaves the read values, as stage shows, but resets the time limit to
// kDefaultTimeMs.
TEST(CaptureStageFile, MissingFileChangesNothingButTheTimeLimit) {
  StageFile file;
  file.stage = 5;
  file.timeMs = 1000;
  EXPECT_FALSE(file.Load("no_such_stage"));
  EXPECT_EQ(file.stage, 5);
  EXPECT_EQ(file.timeMs, StageFile::kDefaultTimeMs);
}

// Leading blanks and a sign are accepted. Parsing stops at the first non-digit, so "0x10" gives 0.
// Results beyond int32 saturate to its limits.
TEST(CaptureStageFile, NumberConversion) {
  const std::pair<const char*, int32_t> cases[] = {
      {"", 0}, {"-", 0}, {"+7", 7}, {" 42", 42}, {"0x10", 0}, {"-2147483649", INT32_MIN}, {"2147483647", INT32_MAX},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(args::Number(text), value) << text;
}

}  // namespace
