// Keyboard, mouse and game pads, polled once per frame from an input backend. Pressed queries
// report a press once, to the first caller that asks after it happened; held queries report the
// current state.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/input.h"

class CINPUT {
 public:
  static constexpr int kMaxPads = 16;
  static constexpr int kPadButtons = 32;
  static constexpr int kMouseButtons = 3;  // left, right, middle
  static constexpr int32_t kAxisCentre = 32767;

  // Takes the backend (not owned) and enumerates its pads, logging each. False without a backend.
  bool Create(in::InputBackend* backend);
  // The window became active again. The backend always delivers the current state, so there is
  // nothing to take back.
  void Acquire() {}

  // Once per frame, in this order. PollPads also takes up pads plugged in since the last poll
  // and lets go of pads removed, with a log line for each; the pads left keep their order.
  void PollKeyboard();
  void PollMouse();
  void PollPads();

  bool KeyHeld(int code) const;
  bool KeyPressed(int code);
  bool MouseHeld(int button) const;
  bool MousePressed(int button);
  // +1 wheel up, −1 wheel down, 0 nothing; an answer blocks the wheel for the next polls.
  int Wheel();
  void ClearWheel();

  bool PadButtonHeld(int pad, int button) const;
  bool PadButtonPressed(int pad, int button);
  // Angles in hundredths of degrees clockwise from up (0, 9000, 18000, 27000).
  bool PadHatPressed(int pad, int32_t angle);
  bool PadHatHeld(int pad, int32_t angle);
  // X, Y, Z (rotation X, Y, Z); 32767 each when the pad is missing.
  void PadAxes(int pad, int32_t out[3]) const;
  void PadRotation(int pad, int32_t out[3]) const;
  // The pad is one SDL knows as a game controller: its buttons are in the standard layout
  // (in::StandardPadButton), not the numbering padsetting.txt describes.
  bool PadStandard(int pad) const { return PadReady(pad) && pads_[pad].standard; }
  // Such a pad's d-pad or left stick was pushed up (0), down (1), left (2) or right (3): once per
  // push, for screens that padsetting.txt pads do not steer; false for other pads.
  bool StandardDirectionPressed(int pad, int direction);
  // A standard-layout button of such a pad went down (once per press); false for other pads.
  bool StandardButtonPressed(int pad, in::StandardPadButton button) {
    return PadStandard(pad) && PadButtonPressed(pad, button);
  }

  // Cursor in logical screen coordinates; (0, 0) outside when there is no backend.
  void Cursor(int* x, int* y, bool* insideWindow) const;

  int PadCount() const { return padCount_; }
  bool PadsEnabled() const { return padsEnabled_ != 0; }
  // Instance name of a pad (CP932), empty when out of range.
  const std::string& PadName(int pad) const;
  const in::MouseState& LastMouseState() const { return mouseState_; }

 private:
  struct Pad {
    in::JoyState state;
    uint8_t buttonLatch[kPadButtons] = {};
    int32_t lastHat = -1;  // last hat value a pressed query reported, −1 centred
    uint32_t id = 0;       // the backend's id of the pad
    bool standard = false;
    uint8_t stickLatch[4] = {};  // the left stick's push up, down, left, right was reported
  };

  bool PadReady(int pad) const { return padsEnabled_ && pad >= 0 && pad < padCount_; }
  // Brings the pads in line with the backend's list after pads came or went.
  void UpdatePadList();

  in::InputBackend* backend_ = nullptr;
  in::MouseState mouseState_;
  uint8_t mouseHeld_[kMouseButtons] = {};
  uint8_t keyHeld_[in::kKeyCount] = {};
  uint8_t keyRaw_[in::kKeyCount] = {};
  int32_t padCount_ = 0;
  std::array<Pad, kMaxPads> pads_{};
  uint8_t mousePressed_[kMouseButtons] = {};
  uint8_t wheelDown_ = 0, wheelUp_ = 0;
  int32_t wheelCooldown_ = 0;
  uint8_t keyPressed_[in::kKeyCount] = {};
  uint8_t padsEnabled_ = 0;
  std::array<std::string, kMaxPads> padNames_;
  uint32_t padListVersion_ = 0;
};

extern CINPUT g_input;
