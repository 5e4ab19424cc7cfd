// PNG decoding and encoding, CIMAGE, CIMAGE16 and CTEXTURE.
#include <gtest/gtest.h>

#include <filesystem>

#include <cstring>
#include <string>
#include <vector>

#include "fake_device.h"
#include "media/cimage.h"
#include "media/cimageahead.h"
#include "media/cpack.h"
#include "media/csprite.h"
#include "media/ctexture.h"
#include "media/pkdformat.h"
#include "platform/png.h"
#include "platform/window.h"
#include "core/clog.h"
#include "test_support.h"

using namespace testing_support;

namespace {

// ---- PNG files built by hand, so any colour type, depth or damage can be described ----

uint32_t Crc32(std::string_view bytes) {
  // Computes the bitwise reflected CRC-32 that PNG chunks carry. The expression 0u - (crc & 1) is
  // all ones only when the low bit is set, so the polynomial is XORed in just for those bits, and
  // the result is complemented at the end.
  uint32_t crc = 0xFFFFFFFF;
  for (unsigned char b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

void PutBE32(std::string& out, uint32_t v) {
  // PNG integers are big-endian, so the most significant byte goes first.
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift);
}

std::string Chunk(std::string_view type, std::string_view data) {
  std::string out;
  PutBE32(out, static_cast<uint32_t>(data.size()));
  // The CRC covers the type and the data but not the length in front of them.
  std::string body = std::string(type) + std::string(data);
  out += body;
  PutBE32(out, Crc32(body));
  return out;
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::string ZlibStored(std::string_view raw) {
  // Writes the zlib header, then stored blocks of at most 65535 bytes. Each block has a byte that
  // is 1 only on the last block, the length in little-endian order, and its one's complement.
  // Because of the do-while, empty input still yields one final empty block, and 70000 bytes split
  // into blocks of 65535 and 4465.
  std::string out = "\x78\x01";
  std::size_t pos = 0;
  do {
    const std::size_t n = std::min<std::size_t>(raw.size() - pos, 65535);
    out += static_cast<char>(pos + n == raw.size() ? 1 : 0);
    out += static_cast<char>(n & 0xFF);
    out += static_cast<char>(n >> 8);
    out += static_cast<char>(~n & 0xFF);
    out += static_cast<char>((~n >> 8) & 0xFF);
    out.append(raw.substr(pos, n));
    pos += n;
  } while (pos < raw.size());
  // The stream ends with the Adler-32 sum of the raw bytes, stored big-endian.
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  PutBE32(out, (b << 16) | a);
  return out;
}

// `scanlines` is the filtered image data, filter bytes included.
std::string PngBytes(uint32_t width, uint32_t height, int depth, int colorType, std::string_view scanlines,
                     int interlace = 0, std::string_view palette = {}) {
  // IHDR holds width, height, depth, colour type, compression 0, filter 0 and the interlace
  // method. PLTE, when given, comes before IDAT, and IEND is empty.
  std::string ihdr;
  PutBE32(ihdr, width);
  PutBE32(ihdr, height);
  ihdr += static_cast<char>(depth);
  ihdr += static_cast<char>(colorType);
  ihdr += '\0';
  ihdr += '\0';
  ihdr += static_cast<char>(interlace);
  std::string out = "\x89PNG\r\n\x1a\n";
  out += Chunk("IHDR", ihdr);
  if (!palette.empty()) out += Chunk("PLTE", palette);
  out += Chunk("IDAT", ZlibStored(scanlines));
  out += Chunk("IEND", "");
  return out;
}

// Rows of packed pixel bytes with filter type 0 in front of each.
std::string Unfiltered(std::string_view packed, uint32_t height) {
  std::string out;
  // Row length is the packed size divided by height, so packed must split evenly into height rows.
  const std::size_t rowBytes = packed.size() / height;
  for (uint32_t y = 0; y < height; ++y) {
    out += '\0';
    out.append(packed.substr(y * rowBytes, rowBytes));
  }
  return out;
}

std::string Png(uint32_t w, uint32_t h, int depth, int colorType, std::string_view packed) {
  return PngBytes(w, h, depth, colorType, Unfiltered(packed, h));
}

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

std::string PalettePng() {
  // A 2 × 1 indexed picture using palette entries 0 and 1, with two RGB palette entries.
  return PngBytes(2, 1, 8, 3, Unfiltered(Bytes({0, 1}), 1), 0, Bytes({255, 0, 0, 0, 0, 255}));
}

// A 2 × 1 RGB picture with pixel (255, 0, 0) followed by (0, 0, 255).
std::string TwoPixelRgb() { return Png(2, 1, 8, 2, Bytes({255, 0, 0, 0, 0, 255})); }

std::vector<uint8_t> ToVector(std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Gives uppercase byte pairs separated by single spaces, and "" for no bytes, which is how failed
// decodes are compared.
std::string Hex(const uint8_t* p, std::size_t n) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  for (std::size_t i = 0; i < n; ++i) {
    if (i) s += ' ';
    s += digits[p[i] >> 4];
    s += digits[p[i] & 15];
  }
  return s;
}

std::string Hex(const std::vector<uint8_t>& v) { return Hex(v.data(), v.size()); }

img::PngStatus Decode(const std::string& bytes, img::PngWant want, img::PngImage& out) {
  return img::DecodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), want, out);
}

// A package of named PNG members, opened.
class PackedPngs {
 public:
  // Writes the built package into a temporary folder and opens it. EXPECT rather than ASSERT lets
  // a failure be reported from the constructor. pack_ is declared after dir_, so it is constructed
  // after the folder object and destroyed before it.
  explicit PackedPngs(const std::vector<std::pair<std::string, std::string>>& members) {
    std::vector<pkd::Member> list;
    for (const auto& [name, bytes] : members) list.push_back({name, ToVector(bytes)});
    auto built = pkd::Build(list);
    EXPECT_TRUE(built.has_value());
    WriteBytes(dir_ / "test.pkd", *built);
    EXPECT_TRUE(pack_.OpenFile(dir_ / "test.pkd"));
  }
  const CPACK& pack() const { return pack_; }

 private:
  TempDir dir_;
  CPACK pack_;
};

// ---- platform PNG codec ----

TEST(PngTest, EncoderOutputDecodesToTheSamePixels) {
  // The words are 0xAARRGGBB, so 0xFF102030 decodes to the bytes 10 20 30 FF.
  const uint32_t pixels[4] = {0xFF102030, 0x80405060, 0x00708090, 0xFFFFFFFF};
  // With true the alpha is kept and colour type 6 comes back. WritePng with false below drops
  // alpha and gives type 2 with 3 bytes per pixel.
  auto rgba = img::EncodePng(pixels, 2, 2, true);
  ASSERT_TRUE(rgba);
  img::PngImage out;
  ASSERT_EQ(img::DecodePng(rgba->data(), rgba->size(), img::PngWant::kColor8, out), img::PngStatus::kOk);
  EXPECT_EQ(out.colorType, 6);
  EXPECT_EQ(Hex(out.rows), "10 20 30 FF 40 50 60 80 70 80 90 00 FF FF FF FF");

  TempDir dir;
  ASSERT_TRUE(img::WritePng(dir / "shot.png", pixels, 2, 2, false));
  ASSERT_EQ(img::DecodePngFile(dir / "shot.png", img::PngWant::kColor8, out), img::PngStatus::kOk);
  EXPECT_EQ(out.colorType, 2);
  EXPECT_EQ(Hex(out.rows), "10 20 30 40 50 60 70 80 90 FF FF FF");

  // A zero width gives no encoding, a folder that does not exist makes writing fail, and a missing
  // file is reported as unreadable.
  EXPECT_FALSE(img::EncodePng(pixels, 0, 2, true));
  EXPECT_FALSE(img::WritePng(dir / "missing-folder/shot.png", pixels, 2, 2, true));
  EXPECT_EQ(img::DecodePngFile(dir / "nothing.png", img::PngWant::kColor8, out), img::PngStatus::kUnreadable);
}

TEST(PngTest, SampleFormatsAreConvertedOrRefused) {
  using img::PngStatus;
  using img::PngWant;
  struct Case {
    const char* what;
    std::string png;
    PngWant want;
    PngStatus status;
    std::string rows;  // hex
  };
  // Sixteen-bit samples become 8 bits by keeping the high byte. For grey, 16-bit samples stay
  // big-endian and 8-bit ones are widened by repeating the byte (7F becomes 7F 7F). Each format
  // not listed as converted is refused with empty rows.
  const Case cases[] = {
      {"RGB 8", Png(1, 1, 8, 2, Bytes({1, 2, 3})), PngWant::kColor8, PngStatus::kOk, "01 02 03"},
      {"RGB 16 scaled", Png(1, 1, 16, 2, Bytes({0xFF, 0xFF, 0, 0, 0x80, 0x80})), PngWant::kColor8, PngStatus::kOk,
       "FF 00 80"},
      {"RGBA 16 scaled", Png(1, 1, 16, 6, Bytes({0, 0, 0xFF, 0xFF, 0x80, 0x80, 0x40, 0x40})), PngWant::kColor8,
       PngStatus::kOk, "00 FF 80 40"},
      {"grey as colour", Png(1, 1, 8, 0, Bytes({7})), PngWant::kColor8, PngStatus::kUnsupported, ""},
      {"grey+alpha as colour", Png(1, 1, 8, 4, Bytes({7, 8})), PngWant::kColor8, PngStatus::kUnsupported, ""},
      {"palette", PalettePng(), PngWant::kColor8, PngStatus::kUnsupported, ""},
      {"grey 16", Png(2, 1, 16, 0, Bytes({0x12, 0x34, 0xAB, 0xCD})), PngWant::kGrey16, PngStatus::kOk,
       "12 34 AB CD"},
      {"grey 8 widened", Png(2, 1, 8, 0, Bytes({0x7F, 0xFF})), PngWant::kGrey16, PngStatus::kOk, "7F 7F FF FF"},
      {"grey 4", Png(2, 1, 4, 0, Bytes({0x3C})), PngWant::kGrey16, PngStatus::kUnsupported, ""},
      {"RGB as grey", Png(1, 1, 8, 2, Bytes({1, 2, 3})), PngWant::kGrey16, PngStatus::kUnsupported, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    img::PngImage out;
    EXPECT_EQ(Decode(c.png, c.want, out), c.status);
    EXPECT_EQ(Hex(out.rows), c.rows);
  }
}

TEST(PngTest, InterlacedRowsComeOutInPlace) {
  // 2 × 1 Adam7: pass 1 holds pixel 0, pass 6 pixel 1, the other passes are empty.
  img::PngImage out;
  // The final argument 1 selects Adam7 interlacing. The scanlines are a filter byte and pixel 0
  // for pass 1, then a filter byte and pixel 1 for pass 6.
  ASSERT_EQ(Decode(PngBytes(2, 1, 8, 2, Bytes({0, 1, 2, 3, 0, 4, 5, 6}), 1), img::PngWant::kColor8, out), img::PngStatus::kOk);
  EXPECT_EQ(Hex(out.rows), "01 02 03 04 05 06");
}

TEST(PngTest, HugeOrEmptyDimensionsAreRefusedBeforeAllocating) {
  struct Case {
    uint32_t width, height;
    img::PngStatus status;
  };
  // A side of 16385 is too large on its own. 8193 × 8192 is also refused although each side is at
  // most 16384, so the total pixel count is limited too.
  const Case cases[] = {
      {16385, 1, img::PngStatus::kTooLarge},
      {1, 16385, img::PngStatus::kTooLarge},
      {8193, 8192, img::PngStatus::kTooLarge},
      {0x7FFFFFFF, 0x7FFFFFFF, img::PngStatus::kTooLarge},
      {0x80000000u, 1, img::PngStatus::kCorrupt},  // beyond what PNG allows
      {0, 1, img::PngStatus::kCorrupt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    img::PngImage out;
    // Only five data bytes follow, so each refusal must come from the header alone.
    EXPECT_EQ(Decode(PngBytes(c.width, c.height, 8, 6, Bytes({0, 1, 2, 3, 4})), img::PngWant::kColor8, out),
              c.status);
    EXPECT_TRUE(out.rows.empty());
  }
}

TEST(PngTest, DamagedDataFailsCleanly) {
  const uint32_t pixels[12] = {0xFF000000, 0xFF112233, 0x80FFFFFF, 0, 1, 2, 3, 4, 5, 6, 7, 8};
  const auto encoded = img::EncodePng(pixels, 4, 3, true);
  ASSERT_TRUE(encoded);
  const std::string good(encoded->begin(), encoded->end());
  img::PngImage out;

  // Every truncation fails (the end chunk is read too).
  for (std::size_t n = 0; n < good.size(); ++n) {
    ASSERT_NE(Decode(good.substr(0, n), img::PngWant::kColor8, out), img::PngStatus::kOk) << n;
    ASSERT_TRUE(out.rows.empty());
  }
  // Any damaged byte decodes or fails, never more than it should.
  for (std::size_t i = 0; i < good.size(); ++i) {
    for (int mask : {0x01, 0x80, 0xFF}) {
      std::string bad = good;
      bad[i] = static_cast<char>(bad[i] ^ mask);
      // Flipping a byte may still decode, but the rows must then be exactly width × height × 4
      // bytes.
      if (Decode(bad, img::PngWant::kColor8, out) == img::PngStatus::kOk) {
        ASSERT_EQ(out.rows.size(), static_cast<std::size_t>(out.width) * out.height * 4);
      } else {
        ASSERT_TRUE(out.rows.empty());
      }
    }
  }
  // A damaged critical chunk is named in the message.
  std::string badCrc = TwoPixelRgb();
  // The file ends with the 12-byte IEND chunk (length, type and CRC of 4 bytes each), so size - 13
  // is the last byte of the IDAT CRC.
  badCrc[badCrc.size() - 13] ^= 1;  // the last byte of the image data's CRC
  EXPECT_EQ(Decode(badCrc, img::PngWant::kColor8, out), img::PngStatus::kCorrupt);
  EXPECT_NE(out.message.find("CRC"), std::string::npos) << out.message;
  EXPECT_EQ(img::DecodePng(nullptr, 0, img::PngWant::kColor8, out), img::PngStatus::kCorrupt);
}

// ---- CIMAGE ----

TEST(ImageTest, RgbBecomesBgraWithOpaqueAlpha) {
  PackedPngs packed({{"BG\\TWO.PNG", TwoPixelRgb()}});
  CIMAGE image;
  // The stored name is "BG\\TWO.PNG", so the package lookup ignores case.
  ASSERT_EQ(image.LoadPNG("bg\\two.png", packed.pack()), 0);
  ASSERT_EQ(image.Width(), 2);
  ASSERT_EQ(image.Height(), 1);
  // RGB becomes BGRA with alpha FF: red reads 00 00 FF FF and blue reads FF 00 00 FF, 8 bytes in
  // all for 2 × 1.
  EXPECT_EQ(Hex(image.Pixels(), 8), "00 00 FF FF FF 00 00 FF");
  EXPECT_EQ(image.ByteSize(), 8);
  const BITMAPHEADER& h = image.Header()->header;
  EXPECT_EQ(h.size, 40u);
  EXPECT_EQ(h.width, 2);
  EXPECT_EQ(h.height, 1);
  EXPECT_EQ(h.planes, 1);
  EXPECT_EQ(h.bitCount, 32);
}

TEST(ImageTest, TransparentPixelKeepsItsColour) {
  const std::string png = Png(1, 1, 8, 6, Bytes({10, 20, 30, 0}));
  CIMAGE image;
  ASSERT_EQ(image.LoadPNGData(reinterpret_cast<const uint8_t*>(png.data()), png.size(), "t"), 0);
  // The colour bytes come back in reverse order (30, 20, 10), even though alpha is 0.
  EXPECT_EQ(Hex(image.Pixels(), 4), "1E 14 0A 00");
}

TEST(ImageTest, RefusedPngKeepsThePreviousImage) {
  PackedPngs packed({{"TWO.PNG", TwoPixelRgb()},
                     {"PAL.PNG", PalettePng()},
                     {"GREY.PNG", Png(2, 1, 8, 0, Bytes({1, 2}))},
                     {"GREYA.PNG", Png(1, 1, 8, 4, Bytes({1, 2}))},
                     {"HUGE.PNG", PngBytes(20000, 20000, 8, 2, Bytes({0, 1, 2, 3}))}});
  // Refused formats, an oversized header and a missing member return -1 but keep the image loaded
  // before them.
  for (const char* name : {"PAL.PNG", "GREY.PNG", "GREYA.PNG", "HUGE.PNG", "MISSING.PNG"}) {
    SCOPED_TRACE(name);
    CIMAGE image;
    ASSERT_EQ(image.LoadPNG("TWO.PNG", packed.pack()), 0);
    EXPECT_EQ(image.LoadPNG(name, packed.pack()), -1);
    ASSERT_EQ(image.Width(), 2);
    EXPECT_EQ(Hex(image.Pixels(), 8), "00 00 FF FF FF 00 00 FF");
  }
}

TEST(ImageTest, DamagedPngLeavesTheImageEmpty) {
  const std::string good = Png(2, 2, 8, 2, std::string(12, '\x40'));
  std::string badData = good;
  // The signature (8 bytes) and IHDR (25 bytes) end at byte 33, and IDAT's length and type end at
  // 41, so byte 50 lies in the compressed data.
  badData[50] ^= 0x55;  // inside the image data: the chunk's CRC no longer matches
  PackedPngs packed({{"TWO.PNG", TwoPixelRgb()},
                     {"CUT.PNG", good.substr(0, good.size() - 20)},
                     {"BAD.PNG", badData},
                     {"TEXT.PNG", "not a picture"},
                     {"EMPTY.PNG", ""}});
  // Unlike refusals, damaged or truncated data leaves the image empty. The newest log line names
  // the file.
  for (const char* name : {"CUT.PNG", "BAD.PNG", "TEXT.PNG", "EMPTY.PNG"}) {
    SCOPED_TRACE(name);
    CIMAGE image;
    ASSERT_EQ(image.LoadPNG("TWO.PNG", packed.pack()), 0);
    EXPECT_EQ(image.LoadPNG(name, packed.pack()), -1);
    EXPECT_EQ(image.Width(), 0);
    EXPECT_EQ(image.Height(), 0);
    EXPECT_EQ(image.Pixels(), nullptr);
    EXPECT_NE(g_log.Lines().back().find(name), std::string::npos);
  }
}

// Pictures decoded ahead give what loading them gives: the picture, or the caller's own failure
// (reported once, the image left as a failed load leaves it); a name not asked for, or the same
// name in another package, is loaded from where it is asked for.
TEST(ImageTest, PicturesDecodedAheadLoadAsIfLoadedThere) {
  const std::string good = Png(2, 2, 8, 2, std::string(12, '\x40'));
  std::string bad = good;
  bad[50] ^= 0x55;
  PackedPngs packed({{"TWO.PNG", TwoPixelRgb()}, {"BAD.PNG", bad}, {"PAL.PNG", PalettePng()}, {"LATE.PNG", good}});
  PackedPngs other({{"TWO.PNG", good}});
  // Only these four names are decoded ahead, and only from this package.
  image_ahead::Start(packed.pack(), {"TWO.PNG", "BAD.PNG", "PAL.PNG", "MISSING.PNG"});
  auto logged = [](const char* name) {
    int n = 0;
    for (const auto& line : g_log.Lines()) n += line.find(name) != std::string::npos;
    return n;
  };
  // Log counts are taken after Start, so each later check measures how many lines a load adds.
  const int badLines = logged("BAD.PNG"), palLines = logged("PAL.PNG");

  CIMAGE image;
  ASSERT_EQ(image.LoadPNG("TWO.PNG", packed.pack()), 0);
  EXPECT_EQ(Hex(image.Pixels(), 8), "00 00 FF FF FF 00 00 FF");
  EXPECT_EQ(image.LoadPNG("PAL.PNG", packed.pack()), -1);
  EXPECT_EQ(image.Width(), 2) << "a refused picture leaves the image as it was";
  EXPECT_EQ(logged("PAL.PNG"), palLines + 1);
  EXPECT_EQ(image.LoadPNG("BAD.PNG", packed.pack()), -1);
  EXPECT_EQ(image.Pixels(), nullptr) << "damaged data leaves it empty";
  EXPECT_EQ(logged("BAD.PNG"), badLines + 1) << "reported once";
  EXPECT_EQ(image.LoadPNG("MISSING.PNG", packed.pack()), -1);
  // The same name asked for from another package gives that package's 2 × 2 picture, not the one
  // decoded ahead.
  ASSERT_EQ(image.LoadPNG("TWO.PNG", other.pack()), 0);
  EXPECT_EQ(image.Width(), 2);
  EXPECT_EQ(image.Height(), 2) << "the other package's picture";
  // LATE.PNG was not asked for ahead, so it is loaded from the package directly.
  ASSERT_EQ(image.LoadPNG("LATE.PNG", packed.pack()), 0);
  EXPECT_EQ(image.Height(), 2);
  ASSERT_EQ(image.LoadPNG("TWO.PNG", packed.pack()), 0) << "taken again";
  EXPECT_EQ(image.Height(), 1);
  // After Finish, loads go straight to the package.
  image_ahead::Finish();
  ASSERT_EQ(image.LoadPNG("TWO.PNG", packed.pack()), 0);
  EXPECT_EQ(Hex(image.Pixels(), 8), "00 00 FF FF FF 00 00 FF");
}

TEST(ImageTest, LooseFileIsFoundInTheProgramFolder) {
  TempDir dir;
  const std::string png = TwoPixelRgb();
  WriteBytes(dir / "SYSTEM/Title.png", png);
  // The program folder is the game folder the program runs in.
  struct InFolder {
    // Switches the working folder and restores it in the destructor, even when an expectation
    // fails.
    std::filesystem::path previous = std::filesystem::current_path();
    explicit InFolder(const std::string& path) { std::filesystem::current_path(path); }
    ~InFolder() { std::filesystem::current_path(previous); }
  } inFolder(dir.path());
  CIMAGE image;
  // The backslash, the lower-case folder name and the upper-case file name still find
  // SYSTEM/Title.png.
  EXPECT_EQ(image.LoadPNGFile("system\\TITLE.PNG"), 0);
  EXPECT_EQ(Hex(image.Pixels(), 8), "00 00 FF FF FF 00 00 FF");
  EXPECT_EQ(image.LoadPNGFile("system\\none.png"), -1);
  EXPECT_EQ(image.Width(), 2);
}

TEST(ImageTest, CopyRectCopiesOnlyRectanglesInsideBothImages) {
  CIMAGE source;
  ASSERT_TRUE(source.Create(4, 4));
  for (int i = 0; i < 16; ++i) {
    // Each source pixel stores its own index in the low bits, so a copied pixel shows where it
    // came from.
    const uint32_t v = 0xFF000000u | static_cast<uint32_t>(i);
    std::memcpy(source.Pixels() + i * 4, &v, 4);
  }
  struct Case {
    int dx, dy, w, h, sx, sy;
    bool copies;
  };
  const Case cases[] = {
      {0, 0, 4, 4, 0, 0, true},     // whole image
      {2, 2, 2, 2, 1, 1, true},     // exactly to the bottom-right corner
      {1, 0, 1, 3, 3, 1, true},     // a column
      {3, 2, 2, 2, 0, 0, false},    // one pixel past the right edge
      {2, 3, 2, 2, 0, 0, false},    // one pixel past the bottom edge
      {4, 0, 1, 1, 0, 0, false},    // starts at the right edge
      {-1, 0, 2, 2, 0, 0, false},   // negative x
      {0, -1, 2, 2, 0, 0, false},   // negative y
      {0, 0, 2, 2, 3, 3, false},    // source rectangle leaves the source
      {0, 0, 0, 2, 0, 0, false},    // empty
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << " " << c.w << "x" << c.h << " from " << c.sx << ","
                                    << c.sy);
    CIMAGE dest;
    ASSERT_TRUE(dest.Create(4, 4));
    dest.Fill(0xDEADBEEF);
    dest.CopyRect(source, c.dx, c.dy, c.w, c.h, c.sx, c.sy);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) {
        uint32_t got;
        std::memcpy(&got, dest.Pixels() + (y * 4 + x) * 4, 4);
        // Inside the rectangle, destination (x, y) must hold source (sx + x - dx, sy + y - dy).
        // For the case {2, 2, 2, 2, 1, 1}, destination (3, 3) must hold index (1 + 1) * 4 + 2 =
        // 10. Any rectangle that reaches outside either image changes no pixel at all; it is not
        // clipped.
        const bool inside = c.copies && x >= c.dx && x < c.dx + c.w && y >= c.dy && y < c.dy + c.h;
        const uint32_t want =
            inside ? 0xFF000000u | static_cast<uint32_t>((c.sy + y - c.dy) * 4 + c.sx + x - c.dx) : 0xDEADBEEF;
        ASSERT_EQ(got, want) << "at " << x << "," << y;
      }
    }
  }
}

TEST(ImageTest, CreateReplacesAndFillWritesLittleEndianWords) {
  CIMAGE image;
  ASSERT_TRUE(image.Create(3, 2));
  EXPECT_EQ(Hex(image.Pixels(), 4), "00 00 00 00");
  image.Fill(0x11223344);
  // Byte 20 starts pixel 5, the last of 3 × 2, and the word is stored little-endian.
  EXPECT_EQ(Hex(image.Pixels() + 20, 4), "44 33 22 11");
  ASSERT_TRUE(image.Create(1, 1));
  EXPECT_EQ(image.ByteSize(), 4);
  EXPECT_EQ(Hex(image.Pixels(), 4), "00 00 00 00");
  // A negative width fails and leaves the image empty.
  EXPECT_FALSE(image.Create(-1, 5));
  EXPECT_EQ(image.Pixels(), nullptr);
  EXPECT_EQ(image.Width(), 0);
}

TEST(Image16Test, GreySamplesKeepPngByteOrder) {
  PackedPngs packed({{"G16.PNG", Png(2, 1, 16, 0, Bytes({0x12, 0x34, 0xAB, 0xCD}))},
                     {"G8.PNG", Png(1, 1, 8, 0, Bytes({0x80}))},
                     {"RGB.PNG", TwoPixelRgb()},
                     {"CUT.PNG", Png(2, 1, 16, 0, Bytes({0x12, 0x34, 0xAB, 0xCD})).substr(0, 40)}});
  CIMAGE16 image;
  ASSERT_EQ(image.LoadPNG("G16.PNG", packed.pack()), 0);
  EXPECT_EQ(image.ByteSize(), 4);
  // Sixteen-bit grey keeps the PNG's big-endian byte order.
  EXPECT_EQ(Hex(image.Pixels(), 4), "12 34 AB CD");

  EXPECT_EQ(image.LoadPNG("RGB.PNG", packed.pack()), -1);
  EXPECT_EQ(Hex(image.Pixels(), 4), "12 34 AB CD");

  ASSERT_EQ(image.LoadPNG("G8.PNG", packed.pack()), 0);
  EXPECT_EQ(Hex(image.Pixels(), 2), "80 80");

  // A file cut to 40 bytes empties the image, just as damaged data does for CIMAGE.
  EXPECT_EQ(image.LoadPNG("CUT.PNG", packed.pack()), -1);
  EXPECT_EQ(image.Pixels(), nullptr);

  ASSERT_TRUE(image.Create(2, 1));
  image.Fill(0x1234);
  // Fill writes the native little-endian word, unlike the big-endian samples loaded from PNG.
  EXPECT_EQ(Hex(image.Pixels(), 4), "34 12 34 12");
}

// ---- CTEXTURE ----

class ImageTextureTest : public ::testing::Test {
 protected:
  // Clears the texture CSPRITE remembers as bound, so none carries over from an earlier test.
  void SetUp() override { CSPRITE::ForgetBoundTexture(); }
  FakeDevice device_;
};

TEST_F(ImageTextureTest, CreateFailuresNameTheirCause) {
  struct Case {
    gfx::Result result;
    const char* caption;  // "" when no box is shown
  };
  const Case cases[] = {
      {gfx::kErrOutOfMemory, "メモリ不足"},
      {gfx::kErrOutOfVideoMemory, "ビデオメモリーが足りない"},
      {gfx::kErrNotAvailable, "テクスチャーデータではない"},
      {gfx::kErrInvalidCall, "読み込めるフォーマットではない"},
      {gfx::kErrInvalidData, "テクスチャーデータが壊れている"},
      {gfx::kErrFail, ""},
  };
  sys::SetMessageBoxesToStderr(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    device_.createResult = c.result;
    CTEXTURE texture;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(texture.Create(&device_, 16, 16, gfx::Format::ARGB8888));
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(texture.Valid());
    if (*c.caption) {
      // The caption must start the captured output. gfx::kErrFail shows no box at all.
      EXPECT_EQ(shown.find(c.caption), 0u) << shown;
    } else {
      EXPECT_EQ(shown, "");
    }
  }
  sys::SetMessageBoxesToStderr(false);
}

TEST_F(ImageTextureTest, UploadNeedsAValidTexture) {
  const uint8_t pixels[64] = {};
  CTEXTURE never;
  EXPECT_EQ(never.Upload(pixels), -1);
  EXPECT_EQ(never.UploadRect(pixels, 0, 0, 1, 1), -1);

  // A texture whose Create failed refuses uploads, as does one whose lock fails.
  device_.createResult = gfx::kErrFail;
  CTEXTURE failed;
  EXPECT_FALSE(failed.Create(&device_, 4, 4, gfx::Format::ARGB8888));
  EXPECT_EQ(failed.Upload(pixels), -1);
  EXPECT_EQ(failed.UploadRect(pixels, 0, 0, 1, 1), -1);

  device_.createResult = gfx::kOk;
  device_.lockResult = gfx::kErrInvalidCall;
  CTEXTURE unlockable;
  ASSERT_TRUE(unlockable.Create(&device_, 4, 4, gfx::Format::ARGB8888));
  EXPECT_EQ(unlockable.Upload(pixels), -1);
}

TEST_F(ImageTextureTest, UploadSpacesPackedRowsByThePitch) {
  const std::pair<gfx::Format, int> formats[] = {
      {gfx::Format::ARGB8888, 4}, {gfx::Format::XRGB8888, 4}, {gfx::Format::RGB565, 2}, {gfx::Format::ARGB1555, 2},
      {gfx::Format::ARGB4444, 2}, {gfx::Format::A8P8, 2},     {gfx::Format::P8, 1},
  };
  // Every row is 5 bytes wider than the pixels need, so a packed source must be laid out by the
  // pitch. The padding must keep FakeDevice::kUntouched.
  device_.extraPitch = 5;
  // 24 bytes is enough source for 3 × 2 pixels at the widest format, 4 bytes each.
  std::vector<uint8_t> source(3 * 2 * 4);
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i + 1);
  for (const auto& [format, bpp] : formats) {
    SCOPED_TRACE(bpp);
    CTEXTURE texture;
    ASSERT_TRUE(texture.Create(&device_, 3, 2, format));
    EXPECT_EQ(texture.BytesPerPixel(), bpp);
    ASSERT_EQ(texture.Upload(source.data()), 0);
    const auto* t = device_.Find(texture.Id());
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->locked);
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(bpp);
    for (int y = 0; y < 2; ++y) {
      const std::vector<uint8_t> row(t->Row(y), t->Row(y) + t->pitch);
      const std::vector<uint8_t> want(source.begin() + y * rowBytes, source.begin() + (y + 1) * rowBytes);
      EXPECT_EQ(std::vector<uint8_t>(row.begin(), row.begin() + rowBytes), want);
      EXPECT_EQ(std::vector<uint8_t>(row.begin() + rowBytes, row.end()),
                std::vector<uint8_t>(5, FakeDevice::kUntouched));
    }
  }
}

TEST_F(ImageTextureTest, UploadRectWritesOnlyTheRectangle) {
  device_.extraPitch = 8;
  CTEXTURE texture;
  ASSERT_TRUE(texture.Create(&device_, 4, 4, gfx::Format::ARGB8888));
  const uint32_t source[4] = {0xA0000001, 0xA0000002, 0xA0000003, 0xA0000004};
  // Writes the 2 × 2 rectangle at columns 1 to 2 and rows 2 to 3, reading the source as packed
  // rows 2 pixels wide.
  ASSERT_EQ(texture.UploadRect(source, 1, 2, 2, 2), 0);
  // Starting at (3, 3), 2 × 2 runs past the 4 × 4 texture, so the call returns -1 and writes
  // nothing.
  EXPECT_EQ(texture.UploadRect(source, 3, 3, 2, 2), -1);  // leaves the texture
  const auto* t = device_.Find(texture.Id());
  // This is the pixel value the table expects wherever the fake device's texture was not written.
  const uint32_t untouched = 0xCDCDCDCD;
  const uint32_t want[4][4] = {
      {untouched, untouched, untouched, untouched},
      {untouched, untouched, untouched, untouched},
      {untouched, 0xA0000001, 0xA0000002, untouched},
      {untouched, 0xA0000003, 0xA0000004, untouched},
  };
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(t->Pixel(x, y), want[y][x]) << x << "," << y;
}

TEST_F(ImageTextureTest, ReleaseAndRecreateFreeTheDeviceTexture) {
  gfx::TextureId first;
  {
    CTEXTURE texture;
    ASSERT_TRUE(texture.Create(&device_, 8, 8, gfx::Format::XRGB8888));
    first = texture.Id();
    // Creating again on the same object frees the first device texture.
    ASSERT_TRUE(texture.Create(&device_, 8, 8, gfx::Format::XRGB8888));
    EXPECT_EQ(device_.Find(first), nullptr);
    first = texture.Id();
    EXPECT_NE(device_.Find(first), nullptr);
  }
  // Leaving the scope frees the second one as well.
  EXPECT_EQ(device_.Find(first), nullptr);
}

}  // namespace
