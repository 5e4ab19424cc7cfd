// Random input over the demo for three minutes of virtual time: no crash, no sanitizer report
// (the --asan build stops at the first), no hang.
#include <gtest/gtest.h>

#include "headless_fixture.h"

using namespace testing_support;

namespace {

TEST_F(Headless, TheDemoSurvivesRandomInput) {
  for (const char* seed : {"1", "2"}) {
    std::string out;
    const std::string args = std::string("--fixed-step 100 --frames 900 --monkey ") + seed + " --log-file log.txt";
    ASSERT_EQ(RunCommand("cd '" + game_.path() + "' && '" + kVelkor + "' --headless " + args + " 2>&1", &out), 0)
        << "seed " << seed << "\n" << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
    EXPECT_NE(ReadBytes(game_ / "log.txt").find("Load Script [SCP\\startup.scp]"), std::string::npos)
        << "seed " << seed << ": the random input never reached the story";
  }
}

// Random input inside the capture game: a story that starts the demo's stage at once.
TEST_F(Headless, TheCaptureGameSurvivesRandomInput) {
  UseScripts({{"startup.scp", "@CALL_VELKOR stage1_1\n"}});
  for (const char* seed : {"3", "4"}) {
    std::string out;
    const std::string args = std::string("--fixed-step 33 --frames 3000 --monkey ") + seed + " --log-file log.txt";
    ASSERT_EQ(RunCommand("cd '" + game_.path() + "' && '" + kVelkor + "' --headless " + args + " 2>&1", &out), 0)
        << "seed " << seed << "\n" << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
    EXPECT_NE(ReadBytes(game_ / "log.txt").find("capture: stage stage1_1 starts"), std::string::npos)
        << "seed " << seed << ": the random input never reached the capture game";
  }
}

}  // namespace
