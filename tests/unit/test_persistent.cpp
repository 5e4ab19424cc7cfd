// The read-progress file and the gallery flags.
#include <gtest/gtest.h>

#include "adv/persistentdata.h"
#include "core/paths.h"
#include "test_support.h"

using namespace testing_support;

namespace {

class Persistent : public ::testing::Test {
 protected:
  void SetUp() override { SetUserDir(dir_.path() + "/"); }
  void TearDown() override { SetUserDir(""); }
  TempDir dir_;
};

TEST_F(Persistent, ReadProgressSurvivesAWriteAndARead) {
  std::map<std::string, int32_t> table{{"SCP\\a.scp", 12}, {"SCP\\b.scp", -3}, {std::string(40, 'x'), 7}};
  ASSERT_TRUE(SaveReadProgress(table));
  const std::string bytes = ReadBytes(dir_ / "text.dat");
  ASSERT_EQ(bytes.size(), 3u * 36);
  // Records in key order, each byte stored as (byte − 0x3B) xor 0xD3: "S" is 0xCB, a zero 0x16,
  // the line 12 (little-endian) 0x02.
  EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0xCB);
  EXPECT_EQ(static_cast<uint8_t>(bytes[9]), 0x16);
  EXPECT_EQ(static_cast<uint8_t>(bytes[32]), 0x02);
  std::map<std::string, int32_t> read;
  ASSERT_TRUE(LoadReadProgress(read));
  EXPECT_EQ(read.at("SCP\\a.scp"), 12);
  EXPECT_EQ(read.at("SCP\\b.scp"), -3);
  EXPECT_EQ(read.at(std::string(31, 'x')), 7) << "a long path keeps its first 31 bytes";
}

TEST_F(Persistent, PartialAndEmptyFilesReadAsFarAsTheyGo) {
  std::map<std::string, int32_t> one{{"SCP\\a.scp", 5}};
  ASSERT_TRUE(SaveReadProgress(one));
  std::string bytes = ReadBytes(dir_ / "text.dat");
  WriteBytes(dir_ / "text.dat", bytes + std::string(35, '\x11'));  // 71 bytes: one record
  std::map<std::string, int32_t> read;
  ASSERT_TRUE(LoadReadProgress(read));
  EXPECT_EQ(read.size(), 1u);
  WriteBytes(dir_ / "text.dat", std::string());
  read.clear();
  EXPECT_TRUE(LoadReadProgress(read));
  EXPECT_TRUE(read.empty());
  std::remove((dir_ / "text.dat").c_str());
  EXPECT_FALSE(LoadReadProgress(read)) << "a missing file is reported";
}

TEST_F(Persistent, GalleryFlagsKeepTheirBytes) {
  GalleryFlags flags;
  EXPECT_FALSE(flags.Load());
  flags.bytes[61] = 1;
  flags.bytes[92] = 1;
  ASSERT_TRUE(flags.Save());
  GalleryFlags read;
  ASSERT_TRUE(read.Load());
  EXPECT_EQ(read.bytes[61], 1);
  EXPECT_EQ(read.bytes[92], 1);
  EXPECT_EQ(read.bytes[0], 0);
  // An empty or short file reads as far as it goes, the rest clear (the sanitizer build checks
  // that the empty one touches no buffer).
  WriteBytes(dir_ / "data.dat", std::string());
  EXPECT_FALSE(read.Load());
  EXPECT_EQ(read.bytes[61], 0);
  WriteBytes(dir_ / "data.dat", std::string(62, '\x01'));
  EXPECT_FALSE(read.Load());
  EXPECT_EQ(read.bytes[61], 1);
  EXPECT_EQ(read.bytes[62], 0);
}

}  // namespace
