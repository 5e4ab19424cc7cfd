/*
 * Checks the package reader CPACK and the builder pkd::Build against package files on disk. Each
 * test either builds a sound package with pkd::Build or assembles raw bytes with PackageBytes to
 * describe a damaged directory. It writes the result into the fixture's temporary folder, opens
 * it, and queries members by name through GetSize, Read, ReadAll and Directory. Write and WriteRaw
 * each replace one fixed file name, so each call overwrites the package the previous call left
 * there.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "media/cpack.h"
#include "media/pkdformat.h"
#include "test_support.h"

using namespace testing_support;

namespace {

// Writes a package file whose directory entries are given raw (name, size, offset) so that
// tests can describe broken packages; member data is appended after the directory in order.
struct RawEntry {
  // Only the first 128 bytes are copied into the entry, so a name of 128 bytes or more is stored
  // without a terminator.
  std::string name;
  int32_t size;
  int32_t offset;  // -1: place the next data blob here
};

// The header is "PACK" followed by count exactly as given, even when it disagrees with
// entries.size(). Then comes one scrambled 136-byte entry per RawEntry: 128 name bytes, the size
// at byte 128 and the offset at byte 132. With three entries the data starts at 8 + 3 * 136 = 416,
// so three automatically placed six-byte blobs get offsets 416, 422 and 428.
std::string PackageBytes(int32_t count, const std::vector<RawEntry>& entries, const std::vector<std::string>& blobs,
                         std::size_t truncateDirectoryTo = SIZE_MAX) {
  std::string out = "PACK";
  out.append(reinterpret_cast<const char*>(&count), 4);
  std::size_t dataStart = 8 + 136 * entries.size();
  std::string dir;
  std::size_t blobOffset = dataStart;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    uint8_t e[136] = {};
    std::memcpy(e, entries[i].name.data(), std::min<std::size_t>(entries[i].name.size(), 128));
    int32_t offset = entries[i].offset;
    if (offset == -1) {
      offset = static_cast<int32_t>(blobOffset);
      // Only automatically placed entries advance blobOffset, by the size of the blob with the
      // same index. An entry with an explicit offset, or one without a blob, moves nothing.
      blobOffset += i < blobs.size() ? blobs[i].size() : 0;
    }
    std::memcpy(e + 128, &entries[i].size, 4);
    std::memcpy(e + 132, &offset, 4);
    pkd::ScrambleInPlace(e, 136);
    dir.append(reinterpret_cast<char*>(e), 136);
  }
  // With truncateDirectoryTo = 136 * 2 + 70 = 342, two whole entries survive and the third keeps
  // 70 of its 136 bytes.
  out += dir.substr(0, std::min(dir.size(), truncateDirectoryTo));
  // A truncated package also gets no member data, so even its whole entries point past the end of
  // the file.
  if (truncateDirectoryTo == SIZE_MAX) {
    for (const auto& b : blobs) {
      std::vector<uint8_t> s(b.begin(), b.end());
      pkd::ScrambleInPlace(s.data(), s.size());
      out.append(s.begin(), s.end());
    }
  }
  return out;
}

class PackTest : public ::testing::Test {
 protected:
  // Each call replaces test.pkd in the fixture folder with the output of pkd::Build.
  std::string Write(const std::vector<pkd::Member>& members) {
    auto bytes = pkd::Build(members);
    EXPECT_TRUE(bytes.has_value());
    std::string path = dir_ / "test.pkd";
    WriteBytes(path, *bytes);
    return path;
  }
  std::string WriteRaw(const std::string& bytes) {
    std::string path = dir_ / "raw.pkd";
    WriteBytes(path, bytes);
    return path;
  }
  std::string ReadMember(const CPACK& pack, std::string_view name) {
    auto data = pack.ReadAll(name);
    if (!data) return "<missing>";
    // Drops the last byte ReadAll returns, which comes after the member's contents, so the result
    // compares equal to the stored text.
    return std::string(data->begin(), data->end() - 1);
  }
  TempDir dir_;
};

TEST_F(PackTest, ScramblingRoundTripsEveryByte) {
  // Covers all 256 byte values, so Scramble and Unscramble are exact inverses over the whole byte
  // range.
  for (int b = 0; b < 256; ++b) EXPECT_EQ(pkd::Unscramble(pkd::Scramble(static_cast<uint8_t>(b))), b);
  // Stored byte 0x00 is plain (0x00 + 0x3B) ^ 0xD3.
  EXPECT_EQ(pkd::Unscramble(0x00), 0x3B ^ 0xD3);
}

TEST_F(PackTest, MembersAreFoundWhateverTheCaseOfAsciiLetters) {
  // 0x83 0x61 is a double-byte character whose trail byte is a lower-case letter; both sides fold.
  const std::string kana = "DATA\\\x83\x61.png";
  CPACK pack;
  ASSERT_TRUE(pack.OpenFile(Write({{"CONFIG\\APPDATA.TXT", Bytes("APP_TITLE x\r\n")},
                                   {kana, Bytes("kana")},
                                   {"empty.bin", {}}})));
  EXPECT_EQ(pack.Count(), 3);
  // The lookup ignores case: "APP_TITLE x\r\n" is 9 + 1 + 1 + 2 = 13 bytes, and it is found under
  // an all-lower-case name.
  EXPECT_EQ(pack.GetSize("config\\appdata.txt"), 13);
  EXPECT_EQ(ReadMember(pack, "Config\\AppData.Txt"), "APP_TITLE x\r\n");
  EXPECT_EQ(ReadMember(pack, "data\\\x83\x61.PNG"), "kana");
  EXPECT_EQ(ReadMember(pack, "DATA\\\x83\x41.PNG"), "kana");  // folding makes them one name

  char buffer[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(pack.GetSize("EMPTY.BIN"), 0);
  EXPECT_EQ(pack.Read("EMPTY.BIN", buffer, sizeof buffer), 0);
  EXPECT_EQ(pack.GetSize("nothing"), -1);
  EXPECT_EQ(pack.Read("nothing", buffer, sizeof buffer), -1);
  EXPECT_EQ(std::string(buffer, 4), "abcd");
  // A buffer smaller than the member is refused rather than overrun.
  EXPECT_EQ(pack.Read("CONFIG\\APPDATA.TXT", buffer, sizeof buffer), -1);
}

TEST_F(PackTest, TheLaterOfTwoEqualNamesWins) {
  CPACK pack;
  // Both names fold to the same key, so the second member replaces the first and only one
  // directory entry remains.
  ASSERT_TRUE(pack.OpenFile(Write({{"a.txt", Bytes("first")}, {"A.TXT", Bytes("second!")}})));
  EXPECT_EQ(pack.GetSize("a.txt"), 7);
  EXPECT_EQ(ReadMember(pack, "a.txt"), "second!");
  EXPECT_EQ(pack.Directory().size(), 1u);
}

TEST_F(PackTest, RefusesFilesThatAreNotPackages) {
  // Literals without an explicit length stop at their first NUL, so these inputs are 0, 3, 5 and 4
  // bytes long. Only the last one is a full eight-byte header, and it has the wrong fourth letter.
  const std::string cases[] = {"", "PAC", "PACK\x01\x00", "KCAP\x00\x00\x00\x00", std::string("PACX\0\0\0\0", 8)};
  for (const auto& bytes : cases) {
    CPACK pack;
    EXPECT_FALSE(pack.OpenFile(WriteRaw(bytes))) << bytes.size();
    EXPECT_EQ(pack.GetSize("x"), -1);
  }
  CPACK missing;
  EXPECT_FALSE(missing.OpenFile(dir_ / "no-such.pkd"));
  EXPECT_FALSE(missing.Open("no-such-package.pkd"));
}

TEST_F(PackTest, OpensBrokenPackagesAsFarAsTheyAreSound) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> present;  // names that must read back as "<name>-data"
    std::vector<std::string> absent;
  };
  const std::vector<std::string> blobs = {"a-data", "b-data", "c-data"};
  const std::vector<RawEntry> good = {{"a", 6, -1}, {"b", 6, -1}, {"c", 6, -1}};
  // With a count of 0 or -5 no entry is read. With a huge count, only 18 data bytes follow the
  // three entries, less than one further 136-byte entry, so exactly a, b and c remain.
  Case cases[] = {
      {"sound", PackageBytes(3, good, blobs), {"a", "b", "c"}, {}},
      {"count of zero", PackageBytes(0, good, blobs), {}, {"a"}},
      {"negative count", PackageBytes(-5, good, blobs), {}, {"a"}},
      {"count far beyond the file", PackageBytes(0x7fffffff, good, blobs), {"a", "b", "c"}, {}},
      {"truncated directory", PackageBytes(3, good, blobs, 136 * 2 + 70), {}, {"c"}},
      {"negative size", PackageBytes(3, {{"a", 6, -1}, {"b", -6, -1}, {"c", 6, -1}}, blobs), {"a"}, {"b"}},
      {"offset past the end", PackageBytes(3, {{"a", 6, -1}, {"b", 6, 1 << 30}, {"c", 6, -1}}, blobs), {"a"}, {"b"}},
      {"size past the end", PackageBytes(3, {{"a", 6, -1}, {"b", 6, -1}, {"c", 0x7fffffff, -1}}, blobs), {"a", "b"}, {"c"}},
      {"negative offset", PackageBytes(3, {{"a", 6, -1}, {"b", 6, -8}, {"c", 6, -1}}, blobs), {"a"}, {"b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CPACK pack;
    // Every damaged case still opens: damage drops single entries, not the whole package.
    ASSERT_TRUE(pack.OpenFile(WriteRaw(c.bytes)));
    for (const auto& name : c.present) EXPECT_EQ(ReadMember(pack, name), name + "-data");
    for (const auto& name : c.absent) EXPECT_EQ(pack.GetSize(name), -1);
  }
  // A truncated directory keeps its whole entries; the data after them is not there, so the
  // entries point outside the file and are dropped too.
  CPACK truncated;
  ASSERT_TRUE(truncated.OpenFile(WriteRaw(PackageBytes(3, good, blobs, 136 * 2 + 70))));
  EXPECT_TRUE(truncated.Directory().empty());
}

TEST_F(PackTest, NamesWithoutTerminatorAreCutAt128Bytes) {
  // At 140 bytes the name overflows its 128-byte field, and the upper-case lookup also relies on
  // case folding.
  std::string longName(140, 'n');
  CPACK pack;
  ASSERT_TRUE(pack.OpenFile(WriteRaw(PackageBytes(1, {{longName, 4, -1}}, {"data"}))));
  EXPECT_EQ(ReadMember(pack, std::string(128, 'N')), "data");
}

TEST_F(PackTest, AMemberThatVanishedFromTheFileFailsAtOnce) {
  std::string path = Write({{"big", std::vector<uint8_t>(1000, 7)}});
  CPACK pack;
  ASSERT_TRUE(pack.OpenFile(path));
  // The file is cut after the package was opened.
  std::string bytes = ReadBytes(path);
  // The file shrinks by 10 bytes after OpenFile, so the member's recorded range now runs past the
  // end.
  WriteBytes(path, bytes.substr(0, bytes.size() - 10));
  // The buffer is one byte larger than the member, so a size check cannot be why the read is
  // refused.
  std::vector<uint8_t> buffer(1001);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(pack.Read("big", buffer.data(), buffer.size()), -1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST_F(PackTest, BuildRefusesNamesThatDoNotFit) {
  std::string error;
  // A 128-byte name fills the whole field and is refused with an error text, while 127 bytes is
  // accepted.
  EXPECT_FALSE(pkd::Build({{std::string(128, 'x'), {}}}, &error).has_value());
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(pkd::Build({{std::string(127, 'x'), {}}}).has_value());
}

}  // namespace
