// The stage layers on a fake device: loads and their cache, the cross-fade, moves and slides,
// the animation table, the quake, the raster wave, the screen effects and the effect-speed rule,
// and the stage commands' arguments, flow and log lines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/clog.h"
#include "core/systemdata.h"
#include "fake_device.h"
#include "media/cpack.h"
#include "media/pkdformat.h"
#include "platform/encoding.h"
#include "platform/png.h"
#include "script/cstage.h"
#include "script/interpreter.h"
#include "log_watch.h"
#include "story_fake.h"
#include "test_support.h"

using namespace testing_support;

namespace {

// ARGB colours with full alpha, used for the solid test pictures.
constexpr uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kGreen = 0xFF00FF00u;

// The cast to size_t keeps w * h from overflowing int. Encoding goes through value(), so an encode
// that fails stops the test instead of giving empty bytes.
std::vector<uint8_t> SolidPng(int w, int h, uint32_t argb) {
  std::vector<uint32_t> pixels(static_cast<std::size_t>(w) * h, argb);
  return img::EncodePng(pixels.data(), w, h, true).value();
}


// The three packages hold small solid pictures for the duration of a test.
class StagePackages {
 public:
  // Copies of the three global packages are taken before they are replaced, and the destructor
  // puts them back. broken.png is three bytes that are not a PNG. clear.png is fully transparent
  // (ARGB 0).
  StagePackages() : savedSystem_(g_packSystem), savedBg_(g_packBg), savedChr_(g_packChr) {
    Open(g_packBg, "bg.pkd",
         {{"BG\\red.png", SolidPng(800, 600, kRed)}, {"BG\\blue.png", SolidPng(800, 600, kBlue)},
          {"BG\\broken.png", {1, 2, 3}}});
    Open(g_packChr, "chr.pkd",
         {{"CHR\\green.png", SolidPng(512, 600, kGreen)}, {"CHR\\red.png", SolidPng(512, 600, kRed)},
          {"CHR\\clear.png", SolidPng(512, 600, 0)}});
    Open(g_packSystem, "system.pkd", {{"SYSTEM\\blank.png", SolidPng(800, 600, 0xFF000000u)}});
  }
  ~StagePackages() {
    g_packSystem = savedSystem_;
    g_packBg = savedBg_;
    g_packChr = savedChr_;
  }

 private:
  // Builds the archive, writes it into the temporary folder, then opens it into the given package.
  // An ASSERT failure here leaves only Open, not the constructor.
  void Open(CPACK& pack, const char* name, const std::vector<pkd::Member>& members) {
    auto bytes = pkd::Build(members);
    ASSERT_TRUE(bytes.has_value());
    WriteBytes(dir_ / name, *bytes);
    ASSERT_TRUE(pack.OpenFile(dir_ / name));
  }

  TempDir dir_;
  CPACK savedSystem_, savedBg_, savedChr_;
};

// Sets up one frame's clock. effectSpeed 0 is normal, 1 is fast and 2 skips effects, as the
// effect-speed cases below use them.
StageClock Frame(int32_t ms, int32_t effectSpeed = 0, bool skip = false) {
  StageClock c;
  c.frameMs = ms;
  c.effectSpeed = effectSpeed;
  c.skipHeld = skip;
  return c;
}

class Stage : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(stage.Create(&device)); }

  // One story frame: background, characters, overlays.
  void Draw(const StageClock& clock) {
    // Records and the bound-texture cache are cleared first, so each frame's quads and binds are
    // counted on their own. The layers are drawn in story order.
    device.ClearRecords();
    CSPRITE::ForgetBoundTexture();
    stage.DrawBackground(clock);
    stage.DrawCharacters(clock);
    stage.DrawOverlays(clock);
  }
  // Quads drawn from a picture's textures this frame.
  std::vector<FakeDevice::Quad> QuadsOf(CTILEPICTURE& picture) const {
    // A picture's tiles are spread over pages of kTilesPerPage tiles. Each quad is matched against
    // the texture of every page, found through the first tile of that page.
    std::vector<FakeDevice::Quad> out;
    for (const auto& q : device.quads) {
      for (int page = 0; page * CTILEPICTURE::kTilesPerPage < picture.Count(); ++page) {
        if (q.texture == picture.PageOf(page * CTILEPICTURE::kTilesPerPage)->Id()) out.push_back(q);
      }
    }
    return out;
  }
  // The alpha is the top byte of the first vertex's diffuse colour.
  static int Alpha(const FakeDevice::Quad& q) { return static_cast<int>(q.vertices[0].diffuse >> 24); }

  StagePackages packages;
  FakeDevice device;
  CSTAGE stage;
};

// 800 x 600 in 16-pixel tiles gives 50 columns times 38 rows = 1,900, because 600 / 16 = 37.5. The
// last row is therefore 8 pixels high. The second load of the same path hits the cache: it writes
// no second timing line and reports 0 ms for disk and for VRAM.
TEST_F(Stage, LoadsAreCutIntoTilesAndTheSamePathComesFromTheCache) {
  LogWatch log;
  ASSERT_TRUE(stage.bg.SubBGLoadFromPNG(1, "BG\\red.png"));
  EXPECT_EQ(log.Count("@bg_load load time."), 1);
  CTILEPICTURE& picture = stage.bg.Picture(1);
  ASSERT_EQ(picture.Count(), 1900);
  EXPECT_EQ(picture.TileH(1899), 8) << "the last row is 8 pixels high";
  const auto* page = device.Find(picture.PageOf(1899)->Id());
  ASSERT_NE(page, nullptr);
  // Tile 1,899 is the 108th of the eighth texture: column 11, row 6 of that page.
  EXPECT_EQ(page->Pixel(11 * 16 + 3, 6 * 16 + 3) & 0xFFFFFFu, kRed & 0xFFFFFFu);

  ASSERT_TRUE(stage.bg.SubBGLoadFromPNG(1, "BG\\red.png"));
  EXPECT_EQ(log.Count("@bg_load PNG load cache."), 1);
  EXPECT_EQ(log.Count("@bg_load load time."), 1) << "decoded once";
  EXPECT_EQ(stage.bg.LastDiskMs(), 0);
  EXPECT_EQ(stage.bg.LastVramMs(), 0);

  ASSERT_TRUE(stage.chr.SubChrLoadFromPNG(0, 1, "CHR\\green.png"));
  ASSERT_TRUE(stage.chr.SubChrLoadFromPNG(0, 1, "CHR\\green.png"));
  EXPECT_EQ(log.Count("@chr_load PNG load cache."), 1);
  // A 512 x 600 figure has 32 columns times 38 rows = 1,216 tiles.
  EXPECT_EQ(stage.chr.At(0).picture[1].Count(), 1216);
}

// A failed load does not keep the old picture. The background buffer becomes opaque black and the
// figure buffer becomes fully transparent.
TEST_F(Stage, AFailedLoadLeavesABlankBufferAndIsTriedAgain) {
  ASSERT_TRUE(stage.bg.SubBGLoadFromPNG(0, "BG\\red.png"));
  ASSERT_TRUE(stage.chr.SubChrLoadFromPNG(1, 0, "CHR\\green.png"));
  LogWatch log;
  EXPECT_FALSE(stage.bg.SubBGLoadFromPNG(0, "BG\\broken.png"));
  EXPECT_FALSE(stage.chr.SubChrLoadFromPNG(1, 0, "CHR\\missing.png"));
  EXPECT_EQ(log.Count("指定されたファイル BG\\broken.png のロードに失敗"), 1) << log.All();
  EXPECT_EQ(log.Count("[CADV::SubChrLoadFromPNG : 0] PNG Load failed. -> CHR\\missing.png"), 1) << log.All();
  // The background is black, the figure transparent (nothing drawn).
  const auto* page = device.Find(stage.bg.Picture(0).PageOf(0)->Id());
  EXPECT_EQ(page->Pixel(5, 5), 0xFF000000u);
  stage.chr.SetPosition(1, 2);
  stage.chr.Show(1, true);
  Draw(Frame(16));
  EXPECT_TRUE(QuadsOf(stage.chr.At(1).picture[0]).empty());
  EXPECT_EQ(QuadsOf(stage.bg.Picture(0)).size(), 1900u);
  // No cache for a path that failed: the next try decodes again.
  EXPECT_FALSE(stage.bg.SubBGLoadFromPNG(0, "BG\\broken.png"));
  EXPECT_EQ(log.Count("@bg_load PNG load cache."), 0);
}

// The fully transparent figure produces no quads at all, while the solid one draws all 1,216
// tiles.
TEST_F(Stage, FullyTransparentTilesOfAFigureAreNotDrawn) {
  ASSERT_TRUE(stage.chr.SubChrLoadFromPNG(0, 0, "CHR\\clear.png"));
  ASSERT_TRUE(stage.chr.SubChrLoadFromPNG(1, 0, "CHR\\green.png"));
  stage.chr.Show(0, true);
  stage.chr.Show(1, true);
  Draw(Frame(16));
  EXPECT_TRUE(QuadsOf(stage.chr.At(0).picture[0]).empty());
  EXPECT_EQ(QuadsOf(stage.chr.At(1).picture[0]).size(), 1216u);
}

// Buffer 0 is always drawn first at full alpha. Buffer 1's alpha rises from front 0 and falls from
// front 1, so its two half-time values sum to 255. At the end the front flips and buffer 1 rests
// at 255 or 0.
TEST_F(Stage, ACrossFadeMixesBuffer1AndFlipsTheFrontAtItsEnd) {
  struct Case {
    int front;             // shown before the change
    int halfAlpha;         // buffer 1 at half time
    int endAlpha;          // buffer 1 for good
  };
  for (const Case& c : {Case{0, 128, 255}, Case{1, 127, 0}}) {
    stage.bg.SetFront(c.front);
    stage.bg.Change(500);
    Draw(Frame(250));
    EXPECT_TRUE(stage.Busy());
    auto under = QuadsOf(stage.bg.Picture(0)), over = QuadsOf(stage.bg.Picture(1));
    ASSERT_EQ(under.size(), 1900u);
    ASSERT_EQ(over.size(), 1900u);
    EXPECT_EQ(Alpha(under[0]), 255);
    EXPECT_EQ(Alpha(over[0]), c.halfAlpha) << "front " << c.front;
    EXPECT_EQ(device.quads.front().texture, stage.bg.Picture(0).PageOf(0)->Id()) << "buffer 0 first";
    Draw(Frame(250));
    EXPECT_FALSE(stage.Busy());
    EXPECT_EQ(stage.bg.Front(), c.front ^ 1);
    EXPECT_EQ(stage.bg.Alpha(1), c.endAlpha);
    EXPECT_EQ(QuadsOf(stage.bg.Picture(c.front)).size(), 0u) << "only the new front is drawn";
  }
  // Below 2 ms the front flips at once.
  for (int ms : {0, 1}) {
    const int before = stage.bg.Front();
    stage.bg.Change(ms);
    EXPECT_EQ(stage.bg.Front(), before ^ 1);
    EXPECT_FALSE(stage.Busy());
  }
}

// Effect speed 2 and the held skip button finish a change or a fade in the next frame; the
// screen effects and the wipe still take their whole time, fast speed doubles both.
TEST_F(Stage, EffectSpeedShortensChangesButNeverTheScreenEffects) {
  struct Case {
    const char* what;
    void (*start)(CSTAGE&);
    StageClock clock;
    int framesOf16;  // frames until the stage is no longer busy
  };
  auto change = [](CSTAGE& s) { s.bg.Change(480); };
  auto fade = [](CSTAGE& s) { s.chr.FadeIn(0, 480); };
  auto blackOut = [](CSTAGE& s) { s.effects.Start(CSCREENEFFECTS::kBlackOut, 480); };
  auto wipe = [](CSTAGE& s) { s.bg.Wipe3(480); };
  // 480 ms in 16 ms frames is 30 frames, and fast speed halves that to 15. Skipping finishes
  // changes and fades in one frame, but black-outs keep their full time. wipe3 takes 31 frames
  // even with effects skipped.
  const Case cases[] = {
      {"change, none", change, Frame(16, 2), 1},
      {"change, skip held", change, Frame(16, 0, true), 1},
      {"change, fast", change, Frame(16, 1), 15},
      {"change, normal", change, Frame(16, 0), 30},
      {"fade, none", fade, Frame(16, 2), 1},
      {"black-out, none", blackOut, Frame(16, 2), 30},
      {"black-out, skip held", blackOut, Frame(16, 0, true), 30},
      {"black-out, fast", blackOut, Frame(16, 1), 15},
      {"wipe3, none", wipe, Frame(16, 2), 31},
  };
  for (const auto& c : cases) {
    CSTAGE& s = stage;
    // Stopping everything between cases makes each case start from an idle stage. The 100-frame
    // cap ends a case that would otherwise never stop being busy.
    s.StopAnimations();
    c.start(s);
    int frames = 0;
    while (s.Busy() && frames < 100) {
      s.DrawBackground(c.clock);
      s.DrawCharacters(c.clock);
      s.DrawOverlays(c.clock);
      ++frames;
    }
    EXPECT_EQ(frames, c.framesOf16) << c.what;
  }
}

// 160 ms is 10 frames of 16 ms. After that the stage is no longer busy, yet the black cover stays
// drawn last over the whole 800-pixel width.
TEST_F(Stage, ABlackOutStaysUntilTheBlackIn) {
  stage.effects.Start(CSCREENEFFECTS::kBlackOut, 160);
  for (int i = 0; i < 10; ++i) Draw(Frame(16));
  EXPECT_FALSE(stage.Busy());
  EXPECT_FALSE(stage.OverlayInRunning());
  for (int i = 0; i < 5; ++i) Draw(Frame(16));
  ASSERT_FALSE(device.quads.empty());
  const auto& cover = device.quads.back();
  EXPECT_EQ(cover.vertices[0].diffuse, 0xFF000000u) << "opaque black over everything";
  EXPECT_EQ(cover.vertices[3].x, 799.5f);

  stage.effects.Start(CSCREENEFFECTS::kBlackIn, 160);
  EXPECT_TRUE(stage.OverlayInRunning());
  // Half of the 160 ms black-in has passed, and the cover's alpha reads 127.
  Draw(Frame(80));
  EXPECT_EQ(device.quads.back().vertices[0].diffuse >> 24, 127u);
  Draw(Frame(80));
  EXPECT_FALSE(stage.effects.Active());
  EXPECT_FALSE(stage.OverlayInRunning());
}

// The out-effect end is seen only on the frame after the 320 ms have passed, and TakeOutEffectEnd
// reports it a single time. The stage is then reset: the blank background, slot 0 hidden, and an
// active black-out left in place.
TEST_F(Stage, ACoveringWipeEndsOnABlankStageAndAsksToHideTheWindow) {
  ASSERT_TRUE(stage.bg.SubBGLoadFromPNG(0, "BG\\red.png"));
  stage.chr.Show(0, true);
  stage.effects.Start(CSCREENEFFECTS::kPageOut, 320);
  Draw(Frame(160));
  EXPECT_FALSE(stage.TakeOutEffectEnd());
  Draw(Frame(160));
  Draw(Frame(16));
  EXPECT_TRUE(stage.TakeOutEffectEnd());
  EXPECT_FALSE(stage.TakeOutEffectEnd()) << "reported once";
  EXPECT_EQ(stage.bg.Path(stage.bg.Front()), "SYSTEM\\blank.png");
  EXPECT_FALSE(stage.chr.At(0).visible);
  EXPECT_EQ(stage.effects.Type(), CSCREENEFFECTS::kBlackOut);
  EXPECT_TRUE(stage.effects.Active());
  EXPECT_FALSE(stage.Busy());
}

// Each step to the next cell lowers the level by 10, and a corner takes the level of the
// neighbouring cell. Levels of 255 or more show as opaque black, as level 400 does here.
TEST_F(Stage, PageCellsTakeTheirCornersFromTheNeighbours) {
  stage.effects.Start(CSCREENEFFECTS::kPageOut, 1135);
  Draw(Frame(400));  // every level has risen by 400
  // After the background's 1,900 tiles, the first cell is (0, 0): levels 400, 390, 390, 380.
  ASSERT_GT(device.quads.size(), 1900u);
  const auto& q = device.quads[1900];
  EXPECT_EQ(q.texture, gfx::kNoTexture);
  EXPECT_EQ(q.vertices[0].x, -0.5f);
  EXPECT_EQ(q.vertices[0].diffuse, 0xFF000000u);
  stage.effects.Start(CSCREENEFFECTS::kPageOut, 1135);
  // Restarting the effect resets the levels, so after 100 ms cell (0, 8) starts at 100 - 8 * 10 =
  // 20. Its other corners are 10, 10 and 0.
  Draw(Frame(100));  // cell (0, 8): 100 - 80 = 20 at its top left
  bool found = false;
  for (const auto& cell : device.quads) {
    if (cell.texture == gfx::kNoTexture && cell.vertices[0].x == 8 * 16 - 0.5f && cell.vertices[0].y == -0.5f) {
      found = true;
      EXPECT_EQ(cell.vertices[0].diffuse >> 24, 20u);
      EXPECT_EQ(cell.vertices[1].diffuse >> 24, 10u);
      EXPECT_EQ(cell.vertices[2].diffuse >> 24, 10u);
      EXPECT_EQ(cell.vertices[3].diffuse >> 24, 0u);
    }
  }
  EXPECT_TRUE(found);
}

// The quake offset moves every background tile. When the elapsed time reaches the 1,000 ms length,
// the offset returns to 0 and the quake stops.
TEST_F(Stage, TheQuakeFollowsItsIntegerFormulaAndCoversTheOpenStrip) {
  ASSERT_TRUE(stage.bg.SubBGLoadFromPNG(0, "BG\\red.png"));
  stage.effects.StartQuake(1, 1000);
  // (frame time, x offset during that frame): elapsed 0, 10, 25, 50, 500, then 1,000.
  const std::pair<int, int> steps[] = {{10, 8}, {15, 7}, {25, 4}, {450, -3}, {500, 1}, {16, 0}};
  for (const auto& [ms, x] : steps) {
    Draw(Frame(ms));
    EXPECT_EQ(stage.effects.QuakeX(), x) << "after " << ms;
    EXPECT_EQ(stage.effects.QuakeY(), 0);
    auto tiles = QuadsOf(stage.bg.Picture(0));
    ASSERT_FALSE(tiles.empty());
    EXPECT_EQ(tiles[0].vertices[0].x, static_cast<float>(x) - 0.5f);
  }
  EXPECT_FALSE(stage.effects.QuakeRunning());
  EXPECT_FALSE(stage.Busy());

  // The strip a negative shift leaves open is covered, 32 wide at the right edge.
  stage.effects.StartQuake(1, 1000);
  Draw(Frame(10));
  Draw(Frame(15));
  Draw(Frame(25));
  Draw(Frame(16));  // elapsed 50: -3
  bool strip = false;
  for (const auto& q : device.quads) {
    strip = strip || (q.texture == gfx::kNoTexture && q.vertices[0].x == 797 - 0.5f && q.vertices[3].x == 829 - 0.5f);
  }
  EXPECT_TRUE(strip);

  // A vertical quake moves y; one of no length ends in its first frame.
  stage.effects.StartQuake(0, 1000);
  Draw(Frame(16));
  // A vertical quake starts at the same offset of 8 as the horizontal one. Lengths of 0 or below
  // stop in their first frame with no offset.
  EXPECT_EQ(stage.effects.QuakeY(), 8);
  for (int ms : {0, -5}) {
    stage.effects.StartQuake(0, ms);
    Draw(Frame(16));
    EXPECT_FALSE(stage.effects.QuakeRunning());
    EXPECT_EQ(stage.effects.QuakeY(), 0);
  }
}

// Every vertex lying on an integer minus 0.5 means no tile was shifted. Both speeds end after
// 3,000 / 16 = 187.5, rounded up to 188 frames, with an amplitude of 2 px/s times 3 s = 6,
// whatever the speed.
TEST_F(Stage, TheRasterGrowsTwoPixelsPerSecondAndEndsAfterItsDuration) {
  ASSERT_TRUE(stage.bg.SubBGLoadFromPNG(0, "BG\\red.png"));
  for (int speed : {5, 500}) {
    stage.StartRaster(true, false, 10, 20, 3000, speed);
    Draw(Frame(16));
    auto tiles = QuadsOf(stage.bg.Picture(0));
    ASSERT_EQ(tiles.size(), 1900u);
    for (const auto& t : tiles) {
      ASSERT_EQ(t.vertices[0].x, std::floor(t.vertices[0].x) + 0.5f) << "nothing shifted in the first frame";
    }
    int frames = 1;
    while (stage.RasterRunning()) {
      Draw(Frame(16));
      ++frames;
    }
    EXPECT_EQ(frames, 188);  // 3,000 ms of 16 ms frames
    EXPECT_NEAR(stage.RasterAmplitude(), 6.0, 0.05) << "speed " << speed;
    EXPECT_FALSE(stage.Busy());
  }
  // The rows are shifted by the sine of their phase, the bottom edge by the next row's. The
  // 100th frame of 10 ms draws with a = 1.98 px and 2,010 ms left: base 210 degrees.
  stage.StartRaster(true, false, 10, 20, 3000, 5);
  for (int i = 0; i < 100; ++i) Draw(Frame(10));
  auto tiles = QuadsOf(stage.bg.Picture(0));
  const auto s = [](int row) { return 1.98 * std::sin((row * 10 + 210) * 3.14159265358979 / 180); };
  // With 50 tiles to a row, tile 150 is the first tile of row 3. Its bottom-left vertex, index 2,
  // follows row 4's shift.
  const auto& row3 = tiles[3 * 50];
  EXPECT_NEAR(row3.vertices[0].x + 0.5, s(3), 0.01);
  EXPECT_NEAR(row3.vertices[2].x + 0.5, s(4), 0.01);
  // Only the background waves.
  stage.chr.Show(0, true);
  ASSERT_TRUE(stage.chr.SubChrLoadFromPNG(0, 0, "CHR\\green.png"));
  Draw(Frame(10));
  auto figure = QuadsOf(stage.chr.At(0).picture[0]);
  ASSERT_FALSE(figure.empty());
  // The figure stays at its own x of 144, unshifted, while the background waves.
  EXPECT_EQ(figure[0].vertices[0].x, 144 - 0.5f);
}

// The slide in starts one figure width (512) off the left edge. After 100 of 400 ms it has covered
// a quarter of the distance to 144: -512 + 656 / 4 = -348.
TEST_F(Stage, SlidesMovesAndPositions) {
  ASSERT_TRUE(stage.chr.SubChrLoadFromPNG(0, 1, "CHR\\green.png"));
  stage.chr.SlideIn(0, CCHRLAYER::kLeft, 2, 400);
  EXPECT_EQ(stage.chr.At(0).front, 1) << "the picture just loaded comes in";
  Draw(Frame(100));
  EXPECT_EQ(stage.chr.At(0).x, -512 + (144 + 512) / 4);
  Draw(Frame(300));
  EXPECT_EQ(stage.chr.At(0).x, 144);
  EXPECT_FALSE(stage.Busy());
  auto figure = QuadsOf(stage.chr.At(0).picture[1]);
  ASSERT_EQ(figure.size(), 1216u);
  EXPECT_EQ(figure[0].vertices[0].x, 143.5f);

  // Halfway through the 200 ms slide out the slot is still visible. It is hidden only when the
  // slide ends.
  stage.chr.SlideOut(0, CCHRLAYER::kBottom, 200);
  Draw(Frame(100));
  EXPECT_EQ(stage.chr.At(0).y, 304);
  EXPECT_TRUE(stage.chr.At(0).visible);
  Draw(Frame(100));
  EXPECT_FALSE(stage.chr.At(0).visible) << "a slide out hides the slot";

  // A move of 0 ms ends in one frame on the position table's x, and it makes the slot visible.
  for (int p = 0; p < CCHRLAYER::kPositions; ++p) {
    stage.chr.Move(0, p, 0);
    Draw(Frame(16));
    EXPECT_EQ(stage.chr.At(0).x, CCHRLAYER::kPositionX[p]);
    EXPECT_TRUE(stage.chr.At(0).visible);
  }
}

// Each tile is drawn twice. The black copy at alpha 0x7F comes first, offset by 8 pixels, then the
// figure in white at its real place, which here is x 0.
TEST_F(Stage, ShadowsAreBlackHalfAlphaCopiesEightPixelsDownRight) {
  ASSERT_TRUE(stage.chr.SubChrLoadFromPNG(2, 0, "CHR\\green.png"));
  stage.chr.SetPosition(2, 1);
  stage.chr.Show(2, true);
  stage.chr.SetShadow(2, true);
  Draw(Frame(16));
  auto quads = QuadsOf(stage.chr.At(2).picture[0]);
  ASSERT_EQ(quads.size(), 2u * 1216);
  EXPECT_EQ(quads[0].vertices[0].diffuse, 0x7F000000u);
  EXPECT_EQ(quads[0].vertices[0].x, 7.5f);
  EXPECT_EQ(quads[0].vertices[0].y, 7.5f);
  EXPECT_EQ(quads[1216].vertices[0].diffuse, 0xFFFFFFFFu);
  EXPECT_EQ(quads[1216].vertices[0].x, -0.5f);
}

// Halfway through the change, the old buffer is at 128 and the new one at 127. When the change
// ends, the front moves to buffer 1.
TEST_F(Stage, ChangeAndTurnEndOnTheOtherBuffer) {
  ASSERT_TRUE(stage.chr.SubChrLoadFromPNG(0, 0, "CHR\\green.png"));
  ASSERT_TRUE(stage.chr.SubChrLoadFromPNG(0, 1, "CHR\\red.png"));
  stage.chr.Show(0, true);
  stage.chr.Change(0, 200);
  Draw(Frame(100));
  EXPECT_EQ(Alpha(QuadsOf(stage.chr.At(0).picture[0])[0]), 128);
  EXPECT_EQ(Alpha(QuadsOf(stage.chr.At(0).picture[1])[0]), 127);
  Draw(Frame(100));
  EXPECT_EQ(stage.chr.At(0).front, 1);
  EXPECT_FALSE(stage.Busy());

  stage.chr.Turn(0, 400);
  // At 100 of 400 ms the old picture is squeezed to half width about x 144 + 256 = 400. Its left
  // edge is at 400 - 128 and each 16-pixel tile is 8 wide.
  Draw(Frame(100));  // the old picture at half width about its centre line
  auto old = QuadsOf(stage.chr.At(0).picture[1]);
  ASSERT_FALSE(old.empty());
  EXPECT_FLOAT_EQ(old[0].vertices[0].x + 0.5f, 144 + 256 - 128);
  EXPECT_FLOAT_EQ(old[0].vertices[1].x - old[0].vertices[0].x, 8);
  EXPECT_TRUE(stage.Busy());
  Draw(Frame(300));
  EXPECT_FALSE(stage.Busy());
  EXPECT_EQ(stage.chr.At(0).front, 0);
}

// AnimeInit hides the slots and clears their alpha. Entries 0 to 31 are accepted. Pattern 0 shows
// slot 1 from buffer 0 and pattern 3 shows slot 2 from buffer 1, which matches the @anime_load log
// lines below.
TEST_F(Stage, AnimationStepsThroughItsTableAndWrapsAtANegativePattern) {
  CCHRLAYER& chr = stage.chr;
  chr.AnimeInit();
  EXPECT_FALSE(chr.At(1).visible);
  EXPECT_EQ(chr.At(2).alpha[0], 0);
  ASSERT_TRUE(chr.AnimeSet(0, 0, 100));
  ASSERT_TRUE(chr.AnimeSet(1, 3, 100));
  ASSERT_TRUE(chr.AnimeSet(2, -1, 0));
  EXPECT_FALSE(chr.AnimeSet(32, 0, 0));
  EXPECT_FALSE(chr.AnimeSet(-1, 0, 0));
  chr.SetPosition(1, 3);
  chr.AnimeStart(1000);
  EXPECT_EQ(chr.At(2).posIndex, 3) << "C takes B's position";
  // Pattern 0: slot B, buffer 0.
  EXPECT_TRUE(chr.At(1).visible);
  EXPECT_EQ(chr.At(1).front, 0);
  // The entry advances only when now minus the last change is more than its wait: 1100 - 1000 is
  // not more than 100, but 1101 - 1000 is.
  chr.AdvanceAnimation(1100);
  EXPECT_EQ(chr.AnimeIndex(), 0) << "the wait must be passed, not reached";
  chr.AdvanceAnimation(1101);
  EXPECT_EQ(chr.AnimeIndex(), 1);
  // Pattern 3: slot C, buffer 1; B is hidden.
  EXPECT_TRUE(chr.At(2).visible);
  EXPECT_EQ(chr.At(2).front, 1);
  EXPECT_FALSE(chr.At(1).visible);
  // Entry 2's pattern is -1, so once 1202 - 1101 has passed the wait, the index goes back to 0.
  chr.AdvanceAnimation(1202);
  EXPECT_EQ(chr.AnimeIndex(), 0) << "the negative pattern sends it back";
  chr.AnimePause();
  chr.AdvanceAnimation(5000);
  EXPECT_EQ(chr.AnimeIndex(), 0);
  // Play resets the last change to 5000, so at 5050 the 100 ms wait has not yet passed.
  chr.AnimePlay(5000);
  chr.AdvanceAnimation(5050);
  EXPECT_EQ(chr.AnimeIndex(), 0) << "play takes now as the last change";
  chr.AnimeStop();
  EXPECT_FALSE(chr.At(1).visible);
  EXPECT_FALSE(chr.At(2).visible);

  // A table with no negative pattern wraps after entry 31 and never reads beyond it.
  for (int i = 0; i < CCHRLAYER::kAnimeEntries; ++i) ASSERT_TRUE(chr.AnimeSet(i, i % 4, 0));
  chr.AnimeStart(0);
  // With every wait at 0, each of the 40 calls advances one entry. 40 steps through 32 entries
  // ends on index 8.
  for (uint32_t t = 1; t <= 40; ++t) chr.AdvanceAnimation(t);
  EXPECT_EQ(chr.AnimeIndex(), 8);
}

// --- the commands ---

// Stage scripts are named so in the log.
class Script : public FakeStory {
 public:
  // Every stage script is loaded under the same path, so the log lines below can name it.
  void Load(std::string_view utf8) { FakeStory::Load(utf8, "SCP\\stage.scp"); }
};

class StageCommands : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(s.stage.Create(&device)); }
  StagePackages packages;
  FakeDevice device;
  Script s;
};

// Seven steps run one line each. Both red.png loads log their disk time, but only the second comes
// from the cache. D is not a valid slot, so it gives an argument error. The animation load's
// picture is kept both in the save data and in the slot's path.
TEST_F(StageCommands, LoadsLogTheirTimesAndKeepTheNamesForTheSavePoint) {
  s.Load("@bg_load red.png\n@bg_load red.png\n@bg_load nosuch.png\n@chr_load B,green.png\n@chr_load D,green.png\n"
         "@anime_load 3,red.png\n@anime_load 1,nosuch.png\n");
  LogWatch log;
  for (int i = 0; i < 7; ++i) s.StepCommands();
  EXPECT_EQ(log.Count("] @bg_load. channel1 : red.png (DISK "), 2) << log.All();
  EXPECT_EQ(log.Count("@bg_load PNG load cache."), 1);
  EXPECT_GE(log.Count("@bg_load. channel1 : red.png (DISK 0ms/VRAM 0ms)"), 1) << "the cached load";
  EXPECT_EQ(log.Count("] @bg_load failed. channel1 : nosuch.png"), 1) << log.All();
  EXPECT_EQ(log.Count("@chr_load. no(1) channel(1) : green.png (DISK "), 1) << log.All();
  EXPECT_EQ(log.Count("行目 : error : '@chr_load D,green.png' :　コマンド引数に問題があります。"), 1)
      << log.All();
  EXPECT_EQ(log.Count("@anime_load. ANIME_NO(3) [CHR(2) BUFFER(1)] : red.png"), 1) << log.All();
  EXPECT_EQ(log.Count("@anime_load failed. ANIME_NO(1) [CHR(1) BUFFER(1)] : nosuch.png"), 1) << log.All();
  EXPECT_EQ(SAVEDATA::Name(s.saveData.bgFiles[1], 64), "");
  EXPECT_EQ(SAVEDATA::Name(s.saveData.chrFiles[2][1], 64), "red.png");
  EXPECT_EQ(s.stage.chr.At(2).path[1], "CHR\\red.png");
}

TEST_F(StageCommands, FlowWaitsAndArgumentErrors) {
  struct Case {
    const char* line;
    bool waits;    // wait state 4
    bool runsOn;   // the next command runs in the same step
    bool bad;      // the argument error is logged
  };
  const Case cases[] = {
      {"@bg_change 1", false, false, false},
      {"@bg_change 500", true, false, false},
      {"@bg_scroll left,400", true, false, false},
      {"@bg_scroll sideways,400", false, false, true},
      {"@bg_sync", false, false, false},
      {"@bg_wipe3 300", true, false, false},
      {"@bg_raster 10,20,3000,5", true, false, false},
      {"@chr_raster 10,20", false, false, true},
      {"@all_raster 1,2,3,4", true, false, false},
      {"@chr_change A,300", true, false, false},
      {"@chr_slide_in C,right,4,300", true, false, false},
      {"@chr_slide_in C,right,5,300", false, false, true},
      {"@chr_slide_out B,top,300", true, false, false},
      {"@chr_turn ABC,300", true, false, false},
      {"@chr_turn CA,300", false, false, true},
      {"@chr_move A,0,300", true, false, false},
      {"@chr_setpos A,2", false, true, false},
      {"@chr_setpos A", false, true, true},
      {"@chr_show B", false, true, false},
      {"@chr_hide AB", false, true, true},
      {"@chr_fade_in AC,200", true, false, false},
      {"@chr_fade_out B,200", true, false, false},
      {"@chr_swap_screen C", false, true, false},
      {"@chr_shadow A,on", false, true, false},
      {"@chr_shadow A,maybe", false, true, true},
      {"@anime_init", false, false, false},
      {"@anime_set 0,1,100", false, true, false},
      {"@anime_start", false, false, false},
      {"@anime_pause", false, false, false},
      {"@anime_play", false, false, false},
      {"@anime_stop", false, false, false},
      {"@effect_quake hor,1000", true, false, false},
      {"@effect_quake diagonal,1000", false, false, true},
      {"@effect_white_out 100", true, false, false},
      {"@effect_white_in 100", true, false, false},
      {"@effect_black_out 100", true, false, false},
      {"@effect_black_in 100", true, false, false},
      {"@effect_wipe3_out 100", true, false, false},
      {"@effect_wipe3_in 100", true, false, false},
      {"@effect_page_out 100", true, false, false},
      {"@effect_page_in 100", true, false, false},
  };
  // Each case starts from an idle stage, the run state and $[1] = 0. The following $[1]++ shows
  // whether the command let the same step go on. Bad arguments on @chr_setpos, @chr_hide and
  // @chr_shadow still go on, while @bg_change 1 neither waits nor goes on.
  for (const auto& c : cases) {
    Script& t = s;
    t.stage.StopAnimations();
    t.waitState = CINTERPRETER::kRun;
    t.LocalVar(1) = 0;
    t.Load(std::string(c.line) + "\n$[1]++\n");
    LogWatch log;
    t.StepCommands();
    EXPECT_EQ(t.waitState == CINTERPRETER::kStageEffect, c.waits) << c.line;
    EXPECT_EQ(t.LocalVar(1) == 1, c.runsOn) << c.line;
    EXPECT_EQ(log.Count("コマンド引数に問題があります。"), c.bad ? 1 : 0) << c.line << "\n" << log.All();
  }
}

// All three lines run in one step. Slot A goes to table position 2 (x 144) and C to position 4 (x
// 376). The -50 is logged as a bad number and then used as 0 ms, which keeps the stage busy until
// one character frame has been drawn.
TEST_F(StageCommands, SetposPutsTheSlotAtItsTablePlaceAndNegativeDurationsCountAsZero) {
  s.Load("@chr_setpos A,2\n@chr_setpos C,4\n@chr_fade_in B,-50\n");
  LogWatch log;
  s.StepCommands();
  EXPECT_EQ(s.stage.chr.At(0).x, 144);
  EXPECT_EQ(s.stage.chr.At(2).x, 376);
  EXPECT_EQ(s.stage.chr.At(1).x, 144) << "untouched";
  EXPECT_EQ(log.Count("(stage.SCP)3行目 : error : '@chr_fade_in -50' :　数値が異常です"), 1) << log.All();
  EXPECT_TRUE(s.stage.Busy());
  s.stage.DrawCharacters(Frame(16));
  EXPECT_FALSE(s.stage.Busy()) << "a fade of 0 ms ends in its first frame";
  EXPECT_TRUE(s.stage.chr.At(1).visible);
}

// The failure line spells the command "@anim_set" and repeats the whole bad line. Both index 40
// and a missing pattern are reported.
TEST_F(StageCommands, AnimeSetReportsBadEntries) {
  s.Load("@anime_set 4,1,250\n@anime_set 40,1,250\n@anime_set 4\n");
  LogWatch log;
  s.StepCommands();
  EXPECT_EQ(log.Count("@anime_set : No[4]Pat[1]Wait[250]"), 1) << log.All();
  EXPECT_EQ(log.Count("@anim_set failed : [引数エラー] : @anime_set 40,1,250 "), 1) << log.All();
  EXPECT_EQ(log.Count("@anim_set failed : [引数エラー] : @anime_set 4 "), 1) << log.All();
}

// @bg_scroll waits, and @bg_sync waits again only while that scroll still runs. After 600 ms in
// total the scroll has flipped the front, and a further @bg_sync leaves the state at kRun.
TEST_F(StageCommands, AScrollIsWaitedForAndBgSyncFindsIt) {
  s.Load("@bg_scroll up,600\n@bg_sync\n@bg_sync\n");
  s.StepCommands();
  EXPECT_TRUE(s.stage.WaitedScrollRunning());
  s.stage.DrawBackground(Frame(300));
  auto front = s.stage.bg.Front();
  s.waitState = CINTERPRETER::kRun;
  s.StepCommands();  // @bg_sync while it runs
  EXPECT_EQ(s.waitState, CINTERPRETER::kStageEffect);
  s.stage.DrawBackground(Frame(300));
  EXPECT_FALSE(s.stage.WaitedScrollRunning());
  EXPECT_EQ(s.stage.bg.Front(), front ^ 1);
  s.waitState = CINTERPRETER::kRun;
  s.StepCommands();  // @bg_sync with nothing running
  EXPECT_EQ(s.waitState, CINTERPRETER::kRun);
}

}  // namespace
