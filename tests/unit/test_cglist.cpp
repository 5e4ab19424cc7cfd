// The CG list: which background owns which CG flag.
#include <gtest/gtest.h>

#include <string>

#include "adv/cglist.h"
#include "script/cscript.h"

namespace {

// Each "\n" becomes "\r\n", and the text is loaded under the config file's name, so Read sees it
// as it would see the file.
void ReadList(CCGLIST& list, const std::string& text) {
  CSCRIPT script;
  std::string crlf;
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  script.LoadFromMemory("CONFIG\\CGMODE.TXT", reinterpret_cast<const uint8_t*>(crlf.data()), crlf.size());
  list.Read(script);
}

// Flags count names, not lines. ev01.png is 0, ev01b.png is 1, EV02.PNG is 2, and BLACK.png takes
// slot 3 yet reports -1, so ev03 is 4. The comment and blank lines are skipped, leaving 4 entries
// and 5 names.
TEST(CgList, NamesOwnFlagsInFileOrderWhateverTheirCaseAndExtension) {
  CCGLIST list;
  ReadList(list, "// a comment\nev01.png,ev01b.png\nEV02.PNG\n\nBLACK.png\nev03\n");
  EXPECT_EQ(list.EntryCount(), 4);
  EXPECT_EQ(list.NameCount(), 5);
  EXPECT_EQ(list.EntryFirst(0), "ev01.png");
  struct Case {
    const char* name;
    int flag;
  } cases[] = {{"ev01.png", 0}, {"EV01B.png", 1}, {"ev02.png", 2}, {"ev02", 2}, {"ev03.bmp", 4},
               {"black.png", -1}, {"Black", -1}, {"ev04.png", -1}, {"", -1}};
  for (const Case& c : cases) EXPECT_EQ(list.FlagOf(c.name), c.flag) << c.name;
}

// Only the first kMaxNames names are kept. cg59 holds the last flag, and cg60 onward get -1.
TEST(CgList, NamesPastTheSixtyFlagsGetNone) {
  std::string text;
  for (int i = 0; i < 70; ++i) text += "cg" + std::to_string(i) + ".png\n";
  CCGLIST list;
  ReadList(list, text);
  EXPECT_EQ(list.NameCount(), CCGLIST::kMaxNames);
  EXPECT_EQ(list.FlagOf("cg59.png"), 59);
  EXPECT_EQ(list.FlagOf("cg60.png"), -1);
}

}  // namespace
