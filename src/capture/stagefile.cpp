/*
 * Parses a stage script into StageFile. Read looks up each single-value section by its label and
 * reads the *TEKISET and *ITEMSET blocks record by record, splitting each record at commas. Bad
 * records are skipped and out-of-range positions are clamped into the 400 × 300 playfield, each
 * with a logged warning. An absent section leaves its fields as an earlier load set them, and the
 * *Read flags say what this read found. The parsed enemy table is kept so that RestartEnemies can
 * restore it.
 */
#include "capture/stagefile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/clog.h"
#include "media/cpack.h"
#include "script/cscript.h"
#include "script/scriptargs.h"

namespace {

constexpr int32_t kFieldWidth = 400;
constexpr int32_t kFieldHeight = 300;
constexpr int kMaxFields = 8;

bool IsLineEnd(std::string_view t) { return t == "\n"; }

// Splits at commas into at most kMaxFields views; returns the field count (fields past the
// kept ones are counted only).
int SplitFields(std::string_view record, std::string_view* fields) {
  // A record always yields at least one field: "" gives one empty field, and "1,2," gives three
  // fields with the last one empty.
  int n = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = record.find(',', start);
    const std::size_t len = comma == std::string_view::npos ? std::string_view::npos : comma - start;
    if (n < kMaxFields) fields[n] = record.substr(start, len);
    ++n;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return n;
}

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

int StageFile::Random() const { return random ? random() : std::rand(); }

void DrawEnemyDirection(EnemyEntry& e, int (*random)()) {
  auto draw = [random] { return random ? random() : std::rand(); };
  auto sign = [&draw] { return draw() % 2 == 0 ? 1 : -1; };
  // An even draw gives +1 and an odd one −1. Kind 0 moves diagonally, kind 3 vertically and kinds
  // 4 to 6 horizontally; other kinds keep their steps.
  switch (e.kind) {
    case 0:
      e.stepX = sign();
      e.stepY = sign();
      break;
    case 3:
      e.stepX = 0;
      e.stepY = sign();
      break;
    case 4:
    case 5:
    case 6:
      e.stepX = sign();
      e.stepY = 0;
      break;
    case 7: {
      e.stepX = sign();
      e.angle = (draw() % 36) * 10;
      // Kind 7 starts one radius below home (above it for a negative radius), at a start angle
      // that is a multiple of 10 from 0 to 350. The row is clamped in 64 bits so that a huge
      // radius cannot overflow; home 290 with radius 20 gives row 299.
      const int64_t row = static_cast<int64_t>(e.homeY) + e.stepY;
      e.y = static_cast<int32_t>(row < 0 ? 0 : (row > kFieldHeight - 1 ? kFieldHeight - 1 : row));
      e.x = e.homeX;
      break;
    }
    default:
      break;
  }
}

bool StageFile::Load(std::string_view name) {
  // The time is reset before the file is opened, so a missing file also restores the default, and
  // a file without *TIME gets 180 seconds.
  timeMs = kDefaultTimeMs;
  CSCRIPT script;
  const std::string path = "STAGEDATA\\" + std::string(name) + ".conf";
  if (!script.Load(path, g_packSystem)) return false;
  Read(script);
  return true;
}

void StageFile::Warn(const CSCRIPT& script, std::string_view what) const {
  g_log.Log(1, script.GetName(), script.GetLine(), what);
}

bool StageFile::ReadValue(CSCRIPT& script, std::string_view key, std::string* value) {
  // FindLabel returns 0 when it finds the label. The value is the first token after the label's
  // line that is neither a line end nor empty.
  if (script.FindLabel(key) != 0) return false;
  script.GetToken();  // the line end closing the label line: a value written there is lost
  std::string_view t;
  do {
    t = script.GetToken();
  } while (IsLineEnd(t) || t.empty());
  value->assign(t);
  return true;
}

bool StageFile::NextRecord(CSCRIPT& script, std::string_view* record) {
  for (;;) {
    const std::string_view t = script.GetToken();
    if (IsLineEnd(t) || t.empty()) continue;
    if (t == "EOF" || t == ":ENDDATA") return false;
    *record = t;
    return true;
  }
}

void StageFile::ReadEnemies(CSCRIPT& script) {
  // Without the label, the earlier table, count and starts all stay. With it, the count restarts
  // at 0 even if no record follows.
  if (script.FindLabel("*TEKISET") != 0) return;
  enemyCount = 0;
  std::string_view record;
  while (NextRecord(script, &record)) {
    std::string_view f[kMaxFields];
    const int n = SplitFields(record, f);
    // This check comes first, so every record past the 16th is warned about and skipped, valid or
    // not.
    if (enemyCount >= kMaxEnemies) {
      Warn(script, "stage file: more than 16 enemies; record skipped: " + std::string(record));
      continue;
    }
    const int32_t kind = args::Number(f[0]);
    // Kind 7 needs a fifth field, its radius, which is read into stepY below.
    if (n < 4 || (kind == 7 && n < 5)) {
      Warn(script, "stage file: enemy record with too few fields skipped: " + std::string(record));
      continue;
    }
    EnemyEntry& e = enemies[enemyCount++];
    e.kind = kind;
    // "rnd" places an enemy at x 100..299 and y 75..224.
    const int32_t x = f[1] == "rnd" ? 100 + Random() % 200 : args::Number(f[1]);
    const int32_t y = f[2] == "rnd" ? 75 + Random() % 150 : args::Number(f[2]);
    e.x = Clamp(x, 0, kFieldWidth - 1);
    e.y = Clamp(y, 0, kFieldHeight - 1);
    if (e.x != x || e.y != y) Warn(script, "stage file: enemy position outside the playfield moved inside: " + std::string(record));
    e.homeX = e.x;
    e.homeY = e.y;
    e.speed = args::Number(f[3]);
    e.angle = 0;
    if (kind == 7) e.stepY = args::Number(f[4]);
    DrawEnemyDirection(e, random);
  }
  // The snapshot for RestartEnemies is taken only when a *TEKISET block was read.
  std::copy(enemies, enemies + enemyCount, enemyStarts_);
}

void StageFile::RestartEnemies() { std::copy(enemyStarts_, enemyStarts_ + enemyCount, enemies); }

void StageFile::ReadItems(CSCRIPT& script) {
  if (script.FindLabel("*ITEMSET") != 0) return;
  itemCount = 0;
  std::string_view record;
  while (NextRecord(script, &record)) {
    std::string_view f[kMaxFields];
    const int n = SplitFields(record, f);
    if (itemCount >= kMaxItems) {
      Warn(script, "stage file: more than 64 items; record skipped: " + std::string(record));
      continue;
    }
    if (n < 3) {
      Warn(script, "stage file: item record with too few fields skipped: " + std::string(record));
      continue;
    }
    const int32_t kind = args::Number(f[0]);
    if (kind < 0 || kind > 9) {
      Warn(script, "stage file: unknown item kind skipped: " + std::string(record));
      continue;
    }
    ItemEntry& item = items[itemCount++];
    item.kind = kind;
    const int32_t x = args::Number(f[1]), y = args::Number(f[2]);
    item.x = Clamp(x, 0, kFieldWidth - 1);
    item.y = Clamp(y, 0, kFieldHeight - 1);
    if (item.x != x || item.y != y) Warn(script, "stage file: item position outside the playfield moved inside: " + std::string(record));
    item.present = 1;
    item.timer = 0;
  }
}

void StageFile::Read(CSCRIPT& script) {
  // The flags describe this read only; the values behind an unset flag may come from an older
  // file.
  roundRead = bgRead = bgmRead = bossRead = false;
  std::string v;
  if (ReadValue(script, "*STAGE", &v)) stage = args::Number(v);
  if (ReadValue(script, "*ROUND", &v)) {
    round = args::Number(v);
    roundRead = true;
  }
  if (ReadValue(script, "*TIME", &v)) {
    // Converts seconds to milliseconds in 64 bits and saturates to int32. 180 gives 180000, and
    // anything past int32 after the ×1000 gives INT32_MAX.
    const int64_t ms = static_cast<int64_t>(args::Number(v)) * 1000;
    timeMs = static_cast<int32_t>(ms > INT32_MAX ? INT32_MAX : (ms < INT32_MIN ? INT32_MIN : ms));
  }
  ReadEnemies(script);
  ReadItems(script);
  if (ReadValue(script, "*BGSET", &v)) {
    // The value is "cover,reward". Without a comma, the whole value is the cover and the reward
    // name is empty.
    const std::size_t comma = v.find(',');
    coverName = v.substr(0, comma);
    rewardName = comma == std::string::npos ? std::string() : v.substr(comma + 1);
    bgRead = true;
  }
  if (ReadValue(script, "*BGMSET", &v)) {
    bgmName = v;
    bgmRead = true;
  }
  if (ReadValue(script, "*NEXTSCP", &v)) nextScript = v;
  if (ReadValue(script, "*GAMEOVERSCP", &v)) gameOverScript = v;
  // HP is reset unless this file's *BOSSHP says CONTINUE; any other value also resets it.
  bossHpReset = true;
  if (ReadValue(script, "*BOSSHP", &v) && v == "CONTINUE") bossHpReset = false;
  if (ReadValue(script, "*BOSSSET", &v)) {
    bossKind = args::Number(v);
    bossRead = true;
  }
}
