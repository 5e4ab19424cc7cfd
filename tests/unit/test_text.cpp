// System-font text (CFONT), the face lookup behind it, and dashed lines (CLINE).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "adv/interfacefonts.h"
#include "fake_device.h"
#include "media/cfont.h"
#include "media/cline.h"
#include "media/csprite.h"
#include "media/ctexture.h"
#include "platform/font.h"
#include "test_support.h"

namespace {

using testing_support::FakeDevice;
using testing_support::Sjis;

// ResolveFamily takes CP932 bytes, so the full-width names go through Sjis first; each Windows
// name, full-width or ASCII, must reach the same IPA family.
TEST(FontLookup, WindowsFaceNamesReachInstalledFaces) {
  EXPECT_TRUE(font::AliasesLoaded());
  struct Case {
    const char* nameUtf8;
    const char* family;
  } cases[] = {
      {"ＭＳ ゴシック", "IPAGothic"},
      {"MS Gothic", "IPAGothic"},
      {"ＭＳ Ｐゴシック", "IPAPGothic"},
      {"MS PGothic", "IPAPGothic"},
  };
  for (const auto& c : cases) EXPECT_EQ(font::ResolveFamily(Sjis(c.nameUtf8)), c.family) << c.nameUtf8;
  const std::string arial = font::ResolveFamily("Arial");
  // Any of the three families is accepted for Arial.
  EXPECT_TRUE(arial == "Liberation Sans" || arial == "Arimo" || arial == "DejaVu Sans") << arial;
}

TEST(FontLookup, GothicHasJapaneseGlyphsAndOtherFacesFallBack) {
  auto gothic = font::Face::Open(Sjis("ＭＳ ゴシック"), 24, font::kWeightMedium, false);
  ASSERT_NE(gothic, nullptr);
  EXPECT_TRUE(gothic->HasGlyph(U'あ'));
  EXPECT_TRUE(gothic->HasGlyph(U'漢'));
  // A face opened at size 24 must report a line height of exactly 24.
  EXPECT_EQ(gothic->LineHeight(), 24);

  auto arial = font::Face::Open("Arial", 12, font::kWeightNormal, false);
  ASSERT_NE(arial, nullptr);
  // HasGlyph answers for the face alone, while Render may take the glyph from another face, so the
  // two disagree for あ on Arial.
  EXPECT_FALSE(arial->HasGlyph(U'あ'));
  font::Glyph g;
  EXPECT_TRUE(arial->Render(U'あ', g));  // from a Japanese face
  EXPECT_GT(g.width, 0);
  EXPECT_GT(g.advance, 0);
  EXPECT_FALSE(arial->Render(0x10FFFD, g));  // private use: no face has it
}

// Cp932CharToCodePoint accepts exactly one whole character; single bytes that are not characters,
// an unmapped pair, a lone lead byte, two characters and empty input all give 0.
TEST(FontLookup, CodePointsOfSingleCp932Characters) {
  struct Case {
    std::string cp932;
    char32_t cp;
  } cases[] = {
      {"A", U'A'}, {Sjis("あ"), U'あ'}, {Sjis("①"), U'①'}, {Sjis("　"), U'　'},
      // Half-width katakana are single bytes 0xA1..0xDF.
      {"\xA1", U'｡'}, {"\xB1", U'ｱ'}, {"\xDE", U'ﾞ'}, {"\xDF", U'ﾟ'},
      {"\x80", 0}, {"\xA0", 0}, {"\xFD", 0}, {"\x85\x40", 0}, {"\x82", 0}, {"AB", 0}, {"", 0}, {"\xFF\xFF", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(font::Cp932CharToCodePoint(c.cp932), c.cp) << c.cp932;
}

// ---- CFONT ----

struct Extent {
  // The edges start inverted so the first quad sets each of them; with no quads, left stays
  // greater than right.
  float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
  std::set<float> rowTops;
};

// Vertex 0 is read as a quad's top-left and vertex 3 as its bottom-right; 0.5 is added so the
// edges compare as whole pixels, as the expected offsets assume.
Extent Measure(const std::vector<FakeDevice::Quad>& quads) {
  Extent e;
  for (const auto& q : quads) {
    e.left = std::min(e.left, q.vertices[0].x + 0.5f);
    e.top = std::min(e.top, q.vertices[0].y + 0.5f);
    e.right = std::max(e.right, q.vertices[3].x + 0.5f);
    e.bottom = std::max(e.bottom, q.vertices[3].y + 0.5f);
  }
  return e;
}

// Fixture with a 16-pixel proportional gothic font on a FakeDevice; Draw clears the device records
// first, so each returned Extent covers that one call only.
class Font : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(font.Create(&device, 16, false, false, Sjis("ＭＳ Ｐゴシック"))); }

  Extent Draw(const std::string& text, const CFONT::Rect& r, uint32_t format) {
    device.ClearRecords();
    font.DrawText(text, r, 0xFF102030, format);
    return Measure(device.quads);
  }

  FakeDevice device;
  CFONT font;
};

TEST_F(Font, AlignsWithinTheRectangle) {
  const CFONT::Rect r{100, 50, 400, 150};
  const std::string text = "Save 12";
  const Extent left = Draw(text, r, CFONT::kTextLeft);
  ASSERT_FALSE(device.quads.empty());
  const CFONT::Rect m = font.MeasureText(text, r, CFONT::kTextLeft);
  const int width = m.right - m.left;
  EXPECT_GT(width, 20);
  // A single line measured by MeasureText is exactly one LineHeight tall.
  EXPECT_EQ(m.bottom - m.top, font.LineHeight());
  const int lineHeight = font.LineHeight();

  // The rect is 300 wide and 100 tall. With a measured width of 60, centring expects dx = (300 −
  // 60) / 2 = 120 and right alignment 240. The division is done in int before the cast, so an odd
  // gap rounds down, e.g. 241 / 2 = 120.
  struct Case {
    uint32_t format;
    float dx, dy;
  } cases[] = {
      {CFONT::kTextCenter, static_cast<float>((300 - width) / 2), 0},
      {CFONT::kTextRight, static_cast<float>(300 - width), 0},
      {CFONT::kTextVCenter, 0, static_cast<float>((100 - lineHeight) / 2)},
      {CFONT::kTextBottom, 0, static_cast<float>(100 - lineHeight)},
      {CFONT::kTextCenter | CFONT::kTextVCenter | CFONT::kTextSingleLine, static_cast<float>((300 - width) / 2),
       static_cast<float>((100 - lineHeight) / 2)},
  };
  for (const auto& c : cases) {
    const Extent e = Draw(text, r, c.format);
    EXPECT_FLOAT_EQ(e.left - left.left, c.dx) << c.format;
    EXPECT_FLOAT_EQ(e.top - left.top, c.dy) << c.format;
    EXPECT_FLOAT_EQ(e.right - e.left, left.right - left.left) << c.format;
  }
  // Only the last case's quads remain here, since Draw clears the records on each call.
  for (const auto& q : device.quads) EXPECT_EQ(q.vertices[0].diffuse, 0xFF102030u);
}

TEST_F(Font, WordBreakWrapsAtSpacesAndBetweenJapaneseCharacters) {
  // The rect spans x 10 to 90. Each text must overflow 90 as one unclipped line, stay inside
  // 10..90 when word-broken, and take at least two lines by MeasureText.
  const CFONT::Rect r{10, 10, 90, 300};
  for (const std::string& text : {std::string("alpha beta gamma delta"), Sjis("あいうえおかきくけこさしすせそ")}) {
    const Extent one = Draw(text, r, CFONT::kTextNoClip);
    const Extent wrapped = Draw(text, r, CFONT::kTextWordBreak);
    std::set<float> tops;
    for (const auto& q : device.quads) tops.insert(q.vertices[2].y);  // the baseline sets the bottom
    EXPECT_GT(one.right, 90);
    EXPECT_LE(wrapped.right, 90);
    EXPECT_GE(wrapped.left, 10);
    const CFONT::Rect m = font.MeasureText(text, r, CFONT::kTextWordBreak);
    EXPECT_GE((m.bottom - m.top) / font.LineHeight(), 2);
    EXPECT_LE(m.right - m.left, 80);
    EXPECT_GT(wrapped.bottom - wrapped.top, font.LineHeight());
  }
  // A line feed breaks a line unless the text is a single line.
  const Extent two = Draw("A\nB", r, 0);
  // With flag 0 the line feed starts a second line, so that draw must be taller than the
  // single-line one.
  const Extent single = Draw("A\nB", r, CFONT::kTextSingleLine);
  EXPECT_GT(two.bottom - two.top, single.bottom - single.top);
}

// Half-width katakana are drawn one glyph per byte, narrower than their full-width forms, and
// a lead byte after them still starts a double-byte character.
TEST_F(Font, HalfWidthKatakanaAreDrawn) {
  const CFONT::Rect r{0, 0, 400, 40};
  const std::string half = Sjis("ｾｰﾌﾞ");
  // Sjis gives one byte per half-width katakana, so four characters are four bytes and must give
  // four quads.
  ASSERT_EQ(half.size(), 4u);
  Draw(half, r, 0);
  EXPECT_EQ(device.quads.size(), 4u);
  const CFONT::Rect halfExtent = font.MeasureText(half, r, 0);
  const CFONT::Rect fullExtent = font.MeasureText(Sjis("セーブ"), r, 0);
  EXPECT_GT(halfExtent.right - halfExtent.left, 0);
  EXPECT_LT(halfExtent.right - halfExtent.left, fullExtent.right - fullExtent.left);
  // ｱあｲ is one single byte, a two-byte pair and another single byte: four bytes, three quads.
  Draw(Sjis("ｱあｲ"), r, 0);
  EXPECT_EQ(device.quads.size(), 3u);
}

TEST_F(Font, ClipsToTheRectangleUnlessToldNot) {
  // A rect 30 wide and 8 high is smaller than one line of the 16-pixel font, so clipping must cut
  // glyphs on both axes.
  const CFONT::Rect r{0, 0, 30, 8};
  const Extent clipped = Draw("Clipped text", r, 0);
  EXPECT_GE(clipped.left, 0);
  EXPECT_LE(clipped.right, 30);
  EXPECT_LE(clipped.bottom, 8);
  for (const auto& q : device.quads) {
    // A glyph cut at the rect's edge must keep its texture span within 1.0 and in increasing
    // order.
    EXPECT_LE(q.vertices[3].u, 1.0f);
    EXPECT_LT(q.vertices[0].u, q.vertices[3].u);
  }
  const Extent free = Draw("Clipped text", r, CFONT::kTextNoClip);
  EXPECT_GT(free.right, 30);
  EXPECT_GT(free.bottom, 8);
}

TEST_F(Font, GlyphsAreCachedAndTheSpriteCacheIsToldOfTheBinding) {
  Draw(Sjis("セーブ 01"), {0, 0, 200, 40}, 0);
  const uint64_t rendered = font.GlyphsRendered();
  EXPECT_GT(rendered, 0u);
  for (const auto& q : device.quads) EXPECT_NE(q.texture, gfx::kNoTexture);
  EXPECT_EQ(device.blend, gfx::BlendMode::kAlpha);

  CTEXTURE spriteTexture;
  ASSERT_TRUE(spriteTexture.Create(&device, 16, 16, gfx::Format::ARGB8888));
  CSPRITE sprite;
  sprite.Setup(0, 0, 16, 16, 0, 0, 1, 1, &spriteTexture);
  sprite.Draw(&device, 0, 0, 16, 16);
  ASSERT_EQ(CSPRITE::BoundTexture(), &spriteTexture);
  // The sprite draw left its texture recorded as bound. The font's draw must clear that record,
  // and the unchanged GlyphsRendered count shows this second draw came wholly from the glyph
  // cache.
  Draw(Sjis("セーブ 01"), {0, 0, 200, 40}, 0);
  EXPECT_EQ(font.GlyphsRendered(), rendered);
  EXPECT_EQ(CSPRITE::BoundTexture(), nullptr);
}

// Every non-zero byte, a descending run and a trailing lead byte go through three formats and
// three widths, a zero-width rect among them; no crash and a non-negative measured height are
// required.
TEST_F(Font, SurvivesArbitraryBytes) {
  std::string text;
  for (int i = 1; i < 256; ++i) text += static_cast<char>(i);
  // Steps down by 7 from 255 to 3, putting byte pairs side by side that the ascending run lacks.
  for (int i = 255; i > 0; i -= 7) text += static_cast<char>(i);
  text += "\x82";  // a lead byte at the very end
  for (uint32_t format : {0u, CFONT::kTextWordBreak | CFONT::kTextCenter, CFONT::kTextSingleLine | CFONT::kTextRight}) {
    for (int width : {0, 5, 200}) {
      font.DrawText(text, {10, 10, 10 + width, 300}, 0xFFFFFFFF, format);
      const CFONT::Rect m = font.MeasureText(text, {10, 10, 10 + width, 300}, format);
      EXPECT_LE(m.top, m.bottom);
    }
  }
  // Text after a NUL is not drawn.
  device.ClearRecords();
  // The length 5 keeps the NUL and the bytes after it in the string, so the single quad shows
  // drawing stops at the NUL.
  font.DrawText(std::string("A\0BCD", 5), {0, 0, 100, 100}, 0xFFFFFFFF, 0);
  EXPECT_EQ(device.quads.size(), 1u);
}

// A CFONT never created draws nothing; after Release the live font also draws nothing, and exactly
// one texture, its atlas, is freed.
TEST_F(Font, NothingIsDrawnWithoutAFont) {
  CFONT none;
  none.DrawText("abc", {0, 0, 100, 100}, 0xFFFFFFFF, 0);
  EXPECT_TRUE(device.quads.empty());
  font.DrawText("abc", {0, 0, 100, 100}, 0xFFFFFFFF, 0);  // makes the atlas
  device.quads.clear();
  const std::size_t textures = device.LiveTextures();
  font.Release();
  EXPECT_EQ(device.LiveTextures(), textures - 1);
  font.DrawText("abc", {0, 0, 100, 100}, 0xFFFFFFFF, 0);
  EXPECT_TRUE(device.quads.empty());
  // Create must fail without a device even for a name that resolves.
  EXPECT_FALSE(none.Create(nullptr, 12, false, false, "Arial"));
}

// Creating the fonts makes no textures; each atlas appears on its font's first draw, so two fonts
// drawn give two, and Release frees them all along with the line.
TEST(InterfaceFontsTest, CreatesSevenFontsAndTheLine) {
  FakeDevice device;
  InterfaceFonts fonts;
  ASSERT_TRUE(fonts.Create(&device));
  EXPECT_EQ(device.LiveTextures(), 0u) << "a font's atlas is made when it first draws";
  fonts.gothic12.DrawText("abc", {0, 0, 100, 100}, 0xFFFFFFFF, 0);
  fonts.gothic20Bold.DrawText("abc", {0, 0, 100, 100}, 0xFFFFFFFF, 0);
  EXPECT_EQ(device.LiveTextures(), 2u);
  EXPECT_EQ(fonts.gothic20Bold.LineHeight(), 20);
  EXPECT_TRUE(fonts.line.Created());
  fonts.Release();
  EXPECT_EQ(device.LiveTextures(), 0u);
  EXPECT_FALSE(fonts.line.Created());
}

// ---- CLINE ----

TEST(Line, AnimationClockWrapsPast700AndSetsThePhase) {
  // Each case uses a fresh line and feeds its steps as elapsed milliseconds. The clock wraps only
  // past 700: 700 stays 700, 699 + 2 = 701 becomes 1, and 1500 becomes 100. The expected phase is
  // the clock's hundreds digit, so 299 gives 2 and 350 gives 3.
  struct Case {
    std::vector<int32_t> steps;
    int32_t clock, phase;
  } cases[] = {
      {{1500}, 100, 1},
      {{700}, 700, 7},
      {{699, 2}, 1, 0},
      {{350}, 350, 3},
      {{100, 100, 99}, 299, 2},
      {{0}, 0, 0},
  };
  FakeDevice device;
  for (const auto& c : cases) {
    CLINE line;
    ASSERT_TRUE(line.Create(3, 0.5f, &device));
    const CLINE::Point points[2] = {{0, 0}, {10, 0}};
    for (int32_t ms : c.steps) line.DrawAnimated(&device, points, 2, 0xFFFFFFFF, ms);
    EXPECT_EQ(line.clock, c.clock);
    EXPECT_EQ(line.phase, c.phase);
  }
}

// Draw and DrawAnimated both do nothing before Create, and after Release neither quads nor texture
// binds are recorded.
TEST(Line, DrawsNothingBeforeCreateOrAfterRelease) {
  FakeDevice device;
  CLINE line;
  const CLINE::Point points[3] = {{0, 0}, {50, 0}, {50, 50}};
  line.Draw(&device, points, 3, 0xFFFFFFFF);
  line.DrawAnimated(&device, points, 3, 0xFFFFFFFF, 10);
  EXPECT_TRUE(device.quads.empty());
  ASSERT_TRUE(line.Create(3, 0.5f, &device));
  line.Draw(&device, points, 3, 0xFFFFFFFF);
  EXPECT_FALSE(device.quads.empty());
  line.Release();
  device.ClearRecords();
  line.Draw(&device, points, 3, 0xFFFFFFFF);
  EXPECT_TRUE(device.quads.empty());
  EXPECT_TRUE(device.binds.empty());
}

// The lit stretches along x of a horizontal line's core quads.
std::vector<std::pair<float, float>> CoreSpans(const FakeDevice& device) {
  // Edge quads have a zero-alpha side, so requiring full alpha at vertices 0 and 2 keeps only core
  // quads; vertices 0 and 1 give each span's start and end in x.
  std::vector<std::pair<float, float>> spans;
  for (const auto& q : device.quads)
    if (q.vertices[0].diffuse >> 24 == 0xFF && q.vertices[2].diffuse >> 24 == 0xFF)
      spans.emplace_back(q.vertices[0].x, q.vertices[1].x);
  return spans;
}

// The line is 32 pixels long, one pixel per bit of the 32-bit pattern. The cases move the pattern
// four pixels per phase step: style 1 lights 4..8, 12..16 and so on at phase 0, and 0..4, 8..12 at
// phase 1; style 2 moves from 16..32 to 0..16 at phase 4.
TEST(Line, DashPatternFollowsStyleAndPhase) {
  FakeDevice device;
  CLINE line;
  ASSERT_TRUE(line.Create(3, 1.0f, &device));
  const CLINE::Point points[2] = {{0, 10}, {32, 10}};
  using Spans = std::vector<std::pair<float, float>>;
  struct Case {
    int32_t style, phase;
    Spans spans;
  } cases[] = {
      {0, 0, {{0, 32}}},
      {1, 0, {{4, 8}, {12, 16}, {20, 24}, {28, 32}}},   // 0xF0F0F0F0, bit 0 first
      {1, 1, {{0, 4}, {8, 12}, {16, 20}, {24, 28}}},
      {2, 0, {{16, 32}}},                                // 0xFFFF0000
      {2, 4, {{0, 16}}},
      {3, 0, {{4, 12}, {16, 32}}},                       // 0xFFFF0FF0
  };
  for (const auto& c : cases) {
    // style and phase are set directly, so each case draws one fixed pattern without animating.
    line.style = c.style;
    line.phase = c.phase;
    device.ClearRecords();
    line.Draw(&device, points, 2, 0xFFFF0000);
    EXPECT_EQ(CoreSpans(device), c.spans) << c.style << "/" << c.phase;
    // Each lit span must give three quads: its core and two fading edges.
    EXPECT_EQ(device.quads.size(), c.spans.size() * 3);
    for (const auto& q : device.quads) {
      EXPECT_EQ(q.texture, gfx::kNoTexture);
      EXPECT_EQ(q.blend, gfx::BlendMode::kAlpha);
      // Only the low 24 bits are compared, because the edges' alpha differs from the core's.
      EXPECT_EQ(q.vertices[0].diffuse & 0xFFFFFF, 0xFF0000u);
    }
  }
}

// A sprite draw first leaves a texture bound, so the line must also clear that record and bind
// kNoTexture exactly once.
TEST(Line, EdgesFadeOutAcrossTheWidth) {
  FakeDevice device;
  CLINE line;
  ASSERT_TRUE(line.Create(3, 0.5f, &device));
  CTEXTURE texture;
  ASSERT_TRUE(texture.Create(&device, 8, 8, gfx::Format::ARGB8888));
  CSPRITE sprite;
  sprite.Setup(0, 0, 8, 8, 0, 0, 1, 1, &texture);
  sprite.Draw(&device, 0, 0, 8, 8);
  device.ClearRecords();
  const CLINE::Point points[2] = {{10, 20}, {10, 60}};  // vertical
  line.Draw(&device, points, 2, 0x80FFFFFF);
  EXPECT_EQ(CSPRITE::BoundTexture(), nullptr);
  ASSERT_EQ(device.binds.size(), 1u);
  EXPECT_EQ(device.binds[0], gfx::kNoTexture);
  // For a width-3 line at x 10, the full-alpha vertices sit 1 pixel either side and the zero-alpha
  // outer ones at 8 and 12, so the colour's own alpha 0x80 fades to 0 over the outer pixel.
  float minX = 1e9f, maxX = -1e9f;
  for (const auto& q : device.quads)
    for (const auto& v : q.vertices) {
      const uint32_t a = v.diffuse >> 24;
      EXPECT_TRUE(a == 0 || a == 0x80) << a;
      if (a == 0) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
      } else {
        EXPECT_NEAR(std::abs(v.x - 10), 1.0f, 1e-4);
      }
    }
  EXPECT_FLOAT_EQ(minX, 8.0f);
  EXPECT_FLOAT_EQ(maxX, 12.0f);
}

}  // namespace
