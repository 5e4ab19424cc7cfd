/*
 * Checks the CLOG logger and one of its callers. Each entry is queued as "[tag : line] text" with
 * at most one added line feed, and lines are cut at kLineBuffer without splitting a double-byte
 * character. LogResult passes its code through but logs only some failures. DumpLogTo appends CRLF
 * lines and a blank line to a file, emptying the queue only when the write succeeds. The queue
 * keeps the newest lines within a byte budget. WriteSystemData failures are checked through the
 * global g_log and the LogLinesWritten counter.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <vector>

#include "log_watch.h"
#include "core/clog.h"
#include "core/paths.h"
#include "core/systemdata.h"
#include "platform/file.h"
#include "test_support.h"

using namespace testing_support;

namespace {

// One row of the table: the tag and line number given to Log, the message, and the exact queued
// line expected.
struct FormatCase {
  const char* tag;
  int line;
  std::string text;
  std::string expected;
};

TEST(Log, FormatsLinesWithOneLineFeed) {
  const std::string full = Sjis("フルインストール");
  // Rows cover an empty tag, a text already ending in a line feed (not doubled), a negative line
  // number printed with its sign, and an empty text, which still gets its line feed.
  const FormatCase cases[] = {
      {"", 0, full, "[ : 0] " + full + "\n"},
      {"InitInstance", 0, "DirectSound Create", "[InitInstance : 0] DirectSound Create\n"},
      {"SCP\\a.scp", 12, "ends in a line feed\n", "[SCP\\a.scp : 12] ends in a line feed\n"},
      // A line feed anywhere after the first byte counts: none is added at the end.
      {"t", -3, "two\nparts", "[t : -3] two\nparts"},
      {"", 0, "", "[ : 0] \n"},
  };
  // A fresh CLOG per row, so Lines() holds only that row's line.
  for (const auto& c : cases) {
    CLOG log;
    log.Log(1, c.tag, c.line, c.text);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], c.expected) << c.text;
  }
  CLOG log;
  log.LogMessage(1, full);
  EXPECT_EQ(log.Lines().at(0), "[ : 0] " + full + "\n");
}

TEST(Log, LongLinesAreCutWithoutSplittingACharacter) {
  CLOG log;
  log.LogMessage(0, std::string(2000, 'x'));
  std::string line = log.Lines().at(0);
  // The 2000-byte text is cut so the whole line, line feed included, fills kLineBuffer exactly.
  EXPECT_EQ(line.size(), CLOG::kLineBuffer);
  EXPECT_EQ(line.back(), '\n');

  // "[ : 0] " is 7 bytes; 1016 more fill the buffer, so a double-byte character would straddle.
  CLOG dbcs;
  dbcs.LogMessage(0, std::string(1015, 'y') + Sjis("あい"));
  line = dbcs.Lines().at(0);
  // With a 1,024-byte buffer, prefix plus 1015 y's is 1022 bytes; "あ" would take the last two,
  // leaving no room for the line feed, so the cut falls before it: 1023 bytes.
  EXPECT_EQ(line.size(), 7u + 1015u + 1u);
  EXPECT_EQ(line.back(), '\n');
}

TEST(Log, LogResultNamesKnownFailuresOnly) {
  CLOG log;
  EXPECT_EQ(log.LogResult(gfx::kErrOutOfMemory), gfx::kErrOutOfMemory);
  EXPECT_EQ(log.LogResult(gfx::kErrInvalidCall), gfx::kErrInvalidCall);
  EXPECT_EQ(log.LogResult(gfx::kOk), gfx::kOk);
  EXPECT_EQ(log.LogResult(gfx::kErrDeviceLost), gfx::kErrDeviceLost);
  EXPECT_EQ(log.LogResult(12345), 12345);
  // Only out-of-memory and invalid-call are named; kOk, device-lost and the unknown 12345 log
  // nothing, so two lines.
  auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "[ : 0] E_OUTOFMEMORY\n");
  EXPECT_EQ(lines[1], "[ : 0] D3DERR_INVALIDCALL\n");
}

TEST(Log, DumpAppendsWithCrLfAndEmptiesTheQueue) {
  TempDir dir;
  const std::string file = dir / "velkor_20261211.log";
  CLOG log;
  log.LogMessage(1, "first");
  log.Log(0, "tag", 7, "second\n");
  ASSERT_TRUE(log.DumpLogTo(file));
  EXPECT_TRUE(log.Lines().empty());
  log.LogMessage(1, "third");
  ASSERT_TRUE(log.DumpLogTo(file));
  // Each line's line feed becomes CRLF, each dump ends with an empty CRLF line, and the second
  // dump appends after the first.
  EXPECT_EQ(ReadBytes(file), "[ : 0] first\r\n[tag : 7] second\r\n\r\n[ : 0] third\r\n\r\n");
}

TEST(Log, DumpIntoAnUnwritableFolderKeepsTheQueue) {
  TempDir dir;
  CLOG log;
  log.LogMessage(1, "kept");
  EXPECT_FALSE(log.DumpLogTo(dir / "missing-folder/x.log"));
  if (geteuid() != 0) {  // root writes anywhere
    // Mode 0500 removes write permission from the folder.
    chmod(dir.path().c_str(), 0500);
    EXPECT_FALSE(log.DumpLogTo(dir / "x.log"));
  }
  // Both failed dumps left the queued line in place.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0], "[ : 0] kept\n");
}

// A settings write that fails keeps the previous file and logs the file and the reason.
TEST(Log, FailedSettingsWriteNamesTheFileAndTheReason) {
  // Restored at the end so later tests see the usual user folder.
  const std::string oldUserDir = GetUserDir();
  struct Case {
    const char* what;
    std::function<std::string(const TempDir&)> prepare;  // returns the user folder
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"missing folder", [](const TempDir& d) { return d / "gone"; }, "cannot create the temporary file: No such file or directory"},
      {"temporary name taken by a folder",
       [](const TempDir& d) {
         mkdir((d / "system.dat.tmp").c_str(), 0700);
         return d.path();
       },
       "cannot create the temporary file: Is a directory"},
      {"settings file is a folder",
       [](const TempDir& d) {
         mkdir((d / "system.dat").c_str(), 0700);
         WriteBytes(d / "system.dat/keep", "x");
         return d.path();
       },
       "cannot replace the file: "},
      {"read-only folder",
       [](const TempDir& d) {
         WriteBytes(d / "system.dat", "old");
         chmod(d.path().c_str(), 0500);
         return d.path();
       },
       "cannot create the temporary file: Permission denied"},
  };
  for (const Case& c : cases) {
    if (std::string(c.what) == "read-only folder" && geteuid() == 0) continue;  // root writes anywhere
    TempDir dir;
    const std::string userDir = c.prepare(dir);
    SetUserDir(userDir);
    // The difference of this counter checks that exactly one line was written for each failure.
    const std::size_t before = testing_support::LogLinesWritten();
    EXPECT_FALSE(WriteSystemData()) << c.what;
    auto lines = g_log.Lines();
    ASSERT_EQ(testing_support::LogLinesWritten(), before + 1) << c.what;
    const std::string& line = lines.back();
    // rfind at position 0 is a prefix test, so "cannot replace the file: " matches whatever system
    // reason follows.
    EXPECT_EQ(line.rfind("[WriteSystemData : 0] " + userDir + "/system.dat: " + c.reason, 0), 0u) << line;
    // No temporary file may be left behind; a folder of that name made by the case itself is
    // allowed.
    EXPECT_FALSE(fs::Exists(userDir + "/system.dat.tmp") && !fs::IsDir(userDir + "/system.dat.tmp")) << c.what;
    // Gives write permission back to the folder before the next case.
    chmod(dir.path().c_str(), 0700);
  }
  SetUserDir(oldUserDir);
  TempDir good;
  SetUserDir(good.path());
  const std::size_t before = testing_support::LogLinesWritten();
  EXPECT_TRUE(WriteSystemData());
  EXPECT_EQ(testing_support::LogLinesWritten(), before);
  SetUserDir(oldUserDir);
}

// A flood of lines keeps only the newest within the budget; the dump says how many went.
TEST(Log, KeepsTheNewestLinesWithinItsBudget) {
  auto cost = [](const std::vector<std::string>& lines) {
    std::size_t total = 0;
    // Each line costs its bytes plus kLineOverhead, the same charge the budget counts.
    for (const auto& l : lines) total += l.size() + CLOG::kLineOverhead;
    return total;
  };
  // Every line is "[ : 0] n<number>\n"; numbers tell which lines stayed.
  auto number = [](const std::string& line) { return std::stoi(line.substr(8)); };

  constexpr std::size_t kBudget = 4096;
  CLOG log(kBudget);
  for (int i = 0; i < 1000; ++i) log.LogMessage(0, "n" + std::to_string(i));
  auto lines = log.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_LE(cost(lines), kBudget);
  EXPECT_EQ(number(lines.back()), 999);
  // The kept lines are the newest ones, in order, and nothing more fits.
  for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(number(lines[i]), number(lines[i - 1]) + 1);
  const std::string before = "[ : 0] n" + std::to_string(number(lines.front()) - 1) + "\n";
  // Adding the next older line would exceed the budget, so no more lines could have been kept.
  EXPECT_GT(cost(lines) + before.size() + CLOG::kLineOverhead, kBudget);
  EXPECT_EQ(log.DroppedLines(), static_cast<std::size_t>(number(lines.front())));

  TempDir dir;
  ASSERT_TRUE(log.DumpLogTo(dir / "x.log"));
  std::string dump = ReadBytes(dir / "x.log");
  // The dump begins with a CLOG line giving the dropped count, then the kept lines, and resets
  // DroppedLines to 0.
  std::string expected = "[CLOG : 0] " + std::to_string(number(lines.front())) + " older lines dropped\r\n";
  for (const auto& l : lines) expected += l.substr(0, l.size() - 1) + "\r\n";
  EXPECT_EQ(dump, expected + "\r\n");
  EXPECT_EQ(log.DroppedLines(), 0u);

  // A line larger than the whole budget is still kept, alone.
  CLOG tiny(16);
  tiny.LogMessage(0, "a");
  // The newest line stays even though it alone exceeds the 16-byte budget; the older "a" goes.
  tiny.LogMessage(0, "the newest line, longer than the budget");
  ASSERT_EQ(tiny.Lines().size(), 1u);
  EXPECT_EQ(tiny.Lines()[0], "[ : 0] the newest line, longer than the budget\n");
}

// The default budget holds a few megabytes of lines (tests read whole logs of short runs) and
// no more, whatever the line lengths.
TEST(Log, DefaultBudgetIsGenerousAndBounded) {
  CLOG log;
  const std::string text(200, 'x');
  // Prefix of 7 bytes, the 200-byte text, the line feed and the per-line overhead.
  const std::size_t perLine = 7 + text.size() + 1 + CLOG::kLineOverhead;
  const std::size_t fit = CLOG::kDefaultBudget / perLine;
  ASSERT_GE(CLOG::kDefaultBudget, std::size_t{2} << 20);
  for (std::size_t i = 0; i < fit; ++i) log.LogMessage(0, text);
  EXPECT_EQ(log.Lines().size(), fit);
  EXPECT_EQ(log.DroppedLines(), 0u);
  for (int i = 0; i < 20000; ++i) log.LogMessage(0, "short");
  for (std::size_t i = 0; i < fit; ++i) log.LogMessage(0, std::string(2000, 'y'));  // cut to 1,024 bytes
  std::size_t total = 0;
  for (const auto& l : log.Lines()) total += l.size() + CLOG::kLineOverhead;
  EXPECT_LE(total, CLOG::kDefaultBudget);
  // After short lines and then lines cut to kLineBuffer, the total stays under budget but within
  // one maximal line of it.
  EXPECT_GT(total, CLOG::kDefaultBudget - CLOG::kLineBuffer - CLOG::kLineOverhead);
}

}  // namespace
