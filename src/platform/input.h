// Keyboard, mouse and game pads as the engine reads them: DirectInput-style states polled once
// per frame. The SDL event pump and the replay of recorded input (--input) feed one EventInput.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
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
  // A pad SDL knows as a game controller: its buttons come in the standard layout below, the
  // left stick as X and Y, the right stick as rotation X and Y, the triggers as Z and rotation Z.
  bool standardLayout = false;
  uint32_t id = 0;  // set by AddPad: tells pads apart while they come and go
};

// Button numbers of a pad in the standard layout (SDL's game-controller order).
enum StandardPadButton : int {
  kPadA, kPadB, kPadX, kPadY, kPadBack, kPadGuide, kPadStart, kPadLeftStick, kPadRightStick,
  kPadLeftShoulder, kPadRightShoulder, kPadDpadUp, kPadDpadDown, kPadDpadLeft, kPadDpadRight,
  kPadMisc,  // the share, capture or microphone button of newer pads
  kStandardPadButtonCount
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
  // Changes whenever a pad is added or removed.
  virtual uint32_t PadListVersion() const { return 0; }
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
  uint32_t PadListVersion() const override;
  void Cursor(int* x, int* y, bool* insideWindow) const override;

  void SetKey(int code, bool down);
  void SetMouseButton(int button, bool down);
  void AddWheel(int32_t amount);
  // Absolute cursor position in logical coordinates; also counts as movement.
  void MoveCursor(int x, int y, bool insideWindow);
  // Adds a pad and returns its index (at most 16 pads, else -1); its id is set here.
  int AddPad(const PadInfo& info);
  // Removes the pad with this id; the pads after it move down one index.
  void RemovePad(uint32_t id);
  // Index of the pad with this id, -1 when it is gone.
  int PadIndexOf(uint32_t id) const;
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
  uint32_t nextPadId_ = 1;
  uint32_t padListVersion_ = 0;
};

// Pads SDL reports: opened when they appear, closed when they go, their events into an
// EventInput. Game controllers are read through SDL's mapping database (and
// SDL_GAMECONTROLLERCONFIG), other joysticks as they are.
class SdlPads {
 public:
  SdlPads();
  ~SdlPads();
  SdlPads(const SdlPads&) = delete;
  SdlPads& operator=(const SdlPads&) = delete;
  // Opens the pads attached now; later ones come through Handle.
  void OpenAttached(EventInput& input);
  // Takes a pad event (`sdlEvent` is an SDL_Event); false for other events.
  bool Handle(const void* sdlEvent, EventInput& input);
  bool Any() const { return !pads_.empty(); }

 private:
  struct Open;
  void OpenDevice(int deviceIndex, EventInput& input);
  std::vector<std::unique_ptr<Open>> pads_;
};

// A pad made in software (SDL's virtual joystick), for input files: it reaches the game the same
// way a real one does. One at a time; `controller` gives it the standard layout, otherwise it is
// a plain joystick with 16 buttons, 6 axes and a hat. False when SDL cannot make one.
bool AttachVirtualPad(bool controller, std::string* error);
void DetachVirtualPad();
bool VirtualPadAttached();
// Buttons, axes (0 x .. 5 rz, 0..65535) and the hat (hundredths of degrees or 0xFFFFFFFF) of the
// virtual pad, in the numbering the game reads. A controller's hat is its d-pad.
void SetVirtualPadButton(int button, bool down);
void SetVirtualPadAxis(int axis, int32_t value);
void SetVirtualPadHat(uint32_t value);

// DirectInput key code of an SDL scancode, or 0 when the key has none.
uint8_t KeyCodeFromScancode(int sdlScancode);
// DirectInput key code of a key name ("W", "UP", "RETURN", "LSHIFT", "0x11", ...), or -1.
int KeyCodeFromName(std::string_view name);

}  // namespace in
