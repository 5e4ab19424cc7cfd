// The stage through the real program: pictures packed into the game copy's bg.pkd and chr.pkd,
// a start-up script of stage commands, and pixels probed in the screenshots.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "headless_fixture.h"
#include "platform/png.h"

using namespace testing_support;

namespace {

// Skips the opening at frame 2 and takes the title's first row at frame 4.
constexpr const char* kStartStory = "2 tap X\n4 tap RETURN\n";

class StageRun : public Headless {
 protected:
  // Adds solid pictures (name → colour, 0xAARRGGBB) to a package of the game copy.
  void AddPictures(const std::string& package, int width, int height,
                   const std::vector<std::pair<std::string, uint32_t>>& pictures) {
    const std::string bin = std::string(VELKOR_BIN_DIR) + "/pkdtool";
    const std::string tree = game_ / (package + "-tree");
    std::filesystem::create_directories(tree);
    if (std::filesystem::file_size(game_ / package) > 8) {
      ASSERT_EQ(RunCommand("'" + bin + "' unpack '" + (game_ / package) + "' '" + tree + "'"), 0);
    }
    for (const auto& [name, colour] : pictures) {
      std::vector<uint32_t> pixels(static_cast<std::size_t>(width) * height, colour);
      const std::string path = tree + "/" + name;
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      ASSERT_TRUE(img::WritePng(path, pixels.data(), width, height, true));
    }
    ASSERT_EQ(RunCommand("'" + bin + "' pack '" + (game_ / package) + "' '" + tree + "'"), 0);
  }

  void SetUp() override {
    Headless::SetUp();
    AddPictures("bg.pkd", 800, 600, {{"BG/red.png", 0xFFFF0000u}, {"BG/blue.png", 0xFF0000FFu}});
    AddPictures("chr.pkd", 512, 600, {{"CHR/green.png", 0xFF00FF00u}});
  }

  // Runs the story with shots at the given frames; returns the log.
  std::string Play(int frames, const std::vector<int>& shots) {
    std::string args = "--frames " + std::to_string(frames) + " --log-file log.txt --input '" + InputFile(kStartStory) + "'";
    for (int f : shots) args += " --shot " + std::to_string(f) + ":shot" + std::to_string(f) + ".png";
    std::string out;
    EXPECT_EQ(Run(args, &out), 0) << out;
    return ReadBytes(game_ / "log.txt");
  }

  Rgb Pixel(int frame, int x, int y) { return ShotPixel(game_ / ("shot" + std::to_string(frame) + ".png"), x, y); }
};

constexpr Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0}, kBlack{0, 0, 0};

TEST_F(StageRun, ACrossFadeMixesBothPicturesAndSetposPlacesTheFigure) {
  UseScripts({{"startup.scp",
               "@bg_load red.png\n@bg_change 0\n@bg_load blue.png\n@bg_change 640\n"
               "@chr_load A,green.png\n@chr_swap_screen A\n@chr_setpos A,2\n@chr_show A\n@keywait\n"}});
  // The first command step runs at frame 37: the change starts at frame 40 and takes 40 frames
  // of 16 ms, so frame 59 shows it half way.
  std::string log = Play(100, {39, 59, 99});
  EXPECT_TRUE(NearRgb(Pixel(39, 400, 100), kRed, 0));
  EXPECT_TRUE(NearRgb(Pixel(59, 400, 100), {127, 0, 128}, 30)) << "both pictures at half strength";
  EXPECT_TRUE(NearRgb(Pixel(99, 143, 100), kBlue, 0));
  EXPECT_TRUE(NearRgb(Pixel(99, 144, 100), kGreen, 0)) << "slot A's left edge at position 2";
  EXPECT_TRUE(NearRgb(Pixel(99, 655, 100), kGreen, 0));
  EXPECT_TRUE(NearRgb(Pixel(99, 656, 100), kBlue, 0));
  EXPECT_NE(log.find("@bg_load. channel1 : red.png (DISK 0ms/VRAM 0ms)"), std::string::npos) << log;
  EXPECT_NE(log.find("@chr_load. no(0) channel(1) : green.png"), std::string::npos) << log;
}

TEST_F(StageRun, ABlackOutKeepsTheScreenBlackWhileCommandsRunUntilTheBlackIn) {
  UseScripts({{"startup.scp",
               "@bg_load red.png\n@bg_change 0\n@effect_black_out 160\n"
               "@chr_load A,green.png\n@chr_swap_screen A\n@chr_show A\n@wait 480\n"
               "@effect_black_in 160\n@keywait\n"}});
  std::string log = Play(130, {44, 70, 129});
  EXPECT_TRUE(NearRgb(Pixel(44, 400, 100), {128, 0, 0}, 40)) << "half way into the black";
  EXPECT_TRUE(NearRgb(Pixel(70, 50, 100), kBlack, 0));
  EXPECT_TRUE(NearRgb(Pixel(70, 400, 100), kBlack, 0)) << "the figure was shown under the black";
  EXPECT_NE(log.find("@chr_load. no(0) channel(1) : green.png"), std::string::npos) << log;
  EXPECT_TRUE(NearRgb(Pixel(129, 50, 100), kRed, 0));
  EXPECT_TRUE(NearRgb(Pixel(129, 400, 100), kGreen, 0));
}

}  // namespace
