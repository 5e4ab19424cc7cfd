// The galleries in the real program, headless, opened with -gallery: the CG thumbnails closed
// and open with their counters, a CG and a recollection script run from a thumbnail and their
// ends back in the gallery, sound mode switching the music only while it plays, and a movie of
// movie mode skipped back to the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/apphost.h"
#include "headless_fixture.h"

using namespace testing_support;

namespace {

// The opening is skipped at frame 2; the title opens the gallery in the frames after.
constexpr const char* kSkipOpening = "2 tap X\n";

// Thumbnail cell c's top-left corner.
Point CellAt(int c) { return {53 + 177 * (c % 4), 144 + 135 * (c / 4)}; }

class Gallery : public Headless {
 protected:
  // data.dat with the given flag bytes set.
  void Flags(std::initializer_list<int> set) {
    std::string bytes(120, '\0');
    for (int i : set) bytes[static_cast<std::size_t>(i)] = 1;
    WriteBytes(game_ / "data.dat", bytes);
  }

  std::string Play(const char* gallery, const std::string& input, int frames, const std::vector<int>& shots) {
    std::string args = std::string("-gallery ") + gallery + " --frames " + std::to_string(frames) +
                       " --log-file log.txt --input '" + InputFile(kSkipOpening + input) + "'";
    for (int frame : shots) args += " --shot " + std::to_string(frame) + ":'" + ShotPath(frame) + "'";
    std::string out;
    EXPECT_EQ(Run(args, &out), 0) << out;
    return ReadBytes(game_ / "log.txt");
  }

  std::string ShotPath(int frame) { return game_ / ("f" + std::to_string(frame) + ".png"); }

  // A picture of a package, decoded.
  img::PngImage Member(const char* package, const char* name) {
    const std::string out = game_ / "member.png";
    EXPECT_EQ(RunCommand("'" + std::string(VELKOR_BIN_DIR) + "/pkdtool' extract '" + (game_ / package) + "' '" + name + "' '" +
                         out + "'"),
              0)
        << name;
    img::PngImage image;
    EXPECT_EQ(img::DecodePngFile(out, img::PngWant::kColor8, image), img::PngStatus::kOk) << name;
    return image;
  }

  static Rgb PixelOf(const img::PngImage& image, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * image.width + x) * image.channels;
    return {image.rows[i], image.rows[i + 1], image.rows[i + 2]};
  }

  static int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
};

// The demo's list: bg01,bg02 | bg03,ev01 | ev02. With bg02 and bg03 seen, the first entry is
// closed although one of its pictures was seen, and counts it; the second is open.
TEST_F(Gallery, CgThumbnailsOpenByTheirFirstPictureAndCountEverySeenOne) {
  Flags({1, 2});
  const Point closed = CellAt(0), open = CellAt(1);
  // Frame 10 shows the gallery; a click on the open thumbnail runs SCP\CG\02.scp, whose two
  // pictures wait for a click each; its end opens the gallery again.
  const std::string log = Play("cg", "12 click " + std::to_string(open.x + 80) + " " + std::to_string(open.y + 60) +
                                        " left\n90 tap RETURN\n160 tap RETURN\n",
                               260, {10, 250});
  const Shot shot(ShotPath(10));
  const img::PngImage lock = Member("system.pkd", "CONFIG\\no_release.png");
  const img::PngImage ruins = Member("thumb.pkd", "THUMB\\CGMODE\\02.png");
  for (const Point p : {Point{20, 100}, Point{80, 40}, Point{140, 110}}) {
    EXPECT_TRUE(NearRgb(shot.At(closed.x + p.x, closed.y + p.y), PixelOf(lock, p.x, p.y), 2)) << "closed, at " << p.x << "," << p.y;
    EXPECT_TRUE(NearRgb(shot.At(open.x + p.x, open.y + p.y), PixelOf(ruins, p.x, p.y), 2)) << "open, at " << p.x << "," << p.y;
  }
  // The counter "1/2" at the closed cell's top right: black over a light outline.
  int dark = 0, light = 0;
  for (int y = closed.y; y < closed.y + 20; ++y)
    for (int x = closed.x + 120; x < closed.x + 158; ++x) {
      const Rgb c = shot.At(x, y);
      dark += c.r + c.g + c.b < 40;
      light += c.r > 140 && c.g > 140 && c.b > 140;
    }
  EXPECT_GT(dark, 8);
  EXPECT_GT(light, 8);

  EXPECT_EQ(Count(log, "Load Script [SCP\\CG\\02.scp]"), 1) << log;
  EXPECT_EQ(Count(log, "スクリプトのEOFを検知しました。強制的に復帰します。"), 1) << log;
  // The script's second picture was seen, and the gallery is back.
  const std::string flags = ReadBytes(game_ / "data.dat");
  ASSERT_EQ(flags.size(), 120u);
  EXPECT_EQ(flags[3], 1) << "ev01";
  const Shot back(ShotPath(250));
  EXPECT_TRUE(NearRgb(back.At(open.x + 20, open.y + 100), PixelOf(ruins, 20, 100), 2)) << "CG mode again";
}

// The first recollection, opened by its flag, replays its scene and comes back.
TEST_F(Gallery, ARecollectionReplaysItsSceneAndComesBack) {
  Flags({60});
  const Point cell = CellAt(0);
  // Three decides take it through its two messages; a fourth, back in the gallery, would run it again.
  const std::string input = "12 click " + std::to_string(cell.x + 80) + " " + std::to_string(cell.y + 60) +
                            " left\n150 tap RETURN\n210 tap RETURN\n270 tap RETURN\n";
  const std::string log = Play("omoide", input, 480, {470});
  EXPECT_EQ(Count(log, "Load Script [SCP\\OMOIDE\\01.scp]"), 1) << log;
  EXPECT_EQ(Count(log, "スクリプトのEOFを検知しました。強制的に復帰します。"), 1) << log;
  const Shot shot(ShotPath(470));
  const img::PngImage clearing = Member("thumb.pkd", "THUMB\\OMOIDEMODE\\01.png");
  EXPECT_TRUE(NearRgb(shot.At(cell.x + 30, cell.y + 90), PixelOf(clearing, 30, 90), 2)) << "recollection mode again";
}

// The demo's tracks: title, bgm01, jingle. Next while silent only moves the selection; play,
// then next while playing switches at once; after stop, previous switches nothing.
TEST_F(Gallery, SoundModeSwitchesTheMusicOnlyWhileItPlays) {
  const std::string log = Play("sound",
                               "10 click 510 560 left\n"   // next: bgm01, silent
                               "14 click 350 560 left\n"   // play bgm01
                               "18 click 510 560 left\n"   // next while playing: jingle
                               "22 click 450 560 left\n"   // stop
                               "26 click 280 560 left\n"   // previous: bgm01, silent
                               "30 click 750 550 left\n",  // back to the title
                               40, {});
  const std::size_t bgm01 = log.find("sound mode: SOUND\\BGM\\bgm01.ogg");
  const std::size_t jingle = log.find("sound mode: SOUND\\BGM\\jingle.ogg");
  ASSERT_NE(bgm01, std::string::npos) << log;
  ASSERT_NE(jingle, std::string::npos) << log;
  EXPECT_LT(bgm01, jingle);
  EXPECT_EQ(Count(log, "sound mode: "), 2) << "next while silent and previous after stop play nothing\n" << log;
}

// The first movie seen: play shows it full screen; a right click stops it and the list is back
// in that very frame.
TEST_F(Gallery, ARightClickDuringAMovieShowsTheListAgain) {
  Flags({90});
  Play("movie", "10 click 350 560 left\n30 click 400 300 right\n", 34, {29, 30, 33});
  // The list: the framed panel's grey, with no movie over it.
  auto listShown = [](const Shot& s) {
    const Rgb c = s.At(600, 300);
    return std::abs(c.r - c.g) < 12 && std::abs(c.g - c.b) < 24 && c.r > 30 && c.r < 90;
  };
  auto movieShown = [](const Shot& s) {
    int coloured = 0;
    for (int y = 50; y < 550; y += 25)
      for (int x = 50; x < 750; x += 25) {
        const Rgb c = s.At(x, y);
        coloured += std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 60;
      }
    return coloured > 50;
  };
  const Shot playing(ShotPath(29)), stopped(ShotPath(30)), later(ShotPath(33));
  EXPECT_TRUE(movieShown(playing));
  EXPECT_FALSE(listShown(playing));
  EXPECT_TRUE(listShown(stopped));
  EXPECT_TRUE(listShown(later));
}

}  // namespace
