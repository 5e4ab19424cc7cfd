/*
 * Unit tests for CINPUT, the per-frame input layer that reads an in::EventInput, and for two
 * things built on it: logical buttons resolved through PADSETTING records, and InputReplay files
 * that write into an EventInput. Each test writes key, mouse, pad and hat states into the
 * EventInput, polls once per simulated frame, then queries CINPUT. Held answers report the state
 * seen at the last poll. Pressed answers are latches: the first caller after a press takes them,
 * and they are dropped when the input is released before anyone asks. Replay tests parse text into
 * InputReplay and apply it frame by frame to an EventInput, checking the resulting mouse deltas,
 * wheel sums and key states.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <limits>
#include <thread>

#include "media/buttons.h"
#include "media/cinput.h"
#include "media/padsetting.h"
#include "platform/input.h"
#include "core/clog.h"
#include "shell/inputreplay.h"
#include "test_support.h"

namespace {

// Key code used as the main test key throughout; it is also one of the two keys listed for logical
// button 0 in the keyboard table below.
constexpr int kW = 0x11;
// Hat value the tests use for "no direction"; ReleaseAll leaves hats at it, and any value whose
// low 16 bits are all set also reads as centred.
constexpr uint32_t kCentred = 0xFFFFFFFFu;

// CINPUT over an EventInput, polled the way the frame polls.
class InputTest : public ::testing::Test {
 protected:
  // Pads must be added before Create, which takes up the pads the EventInput holds at that moment.
  // An ASSERT in this void helper returns only from Start, so the calling test body still runs
  // after a failed Create.
  void Start(int pads) {
    for (int i = 0; i < pads; ++i) events.AddPad({"pad", "pad", 0x15});
    ASSERT_TRUE(input.Create(&events));
  }
  // One call is one frame: latches, the wheel cooldown and taps shorter than a frame are all
  // counted per Poll, in the keyboard, mouse, pads order the frame uses.
  void Poll() {
    input.PollKeyboard();
    input.PollMouse();
    input.PollPads();
  }

  // Declared before input, so it is destroyed after it and outlives the CINPUT that reads it.
  in::EventInput events;
  CINPUT input;
};

// Pressed is true once per press and is consumed by the first caller. Later frames with the key
// still down report only Held, and a release followed by a new press latches again.
TEST_F(InputTest, KeyPressedOncePerPressToTheFirstCaller) {
  Start(0);
  events.SetKey(kW, true);
  Poll();
  EXPECT_TRUE(input.KeyPressed(kW));
  EXPECT_FALSE(input.KeyPressed(kW));  // a second caller in the same frame
  // Three more frames with the key still down: no new press, still held.
  for (int frame = 0; frame < 3; ++frame) {
    Poll();
    EXPECT_FALSE(input.KeyPressed(kW));
    EXPECT_TRUE(input.KeyHeld(kW));
  }
  // The key must be seen up at a poll before the next down counts as a new press.
  events.SetKey(kW, false);
  Poll();
  EXPECT_FALSE(input.KeyHeld(kW));
  events.SetKey(kW, true);
  Poll();
  EXPECT_TRUE(input.KeyPressed(kW));
}

// A press nobody asks about stays latched for as long as the key remains down. It is lost when a
// poll sees the key up.
TEST_F(InputTest, UnaskedPressWaitsWhileHeldAndIsDroppedOnRelease) {
  Start(0);
  events.SetKey(kW, true);
  Poll();
  Poll();
  EXPECT_TRUE(input.KeyPressed(kW));  // still down: the press waits for its first asker

  // Release, then press again and poll, but ask nothing before the next poll sees it up: that
  // second press is dropped.
  events.SetKey(kW, false);
  Poll();
  events.SetKey(kW, true);
  Poll();
  events.SetKey(kW, false);
  Poll();
  EXPECT_FALSE(input.KeyPressed(kW));
}

// Mouse buttons follow the same latch rules as keys: one Pressed per press, and a press released
// before any query is lost.
TEST_F(InputTest, MouseButtonsLatchLikeKeys) {
  Start(0);
  events.SetMouseButton(0, true);
  Poll();
  EXPECT_TRUE(input.MouseHeld(0));
  EXPECT_TRUE(input.MousePressed(0));
  EXPECT_FALSE(input.MousePressed(0));
  Poll();
  EXPECT_FALSE(input.MousePressed(0));
  // Button 1 was never down, so it has no latch to report.
  EXPECT_FALSE(input.MousePressed(1));

  events.SetMouseButton(1, true);
  Poll();
  events.SetMouseButton(1, false);
  Poll();
  EXPECT_FALSE(input.MousePressed(1));  // released before anyone asked
  EXPECT_FALSE(input.MouseHeld(1));
}

// A wheel movement over 15 units becomes a single notch of +1 or -1. Answering it starts a
// five-poll cooldown.
TEST_F(InputTest, WheelAnswersOnceThenRestsUntilTheFifthPoll) {
  Start(0);
  events.AddWheel(20);
  Poll();
  Poll();  // the latch waits for its asker
  EXPECT_EQ(input.Wheel(), 1);
  EXPECT_EQ(input.Wheel(), 0);
  // The answer sets a 5-poll cooldown that counts down before each poll looks at the wheel.
  for (int poll = 1; poll <= 4; ++poll) {
    events.AddWheel(-20);
    Poll();
    EXPECT_EQ(input.Wheel(), 0) << "poll " << poll;
  }
  // On the fifth poll the cooldown reaches zero, so this -20 is read and answers -1.
  events.AddWheel(-20);
  Poll();
  EXPECT_EQ(input.Wheel(), -1);

  // Five idle polls let the cooldown from the -1 answer run out, so the 15-unit movement is judged
  // only by the threshold.
  for (int poll = 0; poll < 5; ++poll) Poll();
  events.AddWheel(15);  // not more than 15: no notch
  Poll();
  EXPECT_EQ(input.Wheel(), 0);
  // A full 120-unit movement is latched at the poll, but ClearWheel drops it before anyone asks.
  events.AddWheel(120);
  Poll();
  input.ClearWheel();
  EXPECT_EQ(input.Wheel(), 0);
}

// Both an uncreated CINPUT and one created over an EventInput with no pads must answer false to
// every pad query and report centred axes and rotation.
TEST_F(InputTest, WithoutPadsEveryPadQueryIsFalseAndAxesCentred) {
  for (bool created : {false, true}) {
    CINPUT probe;
    in::EventInput none;
    if (created) {
      ASSERT_TRUE(probe.Create(&none));
    }
    probe.PollKeyboard();
    probe.PollMouse();
    probe.PollPads();
    EXPECT_FALSE(probe.PadButtonHeld(0, 0));
    EXPECT_FALSE(probe.PadButtonPressed(0, 0));
    EXPECT_FALSE(probe.PadHatPressed(0, 0));
    EXPECT_FALSE(probe.PadHatHeld(0, 0));
    // Zero-filled so the 32767 checks prove that PadAxes and PadRotation write the centre value,
    // not that they leave the buffer untouched.
    int32_t axes[3] = {}, rotation[3] = {};
    probe.PadAxes(0, axes);
    probe.PadRotation(0, rotation);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(axes[i], 32767);
      EXPECT_EQ(rotation[i], 32767);
    }
  }
  // Create fails without a backend, yet polling afterwards must still work and report keys as up.
  CINPUT noBackend;
  EXPECT_FALSE(noBackend.Create(nullptr));
  noBackend.PollKeyboard();
  noBackend.PollMouse();
  noBackend.PollPads();
  EXPECT_FALSE(noBackend.KeyHeld(kW));
}

// Every key, mouse button and pad button is set down first, so each false answer below comes from
// the index check, not from an up state.
TEST_F(InputTest, OutOfRangeIndicesAnswerFalse) {
  Start(1);
  for (int b = 0; b < 32; ++b) events.SetPadButton(0, b, true);
  events.SetPadHat(0, 0, 0);
  for (int k = 1; k < 256; ++k) events.SetKey(k, true);
  for (int b = 0; b < 4; ++b) events.SetMouseButton(b, true);
  Poll();
  for (int code : {-1, 256, 100000}) {
    EXPECT_FALSE(input.KeyHeld(code));
    EXPECT_FALSE(input.KeyPressed(code));
  }
  for (int button : {-1, 3}) {
    EXPECT_FALSE(input.MouseHeld(button));
    EXPECT_FALSE(input.MousePressed(button));
  }
  // Only pad 0 exists, and pad buttons run 0 to 31, so pad 1, pad 16, button 32 and the negative
  // indices all lie outside.
  for (auto [pad, button] : {std::pair{0, -1}, {0, 32}, {1, 0}, {-1, 0}, {16, 0}}) {
    EXPECT_FALSE(input.PadButtonHeld(pad, button));
    EXPECT_FALSE(input.PadButtonPressed(pad, button));
  }
  for (int pad : {-1, 1, 16}) {
    EXPECT_FALSE(input.PadHatPressed(pad, 0));
    EXPECT_FALSE(input.PadHatHeld(pad, 0));
  }
  // Control case: the in-range hat set above, at angle 0, is reported, so the setup itself works.
  EXPECT_TRUE(input.PadHatHeld(0, 0));
}

// Touchpad taps, quick key taps and scripted input press and let go between two frames.
TEST_F(InputTest, APressAndReleaseBetweenTwoPollsIsSeenForOneFrame) {
  Start(1);
  // Bundles one input's setter with its queries, so the same down and up sequence runs for a key,
  // a mouse button, a pad button and the hat (down is angle 18000, up is centred).
  struct Device {
    const char* name;
    std::function<void(bool)> set;
    std::function<bool()> held, pressed;
  };
  const Device devices[] = {
      {"key", [this](bool d) { events.SetKey(kW, d); }, [this] { return input.KeyHeld(kW); },
       [this] { return input.KeyPressed(kW); }},
      {"mouse button", [this](bool d) { events.SetMouseButton(0, d); }, [this] { return input.MouseHeld(0); },
       [this] { return input.MousePressed(0); }},
      {"pad button", [this](bool d) { events.SetPadButton(0, 5, d); }, [this] { return input.PadButtonHeld(0, 5); },
       [this] { return input.PadButtonPressed(0, 5); }},
      {"hat", [this](bool d) { events.SetPadHat(0, 0, d ? 18000 : kCentred); },
       [this] { return input.PadHatHeld(0, 18000); }, [this] { return input.PadHatPressed(0, 18000); }},
  };
  for (const Device& d : devices) {
    // Down and up both happen before the poll, as with a touchpad tap; the poll must still report
    // one frame of held and one press.
    d.set(true);
    d.set(false);
    Poll();
    EXPECT_TRUE(d.held()) << d.name;
    EXPECT_TRUE(d.pressed()) << d.name;
    Poll();
    // Held for exactly one frame: the next poll sees the release.
    EXPECT_FALSE(d.held()) << d.name << ": released on the next frame";
    EXPECT_FALSE(d.pressed()) << d.name;
    // Two taps in one frame make one press; down, up, down stays down.
    d.set(true), d.set(false), d.set(true), d.set(false);
    Poll();
    EXPECT_TRUE(d.pressed()) << d.name;
    Poll();
    EXPECT_FALSE(d.pressed()) << d.name;
    // Down, up, down leaves the input down: one press, still held a frame later, until the
    // explicit release.
    d.set(true), d.set(false), d.set(true);
    Poll();
    EXPECT_TRUE(d.pressed()) << d.name;
    Poll();
    EXPECT_TRUE(d.held()) << d.name;
    d.set(false);
    Poll();
    EXPECT_FALSE(d.held()) << d.name;
    // A tap the window's loss of focus cut short is dropped with the held keys.
    d.set(true);
    // ReleaseAll clears the down state before the poll sees it, and the pending tap goes with it.
    events.ReleaseAll();
    Poll();
    EXPECT_FALSE(d.held()) << d.name;
    EXPECT_FALSE(d.pressed()) << d.name;
  }
}

// Pad buttons latch like keys: one Pressed per press, none while held, and a new one only after a
// poll sees the release.
TEST_F(InputTest, PadButtonPressedLatchesUntilRelease) {
  Start(1);
  events.SetPadButton(0, 3, true);
  Poll();
  EXPECT_TRUE(input.PadButtonHeld(0, 3));
  EXPECT_TRUE(input.PadButtonPressed(0, 3));
  EXPECT_FALSE(input.PadButtonPressed(0, 3));
  Poll();
  EXPECT_FALSE(input.PadButtonPressed(0, 3));
  EXPECT_TRUE(input.PadButtonHeld(0, 3));
  events.SetPadButton(0, 3, false);
  Poll();
  EXPECT_FALSE(input.PadButtonHeld(0, 3));
  events.SetPadButton(0, 3, true);
  Poll();
  EXPECT_TRUE(input.PadButtonPressed(0, 3));
}

// Hat presses are per angle. Asking for a different angle than the hat shows is false, and moving
// straight to a new angle counts as a new press without passing through centre.
TEST_F(InputTest, HatPressedOncePerAngleAndCentringResets) {
  Start(1);
  events.SetPadHat(0, 0, 9000);
  Poll();
  EXPECT_FALSE(input.PadHatPressed(0, 0));
  EXPECT_TRUE(input.PadHatPressed(0, 9000));
  EXPECT_FALSE(input.PadHatPressed(0, 9000));
  EXPECT_TRUE(input.PadHatHeld(0, 9000));
  Poll();
  EXPECT_FALSE(input.PadHatPressed(0, 9000));

  events.SetPadHat(0, 0, 0);  // straight to another angle
  Poll();
  EXPECT_TRUE(input.PadHatPressed(0, 0));
  events.SetPadHat(0, 0, 9000);
  Poll();
  EXPECT_TRUE(input.PadHatPressed(0, 9000));

  // Centred (only the low 16 bits count) resets the last value, also through the held query.
  events.SetPadHat(0, 0, 0x0000FFFFu);
  Poll();
  // The value with only the low 16 bits set centred the hat, so Held for the old angle is false
  // and the same angle can press again.
  EXPECT_FALSE(input.PadHatHeld(0, 9000));
  events.SetPadHat(0, 0, 9000);
  Poll();
  EXPECT_TRUE(input.PadHatPressed(0, 9000));
  // The full centred value resets the last angle as well; the angle pressed after it latches anew.
  events.SetPadHat(0, 0, kCentred);
  Poll();
  EXPECT_FALSE(input.PadHatPressed(0, 9000));
  events.SetPadHat(0, 0, 9000);
  Poll();
  EXPECT_TRUE(input.PadHatPressed(0, 9000));
}

// Six axis values go in; the first three come back through PadAxes and the last three through
// PadRotation, but only after a poll. A pad that does not exist reads centred.
TEST_F(InputTest, PadAxesAndRotation) {
  Start(1);
  // Axis k receives 100 × (k + 1): axes read 100, 200, 300 and rotation reads 400, 500, 600.
  for (int axis = 0; axis < 6; ++axis) events.SetPadAxis(0, axis, 100 * (axis + 1));
  int32_t axes[3], rotation[3];
  input.PadAxes(0, axes);
  EXPECT_EQ(axes[1], 32767);  // nothing seen before the first poll
  Poll();
  input.PadAxes(0, axes);
  input.PadRotation(0, rotation);
  EXPECT_EQ((std::array{axes[0], axes[1], axes[2]}), (std::array{100, 200, 300}));
  EXPECT_EQ((std::array{rotation[0], rotation[1], rotation[2]}), (std::array{400, 500, 600}));
  input.PadAxes(1, axes);
  EXPECT_EQ(axes[0], 32767);
}

// Create logs one line per pad with the names converted to CP932; a character with no CP932 form,
// such as the emoji, is logged as '?'. The expectations also show the device type 0x15 logged with
// the gamepad label and 0x99 with the undefined-device label. PadName returns the CP932 name, and
// an index with no pad gives an empty string.
TEST_F(InputTest, CreateLogsEachPadInCp932) {
  using testing_support::Sjis;
  events.AddPad({"パッド", "Pad Pro", 0x15});
  events.AddPad({"wheel", "Wheel \xF0\x9F\x8E\xAE", 0x99});  // an emoji has no CP932 form
  ASSERT_TRUE(input.Create(&events));
  auto lines = g_log.Lines();
  auto logged = [&](const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(logged(Sjis("ゲームパッド[0] インスタンス名[パッド] プロダクト名[Pad Pro] デバイス[ゲームパッド]")));
  EXPECT_TRUE(logged(Sjis("ゲームパッド[1] インスタンス名[wheel] プロダクト名[Wheel ?] デバイス[定義されていないデバイス]")));
  EXPECT_EQ(input.PadName(0), Sjis("パッド"));
  EXPECT_EQ(input.PadName(2), "");
}

// MoveCursor takes absolute positions, and ReadMouse returns the movement gathered since the last
// read: from (0,0) to (10,20) to (15,5) sums to dx 15 and dy 5. The wheel sums 120 - 40 = 80. A
// down button reads 0x80.
TEST(EventInput, ReadMouseTakesTheGatheredMovement) {
  in::EventInput events;
  events.MoveCursor(10, 20, true);
  events.MoveCursor(15, 5, true);
  events.AddWheel(120);
  events.AddWheel(-40);
  events.SetMouseButton(2, true);
  in::MouseState m;
  ASSERT_TRUE(events.ReadMouse(m));
  EXPECT_EQ(m.dx, 15);
  EXPECT_EQ(m.dy, 5);
  EXPECT_EQ(m.wheel, 80);
  EXPECT_EQ(m.buttons[2], 0x80);
  // A second read has no new movement, but button states persist because they are states, not
  // deltas.
  ASSERT_TRUE(events.ReadMouse(m));
  EXPECT_EQ(m.dx, 0);
  EXPECT_EQ(m.dy, 0);
  EXPECT_EQ(m.wheel, 0);
  EXPECT_EQ(m.buttons[2], 0x80);  // buttons are states, not movement
  int x = 0, y = 0;
  bool inside = false;
  // Cursor reports the last absolute position and the inside flag passed with it.
  events.Cursor(&x, &y, &inside);
  EXPECT_EQ(x, 15);
  EXPECT_EQ(y, 5);
  EXPECT_TRUE(inside);
}

// EventInput holds at most 16 pads, and AddPad returns -1 after that. ReleaseAll lifts keys, mouse
// buttons and pad buttons and centres hats, but leaves sticks where they are. Setters with
// out-of-range indices are ignored.
TEST(EventInput, ReleaseAllAndLimits) {
  in::EventInput events;
  for (int i = 0; i < 16; ++i) EXPECT_EQ(events.AddPad({}), i);
  EXPECT_EQ(events.AddPad({}), -1);
  events.SetKey(kW, true);
  events.SetMouseButton(0, true);
  events.SetPadButton(3, 31, true);
  events.SetPadHat(3, 0, 9000);
  // Axis 0 is set off centre, to 0, so the later check shows that ReleaseAll does not re-centre
  // it.
  events.SetPadAxis(3, 0, 0);
  // Out of range: ignored.
  events.SetKey(256, true);
  events.SetPadButton(16, 0, true);
  events.SetPadButton(0, 32, true);
  events.SetPadAxis(0, 8, 0);
  events.SetPadHat(0, 4, 0);
  events.ReleaseAll();

  uint8_t keys[in::kKeyCount];
  in::MouseState m;
  in::JoyState pad;
  events.ReadKeyboard(keys);
  events.ReadMouse(m);
  ASSERT_TRUE(events.ReadPad(3, pad));
  EXPECT_EQ(keys[kW], 0);
  EXPECT_EQ(m.buttons[0], 0);
  EXPECT_EQ(pad.buttons[31], 0);
  EXPECT_EQ(pad.pov[0], kCentred);
  EXPECT_EQ(pad.x, 0);  // the stick stays where it is
  EXPECT_FALSE(events.ReadPad(16, pad));
  EXPECT_FALSE(events.ReadPad(-1, pad));
}

// Positions anywhere in int range: the step between them saturates instead of overflowing.
TEST(EventInput, CursorStepsAndWheelSaturateAtTheIntLimits) {
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  in::EventInput events;
  in::MouseState m;
  // The cursor starts at (0,0), so the first step is (kMax, kMin) exactly. The wheel sum kMin +
  // (-120) saturates at kMin.
  events.MoveCursor(kMax, kMin, false);
  events.AddWheel(kMin);
  events.AddWheel(-120);
  ASSERT_TRUE(events.ReadMouse(m));
  EXPECT_EQ(m.dx, kMax);
  EXPECT_EQ(m.dy, kMin);
  EXPECT_EQ(m.wheel, kMin);
  // From (kMax, kMin) to (kMin, kMax): kMin - kMax and kMax - kMin both overflow int, so the steps
  // clamp to kMin and kMax.
  events.MoveCursor(kMin, kMax, false);
  ASSERT_TRUE(events.ReadMouse(m));
  EXPECT_EQ(m.dx, kMin);
  EXPECT_EQ(m.dy, kMax);
  // From (kMin, kMax): dx = (-3 - kMin) + (2 - -3) = (kMax - 2) + 5, which clamps to kMax.
  events.MoveCursor(-3, 4, true);
  events.MoveCursor(2, 2, true);
  ASSERT_TRUE(events.ReadMouse(m));
  EXPECT_EQ(m.dx, kMax);       // the first step saturates, the second cannot add to it
  EXPECT_EQ(m.dy, kMin + 3);  // (4 - kMax) + (2 - 4)
}

// Input files: values whose later sums would overflow are refused with the line number;
// values at the limits work.
TEST(InputReplay, RefusesOutOfRangeValuesByLine) {
  struct Case {
    const char* text;
    const char* error;  // empty: accepted
  };
  // The cases pin the ranges: frame numbers from 1 to 2147483647, wheel values within ±100000, and
  // X and Y within ±1000000. A number too large to read at all gives the "expected X Y" message
  // instead of the range one.
  const Case cases[] = {
      {"9223372036854775807 tap Z\n", "line 1: the line must start with a frame number"},
      {"1 key W down\n2147483648 key W up\n", "line 2: the line must start with a frame number"},
      {"99999999999999999999 close\n", "line 1: the line must start with a frame number"},
      {"0 close\n", "line 1: the line must start with a frame number"},
      {"2147483647 tap Z\n2147483647 click 1 1 right\n", ""},
      {"# wheel\n1 wheel 2000000000\n", "line 2: wheel takes"},
      {"1 wheel -2147483648\n", "line 1: wheel takes"},
      {"1 wheel 100001\n", "line 1: wheel takes"},
      {"1 wheel -100000\n1 wheel 100000\n", ""},
      {"1 mouse 0 -2147483648\n", "line 1: X and Y must lie within"},
      {"1 mouse 2147483647 0\n", "line 1: X and Y must lie within"},
      {"1 click 1000001 0\n", "line 1: X and Y must lie within"},
      {"1 mouse 0 99999999999\n", "line 1: expected X Y"},
      {"1 mouse -1000000 1000000\n1 click -5 700 middle\n", ""},
  };
  for (const Case& c : cases) {
    InputReplay replay;
    std::string error;
    bool ok = replay.Parse(c.text, &error);
    // An empty expected error means the text must parse.
    if (*c.error == '\0') {
      EXPECT_TRUE(ok) << c.text << error;
    } else {
      EXPECT_FALSE(ok) << c.text;
      // rfind with position 0 tests for a prefix, so only "input file " plus the expected text is
      // fixed, and the rest of the message may vary.
      EXPECT_EQ(error.rfind(std::string("input file ") + c.error, 0), 0u) << c.text << " gave: " << error;
    }
  }
}

// Values at the range limits must reach the EventInput unchanged apart from scaling. A wheel line
// is multiplied by 120, so -100000 gives -12000000 and 3 gives 360.
TEST(InputReplay, ValuesAtTheLimitsReachTheInput) {
  InputReplay replay;
  std::string error;
  ASSERT_TRUE(replay.Parse("1 mouse -1000000 700\n1 wheel -100000\n2 mouse 1000000 -1000000\n"
                           "2147483647 key W down\n2147483647 wheel 3\n",
                           &error))
      << error;
  in::EventInput events;
  in::MouseState m;
  EXPECT_FALSE(replay.Apply(1, events));
  ASSERT_TRUE(events.ReadMouse(m));
  EXPECT_EQ(m.dx, -1000000);
  EXPECT_EQ(m.dy, 700);
  EXPECT_EQ(m.wheel, -12000000);
  int x = 0, y = 0;
  bool inside = true;
  // The expectation is that frame 1's mouse line leaves the cursor reported outside; inside starts
  // true so the check shows Cursor wrote it.
  events.Cursor(&x, &y, &inside);
  EXPECT_FALSE(inside);
  // Frame 2 moves from (-1000000, 700) to (1000000, -1000000): dx = 2000000 and dy = -1000700.
  replay.Apply(2, events);
  ASSERT_TRUE(events.ReadMouse(m));
  EXPECT_EQ(m.dx, 2000000);
  EXPECT_EQ(m.dy, -1000700);
  // The largest frame applies every remaining line, including those at frame 2147483647; the key
  // name W lands on kW.
  replay.Apply(std::numeric_limits<int64_t>::max(), events);
  uint8_t keys[in::kKeyCount];
  events.ReadKeyboard(keys);
  EXPECT_EQ(keys[kW], 0x80);
  ASSERT_TRUE(events.ReadMouse(m));
  EXPECT_EQ(m.wheel, 360);
}

// The replay feeds EventInput from another thread while the frame polls it (run under TSan).
TEST(EventInput, FedFromAnotherThreadWhilePolled) {
  in::EventInput events;
  events.AddPad({});
  CINPUT input;
  ASSERT_TRUE(input.Create(&events));
  std::atomic<bool> done{false};
  std::thread feeder([&] {
    for (int i = 0; i < 2000; ++i) {
      events.SetKey(kW, i % 2 == 0);
      events.MoveCursor(i % 800, i % 600, true);
      events.AddWheel(120);
      events.SetPadAxis(0, 1, i);
      events.SetPadButton(0, 0, i % 3 == 0);
    }
    done = true;
  });
  // The done flag is atomic so this loop can read it while the feeder writes it; each pass is one
  // frame.
  while (!done) {
    input.PollKeyboard();
    input.PollMouse();
    input.PollPads();
    input.KeyPressed(kW);
  }
  // After join every write is visible, so one more PollPads must read the feeder's last axis
  // value, 1999.
  feeder.join();
  input.PollPads();
  int32_t axes[3];
  input.PadAxes(0, axes);
  EXPECT_EQ(axes[1], 1999);
}

// Logical buttons over pad 0, with the application's current and previous axes kept here.
class ButtonsTest : public InputTest {
 protected:
  // Every record becomes analog, and button entries are mapped in order: the first button entry to
  // pad button 0, the next to button 1, and so on. So record 0's decide entry is pad button 0.
  void SetUp() override {
    Start(1);
    for (auto& r : setting.records) {
      r.type = PADSETTING::kAnalog;
      for (int e = PADSETTING::kFirstButtonEntry; e < PADSETTING::kEntryCount; ++e) {
        r.entries[e].source = kPadFirstButtonSource + (e - PADSETTING::kFirstButtonEntry);
      }
    }
  }
  // One frame as the application runs it: poll, then keep the previous axes and read new ones.
  void Frame() {
    Poll();
    // Previous axes must be saved before the new read, because the logical queries compare the two
    // to find where the stick has just entered a direction.
    std::copy(std::begin(axes), std::end(axes), prevAxes);
    input.PadAxes(0, axes);
  }
  bool Pressed(int logical) { return LogicalPressed(input, setting, padType, logical, 0, axes, prevAxes); }
  bool Held(int logical) { return LogicalHeld(input, setting, padType, logical, 0, axes, prevAxes); }

  PADSETTING setting;
  int padType = 0;
  // Both start centred, so the first Frame sees no stick movement from a previous frame.
  int32_t axes[3] = {32767, 32767, 32767};
  int32_t prevAxes[3] = {32767, 32767, 32767};
};

// One stick test: the axis and value to set, the logical direction expected, and whether Pressed
// repeats on every frame the stick stays there.
struct StickCase {
  int axis;
  int32_t value;
  int logical;
  bool pressedEveryFrame;
};
// 31783 and 33751 are the first values outside the dead zone on either side. Up and down press
// only on entry; left and right press on every frame.
const StickCase kStickCases[] = {
    {1, 0, 0, false},         // up: on entering only
    {1, 31783, 0, false},
    {1, 65535, 1, false},     // down
    {1, 33751, 1, false},
    {0, 0, 2, true},          // left: every frame
    {0, 65535, 3, true},      // right
};

// Both digital and analog record types must give the same directions. Each case holds the stick
// for three frames, then centres it for one.
TEST_F(ButtonsTest, StickDirections) {
  for (int type : {PADSETTING::kDegital, PADSETTING::kAnalog}) {
    setting.records[0].type = type;
    for (const auto& c : kStickCases) {
      SCOPED_TRACE(testing::Message() << "type " << type << " axis " << c.axis << " value " << c.value);
      events.SetPadAxis(0, c.axis, c.value);
      for (int frame = 0; frame < 3; ++frame) {
        Frame();
        // Pressed holds on frame 0, and on later frames only for directions that repeat.
        EXPECT_EQ(Pressed(c.logical), frame == 0 || c.pressedEveryFrame) << "frame " << frame;
        EXPECT_TRUE(Held(c.logical));
        for (int other = 0; other < 4; ++other) {
          if (other != c.logical) {
            EXPECT_FALSE(Held(other)) << other;
          }
        }
      }
      events.SetPadAxis(0, c.axis, 32767);
      Frame();
      EXPECT_FALSE(Pressed(c.logical));
      EXPECT_FALSE(Held(c.logical));
    }
  }
}

// 31784 to 33750, set on both axes, gives no direction at all.
TEST_F(ButtonsTest, StickInsideTheDeadZoneIsNoDirection) {
  for (int32_t v : {31784, 32000, 33750}) {
    events.SetPadAxis(0, 0, v);
    events.SetPadAxis(0, 1, v);
    Frame();
    for (int logical = 0; logical < 4; ++logical) {
      EXPECT_FALSE(Pressed(logical)) << v;
      EXPECT_FALSE(Held(logical)) << v;
    }
  }
}

// A handle record ignores the stick, but the hat at 27000 still gives left (logical 2), and pad
// button 0, record 0's decide, gives logical 4.
TEST_F(ButtonsTest, HandleGivesNoStickDirectionsButHatAndButtonsWork) {
  setting.records[0].type = PADSETTING::kHandle;
  events.SetPadAxis(0, 0, 0);
  events.SetPadAxis(0, 1, 0);
  Frame();
  for (int logical = 0; logical < 4; ++logical) {
    EXPECT_FALSE(Pressed(logical));
    EXPECT_FALSE(Held(logical));
  }
  events.SetPadHat(0, 0, 27000);
  events.SetPadButton(0, 0, true);
  Frame();
  EXPECT_TRUE(Pressed(2));
  EXPECT_TRUE(Held(2));
  EXPECT_TRUE(Pressed(4));
}

// Hat angles map 0 to up, 18000 to down, 27000 to left and 9000 to right. Each press latches once,
// and centring releases it.
TEST_F(ButtonsTest, HatDirections) {
  const std::pair<uint32_t, int> cases[] = {{0, 0}, {18000, 1}, {27000, 2}, {9000, 3}};
  for (auto [angle, logical] : cases) {
    events.SetPadHat(0, 0, angle);
    Frame();
    EXPECT_TRUE(Pressed(logical)) << angle;
    EXPECT_FALSE(Pressed(logical)) << angle;
    Frame();
    EXPECT_FALSE(Pressed(logical)) << angle;
    EXPECT_TRUE(Held(logical)) << angle;
    events.SetPadHat(0, 0, kCentred);
    Frame();
    EXPECT_FALSE(Held(logical)) << angle;
  }
}

// Fixed key codes per logical button, checked one key at a time. Each key alone must hold its own
// button and no other, and latch and release like any key.
TEST_F(ButtonsTest, KeyboardTable) {
  const std::pair<int, std::vector<int>> table[] = {
      {0, {0x11, 0xC8}},       {1, {0x1F, 0xD0}},       {2, {0x1E, 0xCB}},       {3, {0x20, 0xCD}},
      {4, {0x39, 0x1C, 0x2C}}, {5, {0x2A, 0x36, 0x2D}}, {6, {0x1D, 0x9D, 0x2E}}, {7, {0x38, 0xB8, 0x2F}},
  };
  for (const auto& [logical, keys] : table) {
    for (int key : keys) {
      SCOPED_TRACE(testing::Message() << "logical " << logical << " key 0x" << std::hex << key);
      events.SetKey(key, true);
      Frame();
      for (int other = 0; other < kLogicalButtonCount; ++other) {
        if (other != logical) {
          EXPECT_FALSE(Held(other)) << other;
        }
      }
      EXPECT_TRUE(Held(logical));
      EXPECT_TRUE(Pressed(logical));
      EXPECT_FALSE(Pressed(logical));
      Frame();
      EXPECT_FALSE(Pressed(logical));
      EXPECT_TRUE(Held(logical));
      events.SetKey(key, false);
      Frame();
      EXPECT_FALSE(Held(logical));
    }
  }
}

TEST_F(ButtonsTest, MappedPadButtonsFollowTheSelectedRecord) {
  // Record 1: decide on pad button 5, L1 on 9, R1 on 0.
  setting.records[1].entries[PADSETTING::kButton1].source = kPadFirstButtonSource + 5;
  setting.records[1].entries[PADSETTING::kButtonL1].source = kPadFirstButtonSource + 9;
  setting.records[1].entries[PADSETTING::kButtonR1].source = kPadFirstButtonSource + 0;
  // Pad type 1 selects record 1, so the remapped buttons decide what the pad's buttons mean.
  padType = 1;
  const std::pair<int, int> cases[] = {{5, 4}, {9, 8}, {0, 11}};
  for (auto [button, logical] : cases) {
    events.SetPadButton(0, button, true);
    Frame();
    EXPECT_TRUE(Held(logical)) << button;
    EXPECT_TRUE(Pressed(logical)) << button;
    EXPECT_FALSE(Pressed(logical)) << button;
    events.SetPadButton(0, button, false);
    Frame();
  }
  // Button 0 is still record 0's decide, but record 1 moved decide to button 5, so logical 4 stays
  // up.
  events.SetPadButton(0, 0, true);  // record 0's decide button, not record 1's
  Frame();
  EXPECT_FALSE(Held(4));
  // Queried without a new Frame: the same polled state, read through a pad type that names no
  // record, gives false even though button 0 is held.
  padType = 7;  // not a record: the pad's buttons are not consulted
  EXPECT_FALSE(Held(11));
}

TEST_F(ButtonsTest, EntriesThatNameNoButtonAreNeverPressed) {
  auto& entries = setting.records[0].entries;
  entries[PADSETTING::kButton1].source = 0;   // IX: what a zeroed record holds
  entries[PADSETTING::kButton2].source = 21;  // SLIDER1: would be "button 15"
  entries[PADSETTING::kButton3].source = 22;  // SLIDER2: would be "button 16"
  entries[PADSETTING::kButton4].source = -3;
  // All 32 pad buttons are down, so logical buttons 4 to 7 can only stay false because their
  // entries name no pad button.
  for (int b = 0; b < 32; ++b) events.SetPadButton(0, b, true);
  Frame();
  for (int logical : {4, 5, 6, 7}) {
    EXPECT_FALSE(Pressed(logical)) << logical;
    EXPECT_FALSE(Held(logical)) << logical;
  }
}

TEST_F(ButtonsTest, NineTenAndOutOfRangeAreAlwaysFalse) {
  // Every key and pad button is down; logical buttons 9 and 10 still answer false, as do -1 and
  // 12.
  for (int k = 1; k < 256; ++k) events.SetKey(k, true);
  for (int b = 0; b < 32; ++b) events.SetPadButton(0, b, true);
  Frame();
  for (int logical : {9, 10, -1, 12}) {
    EXPECT_FALSE(Pressed(logical)) << logical;
    EXPECT_FALSE(Held(logical)) << logical;
  }
}

}  // namespace

namespace {

// A game controller reads in the standard layout whatever record the pad type selects; a plain
// pad with the same buttons down follows the record.
TEST_F(ButtonsTest, AGameControllerUsesTheStandardLayoutAndAPlainPadTheRecord) {
  // Record 0 swaps decide and cancel and puts Start on button 0.
  setting.records[0].entries[PADSETTING::kButton1].source = kPadFirstButtonSource + 1;
  // Button 0 is now both cancel and Start in record 0, and button 1 is decide.
  setting.records[0].entries[PADSETTING::kButton2].source = kPadFirstButtonSource + 0;
  setting.records[0].entries[PADSETTING::kButtonStart].source = kPadFirstButtonSource + 0;
  in::PadInfo controller{"pad", "pad", 0x15};
  controller.standardLayout = true;
  // Added as pad 1; removing SetUp's pad leaves it at index 0, and CINPUT takes up the change at
  // the next poll.
  const int standardPad = events.AddPad(controller);
  events.RemovePad(events.Pad(0).id);  // the controller becomes pad 0
  ASSERT_EQ(events.PadIndexOf(events.Pad(0).id), 0);
  ASSERT_EQ(standardPad, 1);
  struct Case {
    int button;
    int logical;  // -1: Start
  };
  // Standard-layout buttons and the logical button each must give: A decide, B cancel, X and Y
  // logical 6 and 7, the shoulders 8 and 11. Start is checked through StandardButtonPressed.
  const Case cases[] = {{in::kPadA, 4}, {in::kPadB, 5}, {in::kPadX, 6}, {in::kPadY, 7},
                        {in::kPadLeftShoulder, 8}, {in::kPadRightShoulder, 11}, {in::kPadStart, -1}};
  // Its d-pad and left stick steer once per push, for the screens that take only the arrow keys.
  events.SetPadAxis(0, 1, 0);
  Frame();
  EXPECT_TRUE(input.StandardDirectionPressed(0, 0));
  Frame();
  EXPECT_FALSE(input.StandardDirectionPressed(0, 0)) << "still pushed: no second answer";
  events.SetPadAxis(0, 1, 32767);
  // A d-pad down tap within one frame still gives direction 1, and since the stick was centred
  // first, up is no longer reported.
  events.SetPadButton(0, in::kPadDpadDown, true);
  events.SetPadButton(0, in::kPadDpadDown, false);
  Frame();
  EXPECT_TRUE(input.StandardDirectionPressed(0, 1)) << "a tap shorter than a frame";
  EXPECT_FALSE(input.StandardDirectionPressed(0, 0)) << "the stick came back";
  // The same cases run first on the controller, then on a plain pad that replaces it at index 0.
  for (bool standard : {true, false}) {
    if (!standard) {
      events.RemovePad(events.Pad(0).id);
      events.AddPad({"plain", "plain", 0x14});
    }
    for (const Case& c : cases) {
      events.SetPadButton(0, c.button, true);
      Frame();
      ASSERT_EQ(input.PadStandard(0), standard);
      if (c.logical < 0) {
        EXPECT_EQ(input.StandardButtonPressed(0, in::kPadStart), standard) << standard;
      } else {
        // The record swaps decide and cancel and has L1 and R1 on buttons 4 and 7.
        const bool recordAgrees = c.button >= 2 && c.button <= 3;
        // The controller ignores the record; the plain pad holds the logical button only where its
        // record happens to map that button number the same way.
        EXPECT_EQ(Held(c.logical), standard || recordAgrees) << "button " << c.button << " standard " << standard;
      }
      events.SetPadButton(0, c.button, false);
      Frame();
    }
  }
  // The plain pad: A's number is the record's cancel, B's its decide.
  events.SetPadButton(0, 1, true);
  Frame();
  EXPECT_TRUE(Held(4));
  EXPECT_FALSE(Held(5));
  // Stick up on the plain pad gives no standard direction, because those are answered only for
  // standard-layout pads.
  events.SetPadAxis(0, 1, 0);
  Frame();
  EXPECT_FALSE(input.StandardDirectionPressed(0, 0)) << "a plain pad steers only where designed";
}

// Pads that come and go between polls: the ones that stay keep their state and latches and
// move up, each change is logged with the pad's name.
TEST_F(InputTest, PadsPluggedInAndOutAreTakenUpAndLetGo) {
  // Two pads are present before Create. Pad 1's press is consumed before the change, so the latch
  // state that moves with the pad is known.
  events.AddPad({"first", "first", 0x15});
  events.AddPad({"second", "second", 0x15});
  ASSERT_TRUE(input.Create(&events));
  events.SetPadButton(1, 3, true);
  events.SetPadAxis(1, 0, 100);
  Poll();
  ASSERT_TRUE(input.PadButtonPressed(1, 3));

  // Only log lines written after this point are checked, so Create's own lines for both pads do
  // not count.
  const std::size_t before = g_log.Lines().size();
  events.RemovePad(events.Pad(0).id);
  in::PadInfo controller{"third", "third", 0x15};
  controller.standardLayout = true;
  events.AddPad(controller);
  Poll();
  const auto all = g_log.Lines();
  ASSERT_GE(all.size(), before);
  const std::vector<std::string> lines(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
  auto logged = [&](const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(logged("pad 0 removed: first"));
  EXPECT_TRUE(logged("pad 1 connected: third (game controller)"));
  EXPECT_FALSE(logged("second")) << "the pad that stayed is not reported";
  // The pad that stayed moves from index 1 to 0, keeping its held button, its axis and its
  // consumed latch. The new controller takes index 1.
  ASSERT_EQ(input.PadCount(), 2);
  EXPECT_EQ(input.PadName(0), "second");
  EXPECT_EQ(input.PadName(1), "third");
  EXPECT_TRUE(input.PadButtonHeld(0, 3));
  EXPECT_FALSE(input.PadButtonPressed(0, 3)) << "the press was reported before the move";
  int32_t axes[3];
  input.PadAxes(0, axes);
  EXPECT_EQ(axes[0], 100);
  EXPECT_FALSE(input.PadStandard(0));
  EXPECT_TRUE(input.PadStandard(1));

  // A press shorter than a frame on a pad plugged in since the last poll still counts.
  events.SetPadButton(1, in::kPadA, true);
  events.SetPadButton(1, in::kPadA, false);
  Poll();
  EXPECT_TRUE(input.PadButtonPressed(1, in::kPadA));

  // Both pads gone: the count drops to zero, and index 0 falls back to false and centred axes.
  events.RemovePad(events.Pad(1).id);
  events.RemovePad(events.Pad(0).id);
  Poll();
  EXPECT_EQ(input.PadCount(), 0);
  EXPECT_FALSE(input.PadButtonHeld(0, 3));
  input.PadAxes(0, axes);
  EXPECT_EQ(axes[0], 32767);
}

// Replay pad lines: attach takes an optional controller or joystick, detach takes nothing, and
// other words are refused. UsesPad is true only when pad input appears with no attach before it,
// so a pad must exist from the start.
TEST(InputReplay, PadAttachAndDetachLines) {
  struct Case {
    const char* text;
    const char* error;  // empty: accepted
    bool usesPad;       // a replay pad must be made at the start
  };
  const Case cases[] = {
      {"1 pad attach\n3 pad button 0 down\n9 pad detach\n", "", false},
      {"1 pad attach controller\n1 pad attach joystick\n", "", false},
      {"2 pad button 0 down\n", "", true},
      {"1 pad attach gamepad\n", "line 1: pad attach takes controller or joystick", false},
      {"1 pad attach joystick now\n", "line 1: pad takes attach", false},
      {"1 pad detach 0\n", "line 1: pad takes attach", false},
      {"1 pad\n", "line 1: pad takes attach", false},
  };
  for (const Case& c : cases) {
    InputReplay replay;
    std::string error;
    const bool ok = replay.Parse(c.text, &error);
    if (*c.error == '\0') {
      EXPECT_TRUE(ok) << c.text << error;
      EXPECT_EQ(replay.UsesPad(), c.usesPad) << c.text;
    } else {
      EXPECT_FALSE(ok) << c.text;
      EXPECT_EQ(error.rfind(std::string("input file ") + c.error, 0), 0u) << c.text << " gave: " << error;
    }
  }
}

}  // namespace
