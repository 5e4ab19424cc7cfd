// scptool lint on the application information CONFIG\APPDATA.TXT: each broken file with the one
// fault it is about, found at its line; a file using every word reports nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lint.h"
#include "media/cpack.h"
#include "media/pkdformat.h"
#include "test_support.h"

using namespace testing_support;

namespace {

// Turns LF into CR LF, encodes the text with Sjis, packs it as CONFIG\APPDATA.TXT into a fresh
// system.pkd in a scratch folder, opens that pack and lints it; the diagnostics are returned as a
// vector, while the folder is removed when `dir` goes out of scope.
std::vector<lint::FileDiagnostic> LintAppDataText(std::string_view utf8) {
  std::string crlf;
  for (char c : utf8) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  TempDir dir;
  WriteBytes(dir / "system.pkd", *pkd::Build({{"CONFIG\\APPDATA.TXT", Bytes(Sjis(crlf))}}));
  CPACK pack;
  // EXPECT, not ASSERT, since a helper returning a value cannot use ASSERT; the lint still runs
  // after a failed open.
  EXPECT_TRUE(pack.OpenFile(dir / "system.pkd"));
  return lint::LintAppData(pack);
}

std::string Describe(const std::vector<lint::FileDiagnostic>& found) {
  std::string s;
  // One line per diagnostic, as "  file:line: text".
  for (const auto& f : found) s += "  " + f.file + ":" + std::to_string(f.diagnostic.line) + ": " + f.diagnostic.text + "\n";
  return s;
}

// A comment line, a blank line and a lower-case "off" must all pass without a diagnostic.
TEST(AppDataLint, EveryWordWrittenAsTheEngineWantsItIsClean) {
  const auto found = LintAppDataText(
      "// 体験版\nAPP_TITLE ヴェルコール体験版\nLOG_PREFIX velkor\nSTORY_SAVE ON\nTITLE_MENU ON\n\nTITLE_MENU off\n");
  EXPECT_TRUE(found.empty()) << Describe(found);
}

TEST(AppDataLint, EachFaultIsFoundAtItsLine) {
  struct Case {
    const char* text;
    int line;
    const char* message;
  };
  // 100 bytes of title, one more than the 99 the engine keeps.
  const std::string longTitle = "APP_TITLE " + std::string(100, 'x') + "\n";
  const Case cases[] = {
      {"APP_TITLE t\nTITLE_MENU YES\n", 2, "'YES' is neither ON nor OFF"},
      {"APP_TITLE t\nSTORY_SAVE true\n", 2, "'true' is neither ON nor OFF"},
      {"APP_TITLE t\n// the title\nTITLEMENU ON\n", 3, "unknown word 'TITLEMENU'"},
      {"APP_TITLE t\nTITLE_MENU\n", 2, "TITLE_MENU has no value"},
      {"LOG_PREFIX velkor\n", 1, "no APP_TITLE"},
      {longTitle.c_str(), 1, "100 bytes: the engine keeps 99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto found = LintAppDataText(c.text);
    // Each broken file must give exactly one diagnostic, at the expected line; its message is
    // matched as a substring.
    ASSERT_EQ(found.size(), 1u) << Describe(found);
    EXPECT_EQ(found[0].file, "CONFIG\\APPDATA.TXT");
    EXPECT_EQ(found[0].diagnostic.line, c.line) << Describe(found);
    EXPECT_NE(found[0].diagnostic.text.find(c.message), std::string::npos) << Describe(found);
  }
}

}  // namespace
