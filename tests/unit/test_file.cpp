#include <gtest/gtest.h>

#include "platform/file.h"
#include "test_support.h"

using namespace testing_support;

namespace {

TEST(Resolver, MapsEnginePathsToFilesOnDisk) {
  TempDir dir;
  // Files on disk, in UTF-8.
  for (const char* f : {"SOUND/BGM/title.ogg", "SOUND/SE/ok.wav", "ソフト/表.txt", "想.txt", "a.txt", "A.TXT", "Mixed.Dat"}) {
    WriteBytes(dir / f, "x");
  }
  struct Case {
    std::string engineName;  // CP932, as the engine asks
    const char* expected;    // relative native path, or nullptr for "not found / refused"
  };
  const Case cases[] = {
      {"SOUND\\BGM\\title.ogg", "SOUND/BGM/title.ogg"},
      {"SOUND\\bgm\\TITLE.OGG", "SOUND/BGM/title.ogg"},
      {"sound/se/OK.wav", "SOUND/SE/ok.wav"},
      // The trail bytes of ソ and 表 are 0x5C and do not split the name.
      {Sjis("ソフト\\表.txt"), "ソフト/表.txt"},
      {Sjis("想.txt"), "想.txt"},
      // 岨 differs from 想 only in the case of its trail byte: never folded together.
      {Sjis("岨.txt"), nullptr},
      {"a.txt", "a.txt"},
      {"A.TXT", "A.TXT"},
      {"mixed.dat", "Mixed.Dat"},
      {".\\SOUND\\SE\\ok.wav", "SOUND/SE/ok.wav"},
      {"SOUND\\SE\\missing.wav", nullptr},
      {"..\\etc\\passwd", nullptr},
      {"SOUND\\..\\a.txt", nullptr},
      {"\\etc\\passwd", nullptr},
      {"/etc/passwd", nullptr},
      {"C:\\x.txt", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    auto r = fs::Resolve(c.engineName, dir.path());
    if (c.expected) {
      ASSERT_TRUE(r.has_value()) << c.expected;
      EXPECT_EQ(*r, dir / c.expected);
    } else {
      EXPECT_FALSE(r.has_value()) << *r;
    }
  }
}

TEST(Resolver, WritesNextToTheExistingSpelling) {
  TempDir dir;
  WriteBytes(dir / "SAVE/1.dat", "old");
  EXPECT_EQ(fs::ResolveForWrite("save\\1.DAT", dir.path()), dir / "SAVE/1.dat");
  EXPECT_EQ(fs::ResolveForWrite("save\\2.dat", dir.path()), dir / "SAVE/2.dat");
  EXPECT_FALSE(fs::ResolveForWrite("nofolder\\2.dat", dir.path()).has_value());
}

TEST(Files, AtomicWriteReplacesWholeAndLeavesNoScraps) {
  TempDir dir;
  std::string path = dir / "system.dat";
  ASSERT_TRUE(fs::WriteFileAtomic(path, "first", 5));
  ASSERT_TRUE(fs::WriteFileAtomic(path, "second", 6));
  EXPECT_EQ(ReadBytes(path), "second");
  EXPECT_EQ(fs::ListDir(dir.path()).size(), 1u);
  // A write that cannot happen leaves the old file alone.
  EXPECT_FALSE(fs::WriteFileAtomic(dir / "missing/system.dat", "x", 1));
  EXPECT_EQ(ReadBytes(path), "second");
}

}  // namespace
