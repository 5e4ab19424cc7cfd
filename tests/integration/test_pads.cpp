// Pads plugged in and pulled out while the game runs, through the input files' virtual pad: a
// game controller works in its standard layout, a plain joystick as padsetting.txt maps it, and
// the keyboard goes on when the pad is gone.
#include <gtest/gtest.h>

#include <string>

#include "../unit/test_support.h"
#include "headless_fixture.h"

using namespace testing_support;

namespace {

// Skips the opening at frame 2 and plugs a pad in at frame 3; the title takes input from frame 4.
constexpr const char* kSkipOpening = "2 tap X\n";
constexpr const char* kStoryLoaded = "Load Script [SCP\\startup.scp]";
constexpr const char* kThreeChoices =
    "@select\n{\n一つ目,*first\n二つ目,*second\n三つ目,*third\n}\n"
    "first:\n@QUIT_TO_OP\nsecond:\n@QUIT_TO_OP\nthird:\n@QUIT_TO_OP\n";

class Pads : public Headless {
 protected:
  std::string Play(const std::string& input, int frames) {
    std::string out;
    EXPECT_EQ(Run("--frames " + std::to_string(frames) + " --log-file log.txt --input '" + InputFile(input) + "'", &out), 0)
        << out;
    return ReadBytes(game_ / "log.txt");
  }
};

// A controller plugged in at the title decides its first row with A and moves the choice up
// (d-pad or left stick); pulled out, Return takes the row the pad chose.
TEST_F(Pads, AControllerPluggedInMidRunDecidesAndMovesThenTheKeyboardGoesOn) {
  UseScripts({{"startup.scp", kThreeChoices}});
  struct Case {
    const char* name;
    const char* up;
  };
  const Case cases[] = {
      {"d-pad", "60 pad hat 0\n62 pad hat centre\n"},
      {"left stick", "60 pad axis y 0\n62 pad axis y 32767\n"},
  };
  for (const Case& c : cases) {
    const std::string input = std::string(kSkipOpening) + "3 pad attach\n4 pad button 0 down\n5 pad button 0 up\n" + c.up +
                              "64 pad detach\n66 pad button 0 down\n68 tap DOWN\n70 tap RETURN\n";
    const std::string log = Play(input, 80);
    EXPECT_NE(log.find("pad 0 connected: velkor virtual controller (game controller)"), std::string::npos) << c.name << log;
    EXPECT_NE(log.find(kStoryLoaded), std::string::npos) << c.name << ": A decided the title's first row\n" << log;
    EXPECT_NE(log.find("pad 0 removed: velkor virtual controller"), std::string::npos) << c.name << log;
    // Up from the first row wraps to the third; Down after the pad left brings it to the first.
    EXPECT_NE(log.find("JUMP : ラベル *first "), std::string::npos) << c.name << log;
    EXPECT_EQ(log.find("JUMP : ラベル", log.find("JUMP : ラベル") + 1), std::string::npos) << c.name << ": one choice taken";
  }
}

// Which button decides the title's first row: a controller's A whatever padsetting.txt says; a
// plain joystick's button as padsetting.txt maps it (the demo's first record puts decide on
// BUTTON_3, pad button 2).
TEST_F(Pads, AControllerDecidesOnAAndAPlainJoystickAsPadsettingMapsIt) {
  struct Case {
    const char* kind;
    int button;
    const char* padsetting;  // null: the demo's
    bool decides;
  };
  const Case cases[] = {
      {"controller", 0, nullptr, true},
      {"controller", 2, nullptr, false},
      {"joystick", 2, nullptr, true},
      {"joystick", 0, nullptr, false},
      {"joystick", 4, ":PAD_NO\n1\n:TYPE\nANALOG\n:BUTTON_1\nBUTTON_5\n", true},
      {"controller", 4, ":PAD_NO\n1\n:TYPE\nANALOG\n:BUTTON_1\nBUTTON_5\n", false},
      {"controller", 0, ":PAD_NO\n1\n:TYPE\nANALOG\n:BUTTON_1\nBUTTON_5\n", true},
  };
  const std::string demoPadsetting = ReadBytes(game_ / "padsetting.txt");
  for (const Case& c : cases) {
    WriteBytes(game_ / "padsetting.txt", c.padsetting ? c.padsetting : demoPadsetting);
    const std::string b = std::to_string(c.button);
    const std::string log = Play(std::string(kSkipOpening) + "3 pad attach " + c.kind + "\n4 pad button " + b + " down\n6 pad button " +
                                     b + " up\n",
                                 45);
    const std::string what = std::string(c.kind) + " button " + b + (c.padsetting ? " (own padsetting.txt)" : "");
    EXPECT_EQ(log.find(kStoryLoaded) != std::string::npos, c.decides) << what << "\n" << log;
  }
}

}  // namespace
