// The save slots' files: the picture's header and sampling, and which records load.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "adv/savefiles.h"
#include "script/cdib.h"
#include "test_support.h"

namespace {

uint32_t Read32(const std::vector<uint8_t>& b, std::size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

TEST(SaveFiles, ThePictureSamplesEveryFifthPixelBehindA57ByteHeader) {
  std::vector<uint32_t> frame(800 * 600);
  for (int y = 0; y < 600; ++y) {
    // Each pixel carries its own coordinates: the low byte of x goes in red, the low byte of y in
    // green, and blue is a fixed byte. Any sampled pixel therefore shows where on the 800×600
    // screen it came from.
    for (int x = 0; x < 800; ++x) frame[static_cast<std::size_t>(y) * 800 + x] = 0xFF000000u | (x & 0xFF) << 16 | (y & 0xFF) << 8 | 0x5A;
  }
  testing_support::TempDir dir;
  CDIB canvas;
  ASSERT_TRUE(savefile::TakeThumbnail(frame.data(), canvas));
  ASSERT_TRUE(canvas.SaveBMP("0.bmp", dir.path()));
  const std::string file = testing_support::ReadBytes(dir / "0.bmp");
  const std::vector<uint8_t> bmp(file.begin(), file.end());
  // The size is 57 header bytes plus 160×120 pixels of four bytes each: 57 + 76800 = 76857.
  ASSERT_EQ(bmp.size(), 76857u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(Read32(bmp, 2), 76854u);
  EXPECT_EQ(Read32(bmp, 10), 57u);
  EXPECT_EQ(Read32(bmp, 14), 40u);
  EXPECT_EQ(Read32(bmp, 18), 160u);
  EXPECT_EQ(Read32(bmp, 22), 120u);
  EXPECT_EQ(bmp[26], 1);
  EXPECT_EQ(bmp[28], 32);
  // Pixel (x, k) is the screen's (5x, 5k), blue, green, red, 0; stored row k is screen row 5k.
  for (int k : {0, 1, 119}) {
    for (int x : {0, 3, 159}) {
      // For k = 1, x = 3 the offset is 57 + (160 + 3) × 4 = 709, and those four bytes must hold
      // blue, 5, 15 and 0.
      const std::size_t at = 57 + (static_cast<std::size_t>(k) * 160 + x) * 4;
      EXPECT_EQ(bmp[at], 0x5A);
      EXPECT_EQ(bmp[at + 1], (5 * k) & 0xFF);
      EXPECT_EQ(bmp[at + 2], (5 * x) & 0xFF);
      EXPECT_EQ(bmp[at + 3], 0);
    }
  }
  CDIB again;
  ASSERT_TRUE(again.LoadBMP("0.bmp", dir.path()));
  EXPECT_EQ(again.Width(), 160);
  EXPECT_EQ(again.Height(), 120);
}

TEST(SaveFiles, OnlyAWholeRecordOfTheCurrentVersionLoads) {
  SAVEDATA record;
  record.Clear();
  record.vars[3] = 42;
  std::vector<uint8_t> bytes(sizeof record);
  std::memcpy(bytes.data(), &record, sizeof record);
  SAVEDATA out{};
  ASSERT_TRUE(savefile::DecodeRecord(bytes, out));
  EXPECT_EQ(out.vars[3], 42);

  std::vector<uint8_t> old = bytes;
  const int32_t v999 = 999;
  // Overwriting the first four bytes with 999 must make the record refuse to load.
  std::memcpy(old.data(), &v999, 4);
  EXPECT_FALSE(savefile::DecodeRecord(old, out));
  // A record one byte short or one byte long is refused too, so only exactly sizeof(SAVEDATA)
  // bytes decode.
  EXPECT_FALSE(savefile::DecodeRecord(std::vector<uint8_t>(bytes.begin(), bytes.end() - 1), out));
  std::vector<uint8_t> longer = bytes;
  longer.push_back(0);
  EXPECT_FALSE(savefile::DecodeRecord(longer, out));
}

}  // namespace
