// The demo game's interface pictures, as built into system.pkd, against the layout the
// adventure screens cut them by.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "adv/systemimages.h"
#include "media/cpack.h"
#include "platform/png.h"

namespace {

const std::string kGame = VELKOR_GAME_DIR;

struct Rgba {
  int r, g, b, a;
};

// A member of system.pkd decoded as 8-bit RGBA; fails the test when it is missing or not RGBA.
class Sheet {
 public:
  explicit Sheet(const char* member) {
    CPACK pack;
    if (!pack.OpenFile(kGame + "/system.pkd")) {
      ADD_FAILURE() << "no system.pkd";
      return;
    }
    const auto bytes = pack.ReadAll(member);
    if (!bytes) {
      ADD_FAILURE() << member << " is not in system.pkd";
      return;
    }
    const img::PngStatus status = img::DecodePng(bytes->data(), bytes->size(), img::PngWant::kColor8, image_);
    EXPECT_EQ(status, img::PngStatus::kOk) << member;
    EXPECT_EQ(image_.channels, 4) << member << " has no alpha";
  }
  int Width() const { return image_.width; }
  int Height() const { return image_.height; }
  bool Ok() const { return image_.channels == 4 && !image_.rows.empty(); }
  Rgba At(int x, int y) const {
    const uint8_t* p = &image_.rows[(static_cast<std::size_t>(y) * image_.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  int Alpha(int x, int y) const { return At(x, y).a; }

 private:
  img::PngImage image_;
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

}  // namespace
