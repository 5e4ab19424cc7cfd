// The user folder's name under the user's data folder, made from a game's title.
#include <gtest/gtest.h>

#include <string>

#include "core/paths.h"

namespace {

TEST(UserFolderName, AnyTitleIsOnePlainFolderName) {
  struct Case {
    const char* title;
    const char* folder;
  };
  const Case cases[] = {
      {"Velkor Demo", "Velkor Demo"},
      {"ヴェルコール 体験版", "ヴェルコール 体験版"},
      {"trailing dots...", "trailing dots..."},
      {"", "untitled"},
      {".", "_"},
      {"..", "__"},
      {"...", "___"},
      {"../..", "___.."},
      {"/", "_"},
      {"./", "__"},
      {"../../etc", "___.._etc"},
      {".hidden", "_hidden"},
      {"a/b", "a_b"},
      {"tab\there\nnew", "tab_here_new"},
      {"del\x7f", "del_"},
      {"back\\slash", "back\\slash"},  // a plain character in a Linux file name
  };
  for (const Case& c : cases) {
    const std::string name = UserFolderName(c.title);
    EXPECT_EQ(name, c.folder) << "title \"" << c.title << "\"";
    EXPECT_EQ(name.find('/'), std::string::npos);
    EXPECT_NE(name, ".");
    EXPECT_NE(name, "..");
  }
}

TEST(UserFolderName, LongTitlesAreCutAtACharacter) {
  std::string title;
  for (int i = 0; i < 100; ++i) title += "語";  // 3 bytes each in UTF-8
  const std::string name = UserFolderName(title);
  EXPECT_LE(name.size(), 200u);
  EXPECT_EQ(name.size() % 3, 0u) << "no character cut in half";
  EXPECT_EQ(name, title.substr(0, name.size()));
}

}  // namespace
