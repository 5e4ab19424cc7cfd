// The in-memory canvas CDIB and its bitmap files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/window.h"
#include "script/cdib.h"
#include "test_support.h"

namespace {

using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

// Reads the four bytes from at to at+3 as a little-endian unsigned value. The loop starts at the
// highest byte and shifts it up, so the bytes 46 00 00 00 give 70. There is no bounds check, so
// at+3 must lie inside s.
uint32_t Le32(const std::string& s, std::size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
  return v;
}

// Writes v low byte first into the four bytes from at, which is the inverse of Le32. The string
// must already hold those bytes.
void SetLe32(std::string& s, std::size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

TEST(Dib, SavesTheGameLayoutAndReadsItBack) {
  TempDir dir;
  CDIB dib;
  ASSERT_TRUE(dib.CreateCanvas(2, 2));
  // Four bytes per pixel make 16 bytes for 2 × 2. Each byte gets its own value from 0x10 to 0x1F,
  // so a shifted or reordered read shows up in the comparison.
  for (int i = 0; i < 16; ++i) dib.Pixels()[i] = static_cast<uint8_t>(0x10 + i);
  ASSERT_TRUE(dib.SaveBMP("thumb.bmp", dir.path()));

  const std::string file = ReadBytes(dir / "thumb.bmp");
  // 73 bytes are the 57 bytes up to the pixel offset read at 10, plus 16 pixel bytes. The header
  // size at 14 is 40, so three zero bytes pad the 14 + 40 header out to 57.
  ASSERT_EQ(file.size(), 73u);
  EXPECT_EQ(file.substr(0, 2), "BM");
  EXPECT_EQ(Le32(file, 2), 70u);
  EXPECT_EQ(Le32(file, 6), 0u);
  EXPECT_EQ(Le32(file, 10), 57u);
  EXPECT_EQ(Le32(file, 14), 40u);
  EXPECT_EQ(Le32(file, 18), 2u);
  EXPECT_EQ(Le32(file, 22), 2u);
  // Planes and bit count are two 16-bit fields, so one 32-bit read sees planes in the low half and
  // the bit count in the high half.
  EXPECT_EQ(Le32(file, 26), 1u | (32u << 16));  // planes, bit count
  // Every byte from 30 up to the pixel offset is zero, including the three padding bytes.
  for (std::size_t i = 30; i < 57; ++i) EXPECT_EQ(file[i], 0) << i;
  for (int i = 0; i < 16; ++i) EXPECT_EQ(static_cast<uint8_t>(file[57 + i]), 0x10 + i);

  // A reader must follow the offset field: move the pixels one byte further out.
  std::string moved = file.substr(0, 57) + "X" + file.substr(57);
  // With the offset at 58, a reader that assumed 57 would take the inserted 'X' as the first pixel
  // byte and fail the memcmp.
  SetLe32(moved, 10, 58);
  WriteBytes(dir / "moved.bmp", moved);
  for (const char* name : {"thumb.bmp", "moved.bmp"}) {
    CDIB back;
    ASSERT_TRUE(back.LoadBMP(name, dir.path())) << name;
    EXPECT_EQ(back.Width(), 2);
    EXPECT_EQ(back.Height(), 2);
    EXPECT_EQ(back.ByteCount(), 16);
    EXPECT_EQ(0, std::memcmp(back.Pixels(), dib.Pixels(), 16)) << name;
  }
}

// Names use game-style backslashes and are resolved under the given directory.
TEST(Dib, SavesThroughTheGamePathsIntoSubfolders) {
  TempDir dir;
  ASSERT_TRUE(fs::MakeDirs(dir / "SAVE"));
  CDIB dib;
  ASSERT_TRUE(dib.CreateCanvas(160, 120));
  ASSERT_TRUE(dib.SaveBMP("SAVE\\3.bmp", dir.path()));
  // 57 header bytes + 160 × 120 × 4 pixel bytes = 57 + 76800 = 76857.
  EXPECT_EQ(ReadBytes(dir / "SAVE/3.bmp").size(), 76857u);
  CDIB back;
  // Lookup ignores case: "save\\3.BMP" finds SAVE/3.bmp.
  EXPECT_TRUE(back.LoadBMP("save\\3.BMP", dir.path()));
  EXPECT_FALSE(back.LoadBMP("SAVE\\4.bmp", dir.path()));
  // SaveBMP does not create a missing folder; it returns false.
  EXPECT_FALSE(dib.SaveBMP("NOFOLDER\\3.bmp", dir.path()));
  CDIB empty;
  EXPECT_FALSE(empty.SaveBMP("empty.bmp", dir.path()));
}

// Each case damages one part of a valid 3 × 2 file. The load must fail and leave the 1 × 1 canvas
// and its marker byte as they were.
TEST(Dib, RefusesBadFilesAndKeepsItsCanvas) {
  TempDir dir;
  CDIB good;
  ASSERT_TRUE(good.CreateCanvas(3, 2));
  ASSERT_TRUE(good.SaveBMP("good.bmp", dir.path()));
  const std::string file = ReadBytes(dir / "good.bmp");

  auto with32 = [&](std::size_t at, uint32_t v) {
    std::string s = file;
    SetLe32(s, at, v);
    return s;
  };
  std::string bits24 = file;
  // Byte 28 is the low byte of the bit count, which follows planes at 26.
  bits24[28] = 24;
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"short header", file.substr(0, 30)},
      {"not BM", "XY" + file.substr(2)},
      {"short pixels", file.substr(0, file.size() - 1)},
      {"24 bits", bits24},
      {"zero width", with32(18, 0)},
      {"negative height", with32(22, static_cast<uint32_t>(-2))},
      {"absurd size", with32(18, 0x7FFFFFFF)},
      {"large size", with32(22, 100000)},
      {"offset past the end", with32(10, 0xFFFFFFF0)},
      {"offset inside the header", with32(10, 4)},
      {"small info size", with32(14, 12)},
  };
  sys::SetMessageBoxesToStderr(true);
  for (const auto& c : cases) {
    WriteBytes(dir / "bad.bmp", c.bytes);
    CDIB dib;
    ASSERT_TRUE(dib.CreateCanvas(1, 1));
    dib.Pixels()[0] = 0x5A;
    EXPECT_FALSE(dib.LoadBMP("bad.bmp", dir.path())) << c.name;
    EXPECT_EQ(dib.Width(), 1) << c.name;
    EXPECT_EQ(dib.Pixels()[0], 0x5A) << c.name;
  }
  CDIB missing;
  EXPECT_FALSE(missing.LoadBMP("missing.bmp", dir.path()));
  EXPECT_FALSE(missing.Valid());
}

// A failed CreateCanvas drops the old canvas: Valid turns false and Width becomes 0. A failed
// LoadBMP, by contrast, keeps the old canvas.
TEST(Dib, AbsurdCanvasSizesFailAsAResourceShortage) {
  sys::SetMessageBoxesToStderr(true);
  CDIB dib;
  ASSERT_TRUE(dib.CreateCanvas(4, 4));
  // The sizes cover zero width, negative height, 10^10 pixels, and a size whose byte count cannot
  // fit in 32 bits.
  for (auto [w, h] : {std::pair{0, 10}, {10, -1}, {100000, 100000}, {0x7FFFFFFF, 0x7FFFFFFF}}) {
    EXPECT_FALSE(dib.CreateCanvas(w, h)) << w << "x" << h;
    EXPECT_FALSE(dib.Valid());
    EXPECT_EQ(dib.Width(), 0);
  }
  // A canvas can still be made after a failure: 5 × 3 × 4 = 60 bytes, all zero.
  ASSERT_TRUE(dib.CreateCanvas(5, 3));
  EXPECT_EQ(dib.ByteCount(), 60);
  for (int i = 0; i < 60; ++i) EXPECT_EQ(dib.Pixels()[i], 0);
}

}  // namespace
