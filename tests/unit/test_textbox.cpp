// The text window on its own: line limits, typing and pages, glyph placement, the drawing with
// the style's dark copies, the click-wait mark, the show/hide effects and the saved state.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "fake_device.h"
#include "platform/encoding.h"
#include "script/ctextbox.h"
#include "test_support.h"

using namespace testing_support;

namespace {

// The screen position of a recorded quad's top-left corner.
struct At {
  float x, y;
};
// Adds 0.5 to vertex 0 so positions compare as whole pixels.
At TopLeft(const FakeDevice::Quad& q) { return {q.vertices[0].x + 0.5f, q.vertices[0].y + 0.5f}; }
// The alpha is the top byte of the chosen corner's diffuse colour.
int QuadAlpha(const FakeDevice::Quad& q, int corner = 0) { return static_cast<int>(q.vertices[corner].diffuse >> 24); }

// Filtering by texture separates glyph quads from icon-table quads such as the name plate and the
// click mark.
std::vector<FakeDevice::Quad> QuadsOf(const FakeDevice& d, gfx::TextureId tex) {
  std::vector<FakeDevice::Quad> out;
  for (const auto& q : d.quads)
    if (q.texture == tex) out.push_back(q);
  return out;
}

// Thirty full-width characters fit; one more of either width swaps the line for the marker. The
// quoted case takes 28 × 3 bytes because each あ is three UTF-8 bytes: 28 characters plus two
// quotes make 30. lineChars must match the stored text, so after a swap it counts the marker.
TEST(TextBox, LinesOfMoreThanThirtyCharactersShowTheMarker) {
  CTEXTBOX box;
  struct Case {
    std::string text;
    bool replaced;
  };
  std::string thirty;
  for (int i = 0; i < 30; ++i) thirty += "あ";
  const Case cases[] = {
      {thirty, false},
      {thirty + "い", true},
      {thirty + "a", true},                       // a single-byte character counts as one
      {"\"" + thirty.substr(0, 28 * 3) + "\"", false},  // 28 + two quotes
  };
  for (const auto& c : cases) {
    ASSERT_EQ(box.SetLine(1, Sjis(c.text)), 0);
    EXPECT_EQ(box.lines[1] == Sjis("◆文字数制限オーバー◆"), c.replaced) << c.text;
    EXPECT_EQ(box.lineChars[1], CTEXTBOX::CountChars(box.lines[1]));
  }
  // Index 3 and index -1 are refused with -1.
  EXPECT_EQ(box.SetLine(3, "x"), -1);
  EXPECT_EQ(box.SetLine(-1, "x"), -1);
}

// Cells are 24 pixels wide and rows 32 apart. The first whole-page advance stops after あ, い and
// the ▽ mark, three glyphs; the next step continues row 0 at x = 3 × 24. Finishing adds う, え and お
// for six glyphs, with お starting row 1 at y 32, and curLine becomes -1.
TEST(TextBox, APageMarkStopsTypingAndTheNextAdvanceGoesOnInTheSameLine) {
  CTEXTBOX box;
  box.Advance(CTEXTBOX::kClear);
  box.SetLine(0, Sjis("あい▽うえ"));
  box.SetLine(1, Sjis("お"));
  EXPECT_EQ(box.Advance(CTEXTBOX::kOneGlyph), CTEXTBOX::kTextRemains);
  EXPECT_EQ(box.glyphCount, 1);
  EXPECT_EQ(box.Advance(CTEXTBOX::kWholePage), CTEXTBOX::kPageShown);
  EXPECT_EQ(box.glyphCount, 3) << "the mark takes the place of a full-width space";
  EXPECT_EQ(box.pageCount, 1);
  EXPECT_EQ(box.curLine, 0);
  EXPECT_EQ(box.Advance(CTEXTBOX::kOneGlyph), CTEXTBOX::kTextRemains);
  EXPECT_FLOAT_EQ(box.glyphPlaces[3].x, 3 * 24.0f) << "the next glyph follows the mark on the same line";
  EXPECT_FLOAT_EQ(box.glyphPlaces[3].y, 0.0f);
  EXPECT_EQ(box.Advance(CTEXTBOX::kWholePage), CTEXTBOX::kMessageShown);
  EXPECT_EQ(box.glyphCount, 6);
  EXPECT_FLOAT_EQ(box.glyphPlaces[5].x, 0.0f);
  EXPECT_FLOAT_EQ(box.glyphPlaces[5].y, 32.0f);
  EXPECT_EQ(box.pageCount, 2);
  EXPECT_EQ(box.curLine, -1);
  // Once the message is shown, the click-mark cursor follows the last glyph: one glyph on row 1
  // gives x = 1 × 24 + 40 and y = 444 + 32 + 10.
  EXPECT_EQ(box.Advance(CTEXTBOX::kOneGlyph), CTEXTBOX::kMessageShown);
  EXPECT_EQ(box.cursorX, 1 * 24 + 40);
  EXPECT_EQ(box.cursorY, 444 + 32 + 10);
}

TEST(TextBox, SingleByteCharactersTakeNoRoomAndDrawNothing) {
  CTEXTBOX box;
  box.Advance(CTEXTBOX::kClear);
  // The quotes, letters and space are single bytes and get no place and no glyph, so い lands in
  // the cell right after あ, at x 24.
  box.SetLine(0, Sjis("\"あab い\""));
  box.Advance(CTEXTBOX::kWholePage);
  ASSERT_EQ(box.glyphCount, 2);
  EXPECT_FLOAT_EQ(box.glyphPlaces[0].x, 0.0f);
  EXPECT_FLOAT_EQ(box.glyphPlaces[1].x, 24.0f);
  // Typing one step at a time, each skipped byte still takes a step.
  box.Advance(CTEXTBOX::kClear);
  box.SetLine(0, Sjis("aあ"));
  // The first step consumes only the a, so it reports text remaining with no glyph yet.
  EXPECT_EQ(box.Advance(CTEXTBOX::kOneGlyph), CTEXTBOX::kTextRemains);
  EXPECT_EQ(box.glyphCount, 0);
  box.Advance(CTEXTBOX::kOneGlyph);
  EXPECT_EQ(box.glyphCount, 1);
}

// Six and seven characters are kept; eight get the marker, and nameChars then counts the stored
// marker.
TEST(TextBox, NamesOfEightCharactersOrMoreShowTheMarker) {
  CTEXTBOX box;
  box.SetName(Sjis("ナレーション"));
  EXPECT_EQ(box.nameChars, 6);
  box.SetName(Sjis("ABCDEFG"));
  EXPECT_EQ(box.nameChars, 7);
  box.SetName(Sjis("アイウエオカキク"));
  EXPECT_EQ(box.name, Sjis("◆文字数オーバー"));
  EXPECT_EQ(box.nameChars, 8);
}

// Two whole-page advances stop at the two ▽ marks, giving pageCount 2. After RestoreState,
// finishing the message adds the rest: あ▽い▽う is five glyphs and えお two more, seven in all.
TEST(TextBox, RestoringAStateTakenAfterTwoPagesShowsTheSamePage) {
  CTEXTBOX box;
  box.SetColor(0x0F80);
  box.SetName(Sjis("ミナ"));
  box.ShowName(true);
  box.Advance(CTEXTBOX::kClear);
  box.SetLine(0, Sjis("あ▽い▽う"));
  box.SetLine(1, Sjis("えお"));
  box.Advance(CTEXTBOX::kWholePage);
  box.Advance(CTEXTBOX::kWholePage);
  box.ShowClickMark(true);
  const int glyphs = box.glyphCount, line = box.curLine, chr = box.curChar, pages = box.pageCount;
  ASSERT_EQ(pages, 2);
  box.SaveState();

  // Something else is shown meanwhile (the history screen does that).
  box.SetColor(0x0FFF);
  box.SetName(Sjis("レオン"));
  box.ShowName(false);
  box.ShowClickMark(false);
  box.Advance(CTEXTBOX::kClear);
  box.SetLine(0, Sjis("かきくけこ"));
  box.Advance(CTEXTBOX::kWholePage);

  box.RestoreState();
  EXPECT_EQ(box.glyphCount, glyphs);
  EXPECT_EQ(box.curLine, line);
  EXPECT_EQ(box.curChar, chr);
  EXPECT_EQ(box.pageCount, pages);
  EXPECT_EQ(box.name, Sjis("ミナ"));
  EXPECT_EQ(box.color, 0x0F80);
  EXPECT_TRUE(box.nameShown);
  EXPECT_TRUE(box.clickMark);
  EXPECT_EQ(box.lines[1], Sjis("えお"));
  // The rest of the message is still to come.
  EXPECT_EQ(box.Advance(CTEXTBOX::kWholePage), CTEXTBOX::kMessageShown);
  EXPECT_EQ(box.glyphCount, 7);
}

// SetColor keeps only the low 12 bits and stores a zero result as 1: 0xFCCF becomes 0x0CCF, while
// 0xF000 and 0x10000 both mask to 0 and are stored as 1.
TEST(TextBox, ColoursKeepTheCoverageNibbleFree) {
  CTEXTBOX box;
  const std::pair<uint32_t, uint16_t> cases[] = {{0xFFFF, 0x0FFF}, {0x0000, 1}, {0x10000, 1}, {0xF000, 1}, {0xFCCF, 0x0CCF}};
  for (auto [in, out] : cases) {
    box.SetColor(in);
    EXPECT_EQ(box.color, out) << std::hex << in;
  }
}

// Fixture: a created box with あい fully typed and the click mark off, and the device records
// cleared so each test sees only its own draws.
class DrawnTextBox : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(box.Create(&device));
    box.Advance(CTEXTBOX::kClear);
    box.SetLine(0, Sjis("あい"));
    box.Advance(CTEXTBOX::kWholePage);
    box.ShowClickMark(false);
    device.ClearRecords();
  }
  FakeDevice device;
  CTEXTBOX box;
};

TEST_F(DrawnTextBox, GlyphsAreRenderedIntoTheirCellsWhenTyped) {
  const FakeDevice::Texture* tex = device.Find(box.GlyphTexture().Id());
  ASSERT_NE(tex, nullptr);
  // Counts pixels of a cell whose top four bits are non-zero; cells are 32 × 32, eight to a row,
  // two bytes per pixel, so cell n starts at column n % 8 and row n / 8.
  auto inked = [&](int cell) {
    int n = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        uint16_t p;
        std::memcpy(&p, tex->Row(y + (cell / 8) * 32) + (x + (cell % 8) * 32) * 2, 2);
        n += (p >> 12) != 0;
      }
    return n;
  };
  // Without a usable font the cells stay empty, so the test is skipped rather than failed.
  if (!box.Rasterizer().HasFont()) GTEST_SKIP() << "no font";
  EXPECT_GT(inked(0), 20);
  EXPECT_GT(inked(1), 20);
  EXPECT_EQ(inked(2), 0);
  // Drawing renders nothing more: no uploads happen per frame.
  const auto before = tex->bytes;
  for (int i = 0; i < 5; ++i) box.Draw(16);
  EXPECT_EQ(tex->bytes, before);
}

TEST_F(DrawnTextBox, TheStyleDrawsDarkCopiesUnderEachGlyph) {
  struct Case {
    int style;
    int32_t alpha;
    std::vector<At> darkOffsets;
    int darkAlpha;
  };
  const Case cases[] = {
      {0, 255, {}, 0},
      {1, 255, {{2, 2}}, 153},
      {2, 255, {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}, 153},
      {1, 100, {{2, 2}}, 60},
  };
  for (const auto& c : cases) {
    box.SetStyle(c.style);
    box.SetAlpha(c.alpha);
    device.ClearRecords();
    box.Draw(16);
    const auto quads = QuadsOf(device, box.GlyphTexture().Id());
    ASSERT_EQ(quads.size(), 2 * (c.darkOffsets.size() + 1)) << "style " << c.style;
    for (int g = 0; g < 2; ++g) {
      const float gx = 28 + 24.0f * g, gy = 444 + 12;
      // Quads come grouped per glyph, so glyph g's group starts at g × (copies + 1).
      std::size_t base = g * (c.darkOffsets.size() + 1);
      for (std::size_t k = 0; k < c.darkOffsets.size(); ++k) {
        const auto& q = quads[base + k];
        EXPECT_EQ(q.blend, gfx::BlendMode::kDarken);
        EXPECT_EQ(QuadAlpha(q), c.darkAlpha);
        EXPECT_FLOAT_EQ(TopLeft(q).x, gx + c.darkOffsets[k].x);
        EXPECT_FLOAT_EQ(TopLeft(q).y, gy + c.darkOffsets[k].y);
      }
      const auto& glyph = quads[base + c.darkOffsets.size()];
      EXPECT_EQ(glyph.blend, gfx::BlendMode::kAlpha) << "the glyph itself comes last, in the normal mode";
      EXPECT_EQ(QuadAlpha(glyph), c.alpha);
      EXPECT_FLOAT_EQ(TopLeft(glyph).x, gx);
      EXPECT_FLOAT_EQ(TopLeft(glyph).y, gy);
    }
  }
}

TEST_F(DrawnTextBox, TheNamePlateCentresTheNameAboveTheWindow) {
  box.SetName(Sjis("ミナ"));
  box.ShowName(true);
  box.SetStyle(0);
  device.ClearRecords();
  box.Draw(16);
  std::vector<At> names;
  for (const auto& q : QuadsOf(device, box.IconTable().Id())) names.push_back(TopLeft(q));
  ASSERT_EQ(names.size(), 2u);
  // (7 − n) × 24 / 2 + i × 28 + 16 with n = 2.
  EXPECT_FLOAT_EQ(names[0].x, 76);
  EXPECT_FLOAT_EQ(names[1].x, 104);
  EXPECT_FLOAT_EQ(names[0].y, 444 - 37);
}

TEST_F(DrawnTextBox, TheClickMarkStepsThroughItsFourteenFramesEvery33Ms) {
  box.ShowClickMark(true);
  std::vector<float> us;
  for (int i = 0; i < 15; ++i) {
    device.ClearRecords();
    // The first draw passes 0 ms so frame 0 is sampled before any time passes; each later 33 ms
    // draw must move exactly one frame.
    box.Draw(i == 0 ? 0 : 33);
    auto quads = QuadsOf(device, box.IconTable().Id());
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(TopLeft(quads[0]).x, static_cast<float>(box.cursorX));
    // Folds u and v into one number per cell, the x pixel plus eight times the y pixel, so
    // different cells give different values.
    us.push_back(quads[0].vertices[0].u * 256 + quads[0].vertices[0].v * 256 * 8);
  }
  EXPECT_EQ(std::set<float>(us.begin(), us.begin() + 14).size(), 14u) << "fourteen different frames";
  EXPECT_FLOAT_EQ(us[14], us[0]) << "after the last frame the first";
  // Frame 0 is cell 26 of the icon table: column 2, row 3.
  EXPECT_FLOAT_EQ(us[0], 2 * 32 + 3 * 32 * 8);
  // 20 + 13 = 33 ms spread over two draws must still change the frame, so leftover time carries
  // from draw to draw.
  device.ClearRecords();
  box.Draw(20);
  box.Draw(13);
  EXPECT_NE(QuadsOf(device, box.IconTable().Id()).front().vertices[0].u,
            QuadsOf(device, box.IconTable().Id()).back().vertices[0].u)
      << "frame times add up";
}

TEST_F(DrawnTextBox, ShowAndHideEffectsEndInTime) {
  for (int type = 0; type < 4; ++type) {
    // srand(7) fixes the random delays, so the frame counts repeat between runs.
    std::srand(7);
    box.StartEffect(type);
    EXPECT_TRUE(box.IsEffectRunning());
    EXPECT_EQ(box.alpha, 255);
    int frames = 0;
    while (box.IsEffectRunning() && frames < 200) {
      box.Draw(16);
      ++frames;
    }
    EXPECT_FALSE(box.IsEffectRunning()) << "type " << type;
    // Delays up to 511 ms, then 255 levels at 2 per millisecond.
    EXPECT_GE(frames * 16, 448 + 127) << "type " << type;
    EXPECT_LE(frames * 16, 512 + 128 + 32) << "type " << type;
  }
}

// A window that is not drawn (hidden from the screen, or put away by the script) still runs its
// effect out in the same time, so a wait on it ends; nothing of it is drawn.
TEST_F(DrawnTextBox, AnEffectRunsOutWhenTheWindowIsNotDrawn) {
  enum Way { kShown, kNotVisible, kUndrawn };
  // Each run reseeds with 7 so all three ways get the same delays and their frame counts can be
  // compared; visible is set back to true so the next run starts alike.
  auto run = [&](int type, Way way) {
    std::srand(7);
    box.visible = way != kNotVisible;
    box.StartEffect(type);
    device.ClearRecords();
    int frames = 0;
    for (; box.IsEffectRunning() && frames < 200; ++frames) {
      if (way == kUndrawn) {
        box.RunEffectUndrawn(16);
      } else {
        box.Draw(16);
      }
    }
    EXPECT_FALSE(box.IsEffectRunning()) << "type " << type << ", way " << way;
    if (way != kShown) {
      EXPECT_TRUE(device.quads.empty()) << "type " << type << ", way " << way;
    }
    box.visible = true;
    return frames;
  };
  for (int type = 0; type < 4; ++type) {
    const int shown = run(type, kShown);
    EXPECT_EQ(run(type, kNotVisible), shown) << "type " << type;
    EXPECT_EQ(run(type, kUndrawn), shown) << "type " << type;
  }
}

// A box never given a device must still run its effect out; 100 frames of 16 ms make 1600 ms, more
// than the 672 ms limit used above.
TEST(TextBox, EffectsRunWithoutADevice) {
  CTEXTBOX box;
  box.StartEffect(CTEXTBOX::kFxHideShrink);
  for (int i = 0; i < 100 && box.IsEffectRunning(); ++i) box.Draw(16);
  EXPECT_FALSE(box.IsEffectRunning());
}

}  // namespace
