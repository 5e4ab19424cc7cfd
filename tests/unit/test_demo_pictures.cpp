// The demo game's pictures, as built into its packages, against the layouts the screens cut
// them by.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "adv/systemimages.h"
#include "media/cpack.h"
#include "platform/png.h"

namespace {

const std::string kGame = VELKOR_GAME_DIR;

struct Rgba {
  int r, g, b, a;
};

// A member of a demo package decoded as 8-bit RGB or RGBA; fails the test when it is missing or
// has another number of channels.
class Sheet {
 public:
  explicit Sheet(const char* member) : Sheet("system.pkd", member) {}
  Sheet(const char* package, const char* member, int channels = 4) {
    CPACK pack;
    if (!pack.OpenFile(kGame + "/" + package)) {
      ADD_FAILURE() << "no " << package;
      return;
    }
    const auto bytes = pack.ReadAll(member);
    if (!bytes) {
      ADD_FAILURE() << member << " is not in " << package;
      return;
    }
    const img::PngStatus status = img::DecodePng(bytes->data(), bytes->size(), img::PngWant::kColor8, image_);
    EXPECT_EQ(status, img::PngStatus::kOk) << member;
    EXPECT_EQ(image_.channels, channels) << member;
    ok_ = status == img::PngStatus::kOk && image_.channels == channels;
  }
  int Width() const { return image_.width; }
  int Height() const { return image_.height; }
  bool Ok() const { return ok_ && !image_.rows.empty(); }
  Rgba At(int x, int y) const {
    const int n = image_.channels;
    const uint8_t* p = &image_.rows[(static_cast<std::size_t>(y) * image_.width + x) * n];
    return {p[0], p[1], p[2], n == 4 ? p[3] : 255};
  }
  int Alpha(int x, int y) const { return At(x, y).a; }

 private:
  img::PngImage image_;
  bool ok_ = false;
};

TEST(DemoPictures, SystemPackageHoldsTheInterfacePicturesAtTheirSizes) {
  const struct {
    const char* member;
    int width, height;
  } kCases[] = {
      {sysimg::kDialogImage, 256, 256}, {sysimg::kMenuImage, 256, 256}, {"SYSTEM\\blank.png", 800, 600},
      {"SYSTEM\\TITLE\\0.png", 256, 48}, {"SYSTEM\\TITLE\\1.png", 256, 48}, {"SYSTEM\\TITLE\\2.png", 256, 48},
      {"SYSTEM\\TITLE\\3.png", 256, 48}, {"SYSTEM\\TITLE\\4.png", 256, 48}, {"SYSTEM\\TITLE\\5.png", 256, 48},
      {"SYSTEM\\TITLE\\6.png", 256, 48},
  };
  for (const auto& c : kCases) {
    Sheet sheet(c.member);
    EXPECT_EQ(sheet.Width(), c.width) << c.member;
    EXPECT_EQ(sheet.Height(), c.height) << c.member;
  }
  Sheet blank("SYSTEM\\blank.png");
  ASSERT_TRUE(blank.Ok());
  for (int y = 0; y < blank.Height(); y += 7) {
    for (int x = 0; x < blank.Width(); x += 7) {
      const Rgba p = blank.At(x, y);
      ASSERT_TRUE(p.r == 0 && p.g == 0 && p.b == 0 && p.a == 255) << x << "," << y;
    }
  }
}

// The box is drawn from these cells turned to four corners with stretched filler between, so
// the corner must be solid inside and clear outside, and the ring must meet the 3-pixel strips.
TEST(DemoPictures, DialogCellsJoinIntoABoxAndARing) {
  Sheet sheet(sysimg::kDialogImage);
  ASSERT_TRUE(sheet.Ok());
  const auto& box = sysimg::kBoxCorner;
  EXPECT_EQ(sheet.Alpha(box.x, box.y), 0);                              // outside the arc
  EXPECT_EQ(sheet.Alpha(box.x + 7, box.y + 7), 255);                    // inside
  EXPECT_EQ(sheet.Alpha(box.x + 7, box.y + 1), 255);                    // meets the filler
  EXPECT_EQ(sheet.Alpha(box.x + 1, box.y + 7), 255);
  for (const auto* plain : {&sysimg::kBoxFiller, &sysimg::kBorderStrip}) {
    for (int y = 0; y < plain->h; ++y) {
      for (int x = 0; x < plain->w; ++x) {
        const Rgba p = sheet.At(plain->x + x, plain->y + y);
        ASSERT_TRUE(p.r == 255 && p.g == 255 && p.b == 255 && p.a == 255) << x << "," << y;
      }
    }
  }
  const auto& ring = sysimg::kBorderCorner;
  EXPECT_EQ(sheet.Alpha(ring.x, ring.y), 0);           // outside
  EXPECT_EQ(sheet.Alpha(ring.x + 7, ring.y + 7), 0);   // the hole
  EXPECT_EQ(sheet.Alpha(ring.x + 1, ring.y + 6), 255);  // on the ring
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(sheet.Alpha(ring.x + 7, ring.y + i), 240) << "top strip row " << i;
    EXPECT_GE(sheet.Alpha(ring.x + i, ring.y + 7), 240) << "left strip column " << i;
  }
  EXPECT_LT(sheet.Alpha(ring.x + 7, ring.y + 3), 64);
  EXPECT_LT(sheet.Alpha(ring.x + 3, ring.y + 7), 64);
}

// Each button is drawn inside its own cell, and the lit form is brighter than the plain one.
TEST(DemoPictures, YesNoButtonsStayInsideTheirCells) {
  Sheet sheet(sysimg::kDialogImage);
  ASSERT_TRUE(sheet.Ok());
  const struct {
    sysimg::Cell plain, lit;
  } kPairs[] = {{sysimg::kYes, sysimg::kYesLit}, {sysimg::kNo, sysimg::kNoLit}};
  auto brightness = [&](const sysimg::Cell& c) {
    double sum = 0;
    for (int y = 0; y < c.h; ++y) {
      for (int x = 0; x < c.w; ++x) {
        const Rgba p = sheet.At(c.x + x, c.y + y);
        sum += (p.r + p.g + p.b) * p.a;
      }
    }
    return sum;
  };
  for (const auto& pair : kPairs) {
    for (const auto& c : {pair.plain, pair.lit}) {
      EXPECT_GE(sheet.Alpha(c.x + c.w / 2, c.y + c.h / 2), 180) << c.x << "," << c.y;
      for (int x = 0; x < c.w; ++x) {
        EXPECT_EQ(sheet.Alpha(c.x + x, c.y), 0) << "top edge of " << c.x << "," << c.y;
        EXPECT_EQ(sheet.Alpha(c.x + x, c.y + c.h - 1), 0) << "bottom edge of " << c.x << "," << c.y;
      }
      for (int y = 0; y < c.h; ++y) {
        EXPECT_EQ(sheet.Alpha(c.x, c.y + y), 0) << "left edge of " << c.x << "," << c.y;
        EXPECT_EQ(sheet.Alpha(c.x + c.w - 1, c.y + y), 0) << "right edge of " << c.x << "," << c.y;
      }
    }
    EXPECT_GT(brightness(pair.lit), 1.5 * brightness(pair.plain));
  }
}

// The icon turns about its centre: nothing may lie outside its inscribed circle (the turning
// square's corners would show), and a quarter turn must look the same (no wobble).
TEST(DemoPictures, MenuIconTurnsInPlace) {
  Sheet sheet(sysimg::kMenuImage);
  ASSERT_TRUE(sheet.Ok());
  const auto& icon = sysimg::kMenuIcon;
  ASSERT_EQ(icon.w, icon.h);
  const int n = icon.w;
  int opaque = 0;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const int a = sheet.Alpha(icon.x + x, icon.y + y);
      opaque += a == 255;
      if (std::hypot(x + 0.5 - n / 2.0, y + 0.5 - n / 2.0) > n / 2.0) {
        EXPECT_EQ(a, 0) << x << "," << y;
      }
      EXPECT_NEAR(a, sheet.Alpha(icon.x + n - 1 - y, icon.y + x), 4) << x << "," << y;
    }
  }
  EXPECT_GT(opaque, n * n / 4);
  for (const auto& c : {sysimg::kAutoOff, sysimg::kAutoOn, sysimg::kSkipOff, sysimg::kSkipOn, sysimg::kMenuItems[0],
                        sysimg::kMenuItems[1], sysimg::kMenuItems[2], sysimg::kMenuItems[3]}) {
    EXPECT_GT(sheet.Alpha(c.x + c.w / 2, c.y + c.h / 2), 100) << c.x << "," << c.y;
  }
}

// The screen tints the labels, so their ink is white; rows are 36 pixels apart, so the ink
// keeps to the top of the 48-pixel picture and starts at its left edge.
TEST(DemoPictures, TitleLabelsAreWhiteLeftAlignedAndKeepToTheirRow) {
  for (int i = 0; i < 7; ++i) {
    const std::string member = "SYSTEM\\TITLE\\" + std::to_string(i) + ".png";
    Sheet sheet(member.c_str());
    ASSERT_TRUE(sheet.Ok()) << member;
    int white = 0, left = sheet.Width(), bottom = 0;
    for (int y = 0; y < sheet.Height(); ++y) {
      for (int x = 0; x < sheet.Width(); ++x) {
        const Rgba p = sheet.At(x, y);
        if (p.a == 255 && p.r == 255 && p.g == 255 && p.b == 255) ++white;
        if (p.a > 0) {
          left = std::min(left, x);
          bottom = std::max(bottom, y);
        }
      }
    }
    EXPECT_GT(white, 100) << member;
    EXPECT_LE(left, 4) << member;
    EXPECT_LT(bottom, 36) << member;
  }
}

// ---- The story's pictures ----------------------------------------------------------------------

const struct StoryPicture {
  const char* package;
  const char* member;
  int width, height, channels;
} kStoryPictures[] = {
    {"bg.pkd", "BG\\bg01.png", 800, 600, 3},          {"bg.pkd", "BG\\bg02.png", 800, 600, 3},
    {"bg.pkd", "BG\\bg03.png", 800, 600, 3},          {"chr.pkd", "CHR\\mina_01.png", 512, 600, 4},
    {"chr.pkd", "CHR\\mina_02.png", 512, 600, 4},     {"chr.pkd", "CHR\\leon_01.png", 512, 600, 4},
    {"chr.pkd", "CHR\\leon_02.png", 512, 600, 4},     {"chr.pkd", "CHR\\sora_01.png", 512, 600, 4},
    {"chr.pkd", "CHR\\sora_02.png", 512, 600, 4},     {"system.pkd", "textbox\\textbox_bg1.png", 256, 256, 4},
    {"system.pkd", "textbox\\textbox_bg2.png", 256, 256, 4}, {"system.pkd", "textbox\\text_table1.png", 256, 256, 4},
};

constexpr const char* kCharacters[] = {"CHR\\mina_01.png", "CHR\\mina_02.png", "CHR\\leon_01.png",
                                       "CHR\\leon_02.png", "CHR\\sora_01.png", "CHR\\sora_02.png"};

int Luma(const Rgba& p) { return (p.r * 3 + p.g * 6 + p.b) / 10; }

TEST(DemoPictures, StoryPicturesAreInTheirPackagesAtTheirSizesAndFormats) {
  for (const auto& c : kStoryPictures) {
    Sheet sheet(c.package, c.member, c.channels);
    ASSERT_TRUE(sheet.Ok()) << c.member;
    EXPECT_EQ(sheet.Width(), c.width) << c.member;
    EXPECT_EQ(sheet.Height(), c.height) << c.member;
  }
  // Backgrounds are whole scenes: light and shade across the picture, not one flat colour.
  for (const char* bg : {"BG\\bg01.png", "BG\\bg02.png", "BG\\bg03.png"}) {
    Sheet sheet("bg.pkd", bg, 3);
    ASSERT_TRUE(sheet.Ok());
    int darkest = 255, lightest = 0;
    for (int y = 0; y < 600; y += 5) {
      for (int x = 0; x < 800; x += 5) {
        darkest = std::min(darkest, Luma(sheet.At(x, y)));
        lightest = std::max(lightest, Luma(sheet.At(x, y)));
      }
    }
    EXPECT_GT(lightest - darkest, 100) << bg;
  }
}

// Characters are drawn at five places across the screen, so each keeps to the middle of its
// picture with clear surroundings, and stands on the bottom edge.
TEST(DemoPictures, CharactersStandCentredOnTheBottomEdge) {
  for (const char* member : kCharacters) {
    Sheet sheet("chr.pkd", member);
    ASSERT_TRUE(sheet.Ok()) << member;
    EXPECT_EQ(sheet.Alpha(256, 300), 255) << member << ": the figure's middle";
    int left = sheet.Width(), right = -1, footing = 0;
    for (int y = 0; y < sheet.Height(); ++y) {
      for (int x = 0; x < sheet.Width(); ++x) {
        if (sheet.Alpha(x, y) == 0) continue;
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    for (int x = 176; x < 336; ++x) footing = std::max(footing, sheet.Alpha(x, 599));
    EXPECT_GE(left, 96) << member;
    EXPECT_LT(right, 416) << member;
    EXPECT_EQ(footing, 255) << member << ": nothing stands on the bottom edge";
    for (int y = 0; y < 40; ++y) {
      EXPECT_EQ(sheet.Alpha(0, y), 0) << member;
      EXPECT_EQ(sheet.Alpha(511, y), 0) << member;
    }
  }
}

// A transparent pixel beside the figure carries the colour of the figure's edge, so a linear
// filter fades the edge out instead of blending it towards black.
TEST(DemoPictures, CharacterEdgesCarryTheirColourIntoTheClearPixels) {
  for (const char* member : kCharacters) {
    Sheet sheet("chr.pkd", member);
    ASSERT_TRUE(sheet.Ok()) << member;
    int checked = 0;
    for (int y = 1; y < sheet.Height() - 1; ++y) {
      for (int x = 1; x < sheet.Width() - 1; ++x) {
        if (sheet.Alpha(x, y) != 0) continue;
        int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0}, seen = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const Rgba n = sheet.At(x + dx, y + dy);
            if (n.a == 0) continue;
            const int v[3] = {n.r, n.g, n.b};
            for (int k = 0; k < 3; ++k) {
              lo[k] = std::min(lo[k], v[k]);
              hi[k] = std::max(hi[k], v[k]);
            }
            ++seen;
          }
        }
        if (seen == 0) continue;
        ++checked;
        const Rgba p = sheet.At(x, y);
        const int v[3] = {p.r, p.g, p.b};
        for (int k = 0; k < 3; ++k) {
          ASSERT_TRUE(v[k] >= lo[k] - 2 && v[k] <= hi[k] + 2) << member << " at " << x << "," << y << " channel " << k;
        }
      }
    }
    EXPECT_GT(checked, 100) << member;
  }
}

// The second picture of a character is the same figure with another face: switching between
// them must not move or redraw anything below the head.
TEST(DemoPictures, SecondExpressionChangesOnlyTheFace) {
  for (int i = 0; i < 6; i += 2) {
    Sheet first("chr.pkd", kCharacters[i]), second("chr.pkd", kCharacters[i + 1]);
    ASSERT_TRUE(first.Ok() && second.Ok()) << kCharacters[i];
    int left = 512, right = -1, top = 600, bottom = -1;
    for (int y = 0; y < 600; ++y) {
      for (int x = 0; x < 512; ++x) {
        const Rgba a = first.At(x, y), b = second.At(x, y);
        if (a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    ASSERT_GE(right, 0) << kCharacters[i + 1] << " is the same picture";
    EXPECT_LE(right - left, 120) << kCharacters[i + 1];
    EXPECT_LE(bottom - top, 100) << kCharacters[i + 1];
    EXPECT_LT(bottom, 400) << kCharacters[i + 1];
  }
}

// The 800 × 128 window as the text window cuts it from its two pictures.
struct Window {
  Sheet bg1{"system.pkd", "textbox\\textbox_bg1.png"};
  Sheet bg2{"system.pkd", "textbox\\textbox_bg2.png"};
  bool Ok() const { return bg1.Ok() && bg2.Ok(); }
  Rgba At(int x, int y) const {
    if (x < 256) return bg1.At(x, y);
    if (x < 512) return bg1.At(x - 256, y + 128);
    if (x < 768) return bg2.At(x - 512, y);
    return bg2.At(x - 768, y + 128);
  }
};

int Difference(const Rgba& a, const Rgba& b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

TEST(DemoPictures, TextWindowStripsJoinIntoOneWindow) {
  const Window w;
  ASSERT_TRUE(w.Ok());
  // Rounded corners at both ends, a body that runs the whole width.
  for (const auto& corner : {std::pair{0, 0}, std::pair{799, 0}, std::pair{0, 127}, std::pair{799, 127}}) {
    EXPECT_EQ(w.At(corner.first, corner.second).a, 0) << corner.first << "," << corner.second;
  }
  for (int x = 16; x < 784; ++x) {
    ASSERT_GE(w.At(x, 64).a, 200) << x;
  }
  // Across each seam between strips the picture goes on as it does between any two columns:
  // the step is no larger than the largest step found next to it.
  for (int seam : {255, 511, 767}) {
    for (int y = 0; y < 128; ++y) {
      const int across = Difference(w.At(seam, y), w.At(seam + 1, y));
      const int beside = std::max(Difference(w.At(seam - 2, y), w.At(seam - 1, y)), Difference(w.At(seam + 2, y), w.At(seam + 3, y)));
      ASSERT_LE(across, beside + 4) << "seam after x " << seam << ", row " << y;
    }
  }
  // The window is symmetric about its centre, so every strip and the 32-pixel block at the
  // right end must mirror what lies opposite.
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 400; ++x) {
      ASSERT_LE(Difference(w.At(x, y), w.At(799 - x, y)), 6) << x << "," << y;
    }
  }
  // The name plate sits clear of the window's last block and holds its glyph row.
  const Sheet& bg2 = w.bg2;
  for (const auto& corner : {std::pair{32, 128}, std::pair{255, 128}, std::pair{32, 175}, std::pair{255, 175}}) {
    EXPECT_EQ(bg2.Alpha(corner.first, corner.second), 0) << corner.first << "," << corner.second;
  }
  for (int x = 32 + 16; x < 32 + 208; ++x) {
    ASSERT_GE(bg2.Alpha(x, 128 + 23), 200) << x;
  }
}

// The click-wait mark's 14 frames fill cells 26 to 39; the cells glyphs are written into stay
// empty, and the values survive the texture's 4 bits per channel unchanged.
TEST(DemoPictures, ClickMarkFramesFillTheirCellsOnly) {
  Sheet table("system.pkd", "textbox\\text_table1.png");
  ASSERT_TRUE(table.Ok());
  std::vector<std::vector<int>> frames;
  for (int cell = 0; cell < 64; ++cell) {
    const int cx = cell % 8 * 32, cy = cell / 8 * 32;
    int strongest = 0;
    std::vector<int> alpha;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        const Rgba p = table.At(cx + x, cy + y);
        strongest = std::max(strongest, p.a);
        alpha.push_back(p.a);
        ASSERT_TRUE(p.r % 17 == 0 && p.g % 17 == 0 && p.b % 17 == 0 && p.a % 17 == 0) << "cell " << cell << " " << x << "," << y;
      }
    }
    if (cell >= 26 && cell < 40) {
      EXPECT_EQ(strongest, 255) << "cell " << cell;
      frames.push_back(alpha);
    } else {
      EXPECT_EQ(strongest, 0) << "cell " << cell;
    }
  }
  ASSERT_EQ(frames.size(), 14u);
  // It moves: a frame differs from the one a quarter turn on, and the last leads back to the first.
  EXPECT_NE(frames[0], frames[3]);
  int lastToFirst = 0, firstToSecond = 0;
  for (std::size_t i = 0; i < frames[0].size(); ++i) {
    lastToFirst += std::abs(frames[13][i] - frames[0][i]);
    firstToSecond += std::abs(frames[1][i] - frames[0][i]);
  }
  EXPECT_LE(lastToFirst, firstToSecond * 2);
}

}  // namespace

// ---- The capture game's presentation pictures ----------------------------------------------------

// Every picture at the size the game draws it, with alpha; the band must leave the playfield
// visible below its strip, and the HP bar's frame must leave the bar visible through its window.
TEST(DemoPictures, CapturePresentationPicturesDecodeAtTheirDrawnSizes) {
  struct Case {
    std::string member;
    int width, height;
  };
  std::vector<Case> cases = {
      {"STAGEDATA\\star.png", 32, 32},          {"STAGEDATA\\stage_sys1.png", 256, 64},
      {"STAGEDATA\\HP-BAR-BASE.png", 800, 160}, {"STAGEDATA\\HP-BAR-BLACK.png", 544, 32},
      {"STAGEDATA\\ZANKI.png", 128, 48},        {"STAGEDATA\\STRINGS.png", 64, 32},
  };
  for (int f = 0; f < 4; ++f) cases.push_back({"STAGEDATA\\bakuhatu" + std::to_string(f) + ".png", 128, 128});
  for (int f = 0; f < 4; ++f) cases.push_back({"STAGEDATA\\BOSS\\b0_n0" + std::to_string(f) + ".png", 128, 128});
  for (int f = 0; f < 3; ++f) cases.push_back({"STAGEDATA\\BOSS\\b0_a0" + std::to_string(f) + ".png", 128, 128});
  for (int set = 1; set <= 4; ++set) {
    for (int f = 0; f < 8; ++f) {
      cases.push_back({"STAGEDATA\\BOSS\\b" + std::to_string(set) + "_n0" + std::to_string(f) + ".png", 128, 128});
    }
  }
  const struct {
    char style;
    int width, height;
  } kDigits[] = {{'A', 24, 32}, {'B', 32, 64}, {'C', 24, 32}, {'D', 64, 64}};
  for (const auto& d : kDigits) {
    for (int n = 0; n < 10; ++n) {
      cases.push_back({std::string("STAGEDATA\\DIGIT\\") + d.style + std::to_string(n) + ".png", d.width, d.height});
    }
  }
  const struct {
    const char* folder;
    const char* file;
    int letters;
  } kWords[] = {{"STAGE", "stage", 5}, {"ROUND", "round", 5}, {"CLEAR", "clear", 6}, {"GAMEOVER", "gameover", 8},
                {"TIMEUP", "timeup", 6}};
  for (const auto& w : kWords) {
    for (int i = 0; i < w.letters; ++i) {
      cases.push_back({std::string("STAGEDATA\\") + w.folder + "\\" + w.file + std::to_string(i) + ".png", 64, 64});
    }
  }
  for (const Case& c : cases) {
    Sheet sheet(c.member.c_str());
    EXPECT_EQ(sheet.Width(), c.width) << c.member;
    EXPECT_EQ(sheet.Height(), c.height) << c.member;
    // Drawn centred and turned: a picture with nothing in its middle row would show nothing.
    if (sheet.Ok() && c.member.find("BOSS") != std::string::npos) {
      EXPECT_EQ(sheet.Alpha(c.width / 2, c.height / 2), 255) << c.member;
    }
  }

  Sheet band("STAGEDATA\\HP-BAR-BASE.png");
  ASSERT_TRUE(band.Ok());
  for (const int x : {10, 300, 700}) EXPECT_EQ(band.Alpha(x, 50), 255) << "strip at x " << x;
  for (const int x : {100, 300, 700}) EXPECT_EQ(band.Alpha(x, 120), 0) << "playfield at x " << x;

  Sheet frame("STAGEDATA\\HP-BAR-BLACK.png");
  ASSERT_TRUE(frame.Ok());
  for (int x = 5; x < 527; ++x) ASSERT_EQ(frame.Alpha(x, 16), 0) << "the bar's window at x " << x;
  EXPECT_EQ(frame.Alpha(2, 16), 255);
}

// The enemies, items and power rings: 32 × 32 with alpha. A creature or item shows in its middle;
// a ring leaves the middle clear so the player under it shows.
TEST(DemoPictures, EnemyItemAndPowerPicturesAreSmallSprites) {
  auto name = [](const char* format, int a, int b = 0) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return std::string(text);
  };
  std::vector<std::string> solid;
  for (int set = 0; set <= 5; ++set) {
    for (int f = 0; f < (set == 5 ? 8 : 10); ++f) solid.push_back(name("STAGEDATA\\enemy\\z%d_n%02d.png", set, f));
  }
  for (int kind = 0; kind <= 9; ++kind) solid.push_back(name("STAGEDATA\\ITEM\\item%d.png", kind));
  for (const std::string& member : solid) {
    Sheet sheet(member.c_str());
    ASSERT_TRUE(sheet.Ok()) << member;
    EXPECT_EQ(sheet.Width(), 32) << member;
    EXPECT_EQ(sheet.Height(), 32) << member;
    EXPECT_GT(sheet.Alpha(16, 16), 128) << member;
    EXPECT_EQ(sheet.Alpha(0, 31), 0) << member << ": the corners stay clear";
  }
  for (int level = 1; level <= 5; ++level) {
    const std::string member = name("STAGEDATA\\ITEM\\Lv%d.png", level);
    Sheet ring(member.c_str());
    ASSERT_TRUE(ring.Ok()) << member;
    EXPECT_EQ(ring.Width(), 32) << member;
    EXPECT_EQ(ring.Alpha(16, 16), 0) << member;
    EXPECT_GT(ring.Alpha(16, 2), 128) << member;
  }
}
