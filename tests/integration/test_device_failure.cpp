// Start-up when the graphics device cannot be made: the real program, headless, with a render
// driver that does not exist.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../unit/test_support.h"

using namespace testing_support;
namespace stdfs = std::filesystem;

namespace {

TEST(DeviceFailure, ShowsBothMessagesInOrderAndEndsBeforeTheFirstFrame) {
  TempDir game;
  for (const auto& e : stdfs::directory_iterator(VELKOR_GAME_DIR)) {
    stdfs::copy(e.path(), stdfs::path(game.path()) / e.path().filename(), stdfs::copy_options::recursive);
  }
  const std::string velkor = std::string(VELKOR_BIN_DIR) + "/velkor";
  const std::string run = "cd '" + game.path() + "' && '" + velkor +
                          "' --headless --fixed-step 16 --frames 3 --shot 1:shot.png --log-file log.txt 2>&1";
  struct Case {
    const char* driver;  // SDL_RENDER_DRIVER
    bool fails;
  } cases[] = {{"no-such-driver", true}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.driver);
    // Each case removes the last case's screenshot, so the checks below see only what this run
    // wrote.
    stdfs::remove(game / "shot.png");
    // The variable is set in this test process and passed on to the program the shell starts.
    setenv("SDL_RENDER_DRIVER", c.driver, 1);
    std::string out;
    const int code = RunCommand(run, &out);
    // Cleared at once, so later cases and tests in this process do not inherit the driver.
    unsetenv("SDL_RENDER_DRIVER");
    // A failed device still ends the run with exit code 0; only the messages and the missing frame
    // tell the cases apart.
    EXPECT_EQ(code, 0) << out;
    const auto device = out.find("DirectXデバイスの作成に失敗しました");
    const auto create = out.find("DirectX Create Failed...");
    if (c.fails) {
      ASSERT_NE(device, std::string::npos) << out;
      ASSERT_NE(create, std::string::npos) << out;
      EXPECT_LT(device, create);
      // A shot was asked for at frame 1, so its absence shows that the run ended before any frame.
      EXPECT_FALSE(stdfs::exists(game / "shot.png"));  // no frame ran
      EXPECT_NE(ReadBytes(game / "log.txt").find("no-such-driver"), std::string::npos);
    } else {
      EXPECT_EQ(device, std::string::npos) << out;
      EXPECT_EQ(create, std::string::npos) << out;
      EXPECT_TRUE(stdfs::exists(game / "shot.png"));
    }
  }
}

}  // namespace
