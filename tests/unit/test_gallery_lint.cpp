// scptool lint on the gallery lists: what each list names must be in the game, entries past the
// engine's limits are told, and "#if" must name a picture of the CG list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "lint.h"
#include "media/pkdformat.h"
#include "test_support.h"

namespace {

using testing_support::Bytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

// Text as the engine reads it: CP932 with CR LF.
std::vector<uint8_t> Text(const std::string& utf8) {
  std::string out;
  for (char c : testing_support::Sjis(utf8)) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return Bytes(out);
}

TEST(GalleryLint, ListsNameScriptsThumbnailsPicturesAndMusicThatMustBeThere) {
  TempDir game;
  std::string manyEntries;
  for (int i = 0; i < 29; ++i) manyEntries += "p" + std::to_string(i) + ".png\n";
  const std::vector<pkd::Member> system = {
      // Line 1: both pictures there, its script and thumbnail too. Line 2: a picture and the
      // script missing. Line 3 onwards: 29 more, so that the 31st has no thumbnail.
      {"CONFIG\\CGMODE.TXT", Text("a.png,b.png\nc.png\n" + manyEntries)},
      {"CONFIG\\OMOIDEMODE.TXT", Text("// two, one a page\n2,1\n30,0\n")},
      {"CONFIG\\SOUNDMODE.TXT", Text("丘,hill.ogg\n谷,valley.ogg\n名前だけ\n")},
      {"SCP\\CG\\01.scp", Text("@keywait\n")},
      {"SCP\\OMOIDE\\01.scp", Text("@keywait\n")},
  };
  std::vector<pkd::Member> thumbs = {{"THUMB\\OMOIDEMODE\\01.png", Bytes("p")}, {"THUMB\\OMOIDEMODE\\02.png", Bytes("p")}};
  std::vector<pkd::Member> scripts = system;
  std::vector<pkd::Member> backgrounds = {{"BG\\a.png", Bytes("p")}, {"BG\\b.png", Bytes("p")}};
  for (int n = 1; n <= 30; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "THUMB\\CGMODE\\%02d.png", n);
    thumbs.push_back({name, Bytes("p")});
  }
  for (int i = 0; i < 29; ++i) backgrounds.push_back({"BG\\p" + std::to_string(i) + ".png", Bytes("p")});
  for (int n = 2; n <= 31; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "SCP\\CG\\%02d.scp", n);
    if (n != 2) scripts.push_back({name, Text("@keywait\n")});
  }
  WriteBytes(game / "system.pkd", *pkd::Build(scripts));
  WriteBytes(game / "thumb.pkd", *pkd::Build(thumbs));
  WriteBytes(game / "bg.pkd", *pkd::Build(backgrounds));
  WriteBytes(game / "SOUND/BGM/hill.ogg", "o");

  lint::Game g;
  ASSERT_TRUE(g.Open(game.path(), nullptr));
  CPACK lists;
  ASSERT_TRUE(lists.OpenFile(game / "system.pkd"));
  lint::Context context;
  context.scripts = &lists;
  context.game = &g;
  CCGLIST cgList;
  std::vector<std::string> got;
  for (const lint::FileDiagnostic& f : lint::LintGalleryLists(lists, context, cgList)) {
    got.push_back(f.file + ":" + std::to_string(f.diagnostic.line) + ": " + f.diagnostic.text);
  }
  const std::vector<std::string> want = {
      "CONFIG\\CGMODE.TXT:2: BG\\c.png not found in bg.pkd",
      "CONFIG\\CGMODE.TXT:2: script SCP\\CG\\02.scp not found",
      "CONFIG\\CGMODE.TXT:31: entry 31 has no thumbnail: only the first 30 have",
      "CONFIG\\OMOIDEMODE.TXT:3: total 30 is outside 0..20",
      "CONFIG\\OMOIDEMODE.TXT:3: per page 0 is outside 1..12",
      // The engine reads 20,1: recollections 2 to 20 have no script, 3 to 20 no thumbnail.
  };
  ASSERT_GE(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]);
  auto has = [&](const std::string& line) { return std::find(got.begin(), got.end(), line) != got.end(); };
  EXPECT_TRUE(has("CONFIG\\OMOIDEMODE.TXT:3: script SCP\\OMOIDE\\02.scp not found"));
  EXPECT_TRUE(has("CONFIG\\OMOIDEMODE.TXT:3: THUMB\\OMOIDEMODE\\20.png not found in thumb.pkd"));
  EXPECT_FALSE(has("CONFIG\\OMOIDEMODE.TXT:3: THUMB\\OMOIDEMODE\\02.png not found in thumb.pkd"));
  EXPECT_TRUE(has("CONFIG\\SOUNDMODE.TXT:2: SOUND\\BGM\\valley.ogg not found in the game folder"));
  EXPECT_TRUE(has("CONFIG\\SOUNDMODE.TXT:3: '名前だけ' is not title,file"));
  EXPECT_EQ(cgList.EntryCount(), 31);

  // "#if" follows the CG list the engine read.
  context.cgList = &cgList;
  const std::vector<uint8_t> script = Text("#if B.PNG\n@keywait\n#endif\n#if d.png\n@keywait\n#endif\n");
  const auto found = lint::LintScript("SCP\\CG\\01.scp", script.data(), script.size(), context);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].line, 4);
  EXPECT_EQ(found[0].text, "#if d.png: not a picture of the CG list, so the block never runs");
}

}  // namespace
