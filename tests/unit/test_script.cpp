/*
 * Checks how CSCRIPT turns a script's bytes into tokens and keeps track of its place in them. A
 * script is loaded from memory or from a package, then GetToken hands out one token at a time: a
 * pair of "\n" tokens at each CR LF, a final empty token, and then "EOF" for good. Positions count
 * tokens, and GetPos, SetPos and SeekWithLine move through them. GetLine reports the current line,
 * which SeekWithLine works out from the position alone. FindLabel searches after the current point
 * first, then before it, and leaves the position alone on a miss.
 */
#include <gtest/gtest.h>

#include "log_watch.h"
#include "media/cpack.h"
#include "media/pkdformat.h"
#include "script/cscript.h"
#include "core/clog.h"
#include "test_support.h"

using namespace testing_support;

namespace {

// Token and the line number GetLine reports right after it was read.
using Seq = std::vector<std::pair<std::string, int>>;

// Reads until "EOF" comes back, keeping that token, or until `limit` tokens have been read; the
// cap stops a reader that never reaches EOF from looping forever.
Seq ReadAll(CSCRIPT& s, int limit = 1000) {
  Seq out;
  for (int i = 0; i < limit; ++i) {
    std::string t(s.GetToken());
    out.emplace_back(t, s.GetLine());
    if (t == "EOF") break;
  }
  return out;
}

// The name given here is the one log messages carry, and the overlong-token test looks for it.
CSCRIPT FromBytes(std::string_view bytes) {
  CSCRIPT s;
  s.LoadFromMemory("SCP\\test.scp", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return s;
}

struct TokenCase {
  const char* what;
  std::string bytes;
  Seq expected;
};

TEST(Script, TokenisesAsTheEngineReadsIt) {
  const TokenCase cases[] = {
      {"two lines",
       "A B\r\nC\r\n",
       {{"A", 0}, {"B", 0}, {"\n", 0}, {"\n", 2}, {"C", 2}, {"\n", 2}, {"\n", 3}, {"", 3}, {"EOF", 3}}},
      {"quotes keep blanks and their quote bytes; a tab inside quotes vanishes",
       "\"a  b\" \"c\td\"\r\n",
       {{"\"a  b\"", 0}, {"\"cd\"", 0}, {"\n", 0}, {"\n", 2}, {"", 2}, {"EOF", 2}}},
      {"comment after a command",
       "@wait 10 // pause\r\n",
       {{"@wait", 0}, {"10", 0}, {"", 0}, {"\n", 0}, {"\n", 2}, {"", 2}, {"EOF", 2}}},
      {"last line without CR LF loses its token", "X\r\nY", {{"X", 0}, {"\n", 0}, {"\n", 2}, {"", 2}, {"EOF", 2}}},
      {"blank and comment-only lines yield nothing",
       "\r\n// note\r\n\r\nZ\r\n",
       {{"Z", 0}, {"\n", 0}, {"\n", 5}, {"", 5}, {"EOF", 5}}},
      {"a line ending in a space yields an empty token, and so do empty lines after it",
       "A \r\n\r\nB\r\n",
       {{"A", 0}, {"", 0}, {"\n", 0}, {"\n", 2}, {"", 2}, {"\n", 2}, {"\n", 3}, {"B", 3}, {"\n", 3}, {"\n", 4}, {"", 4}, {"EOF", 4}}},
      {"runs of blanks count once; tabs split tokens",
       "a \t  b\tc\r\n",
       {{"a", 0}, {"b", 0}, {"c", 0}, {"\n", 0}, {"\n", 2}, {"", 2}, {"EOF", 2}}},
      {"a quoted line end is dropped and the token goes on",
       "\"x\r\ny\"\r\n",
       {{"\"xy\"", 0}, {"\n", 0}, {"\n", 3}, {"", 3}, {"EOF", 3}}},
      {"lone CR and LF are ordinary bytes", "a\rb\nc\r\n", {{"a\rb\nc", 0}, {"\n", 0}, {"\n", 2}, {"", 2}, {"EOF", 2}}},
      {"double-byte text passes unchanged", Sjis("「ソ表」\r\n"), {{Sjis("「ソ表」"), 0}, {"\n", 0}, {"\n", 2}, {"", 2}, {"EOF", 2}}},
      {"a literal marker token takes the next word as its line number",
       "@LINE 42 next\r\n",
       {{"next", 42}, {"\n", 42}, {"\n", 2}, {"", 2}, {"EOF", 2}}},
  };
  // SCOPED_TRACE labels each failure with its case's description.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CSCRIPT s = FromBytes(c.bytes);
    EXPECT_EQ(ReadAll(s), c.expected);
  }
}

TEST(Script, ReadingPastTheEndKeepsAnsweringEof) {
  CSCRIPT s = FromBytes("A\r\n");
  ReadAll(s);
  // Once "EOF" has been returned, further reads neither move the position nor return anything
  // else.
  int pos = s.GetPos();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s.GetToken(), "EOF");
  EXPECT_EQ(s.GetPos(), pos);

  CSCRIPT empty;
  // A null, empty buffer fails to load, and Count() is then -1. Reading and label lookup then
  // answer as they do at the end.
  EXPECT_FALSE(empty.LoadFromMemory("x", nullptr, 0));
  EXPECT_EQ(empty.Count(), -1);
  EXPECT_EQ(empty.GetToken(), "EOF");
  EXPECT_EQ(empty.FindLabel("*x"), -1);
}

TEST(Script, PositionsCanBeSavedAndRestored) {
  CSCRIPT s = FromBytes("a b c\r\n");
  s.GetToken();
  int saved = s.GetPos();
  EXPECT_EQ(s.GetToken(), "b");
  s.SetPos(saved);
  EXPECT_EQ(s.GetToken(), "b");
  // A position past the end is clamped to Count(), where the script's trailing empty token still
  // comes before "EOF".
  s.SetPos(1000);
  EXPECT_EQ(s.GetPos(), s.Count());
  EXPECT_EQ(s.GetToken(), "");
  EXPECT_EQ(s.GetToken(), "EOF");
  // A negative position also reads as the end.
  s.SetPos(-1);
  EXPECT_EQ(s.GetToken(), "EOF");
}

// A position taken while reading (as a save point takes it) and sought again from anywhere gives
// back the line the reader had there, whatever line the reader was on before.
TEST(Script, SeekingAPositionTakesItsLine) {
  // The text has six lines, including a blank one and a comment-only one, so line numbers must
  // also count lines that yield no tokens.
  const std::string text = "a b\r\nc\r\n\r\n// note\r\n\"d e\"\r\nf\r\n";
  CSCRIPT reader = FromBytes(text);
  std::vector<std::pair<int, int>> marks;  // position of each token, line while it is read
  for (;;) {
    std::string_view t = reader.GetToken();
    if (t == "EOF") break;
    // GetPos() - 1 is the position of the token just read. "\n" tokens are skipped because the
    // second one already carries the next line's number.
    if (t != "\n") marks.emplace_back(reader.GetPos() - 1, reader.GetLine());
  }
  ASSERT_GE(marks.size(), 4u);
  for (const auto& [pos, line] : marks) {
    // Each mark is sought from both the first and the last mark, after SetLine(77) puts a wrong
    // line in place. The right line can then only come from the position itself.
    for (int from : {0, static_cast<int>(marks.size()) - 1}) {
      CSCRIPT s = FromBytes(text);
      s.SetLine(77);
      s.SetPos(marks[static_cast<std::size_t>(from)].first);
      s.SeekWithLine(pos);
      EXPECT_EQ(s.GetPos(), pos);
      EXPECT_EQ(s.GetLine(), line == 0 ? 1 : line) << "token at " << pos << " (the first line is line 1)";
    }
  }
  // Past the end and on an empty script: the position is clamped, nothing hangs.
  CSCRIPT s = FromBytes(text);
  s.SeekWithLine(100000);
  EXPECT_EQ(s.GetPos(), s.Count());
  // Past the end the line is 7, one past the script's six lines.
  EXPECT_EQ(s.GetLine(), 7);
  CSCRIPT empty;
  empty.SeekWithLine(3);
  EXPECT_EQ(empty.GetToken(), "EOF");
}

TEST(Script, LabelsAreFoundAfterTheCurrentPointFirst) {
  // The label x: appears twice, so which one FindLabel picks shows the search order.
  CSCRIPT s = FromBytes("x:\r\nfirst\r\nmiddle\r\nx:\r\nsecond\r\ny:\r\nthird\r\n");
  while (s.GetToken() != "middle") {
  }
  // A result of 0 means found. The position lands just after the label, so that line's two "\n"
  // tokens come before "second".
  ASSERT_EQ(s.FindLabel("*x"), 0);
  EXPECT_EQ(s.GetToken(), "\n");
  EXPECT_EQ(s.GetToken(), "\n");
  EXPECT_EQ(s.GetToken(), "second");
  // Nothing named x follows now: the nearest one before is found. The first byte is never compared.
  ASSERT_EQ(s.FindLabel("#x"), 0);
  // These reads skip the same two "\n" tokens, since the backward search found the second x:
  // again.
  s.GetToken();
  s.GetToken();
  EXPECT_EQ(s.GetToken(), "second");
  int pos = s.GetPos();
  // A miss returns -1 and leaves the position where it was.
  EXPECT_EQ(s.FindLabel("*missing"), -1);
  EXPECT_EQ(s.GetPos(), pos);
  ASSERT_EQ(s.FindLabel("*y"), 0);
  s.GetToken();
  s.GetToken();
  EXPECT_EQ(s.GetToken(), "third");
}

TEST(Script, OverlongTokensAreCutAndLoggedOnce) {
  testing_support::LogWatch watch;
  std::string big(5000, 'q');
  CSCRIPT s = FromBytes(big + " " + big + "\r\n");
  // Each 5000-byte token comes back cut to kMaxToken - 1 bytes.
  EXPECT_EQ(s.GetToken().size(), CSCRIPT::kMaxToken - 1);
  EXPECT_EQ(s.GetToken().size(), CSCRIPT::kMaxToken - 1);
  int cuts = 0;
  // Counts the log lines that name this script and mention a cut; two cut tokens must still yield
  // only one such line.
  for (const auto& line : watch.Lines()) cuts += line.find("SCP\\test.scp") != std::string::npos && line.find("cut") != std::string::npos;
  EXPECT_EQ(cuts, 1);
}

TEST(Script, ManyLiteralMarkersDoNotExhaustTheStack) {
  std::string bytes;
  for (int i = 0; i < 200000; ++i) bytes += "@LINE ";
  bytes += "end\r\n";
  CSCRIPT s = FromBytes(bytes);
  // Every marker swallows the next word as its number, so the whole line collapses.
  auto seq = ReadAll(s);
  // Reaching "EOF" within ReadAll's 1000 tokens shows that the 200000 markers were used up without
  // one token each.
  EXPECT_EQ(seq.back().first, "EOF");
}

TEST(Script, LoadsFromThePackage) {
  TempDir dir;
  auto bytes = pkd::Build({{"SCP\\startup.scp", Bytes("@bg_load a.png\r\n")}, {"SCP\\empty.scp", {}}});
  WriteBytes(dir / "sys.pkd", *bytes);
  CPACK pack;
  ASSERT_TRUE(pack.OpenFile(dir / "sys.pkd"));
  CSCRIPT s;
  // The member is stored under different letter case, and GetName keeps the name exactly as it was
  // asked for.
  ASSERT_TRUE(s.Load("scp\\STARTUP.SCP", pack));
  EXPECT_EQ(s.GetName(), "scp\\STARTUP.SCP");
  EXPECT_EQ(s.GetToken(), "@bg_load");
  EXPECT_EQ(s.GetToken(), "a.png");
  // Loading replaces the script; a missing or empty member leaves it empty.
  EXPECT_FALSE(s.Load("SCP\\empty.scp", pack));
  EXPECT_EQ(s.GetToken(), "EOF");
  EXPECT_FALSE(s.Load("SCP\\missing.scp", pack));
  EXPECT_EQ(s.Count(), -1);
  // Loaded() still answers true after these failed loads, while Count() shows the script is now
  // empty.
  EXPECT_TRUE(s.Loaded());
}

}  // namespace
