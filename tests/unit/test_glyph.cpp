// The glyph rasteriser, the custom glyph sheet and the choice labels built from them.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "fake_device.h"
#include "media/cpack.h"
#include "media/csprite.h"
#include "script/cglyphline.h"
#include "script/glyph.h"
#include "test_support.h"

namespace {

using testing_support::FakeDevice;
using testing_support::Sjis;

constexpr int kCell = CGLYPHRASTER::kCellSize;
using Cell = std::array<uint16_t, CGLYPHRASTER::kCellPixels>;

// Box starts inverted, with the minimums at kCell and the maximums at -1, so the first covered
// pixel sets all four bounds at once. A cell with no covered pixels keeps covered at 0 and each
// maximum below its minimum.
struct Box {
  int minX = kCell, minY = kCell, maxX = -1, maxY = -1;
  int covered = 0;
};

// Where the pixels differ from `background`.
Box Coverage(const Cell& cell, uint16_t background = 0) {
  // Scans the cell row by row at index y * kCell + x, counting every pixel unequal to the
  // background and widening the box around it.
  Box b;
  for (int y = 0; y < kCell; ++y)
    for (int x = 0; x < kCell; ++x)
      if (cell[y * kCell + x] != background) {
        ++b.covered;
        b.minX = std::min(b.minX, x);
        b.maxX = std::max(b.maxX, x);
        b.minY = std::min(b.minY, y);
        b.maxY = std::max(b.maxY, y);
      }
  return b;
}

// A 4-bit sheet file whose glyph n carries the level (n % 15) + 1 at its pixel (n, 2n % 32),
// and a full-level mark at the sheet's top-left pixel.
std::vector<uint8_t> SheetFile(int bitCount = 4, std::size_t pixelBytes = 8192) {
  // Only the 'BM' mark and the bit count at byte 28 are filled in, and everything else stays zero.
  // Pixel data starts at byte 118: at 64 bytes per row, the default 8192 bytes give 128 rows of
  // 128 four-bit pixels.
  std::vector<uint8_t> f(118 + pixelBytes, 0);
  f[0] = 'B';
  f[1] = 'M';
  f[28] = static_cast<uint8_t>(bitCount);
  auto set = [&](int sx, int sy, int v) {
    // Sheet row sy is stored as file row 127 - sy, and two pixels share a byte with the even x in
    // the high nibble. For example, set(1, 0, 15) ORs 15 into the low nibble of f[118 + 127 * 64]
    // = f[8246].
    const std::size_t at = 118 + static_cast<std::size_t>(127 - sy) * 64 + sx / 2;  // bottom row first
    // The bound check lets a short pixelBytes silently drop writes that fall past the end of the
    // file.
    if (at < f.size()) f[at] |= static_cast<uint8_t>((sx & 1) ? v : v << 4);
  };
  // Glyph n lies in a 4 × 4 grid of 32-pixel cells, at column n % 4 and row n / 4, with its dot at
  // (n, 2n % 32) inside the cell. For n = 5 the dot is at sheet (37, 42) with level 6.
  for (int n = 0; n < 16; ++n) set((n % 4) * 32 + n, (n / 4) * 32 + (2 * n) % 32, n % 15 + 1);
  set(1, 0, 15);
  return f;
}

// The cases show printable bytes from space up to '}' mapping to themselves. Any other first byte
// is packed as first << 8 | second, with a missing second byte counting as 0, and empty text gives
// 0.
TEST(GlyphCode, FollowsTheSignedFirstByteRule) {
  struct Case {
    std::string text;
    int32_t code;
  } cases[] = {
      {"A", 'A'},
      {" ", ' '},
      {"}", '}'},
      {"~x", 0x7E78},          // 126 is not a single-byte code
      {"\x1F", 0x1F00},        // neither are control bytes
      {Sjis("あ"), 0x82A0},
      {Sjis("①"), 0x8740},
      {"\x82", 0x8200},        // a lead byte at the end
      {"\xB1", 0xB100},        // half-width katakana
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(GlyphCode(c.text), c.code) << c.text;
}

// Each test gets a new raster and a zero-filled cell.
class GlyphRaster : public ::testing::Test {
 protected:
  CGLYPHRASTER raster;
  Cell cell{};
};

TEST_F(GlyphRaster, FontGlyphStaysInsideTheFontBoxWithColourAndGreyLevels) {
  ASSERT_TRUE(raster.HasFont());
  bool custom = true;
  // RenderGlyph returns 1 here, and custom is preset to true so that the false result proves the
  // glyph came from the font.
  EXPECT_EQ(raster.RenderGlyph(cell.data(), Sjis("あ"), 0x0FFF, 0, 0, &custom), 1);
  EXPECT_FALSE(custom);
  const Box b = Coverage(cell);
  EXPECT_GT(b.covered, 40);
  // A 24-pixel full-width character: inside the 24 × 24 box at the cell's top left.
  EXPECT_GE(b.minX, 0);
  EXPECT_LT(b.maxX, 24);
  EXPECT_LT(b.maxY, 24);
  EXPECT_GT(b.maxY - b.minY, 12);
  bool partial = false;
  // Pixels hold the colour in the low 12 bits and a coverage level from 1 to 15 in the top 4 bits.
  // Levels below 15 mark the antialiased edges.
  for (uint16_t p : cell) {
    if (p == 0) continue;
    EXPECT_EQ(p & 0x0FFF, 0x0FFF);
    EXPECT_GE(p >> 12, 1);
    partial |= (p >> 12) < 15;
  }
  EXPECT_TRUE(partial) << "antialiased edges expected";
}

TEST_F(GlyphRaster, UncoveredPixelsAreLeftAndOffsetsCutAtTheCellEdge) {
  // A nonzero background shows exactly which pixels the rasteriser writes; all others must keep
  // 0x0123.
  cell.fill(0x0123);
  raster.RenderGlyph(cell.data(), Sjis("あ"), 0x0F00, 0, 0);
  const Box inPlace = Coverage(cell, 0x0123);
  ASSERT_GT(inPlace.covered, 0);
  for (uint16_t p : cell) EXPECT_TRUE(p == 0x0123 || (p & 0x0FFF) == 0x0F00);

  Cell moved;
  moved.fill(0x0123);
  // Drawn at offset (20, 20), the cell must be the in-place render shifted by 20 in each direction
  // and clipped at the edge. For example, pixel (25, 22) must equal cell[2 * kCell + 5], and every
  // pixel left of column 20 or above row 20 keeps the background.
  raster.RenderGlyph(moved.data(), Sjis("あ"), 0x0F00, 20, 20);
  for (int y = 0; y < kCell; ++y)
    for (int x = 0; x < kCell; ++x) {
      const uint16_t expected = (x >= 20 && y >= 20) ? cell[(y - 20) * kCell + x - 20] : 0x0123;
      ASSERT_EQ(moved[y * kCell + x], expected) << x << "," << y;
    }

  Cell negative{};
  raster.RenderGlyph(negative.data(), Sjis("あ"), 0x0F00, -30, -30);  // nothing may be written outside
  // A negative offset pushes part of the glyph off the top-left, so fewer pixels are covered than
  // in place.
  EXPECT_LT(Coverage(negative).covered, inPlace.covered);
}

TEST_F(GlyphRaster, BlankAndInvalidCharactersLeaveTheCellEmpty) {
  // As a C string, the third entry stops at its NUL and so holds the lone byte "\x82". The fourth
  // entry keeps the NUL as a second byte.
  const std::string cases[] = {
      Sjis("　"), " ", "\x82\x00", std::string("\x82\x00", 2), "\xFF\xFF", "\x85\x40", "\x0A" "x", "\x82", "\xB1", "",
  };
  for (const auto& text : cases) {
    Cell c{};
    raster.RenderGlyph(c.data(), text, 0x0FFF, 0, 0);
    EXPECT_EQ(Coverage(c).covered, 0) << testing::PrintToString(text);
  }
}

// Nothing is checked: the test only requires every one of these 13 × 256 pairs to return from
// RenderGlyph.
TEST_F(GlyphRaster, SurvivesEveryTrailByteOfAssortedLeadBytes) {
  for (int lead : {0x00, 0x1F, 0x7E, 0x80, 0x81, 0x87, 0x9F, 0xA0, 0xE0, 0xEF, 0xFC, 0xFD, 0xFF}) {
    for (int trail = 0; trail < 256; ++trail) {
      const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      Cell c{};
      raster.RenderGlyph(c.data(), std::string_view(pair, 2), 0x0FFF, 0, 0);
    }
  }
}

TEST_F(GlyphRaster, CircledDigitsComeFromTheFontUntilASheetIsLoaded) {
  bool custom = true;
  raster.RenderGlyph(cell.data(), Sjis("①"), 0x0FFF, 0, 0, &custom);
  EXPECT_FALSE(custom);
  EXPECT_GT(Coverage(cell).covered, 20);

  const auto file = SheetFile();
  // After the sheet loads, the codes 0x8740 + n for n from 0 to 15 are drawn from sheet glyph n.
  ASSERT_TRUE(raster.LoadCustomGlyphs(file.data(), file.size()));
  for (int n = 0; n < 16; ++n) {
    Cell c{};
    const char ch[2] = {'\x87', static_cast<char>(0x40 + n)};
    raster.RenderGlyph(c.data(), std::string_view(ch, 2), 0x0ABC, 0, 0, &custom);
    EXPECT_TRUE(custom);
    const int x = n, y = (2 * n) % 32;
    // The level lands in the top 4 bits above the caller's colour. For n = 3 the pixel at (3, 6)
    // must be 0x0ABC + 4 * 4096 = 0x4ABC.
    EXPECT_EQ(c[y * kCell + x], 0x0ABC + (n % 15 + 1) * 4096) << "glyph " << n;
    EXPECT_EQ(Coverage(c).covered, n == 0 ? 2 : 1) << "glyph " << n;
  }
  Cell first{};
  raster.RenderGlyph(first.data(), Sjis("①"), 0x0FFF, 0, 0);
  EXPECT_EQ(first[1], 0xFFFF);  // the top-left mark: rows reversed, left pixel in the high nibble

  // Other characters still come from the font.
  Cell other{};
  // ⑰ is not among the 16 sheet codes, so it is still rasterised from the font.
  raster.RenderGlyph(other.data(), Sjis("⑰"), 0x0FFF, 0, 0, &custom);
  EXPECT_FALSE(custom);
}

TEST_F(GlyphRaster, MalformedSheetsAreRefusedAndTheLoadedOneStays) {
  const auto good = SheetFile();
  ASSERT_TRUE(raster.LoadCustomGlyphs(good.data(), good.size()));
  // Keeps a copy of the loaded sheet's kSheetBytes bytes so that each refused load can be checked
  // for leaving them unchanged.
  std::vector<uint8_t> before(raster.CustomGlyphs(), raster.CustomGlyphs() + CGLYPHRASTER::kSheetBytes);
  // The bad files are: empty, one byte short, 8 bits per pixel, 1 bit per pixel, and 29 bytes,
  // which is just enough to reach the bit-count byte.
  const std::vector<uint8_t> bad[] = {
      {},
      std::vector<uint8_t>(good.begin(), good.end() - 1),  // one pixel byte short
      SheetFile(8),
      SheetFile(1),
      std::vector<uint8_t>(29, 4),
  };
  for (const auto& f : bad) {
    EXPECT_FALSE(raster.LoadCustomGlyphs(f.data(), f.size())) << f.size();
    ASSERT_TRUE(raster.HasCustomGlyphs());
    EXPECT_EQ(0, std::memcmp(before.data(), raster.CustomGlyphs(), before.size()));
  }
  // A null pointer with a nonzero size is refused as well.
  EXPECT_FALSE(raster.LoadCustomGlyphs(nullptr, 9000));
}

TEST(GlyphSheet, TheDemoSheetLoadsFromTheSystemPackage) {
  CPACK pack;
  // Reads the real system package from the game folder set at build time.
  ASSERT_TRUE(pack.OpenFile(std::string(VELKOR_GAME_DIR) + "/system.pkd"));
  CGLYPHRASTER raster;
  ASSERT_TRUE(raster.LoadCustomGlyphs(pack, "TEXTBOX\\glyph.bmp"));
  for (int n = 0; n < 16; ++n) {
    Cell c{};
    const char ch[2] = {'\x87', static_cast<char>(0x40 + n)};
    bool custom = false;
    raster.RenderGlyph(c.data(), std::string_view(ch, 2), 0x0FFF, 0, 0, &custom);
    EXPECT_TRUE(custom);
    const Box b = Coverage(c);
    EXPECT_GT(b.covered, 100) << n;  // the ring and the number
    // Each sheet glyph must fit within 32 columns, the width of one sheet cell.
    EXPECT_LE(b.maxX - b.minX, 31);
  }
}

class GlyphLine : public ::testing::Test {
 protected:
  // An ASSERT in SetUp stops the test when Create fails on the fake device.
  void SetUp() override { ASSERT_TRUE(line.Create(&device)); }

  // Whether cell i of the label's texture holds any pixel.
  bool CellInked(int i) const {
    const FakeDevice::Texture* t = device.Find(line.CellTexture().Id());
    // The label texture holds 8 cells per row, so cell i starts at column i % 8 and row i / 8;
    // cell 9, for example, starts at (kCell, kCell).
    const int cx = (i % 8) * kCell, cy = (i / 8) * kCell;
    for (int y = cy; y < cy + kCell; ++y)
      for (int x = cx; x < cx + kCell; ++x) {
        uint16_t p;
        // Copying the two bytes instead of casting means the byte row pointer need not be aligned
        // for uint16_t.
        std::memcpy(&p, t->Row(y) + x * 2, 2);
        if (p != 0) return true;
      }
    return false;
  }

  FakeDevice device;
  CGLYPHLINE line;
};

TEST_F(GlyphLine, ASpaceKeepsAnEmptyCellAndA28PixelGap) {
  ASSERT_EQ(line.SetText(Sjis("はい いいえ")), 0);
  EXPECT_EQ(line.Count(), 6);
  // The space counts as a character and takes a cell, and every character advances 28 pixels,
  // giving 6 * 28 = 168.
  EXPECT_EQ(line.Width(), 6 * 28);
  line.Build();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(CellInked(i), i != 2) << "cell " << i;
  EXPECT_FALSE(CellInked(6));

  line.SetPosition(100, 200);
  line.SetAlpha(128);
  device.ClearRecords();
  line.Draw();
  ASSERT_EQ(device.quads.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    const gfx::Vertex& tl = device.quads[i].vertices[0];
    // Each quad's top-left corner sits at the position plus i * 28, moved half a pixel up and
    // left.
    EXPECT_FLOAT_EQ(tl.x, 100 + i * 28 - 0.5f);
    EXPECT_FLOAT_EQ(tl.y, 200 - 0.5f);
    // The label's alpha goes into the top byte of each vertex's diffuse colour.
    EXPECT_EQ(tl.diffuse >> 24, 128u);
  }
}

TEST_F(GlyphLine, RebuildingClearsCellsThatBecameSpaces) {
  line.SetText(Sjis("あいう"));
  line.Build();
  ASSERT_TRUE(CellInked(1));
  line.SetText(Sjis("あ う"));
  line.Build();
  // Rebuilding must clear cell 1, which was inked by い and now holds a space.
  EXPECT_FALSE(CellInked(1));
  EXPECT_TRUE(CellInked(2));
}

TEST_F(GlyphLine, NinthCharacterStartsTheSecondRowOfCells) {
  line.SetText(Sjis("一二三四五六七八九"));
  line.Build();
  EXPECT_TRUE(CellInked(8));
  // Sprite 8 samples the first cell of the second row.
  device.ClearRecords();
  line.Draw();
  ASSERT_EQ(device.quads.size(), 9u);
  const gfx::Vertex* v = device.quads[8].vertices;
  // The texture is 256 texels across and each cell is 32, so cell 8 spans u 0 to 32/256 and v
  // 32/256 to 64/256. Vertex 0 is its top-left corner and vertex 3 its bottom-right.
  EXPECT_FLOAT_EQ(v[0].u, 0.0f);
  EXPECT_FLOAT_EQ(v[0].v, 32.0f / 256);
  EXPECT_FLOAT_EQ(v[3].u, 32.0f / 256);
  EXPECT_FLOAT_EQ(v[3].v, 64.0f / 256);
}

TEST_F(GlyphLine, SixtyFourCharactersAreRefusedAndDrawNothing) {
  std::string text;
  for (int i = 0; i < 63; ++i) text += Sjis("あ");
  // 63 characters are accepted, and the 64th makes SetText return -1 and Count report -1.
  EXPECT_EQ(line.SetText(text), 0);
  EXPECT_EQ(line.Count(), 63);
  text += "a";
  EXPECT_EQ(line.SetText(text), -1);
  EXPECT_EQ(line.Count(), -1);
  line.Build();
  device.ClearRecords();
  line.Draw();
  EXPECT_TRUE(device.quads.empty());
}

TEST_F(GlyphLine, WithoutATextureNothingIsDrawn) {
  FakeDevice failing;
  failing.createResult = gfx::kErrFail;
  CGLYPHLINE broken;
  // After a failed Create, SetText, Build and Draw can still be called, and they draw nothing.
  EXPECT_FALSE(broken.Create(&failing));
  broken.SetText("abc");
  broken.Build();
  broken.Draw();
  EXPECT_TRUE(failing.quads.empty());
}

}  // namespace
