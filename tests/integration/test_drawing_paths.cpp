// The two drawing paths through the real program: the same run drawn on OpenGL and by our own
// software device (VELKOR_RENDERER=software) must give the same screenshots, within the few
// levels the samplers' rounding differs by, over a stage scene with a raster, a quake and a
// cross-fade, the text window's blend modes, and the capture game's sparks and turning shards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "headless_fixture.h"

using namespace testing_support;

namespace {

constexpr int kEdgePixels = 8;

class DrawingPaths : public Headless {
 protected:
  // Runs the program twice with shots at `frames`; compares each pair of shots.
  void Compare(const std::string& input, int frames, const std::vector<int>& shots) {
    std::string args = "--frames " + std::to_string(frames) + " --input '" + InputFile(input) + "'";
    for (const char* path : {"gl", "software"}) {
      std::string run = args;
      for (int f : shots) run += " --shot " + std::to_string(f) + ":" + path + std::to_string(f) + ".png";
      std::string out;
      const std::string cmd = "cd '" + game_.path() + "' && VELKOR_RENDERER=" + path + " '" + kVelkor +
                              "' --headless --fixed-step 16 " + run + " --log-file " + path + ".log 2>&1";
      ASSERT_EQ(RunCommand(cmd, &out), 0) << out;
    }
    EXPECT_NE(ReadBytes(game_ / "software.log").find("renderer: velkor software"), std::string::npos);
    for (int f : shots) {
      SCOPED_TRACE("frame " + std::to_string(f));
      const Shot gl(game_ / ("gl" + std::to_string(f) + ".png"));
      const Shot soft(game_ / ("software" + std::to_string(f) + ".png"));
      ASSERT_EQ(gl.image.width, soft.image.width);
      ASSERT_EQ(gl.image.height, soft.image.height);
      // A turned shard's edge may cover a pixel centre by a hair on one side and miss it on the
      // other (the renderers snap corners after different arithmetic): a few such pixels.
      std::string outside;
      int count = 0;
      for (int y = 0; y < gl.image.height; ++y) {
        for (int x = 0; x < gl.image.width; ++x) {
          const auto r = NearRgb(soft.At(x, y), gl.At(x, y), 3);
          if (!r && ++count <= 5) outside += "(" + std::to_string(x) + ", " + std::to_string(y) + ") " + r.message() + "; ";
        }
      }
      EXPECT_LE(count, kEdgePixels) << "pixels beyond 3 levels, software vs OpenGL: " << outside;
    }
  }
};

TEST_F(DrawingPaths, AStageSceneLooksTheSameDrawnEitherWay) {
  UseScripts({{"startup.scp",
               "@bg_load bg01.png\n@bg_change 0\n@chr_load A,sora_01.png\n@chr_swap_screen A\n@chr_show A\n"
               "@text,0,\n{\n\"一行目の文字。\"\n}\n"
               "@bg_raster 12,6,600,5\n@wait 300\n@effect_quake ver,600\n@wait 200\n"
               "@bg_load bg02.png\n@bg_change 640\n@all_raster 8,4,500,5\n@keywait\n"}});
  // The first command step runs near frame 37; the text, the raster, the quake and the
  // cross-fade follow within some 200 frames.
  Compare("2 tap X\n4 tap RETURN\n60 tap RETURN\n", 260, {20, 45, 70, 95, 120, 145, 170, 195, 220, 245});
}

TEST_F(DrawingPaths, TheCaptureGameLooksTheSameDrawnEitherWay) {
  UseScripts({{"startup.scp", "@CALL_VELKOR stage1_1\n"}});
  // The intro, a walk along the top border, a cut straight down and the capture it makes, with
  // the shards of cover breaking away.
  const std::string input =
      "2 tap X\n4 tap RETURN\n330 key RIGHT down\n355 key RIGHT up\n357 key Z down\n357 key DOWN down\n";
  Compare(input, 560, {120, 300, 420, 470, 490, 510, 530, 555});
}

}  // namespace
