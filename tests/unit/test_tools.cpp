// The command-line tools and the demo data, run as a user would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>

#include "media/cpack.h"
#include "media/pkdformat.h"
#include "platform/file.h"
#include "script/cscript.h"
#include "test_support.h"

using namespace testing_support;

namespace {

// Build paths come from compile definitions: the built tools' directory and the demo game's data
// directory.
const std::string kBin = VELKOR_BIN_DIR;
const std::string kGame = VELKOR_GAME_DIR;

// Quoting hands a path with spaces or Japanese characters to the shell as one word.
std::string Q(const std::string& s) { return "'" + s + "'"; }

TEST(Pkdtool, PacksListsExtractsAndUnpacks) {
  TempDir dir;
  WriteBytes(dir / "src/CONFIG/APPDATA.TXT", "APP_TITLE t\r\n");
  // The explicit length of 10 keeps the PNG bytes' embedded NUL, which a plain C string would stop
  // at.
  WriteBytes(dir / "src/BG/背景01.png", std::string("\x89PNG\0bytes", 10));
  const std::string pkd = dir / "out.pkd";
  ASSERT_EQ(RunCommand(kBin + "/pkdtool pack " + Q(pkd) + " " + Q(dir / "src")), 0);

  CPACK pack;
  ASSERT_TRUE(pack.OpenFile(pkd));
  // Member lookups ignore case and take backslashes: "config\\appdata.txt" finds
  // CONFIG/APPDATA.TXT. Its size is 13: nine for APP_TITLE, the space, the t and CR LF.
  EXPECT_EQ(pack.GetSize("config\\appdata.txt"), 13);
  // Lookups take the Shift-JIS name, while list prints the name in the test's own encoding and
  // case.
  EXPECT_EQ(pack.GetSize(Sjis("BG\\背景01.PNG")), 10);

  std::string out;
  ASSERT_EQ(RunCommand(kBin + "/pkdtool list " + Q(pkd), &out), 0);
  EXPECT_NE(out.find("BG\\背景01.png"), std::string::npos) << out;
  EXPECT_NE(out.find("13"), std::string::npos);

  // With no output path, extract writes the member's bytes to standard output.
  ASSERT_EQ(RunCommand(kBin + "/pkdtool extract " + Q(pkd) + " 'config\\appdata.txt'", &out), 0);
  EXPECT_EQ(out, "APP_TITLE t\r\n");
  ASSERT_EQ(RunCommand(kBin + "/pkdtool extract " + Q(pkd) + " 'bg\\背景01.PNG' " + Q(dir / "x.png")), 0);
  EXPECT_EQ(ReadBytes(dir / "x.png"), std::string("\x89PNG\0bytes", 10));
  // A name the package does not hold makes extract exit with status 1.
  EXPECT_EQ(RunCommand(kBin + "/pkdtool extract " + Q(pkd) + " nothing 2>/dev/null"), 1);

  ASSERT_EQ(RunCommand(kBin + "/pkdtool unpack " + Q(pkd) + " " + Q(dir / "unpacked")), 0);
  EXPECT_EQ(ReadBytes(dir / "unpacked/BG/背景01.png"), std::string("\x89PNG\0bytes", 10));
  EXPECT_EQ(ReadBytes(dir / "unpacked/CONFIG/APPDATA.TXT"), "APP_TITLE t\r\n");

  ASSERT_EQ(RunCommand(kBin + "/pkdtool verify " + Q(pkd), &out), 0);
}

TEST(Pkdtool, VerifyReportsEveryProblem) {
  TempDir dir;
  auto bytes = *pkd::Build({{"a", Bytes("1")}, {"A", Bytes("2")}, {"b", Bytes("3")}});
  // Point the third entry past the end of the file.
  uint8_t* e = bytes.data() + 8 + 2 * 136 + 132;
  // Only byte 1 is 0x10, so the little-endian field reads 0x1000, which is 4096, before
  // scrambling.
  for (int i = 0; i < 4; ++i) e[i] = pkd::Scramble(i == 1 ? 0x10 : 0);
  WriteBytes(dir / "bad.pkd", bytes);
  std::string out;
  EXPECT_EQ(RunCommand(kBin + "/pkdtool verify " + Q(dir / "bad.pkd"), &out), 1);
  // "a" and "A" count as the same name, so the second one is reported as a duplicate.
  EXPECT_NE(out.find("duplicate name: A"), std::string::npos) << out;
  EXPECT_NE(out.find("[b]"), std::string::npos) << out;

  WriteBytes(dir / "junk.pkd", "not a package");
  EXPECT_EQ(RunCommand(kBin + "/pkdtool verify " + Q(dir / "junk.pkd") + " 2>&1", &out), 1);
  EXPECT_NE(out.find("magic"), std::string::npos) << out;
  EXPECT_EQ(RunCommand(kBin + "/pkdtool list " + Q(dir / "missing.pkd") + " 2>/dev/null"), 1);
  // An unknown subcommand fails with status 1 just as bad input does.
  EXPECT_EQ(RunCommand(kBin + "/pkdtool frobnicate x 2>/dev/null"), 1);
}

// Failures say what is wrong: a member listed past the end of the file is damaged, not
// missing; a source file over the member size limit is too large, not unreadable.
TEST(Pkdtool, NamesDamagedMembersAndTooLargeFiles) {
  TempDir dir;
  auto bytes = *pkd::Build({{"a", Bytes("1")}, {"B\\c.txt", Bytes("22")}});
  // The second entry starts at 8 + 136, and its size field is 128 bytes into it. Setting it to
  // 4096 makes the 2-byte member reach past the file's end.
  uint8_t* size = bytes.data() + 8 + 136 + 128;  // the second entry's size
  for (int i = 0; i < 4; ++i) size[i] = pkd::Scramble(i == 1 ? 0x10 : 0);
  WriteBytes(dir / "bad.pkd", bytes);
  const std::string bad = Q(dir / "bad.pkd");
  struct Case {
    std::string args;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {"extract " + bad + " 'b\\C.TXT'", 1, "is damaged: its 4096 bytes at offset"},
      {"extract " + bad + " missing", 1, "no member missing in"},
      {"extract " + bad + " A", 0, "1"},
      {"unpack " + bad + " " + Q(dir / "out"), 1, "member B\\c.txt in " + dir / "bad.pkd" + " is damaged"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(RunCommand(kBin + "/pkdtool " + c.args + " 2>&1", &out), c.status) << c.args;
    EXPECT_NE(out.find(c.message), std::string::npos) << c.args << ": " << out;
  }
  // The unpack above failed with status 1, yet it still wrote the member it could read.
  EXPECT_EQ(ReadBytes(dir / "out/a"), "1");  // the readable members are still unpacked

  // A sparse file one byte over the limit: refused by its size, never read.
  WriteBytes(dir / "src/small.txt", "x");
  WriteBytes(dir / "src/huge.bin", "");
  // 1 << 31 is 2147483648 bytes, one over the largest size a member may have. Truncating makes the
  // file sparse, so the test uses no real disk space.
  ASSERT_EQ(truncate((dir / "src/huge.bin").c_str(), int64_t{1} << 31), 0);
  std::string out;
  EXPECT_EQ(RunCommand(kBin + "/pkdtool pack " + Q(dir / "p.pkd") + " " + Q(dir / "src") + " 2>&1", &out), 1);
  EXPECT_NE(out.find("huge.bin is too large for a package member (2147483648 bytes"), std::string::npos) << out;
  // A refused pack leaves no package file behind.
  EXPECT_FALSE(fs::Exists(dir / "p.pkd"));
}

TEST(Scptool, PrintsTokensWithLineNumbers) {
  TempDir dir;
  WriteBytes(dir / "a.scp", Sjis("@bg_load 背景\\a.png\r\n\"x\ty\"\r\n"));
  std::string out;
  ASSERT_EQ(RunCommand(kBin + "/scptool tokens " + Q(dir / "a.scp"), &out), 0);
  // Lines count from 1, as lint's reports do; a line's end is the line's own.
  EXPECT_EQ(out, "1\t@bg_load\n1\t背景\\\\a.png\n1\t\\n\n2\t\\n\n2\t\"xy\"\n2\t\\n\n3\t\\n\n3\t\n3\tEOF\n");

  auto bytes = *pkd::Build({{"SCP\\startup.scp", Bytes("hello\r\n")}});
  WriteBytes(dir / "s.pkd", bytes);
  // --pkd reads the script from a package, and the member name is matched without case.
  ASSERT_EQ(RunCommand(kBin + "/scptool tokens --pkd " + Q(dir / "s.pkd") + " 'scp\\STARTUP.scp'", &out), 0);
  EXPECT_EQ(out, "1\thello\n1\t\\n\n2\t\\n\n2\t\n2\tEOF\n");
  EXPECT_EQ(RunCommand(kBin + "/scptool tokens " + Q(dir / "missing.scp") + " 2>/dev/null"), 1);
  EXPECT_EQ(RunCommand(kBin + "/scptool tokens --pkd " + Q(dir / "s.pkd") + " nothing.scp 2>/dev/null"), 1);
}

TEST(DemoData, TheSystemPackageHoldsTheApplicationInformation) {
  for (const char* p : {"system.pkd", "bg.pkd", "chr.pkd", "thumb.pkd"}) {
    CPACK pack;
    EXPECT_TRUE(pack.OpenFile(kGame + "/" + p)) << p;
  }
  CPACK system;
  ASSERT_TRUE(system.OpenFile(kGame + "/system.pkd"));
  CSCRIPT appdata;
  // APPDATA.TXT must load from system.pkd and hold both the APP_TITLE and LOG_PREFIX keys.
  ASSERT_TRUE(appdata.Load("CONFIG\\APPDATA.TXT", system));
  bool title = false, prefix = false;
  for (auto t = appdata.GetToken(); t != "EOF"; t = appdata.GetToken()) {
    title = title || t == "APP_TITLE";
    prefix = prefix || t == "LOG_PREFIX";
  }
  EXPECT_TRUE(title && prefix);
  CSCRIPT startup;
  EXPECT_TRUE(startup.Load("SCP\\startup.scp", system));

}

}  // namespace
