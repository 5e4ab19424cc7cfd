// Keyboard, mouse and game pads as the engine reads them: DirectInput-style states polled once
// per frame. The SDL event pump and the replay of recorded input (--input) feed one EventInput.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace in {

// Key codes are DirectInput scan codes (0x11 W, 0xC8 Up, 0x1C Return, ...).
inline constexpr int kKeyCount = 256;

struct MouseState {
  int32_t dx = 0, dy = 0;  // movement since the previous read
  int32_t wheel = 0;       // wheel movement since the previous read, 120 per notch, up positive
  uint8_t buttons[4] = {};  // bit 7 set while down: left, right, middle, fourth
};
static_assert(sizeof(MouseState) == 16);

// One pad: axes 0..65535 centred on 32767, hats in hundredths of degrees clockwise from up or
// 0xFFFFFFFF when centred, 32 button bytes with bit 7 set while down.
struct JoyState {
  int32_t x = 32767, y = 32767, z = 32767;
  int32_t rx = 32767, ry = 32767, rz = 32767;
  int32_t slider[2] = {32767, 32767};
  uint32_t pov[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  uint8_t buttons[32] = {};
};
static_assert(sizeof(JoyState) == 80);

struct PadInfo {
  std::string instanceName;  // UTF-8
  std::string productName;   // UTF-8
  uint8_t deviceType = 0x15; // DirectInput device type (0x14 joystick, 0x15 gamepad, ...)
};

class InputBackend {
 public:
  virtual ~InputBackend() = default;
  // The 256 key bytes; false when the keyboard cannot be read.
  virtual bool ReadKeyboard(uint8_t state[kKeyCount]) = 0;
  // Mouse movement and buttons since the previous read; false when the mouse cannot be read.
  virtual bool ReadMouse(MouseState& state) = 0;
  virtual int PadCount() const = 0;
  virtual PadInfo Pad(int index) const = 0;
  virtual bool ReadPad(int index, JoyState& state) = 0;
  // Cursor in logical screen coordinates (0..799, 0..599) and whether it is over the window.
  virtual void Cursor(int* x, int* y, bool* insideWindow) const = 0;
};

// An input backend whose state is set by events. Every press is kept until a read has seen it:
// a key, mouse button, pad button or hat direction pressed and let go between two reads reads
// as down once and up on the read after, so a tap shorter than a frame still counts.
class EventInput : public InputBackend {
 public:
  bool ReadKeyboard(uint8_t state[kKeyCount]) override;
  bool ReadMouse(MouseState& state) override;
  int PadCount() const override;
  PadInfo Pad(int index) const override;
  bool ReadPad(int index, JoyState& state) override;
  void Cursor(int* x, int* y, bool* insideWindow) const override;

  void SetKey(int code, bool down);
  void SetMouseButton(int button, bool down);
  void AddWheel(int32_t amount);
  // Absolute cursor position in logical coordinates; also counts as movement.
  void MoveCursor(int x, int y, bool insideWindow);
  // Adds a pad and returns its index (at most 16 pads).
  int AddPad(const PadInfo& info);
  void SetPadAxis(int pad, int axis, int32_t value);  // 0 x, 1 y, 2 z, 3 rx, 4 ry, 5 rz, 6/7 sliders
  void SetPadHat(int pad, int hat, uint32_t value);
  void SetPadButton(int pad, int button, bool down);
  // Releases every key and button (the window lost the focus).
  void ReleaseAll();

 private:
  // Presses not yet seen by a read: bit 7 for keys and buttons, the pressed direction (or
  // centred) for hats.
  struct PadPresses {
    uint8_t buttons[32] = {};
    uint32_t pov[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  };

  mutable std::mutex mutex_;
  std::array<uint8_t, kKeyCount> keys_{};
  std::array<uint8_t, kKeyCount> keyPresses_{};
  MouseState mouse_;
  uint8_t buttonPresses_[4] = {};
  int cursorX_ = 0, cursorY_ = 0;
  bool cursorInside_ = false;
  std::vector<PadInfo> padInfo_;
  std::vector<JoyState> pads_;
  std::vector<PadPresses> padPresses_;
};

// DirectInput key code of an SDL scancode, or 0 when the key has none.
uint8_t KeyCodeFromScancode(int sdlScancode);
// DirectInput key code of a key name ("W", "UP", "RETURN", "LSHIFT", "0x11", ...), or -1.
int KeyCodeFromName(std::string_view name);

}  // namespace in
