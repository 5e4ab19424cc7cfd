// scptool lint: small broken scripts, each with the one fault it is about, found at its line;
// a clean script that uses every kind of word and reports nothing; the game's files; the
// command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "argshapes.h"
#include "lint.h"
#include "media/pkdformat.h"
#include "platform/file.h"
#include "script/commandtable.h"
#include "test_support.h"

using namespace testing_support;

namespace {

// Folder of the built tools, set at build time; the command-line tests run scptool from it.
const std::string kBin = VELKOR_BIN_DIR;

// Wraps a path in single quotes for the shell command lines given to RunCommand, so a folder with
// blanks stays one argument.
std::string Q(const std::string& s) { return "'" + s + "'"; }

// UTF-8 text with LF line ends as the engine reads it: CP932 with CR LF.
std::string Script(std::string_view utf8) {
  // A CR goes in before each LF, so "a\nb" becomes "a\r\nb"; Sjis then turns the text into CP932
  // bytes.
  std::string crlf;
  for (char c : utf8) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return Sjis(crlf);
}

// Lints the bytes as if they were SCP\test.scp, finding other scripts through the context.
std::vector<lint::Diagnostic> Lint(const std::string& bytes, const lint::Context& context) {
  return lint::LintScript("SCP\\test.scp", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), context);
}

// Formats the reports one per line for failure messages.
std::string Describe(const std::vector<lint::Diagnostic>& found) {
  std::string s;
  for (const auto& d : found) s += "  " + std::to_string(d.line) + ": " + d.text + "\n";
  return s;
}

// A folder standing for "SCP\" with one other script in it.
class LintTest : public ::testing::Test {
 protected:
  // chapter2.scp exists, so @load chapter2 and choices that target chapter2 resolve; scriptDir
  // makes lint look in this temporary folder.
  void SetUp() override {
    WriteBytes(dir / "chapter2.scp", Script("@keywait\n"));
    context.scriptDir = dir.path();
  }
  TempDir dir;
  lint::Context context;
};

// The clean script sits at every limit the faults below cross: $SYS[32], $FAV[5], $[100], name
// number 127, channel 7, volume 100, animation entry 31 and pattern 3, flag 20, and a 30-character
// message line. It also holds a quoted line with a full-width blank, nested ifs, an else closed by
// },nowait, timed choices and both @load spellings.
TEST_F(LintTest, ACleanScriptReportsNothing) {
  const std::string clean = Script(
      "// every kind of word, written as the engine wants it\n"
      "@rollback_on\n"
      "$SYS[32]++\n"
      "$FAV[5]--\n"
      "$[100] = 12\n"
      "@def_text\n"
      "{\n"
      "0 ナレーション FFFF off\n"
      "127 ミナ fccf On\n"
      "}\n"
      "@textwindow show\n"
      "@bg_load room.png\n"
      "@bg_change 500\n"
      "@bg_scroll left,800\n"
      "@bg_raster 10,20,3000,-5\n"
      "@chr_load A,mina.png\n"
      "@chr_slide_in A,left,2,500\n"
      "@chr_turn ABC,300\n"
      "@chr_setpos C,4\n"
      "@chr_shadow B,off\n"
      "@anime_set 31,-1,0\n"
      "@anime_load 3,mina2.png\n"
      "@effect_quake hor,1000\n"
      "@se_load 7,door.wav\n"
      "@se_volume 7,100\n"
      "@se_fade_out 0,0\n"
      "@bgm_play theme.ogg\n"
      "@bgm_stop 2\n"
      "@movie_load f1add.mpg\n"
      "@OMOIDE_FLAG_SET 20\n"
      "@SET_COMMENT \"第一章 谷\"\n"
      "@shadow x\n"
      "#if cg01\n"
      "@wait 0\n"
      "#endif\n"
      "if( $[1] == 2 ){\n"
      "@text,1,v0001,,v0002\n"
      "{\n"
      "「一行目」\n"
      "\"空白　のある行\"\n"
      "「三十文字ちょうどの行です。あいうえおかきくけこさしすせそ」\n"
      "}\n"
      "}\n"
      "if( $[1] == 3 ){\n"
      "@wait 10\n"
      "}else{\n"
      "@text,0,\n"
      "{\n"
      "「ほかの枝」\n"
      "},nowait\n"
      "}\n"
      "if( 1 < $SYS[0] == 0 ){\n"
      "@jump *later\n"
      "}\n"
      "@select\n"
      "{\n"
      "進む,*later\n"
      "\"次 の章\",chapter2\n"
      "}\n"
      "later:\n"
      "@battle_select\n"
      "{\n"
      "戦う,*later,2\n"
      "逃げる,chapter2,-1\n"
      "},5,*later\n"
      "@load chapter2\n"
      "@load chapter2.scp\n");
  auto found = Lint(clean, context);
  EXPECT_TRUE(found.empty()) << Describe(found);
}

struct Case {
  const char* what;
  const char* script;  // UTF-8, LF line ends (made CR LF unless `raw`)
  int line;
  const char* text;  // part of the one report expected
  // raw bytes go to lint as written, so LF-only and unterminated line ends survive.
  bool raw = false;
};

// Each broken script must give exactly one report, at the expected line, whose text contains the
// expected part. In the inner-} cases, the text names the later lines, while the report stands at
// the if or else where the skip begins.
TEST_F(LintTest, EachFaultIsFoundAtItsLine) {
  const Case cases[] = {
      {"unknown word", "@keywait\n@keywiat\nname:\n", 2, "unknown word '@keywiat'"},
      {"missing argument", "@keywait\n@wait\n", 2, "@wait: missing argument (ms)"},
      {"show or hide", "@textwindow shw\n", 1, "'shw' is not show or hide"},
      {"slot", "@chr_show D\n", 1, "'D' is not a slot"},
      {"slots", "@chr_fade_in AD,500\n", 1, "'AD' is not a slot or slots"},
      {"too few fields", "@chr_move A,2\n", 1, "expects SLOT,position,ms"},
      {"position", "@chr_setpos A,5\n", 1, "position 5 is not 0 to 4"},
      {"side", "@chr_slide_in A,up,2,500\n", 1, "'up' is not one of top, bottom, left, right"},
      {"scroll", "@bg_scroll top,500\n", 1, "'top' is not one of up, down, left, right"},
      {"quake", "@effect_quake side,500\n", 1, "'side' is not ver or hor"},
      {"on or off", "@chr_shadow A,yes\n", 1, "'yes' is not on or off"},
      {"negative duration", "@bg_change -5\n", 1, "negative duration -5"},
      {"not a number", "@wait soon\n", 1, "'soon' is not a number"},
      {"channel", "@se_play 8\n", 1, "channel 8 is not 0 to 7"},
      {"channel without file", "@se_load 1\n", 1, "expects channel,file"},
      {"volume", "@se_volume 2,120\n", 1, "volume 120 is not 0 to 100"},
      {"music stop", "@bgm_stop -1\n", 1, "negative value -1"},
      {"recollection flag", "@OMOIDE_FLAG_SET 21\n", 1, "flag 21 is not 1 to 20"},
      {"animation entry", "@anime_set 32,1,100\n", 1, "entry 32 is not 0 to 31"},
      {"animation picture", "@anime_load 4,a.png\n", 1, "pattern 4 is not 0 to 3"},
      {"local index", "@keywait\n$[101]++\n", 2, "index 101 is above 100"},
      {"affection index", "$FAV[6]++\n", 1, "index 6 is above 5"},
      {"system index", "$SYS[33] = 1\n", 1, "index 33 is above 32"},
      {"variable without [", "$x++\n", 1, "variable without ["},
      {"variable without ]", "$[3++\n", 1, "variable without ]"},
      {"value with a sign", "$[1] = -3\n", 1, "the value must be decimal digits"},
      {"variable without =", "$[1]\n", 1, "expects ++, -- or = value"},
      {"four message lines", "@text,0,\n{\n「一」\n「二」\n「三」\n「四」\n}\n", 6, "more than three lines"},
      {"message line too long", "@text,0,\n{\n「三十一文字の行です。あいうえおかきくけこさしすせそたちつて」\n}\n", 3,
       "message line of 31 characters"},
      {"blanks without quotes", "@text,0,\n{\nあい うえ\n}\n", 3, "two message lines on one source line"},
      {"text without {", "@text,0,\n「あ」\n}\n", 1, "@text without {"},
      {"text without }", "@text,0,\n{\n「あ」\n@keywait\n", 1, "@text without }"},
      {"text after {", "@text,0,\n{ 「あ」\n「い」\n}\n", 2, "text after { is dropped"},
      {"name number", "@text,200,\n{\n「あ」\n}\n", 1, "name number '200' is not 0 to 127"},
      {"voice count", "@text,0,a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q\n{\n「あ」\n}\n", 1, "more than 16 voices"},
      {"name table without }", "@def_text\n{\n0 あ FFFF on\n@keywait\n", 1, "@def_text without }"},
      {"name table entry", "@def_text\n{\n0 あ FFFF on\n200 い FFFF on\n}\n", 4, "name number '200' is not 0 to 127"},
      {"name table short entry", "@def_text\n{\n0 あ FFFF\n1 い FFFF on\n}\n", 3, "expects number, name, colour, on|off"},
      {"name table trailing blank", "@def_text\n{\n0 あ FFFF on \n1 い FFFF on\n}\n", 3, "a blank at the end of an entry line"},
      {"name table colour", "@def_text\n{\n0 あ white on\n}\n", 3, "colour 'white' is not 1 to 4 hex digits"},
      {"name too long", "@def_text\n{\n0 あいうえおかきく FFFF on\n}\n", 3, "a name holds at most 7 characters"},
      {"choice without }", "a:\n@select\n{\nはい,*a\n", 2, "@select without }"},
      {"choice without target", "a:\n@select\n{\nはい\nいいえ,*a\n}\n", 4, "has no ,target"},
      {"five choices", "a:\n@select\n{\n1,*a\n2,*a\n3,*a\n4,*a\n5,*a\n}\n", 8, "more than four choices"},
      {"timed choice closed by }", "a:\n@battle_select\n{\nはい,*a,1\n}\n", 5, "ends with },seconds,target"},
      {"timed choice too short", "a:\n@battle_select\n{\nはい,*a\nいいえ,*a,1\n},5,*a\n", 4, "expects text,target,value"},
      {"if without ){", "if( $[1] == 1\n@keywait\n}\n", 1, "if( without ){ on its line"},
      {"if without }", "if( $[1] == 1 ){\n@keywait\n", 1, "if( without its closing }"},
      {"} without if", "@keywait\n}\n", 2, "} without if("},
      {"}else{ without if", "@keywait\n}else{\n", 2, "}else{ without if("},
      {"two }else{", "if( 1 ){\n}else{\n}else{\n}\n", 3, "}else{ without if("},
      {"not a comparison", "if( $[1] = 1 ){\n}\n", 1, "'=' is not a comparison"},
      {"not an operand", "if( $[1] == yes ){\n}\n", 1, "operand 'yes' is not a number or a variable"},
      {"#if without #endif", "#if cg01\n@keywait\n", 1, "#if without #endif"},
      {"#endif without #if", "@keywait\n#endif\n", 2, "#endif without #if"},
      {"missing label", "@jump *nowhere\n", 1, "label *nowhere not found"},
      {"label without star", "a:\n@jump a\n", 2, "is not a label reference"},
      {"missing script", "@keywait\n@load chapter9\n", 2, "script SCP\\chapter9.scp not found"},
      {"choice to a missing script", "@select\n{\nはい,chapter9\n}\n", 3, "script SCP\\chapter9.scp not found"},
      {"choice to a missing label", "@select\n{\nはい,*gone\n}\n", 3, "label *gone not found"},
      {"words after an inner }", "if( $[1] == 1 ){\n@text,0,\n{\n「あ」\n}\n@keywait\n}\n", 1,
       "the engine's skip ends at the } of line 5 and line 6 runs anyway"},
      {"else part after an inner }", "if( 1 ){\n}else{\n@text,0,\n{\n「あ」\n}\n@keywait\n}\n", 2,
       "if the condition holds, the engine's skip ends at the } of line 6 and line 7 runs anyway"},
      {"}else{ met as a word", "if( 1 ){\n@text,0,\n{\n「あ」\n}\n}else{\n@keywait\n}\n", 1,
       "meets the }else{ of line 6 as a word"},
      {"LF line ends", "@keywait\n@keywait\n", 1, "line ends in LF alone", true},
      {"last line without CR LF", "@keywait\r\n@keywait", 2, "the last line has no CR LF", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bytes = c.raw ? std::string(c.script) : Script(c.script);
    auto found = Lint(bytes, context);
    // ASSERT so that found[0] below is read only when exactly one report exists.
    ASSERT_EQ(found.size(), 1u) << Describe(found);
    EXPECT_EQ(found[0].line, c.line) << Describe(found);
    EXPECT_NE(found[0].text.find(c.text), std::string::npos) << Describe(found);
  }
}

// Checks whose whole report is fixed: each case gives every line lint prints for it.
struct Exact {
  const char* what;
  std::string bytes;  // as the file holds them
  const char* expected;  // "line: error|warning: text" lines
};

// Formats reports as line, severity and text, the shape that Exact::expected spells out.
std::string Lines(const std::vector<lint::Diagnostic>& found) {
  std::string s;
  for (const auto& d : found) s += std::to_string(d.line) + (d.warning ? ": warning: " : ": error: ") + d.text + "\n";
  return s;
}

TEST_F(LintTest, NewChecksGiveTheirExactMessages) {
  // Half-width characters in a message draw one warning per line listing each of them. A repeated
  // label is an error at its second place. @chr_show warns only when @chr_load filled the hidden
  // buffer and nothing brought it forward. A word one or two edits from a command gets a
  // suggestion, case included, and the words after an unknown word are reported too.
  const Exact cases[] = {
      {"a UTF-8 file says so once", "@keywait\n@text,0,\n{\n「あいう」\n「えお」\n}\n",
       "4: error: the file is UTF-8, not Shift-JIS: convert it to CP932 (gametool build does)\n"},
      {"bytes that are not Shift-JIS", Script("@keywait\n@text,0,\n{\n「あ」\n}\n") + "\xFD\r\n@wait 1\xFF\r\n@wait 2\xA0\r\n",
       "6: error: byte 0xFD is not Shift-JIS (2 more lines hold such bytes)\n"
       "6: error: unknown word '\xEF\xBF\xBD'\n"
       "7: error: @wait 1\xEF\xBF\xBD: '1\xEF\xBF\xBD' is not a number\n"
       "8: error: @wait 2\xEF\xBF\xBD: '2\xEF\xBF\xBD' is not a number\n"},
      {"half-width characters in a message", Script("@text,0,\n{\n\"Hi! ミナ\"\n「ｱﾘｶﾞﾄｳ」\n}\n"),
       "3: warning: half-width characters are not drawn: 'H', 'i', '!', ' ' (write them full-width)\n"
       "4: warning: half-width characters are not drawn: 'ｱ', 'ﾘ', 'ｶ', 'ﾞ', 'ﾄ', 'ｳ' (write them full-width)\n"},
      {"a label defined twice", Script("top:\n@keywait\ntop:\n@jump *top\n"),
       "3: error: label 'top:' is defined again (first on line 1): a jump goes to the nearest one after it\n"},
      {"showing a slot whose picture is still hidden", Script("@chr_load A,mina.png\n@chr_setpos A,1\n@chr_show A\n"),
       "3: warning: @chr_show A: nothing filled slot A's shown buffer; the picture @chr_load put in its hidden buffer on line 1 "
       "stays hidden (bring it forward with @chr_swap_screen A first, or show it with @chr_change or @chr_slide_in)\n"},
      {"showing a slot brought forward", Script("@chr_load A,mina.png\n@chr_swap_screen A\n@chr_show A\n@chr_load B,leon.png\n"
                                                "@chr_change B,300\n@chr_hide B\n@chr_show B\n@chr_show C\n"),
       ""},
      {"showing a slot filled by the animation", Script("@chr_load B,a.png\n@anime_load 1,b.png\n@chr_show B\n"), ""},
      {"a word one or two edits from a command", Script("@keywiat\n@bg_lod a.png\n@Wait 10\n@frobnicate\n#endiff\n"),
       "1: error: unknown word '@keywiat' (did you mean @keywait?)\n"
       "2: error: unknown word '@bg_lod' (did you mean @bg_load?)\n"
       "2: error: unknown word 'a.png'\n"
       "3: error: unknown word '@Wait' (did you mean @wait?)\n"
       "3: error: unknown word '10'\n"
       "4: error: unknown word '@frobnicate'\n"
       "5: error: unknown word '#endiff' (did you mean #endif?)\n"},
  };
  for (const Exact& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Lines(Lint(c.bytes, context)), c.expected);
  }
}

// Singular nouns for exactly one, plural for zero and every other count.
TEST(LintSummary, CountsWithTheirNouns) {
  const struct {
    std::size_t errors, warnings;
    const char* text;
  } cases[] = {{0, 0, "0 errors, 0 warnings"}, {1, 2, "1 error, 2 warnings"}, {2, 1, "2 errors, 1 warning"}, {11, 21, "11 errors, 21 warnings"}};
  for (const auto& c : cases) EXPECT_EQ(lint::Summary(c.errors, c.warnings), c.text);
}

// Reports name the line a word stands on, also after blank lines and comment lines (where the
// reader's own count lags behind), and on the first line.
TEST_F(LintTest, ReportsNameTheSourceLine) {
  auto found = Lint(Script("// opening\n\n@kywait\n\n// a comment\n\n@wiat 10\n@keywait\n\n}\n"), context);
  ASSERT_EQ(found.size(), 4u) << Describe(found);
  const int lines[] = {3, 7, 7, 10};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(found[i].line, lines[i]) << Describe(found);
  found = Lint(Script("@kywait\n"), context);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].line, 1);
}

// Every word the table describes is a word of the engine's table, matched by the same row.
TEST(LintShapes, EveryDescribedWordIsTheEnginesWord) {
  std::size_t count = 0;
  const lint::Shape* shapes = lint::Shapes(count);
  ASSERT_GT(count, 0u);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view word = shapes[i].word;
    // Comparing row->word to the word also rules out a lookup that answers with a nearby row.
    const CommandRow* row = FindCommand(word);
    ASSERT_NE(row, nullptr) << word;
    EXPECT_EQ(row->word, word);
  }
}

// With the game folder, each picture, sound, voice and movie is looked for where the engine
// looks; a missing one is reported at the line that names it.
TEST(LintGame, MissingFilesAreReportedWhereTheyAreNamed) {
  // A made-up game folder: packages built with pkd::Build, plus loose sound, voice and movie
  // files.
  TempDir game;
  // Writes one package, built from the given members, into the game folder.
  auto pack = [&](const char* name, std::vector<pkd::Member> members) {
    WriteBytes(game / name, *pkd::Build(members));
  };
  // s1.conf names next.scp and over.scp, both written loose below; s2.conf names next without its
  // extension.
  pack("system.pkd", {{"textbox\\glyph.bmp", Bytes("b")},
                      {"BG\\SYSTEM\\blank.png", Bytes("p")},
                      {"STAGEDATA\\s1.conf", Bytes("NEXTSCP:\r\nnext.scp\r\nGAMEOVERSCP:\r\nover.scp\r\n")},
                      {"STAGEDATA\\s2.conf", Bytes("NEXTSCP:\r\nnext\r\n")}});
  WriteBytes(game / "next.scp", "@keywait\r\n");
  WriteBytes(game / "over.scp", "@keywait\r\n");
  // The package is written as BG.PKD and the music as bgm/Theme.ogg. The clean script still finds
  // both, and reports say bg.pkd, so these lookups ignore case.
  pack("BG.PKD", {{"BG\\room.png", Bytes("p")}});
  // empty.png is a zero-byte member, reported as empty rather than missing.
  pack("chr.pkd", {{"CHR\\mina.png", Bytes("p")}, {"CHR\\empty.png", {}}});
  WriteBytes(game / "SOUND/SE/door.wav", "w");
  WriteBytes(game / "SOUND/bgm/Theme.ogg", "o");
  WriteBytes(game / "SOUND/VOICE/v1.ogg", "o");
  // f1add is present under both DATA/1 and DATA/2, while f2add is only under DATA/1, and its
  // report names the DATA\2 copy.
  WriteBytes(game / "DATA/1/f1add", "m");
  WriteBytes(game / "DATA/2/f1add", "m");
  WriteBytes(game / "DATA/1/f2add", "m");
  lint::Game g;
  ASSERT_TRUE(g.Open(game.path(), nullptr));
  lint::Context context;
  context.game = &g;
  context.scriptDir = game.path();

  // Every file this script names exists, including voice v1 and stage s1, whose hand-back scripts
  // are there.
  const std::string present = Script(
      "@bg_load room.png\n@bg_load SYSTEM\\blank.png\n@chr_load A,mina.png\n@anime_load 0,mina.png\n"
      "@font_load glyph.bmp\n@se_load 0,door.wav\n@bgm_play theme.ogg\n@movie_load f1add.mpg\n"
      "@text,0,v1,\n{\n「あ」\n}\n@CALL_VELKOR s1\n");
  auto found = Lint(present, context);
  EXPECT_TRUE(found.empty()) << Describe(found);

  struct Missing {
    const char* script;
    int line;
    const char* text;
  } missing[] = {
      {"@keywait\n@bg_load hall.png\n", 2, "BG\\hall.png not found in bg.pkd"},
      {"@bg_load SYSTEM\\room.png\n", 1, "BG\\SYSTEM\\room.png not found in system.pkd"},
      {"@chr_load B,leon.png\n", 1, "CHR\\leon.png not found in chr.pkd"},
      {"@chr_load B,empty.png\n", 1, "CHR\\empty.png is empty in chr.pkd"},
      {"@anime_load 2,leon.png\n", 1, "CHR\\leon.png not found in chr.pkd"},
      {"@font_load other.bmp\n", 1, "textbox\\other.bmp not found in system.pkd"},
      {"@se_load 3,bell.wav\n", 1, "SOUND\\SE\\bell.wav not found in the game folder"},
      {"@bgm_play SE\n", 1, "SOUND\\BGM\\SE not found"},
      {"@bgm_play night.ogg\n", 1, "SOUND\\BGM\\night.ogg not found in the game folder"},
      {"@text,0,v1,v2\n{\n「あ」\n}\n", 1, "SOUND\\VOICE\\v2.ogg not found in the game folder"},
      {"@movie_load f2add.mpg\n", 1, "DATA\\2\\f2add not found in the game folder"},
      {"@movie_load f1\n", 1, "has nothing before its four-character extension"},
      {"@CALL_VELKOR s3\n", 1, "stage file STAGEDATA\\s3.conf not found"},
      // The hand-back uses the name as it stands: without ".scp" it names no script.
      {"@CALL_VELKOR s2\n", 1, "hands back to SCP\\next, which is not there"},
  };
  // Each script names one missing or unusable file and must get just that report, at its line.
  for (const Missing& m : missing) {
    SCOPED_TRACE(m.script);
    found = Lint(Script(m.script), context);
    ASSERT_EQ(found.size(), 1u) << Describe(found);
    EXPECT_EQ(found[0].line, m.line);
    EXPECT_NE(found[0].text.find(m.text), std::string::npos) << Describe(found);
  }
}

// A game folder that lacks what the engine reads at start-up and on its screens: what stops the
// program is an error, what leaves a screen blank or silent a warning; the story's entry script
// is looked for too.
TEST(LintGame, MissingStartUpAndScreenFilesAreNamed) {
  // system.pkd has APPDATA.TXT, chapter1 and a stage file but no startup.scp. bg.pkd is a valid
  // empty package, thumb.pkd is not a package, and chr.pkd is absent.
  TempDir game;
  WriteBytes(game / "system.pkd", *pkd::Build({{"CONFIG\\APPDATA.TXT", Bytes("APP_TITLE t\r\n")},
                                               {"SCP\\chapter1.scp", Bytes("@keywait\r\n")},
                                               {"STAGEDATA\\s1.conf", Bytes("TIME:\r\n5\r\n")}}));
  WriteBytes(game / "bg.pkd", *pkd::Build({}));
  WriteBytes(game / "thumb.pkd", "not a package");
  lint::Game g;
  ASSERT_TRUE(g.Open(game.path(), nullptr));
  std::string all;
  // LintGameFiles checks the folder without any script; each report is formatted and joined line
  // by line.
  for (const lint::FileDiagnostic& f : lint::LintGameFiles(g)) all += lint::FormatDiagnostic(f) + "\n";
  const char* expected[] = {
      "chr.pkd: error: chr.pkd not found (or not a package): the program stops at start (\"chr.pkd not found. Initialize failed.\")",
      "thumb.pkd: error: thumb.pkd not found (or not a package): the program stops at start (\"thumb.pkd not found. Initialize failed.\")",
      "SCP\\startup.scp: error: SCP\\startup.scp not found in system.pkd: a new game has no story to run",
      "padsetting.txt: error: padsetting.txt not found in the game folder: the program stops at start (\"padsetting.txt not found. "
      "Initialize failed.\")",
      "textbox\\textbox_bg1.png: warning: textbox\\textbox_bg1.png not found in system.pkd: the text window is drawn without its "
      "background",
      "CONFIG\\OPTION.png: warning: CONFIG\\OPTION.png not found in system.pkd: the configuration screen's background is black",
      "SYSTEM\\TITLE\\3.png: warning: SYSTEM\\TITLE\\3.png not found in system.pkd: row 3 of the title's menu is not drawn",
      "SOUND\\SE\\SYSTEM\\ok.wav: warning: SOUND\\SE\\SYSTEM\\ok.wav not found in the game folder: that interface sound is silent",
      // The stage file makes the capture game's pictures needed.
      "STAGEDATA\\player\\player00.png: warning: STAGEDATA\\player\\player00.png not found in system.pkd: the capture game's "
      "player is not drawn",
  };
  // Each expected report must appear as a whole line.
  for (const char* line : expected) EXPECT_NE(all.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << all;
  // Files that are there give no report: APPDATA.TXT is in the package, and bg.pkd opens, empty as
  // it is.
  EXPECT_EQ(all.find("APPDATA"), std::string::npos) << all;
  EXPECT_EQ(all.find("bg.pkd"), std::string::npos) << all;

  // The same from the command line, with the game's scripts and the summary.
  std::string out;
  // The command line exits with 1 when errors are found. Its startup.scp message says 'in the
  // package', and the summary counts the one script, chapter1.
  EXPECT_EQ(RunCommand(kBin + "/scptool lint --game " + Q(game.path()), &out), 1);
  EXPECT_NE(out.find("\nSCP\\startup.scp: error: SCP\\startup.scp not found in the package: a new game has no story to run\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(" in 1 script\n"), std::string::npos) << out;
}

// Exit codes: 1 when errors are found, 0 when none are, 2 for a command line that cannot run.
// --all lints every script in the package; --pkd lints the named members.
TEST(LintCommandLine, ChecksPackagesAndLooseFilesWithExitCodes) {
  TempDir dir;
  WriteBytes(dir / "system.pkd",
             *pkd::Build({{"SCP\\startup.scp", Bytes(Script("@load chapter1\n"))},
                          {"SCP\\chapter1.scp", Bytes(Script("@keywait\n@jump *gone\n"))},
                          {"CONFIG\\APPDATA.TXT", Bytes("APP_TITLE t\r\n")}}));
  const std::string pkd = Q(dir / "system.pkd");
  std::string out;
  EXPECT_EQ(RunCommand(kBin + "/scptool lint --all " + pkd, &out), 1);
  // Each report gives the script name, line, severity and text, followed by the summary line.
  EXPECT_EQ(out, "SCP\\chapter1.scp:2: error: @jump *gone: label *gone not found\n1 error, 0 warnings in 2 scripts\n");

  // The member name matches regardless of case: 'scp\STARTUP.scp' finds SCP\startup.scp.
  EXPECT_EQ(RunCommand(kBin + "/scptool lint --pkd " + pkd + " 'scp\\STARTUP.scp'", &out), 0);
  EXPECT_EQ(out, "0 errors, 0 warnings in 1 script\n");

  // A loose script finds the scripts it names beside it.
  WriteBytes(dir / "scp/startup.scp", Script("@load chapter1\n@load chapter2\n"));
  // chapter1.scp is written beside startup.scp but chapter2.scp is not, so the second @load is the
  // one error.
  WriteBytes(dir / "scp/chapter1.scp", Script("@keywait\n"));
  EXPECT_EQ(RunCommand(kBin + "/scptool lint " + Q(dir / "scp/startup.scp") + " " + Q(dir / "scp/chapter1.scp"), &out), 1);
  EXPECT_EQ(out, dir / "scp/startup.scp" + ":2: error: @load chapter2: script SCP\\chapter2.scp not found\n1 error, 0 warnings in 2 scripts\n");

  // The bad lines are: no files, an unknown option, --all with an extra file, a missing package,
  // --game with a missing folder, a missing loose script, a member not in the package, and an
  // unknown subcommand.
  const std::string badLines[] = {std::string("lint"), "lint --frobnicate " + pkd, "lint --all " + pkd + " x.scp",
                                 "lint --all " + Q(dir / "missing.pkd"), "lint --game " + Q(dir / "nowhere") + " --all " + pkd,
                                 "lint " + Q(dir / "missing.scp"), "lint --pkd " + pkd + " nothing.scp", "frobnicate"};
  for (const std::string& bad : badLines) {
    SCOPED_TRACE(bad);
    // Error text goes to /dev/null; only the exit code 2 is checked.
    EXPECT_EQ(RunCommand(kBin + "/scptool " + bad + " 2>/dev/null"), 2);
  }
}

}  // namespace
