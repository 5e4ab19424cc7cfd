#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/clog.h"
#include "test_support.h"

using namespace testing_support;

namespace {

struct FormatCase {
  const char* tag;
  int line;
  std::string text;
  std::string expected;
};

TEST(Log, FormatsLinesWithOneLineFeed) {
  const std::string full = Sjis("フルインストール");
  const FormatCase cases[] = {
      {"", 0, full, "[ : 0] " + full + "\n"},
      {"InitInstance", 0, "DirectSound Create", "[InitInstance : 0] DirectSound Create\n"},
      {"SCP\\a.scp", 12, "ends in a line feed\n", "[SCP\\a.scp : 12] ends in a line feed\n"},
      // A line feed anywhere after the first byte counts: none is added at the end.
      {"t", -3, "two\nparts", "[t : -3] two\nparts"},
      {"", 0, "", "[ : 0] \n"},
  };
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
  EXPECT_EQ(line.size(), CLOG::kLineBuffer);
  EXPECT_EQ(line.back(), '\n');

  // "[ : 0] " is 7 bytes; 1016 more fill the buffer, so a double-byte character would straddle.
  CLOG dbcs;
  dbcs.LogMessage(0, std::string(1015, 'y') + Sjis("あい"));
  line = dbcs.Lines().at(0);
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
  EXPECT_EQ(ReadBytes(file), "[ : 0] first\r\n[tag : 7] second\r\n\r\n[ : 0] third\r\n\r\n");
}

TEST(Log, DumpIntoAnUnwritableFolderKeepsTheQueue) {
  TempDir dir;
  CLOG log;
  log.LogMessage(1, "kept");
  EXPECT_FALSE(log.DumpLogTo(dir / "missing-folder/x.log"));
  if (geteuid() != 0) {  // root writes anywhere
    chmod(dir.path().c_str(), 0500);
    EXPECT_FALSE(log.DumpLogTo(dir / "x.log"));
  }
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0], "[ : 0] kept\n");
}

}  // namespace
