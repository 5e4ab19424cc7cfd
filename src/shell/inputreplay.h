// Recorded input replayed at given frames (--input FILE), for tests and demonstrations.
//
// One event per line, "FRAME WHAT ARGS"; frame 1 is the first frame (at most 2147483647), events
// of a frame are applied before that frame reads its input; '#' starts a comment. A down and an
// up of the same key or button in one frame press it for that frame and let go the next, as a
// tap shorter than a frame does.
//   key NAME down|up          a key by name (W, UP, RETURN, LALT, ...) or code (0x11)
//   tap NAME                  down at FRAME, up at FRAME + 1
//   mouse X Y                 the cursor moves to (X, Y) on the 800 × 600 screen (outside it
//                             within ±1000000)
//   button left|right|middle down|up
//   click X Y [left|right|middle]   move, button down at FRAME and up at FRAME + 1
//   wheel N                   N notches (at most ±100000), positive away from the player
//   pad attach [controller|joystick]   plugs in a pad made in software (SDL's virtual joystick):
//                             a game controller (the default) or a plain joystick
//   pad detach                unplugs it
//   pad button N down|up      button 0..31 of the attached pad, else of pad 0 (a pad made for
//                             the replay when the file attaches none)
//   pad axis x|y|z|rx|ry|rz V value 0..65535 (32767 centred)
//   pad hat D|centre          D in hundredths of degrees clockwise from up
// An attached pad is read by the game as SDL reports it, so its presses must last a frame.
//   close                     the window's close button
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace in {
class EventInput;
}

class InputReplay {
 public:
  bool Load(const std::string& nativePath, std::string* error);
  bool Parse(std::string_view text, std::string* error);
  // The file drives a pad without attaching one: that pad must exist from the start.
  bool UsesPad() const { return usesPad_ && !attachesPad_; }
  // Applies the events of `frame`; true when one of them closes the window.
  bool Apply(int64_t frame, in::EventInput& input);

 private:
  enum class Kind { kKey, kMouse, kButton, kWheel, kPadButton, kPadAxis, kPadHat, kPadAttach, kPadDetach, kClose };
  struct Event {
    int64_t frame;
    Kind kind;
    int a = 0, b = 0, c = 0;
  };
  std::vector<Event> events_;
  std::size_t next_ = 0;
  bool usesPad_ = false;
  bool attachesPad_ = false;
};
