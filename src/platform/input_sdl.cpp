// Pads through SDL: hot-plugged joysticks and game controllers, and the virtual pad of input files.
#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/input.h"

namespace in {

// The standard layout numbering equals SDL's controller button enum, which lets Handle pass
// controller button numbers straight to SetPadButton.
static_assert(int{kPadA} == int{SDL_CONTROLLER_BUTTON_A} && int{kPadStart} == int{SDL_CONTROLLER_BUTTON_START} &&
              int{kPadDpadRight} == int{SDL_CONTROLLER_BUTTON_DPAD_RIGHT} &&
              int{kPadMisc} == int{SDL_CONTROLLER_BUTTON_MISC1});

namespace {

// SDL's -32768..32767 as DirectInput's 0..65535.
int32_t AxisValue(Sint16 v) { return std::clamp<int32_t>(static_cast<int32_t>(v) + 32768, 0, 65535); }
// Inverse of AxisValue with clamping: 0 gives -32768, 65535 gives 32767, and 70000 is clamped to
// 65535 first.
Sint16 SdlAxisValue(int32_t v) { return static_cast<Sint16>(std::clamp<int32_t>(v, 0, 65535) - 32768); }

// SDL hat bits to hundredths of degrees clockwise from up; centred and any combination not listed,
// such as up with down, read as centred (0xFFFFFFFF).
uint32_t HatValue(Uint8 hat) {
  switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return 0xFFFFFFFFu;
  }
}

// SDL hat bits of an angle (the nearest of the eight directions), 0 when centred.
Uint8 HatBits(uint32_t value) {
  // Same centred test as EventInput uses: a low word of 0xFFFF.
  if ((value & 0xFFFF) == 0xFFFF) return SDL_HAT_CENTERED;
  static constexpr Uint8 kBits[8] = {SDL_HAT_UP,   SDL_HAT_RIGHTUP,  SDL_HAT_RIGHT, SDL_HAT_RIGHTDOWN,
                                     SDL_HAT_DOWN, SDL_HAT_LEFTDOWN, SDL_HAT_LEFT,  SDL_HAT_LEFTUP};
  // Adding half a step rounds to the nearest 45 degrees. For example, 4000 gives 6250 / 4500 = 1,
  // which is right-up, and 35000 gives 37250 / 4500 = 8, which wraps to up. The modulo by 36000
  // folds angles of a full turn or more.
  return kBits[((value % 36000) + 2250) / 4500 % 8];
}

// A controller's axes in the order the game reads them (x, y, z, rx, ry, rz).
constexpr SDL_GameControllerAxis kControllerAxes[6] = {
    SDL_CONTROLLER_AXIS_LEFTX,  SDL_CONTROLLER_AXIS_LEFTY,  SDL_CONTROLLER_AXIS_TRIGGERLEFT,
    SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY, SDL_CONTROLLER_AXIS_TRIGGERRIGHT};

// Reverse lookup of kControllerAxes, giving the game's axis number; -1 for any value not in the
// table.
int GameAxisOfController(Uint8 axis) {
  for (int i = 0; i < 6; ++i) {
    if (kControllerAxes[i] == axis) return i;
  }
  return -1;
}

}  // namespace

// SDL handles of one opened pad, matched to SDL events by `instance` and to the EventInput by
// `id`. Copying is deleted so the handles are closed once, in the destructor.
struct SdlPads::Open {
  SDL_Joystick* joystick = nullptr;
  SDL_GameController* controller = nullptr;  // set for game controllers; owns `joystick` then
  // Stays -1 until the pad is accepted by the EventInput.
  SDL_JoystickID instance = -1;
  uint32_t id = 0;  // in the EventInput
  Uint8 dpad = 0;   // SDL hat bits of the controller's d-pad buttons

  Open() = default;
  Open(const Open&) = delete;
  Open& operator=(const Open&) = delete;
  ~Open() {
    if (controller) SDL_GameControllerClose(controller);
    else if (joystick) SDL_JoystickClose(joystick);
  }
};

SdlPads::SdlPads() = default;
SdlPads::~SdlPads() = default;

void SdlPads::OpenAttached(EventInput& input) {
  // Without the joystick subsystem there are no pads to open.
  if (!SDL_WasInit(SDL_INIT_JOYSTICK)) return;
  const int n = SDL_NumJoysticks();
  for (int i = 0; i < n; ++i) OpenDevice(i, input);
}

void SdlPads::OpenDevice(int deviceIndex, EventInput& input) {
  const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  for (const auto& p : pads_) {
    // Pads opened here are reported again by SDL as added events; the instance check keeps them
    // from being added twice.
    if (p->instance == instance) return;  // already open (SDL also reports pads present at start)
  }
  auto open = std::make_unique<Open>();
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_IsGameController(deviceIndex)) {
    // If opening as a controller fails, the plain joystick open below is tried instead, and the
    // pad then reads in raw numbering.
    open->controller = SDL_GameControllerOpen(deviceIndex);
    if (open->controller) open->joystick = SDL_GameControllerGetJoystick(open->controller);
  }
  if (!open->joystick) open->joystick = SDL_JoystickOpen(deviceIndex);
  if (!open->joystick) return;
  const char* name = open->controller ? SDL_GameControllerName(open->controller) : SDL_JoystickName(open->joystick);
  PadInfo info;
  info.instanceName = name ? name : "";
  info.productName = info.instanceName;
  info.standardLayout = open->controller != nullptr;
  // A pad counts as a gamepad (0x15) when it has the standard layout or SDL types it as a game
  // controller; otherwise it counts as a joystick (0x14).
  info.deviceType = info.standardLayout || SDL_JoystickGetType(open->joystick) == SDL_JOYSTICK_TYPE_GAMECONTROLLER
                        ? 0x15
                        : 0x14;
  const int index = input.AddPad(info);
  // When the EventInput already holds 16 pads, `open` is destroyed here, closing the device, and
  // the pad is not tracked.
  if (index < 0) return;
  open->instance = SDL_JoystickInstanceID(open->joystick);
  // The id is kept rather than the index, because indexes shift when an earlier pad is removed.
  open->id = input.Pad(index).id;
  pads_.push_back(std::move(open));
}

bool SdlPads::Handle(const void* sdlEvent, EventInput& input) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
  auto find = [&](SDL_JoystickID instance) -> Open* {
    for (const auto& p : pads_) {
      if (p->instance == instance) return p.get();
    }
    return nullptr;
  };
  switch (e.type) {
    case SDL_JOYDEVICEADDED:
      OpenDevice(e.jdevice.which, input);
      return true;
    case SDL_JOYDEVICEREMOVED: {
      Open* p = find(e.jdevice.which);
      if (!p) return true;
      // The EventInput entry goes first; erasing the Open afterwards runs its destructor, which
      // closes the SDL handles.
      input.RemovePad(p->id);
      std::erase_if(pads_, [p](const std::unique_ptr<Open>& o) { return o.get() == p; });
      return true;
    }
    case SDL_JOYAXISMOTION:
      // Raw joystick events are skipped for controllers, which report through the mapped
      // controller events below; axes 0..7 are the ones SetPadAxis knows.
      if (Open* p = find(e.jaxis.which); p && !p->controller && e.jaxis.axis < 8) {
        // PadIndexOf gives -1 if the pad has gone, and SetPadAxis ignores that.
        input.SetPadAxis(input.PadIndexOf(p->id), e.jaxis.axis, AxisValue(e.jaxis.value));
      }
      return true;
    case SDL_JOYHATMOTION:
      if (Open* p = find(e.jhat.which); p && !p->controller && e.jhat.hat < 4) {
        input.SetPadHat(input.PadIndexOf(p->id), e.jhat.hat, HatValue(e.jhat.value));
      }
      return true;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
      if (Open* p = find(e.jbutton.which); p && !p->controller && e.jbutton.button < 32) {
        input.SetPadButton(input.PadIndexOf(p->id), e.jbutton.button, e.type == SDL_JOYBUTTONDOWN);
      }
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (Open* p = find(e.caxis.which); p && p->controller) {
        if (const int axis = GameAxisOfController(e.caxis.axis); axis >= 0) {
          input.SetPadAxis(input.PadIndexOf(p->id), axis, AxisValue(e.caxis.value));
        }
      }
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (Open* p = find(e.cbutton.which); p && p->controller && e.cbutton.button < 32) {
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        const int index = input.PadIndexOf(p->id);
        // Controller button numbers are already the standard layout numbers.
        input.SetPadButton(index, e.cbutton.button, down);
        // The d-pad also reads as the hat, which the directions test.
        Uint8 bit = 0;
        switch (e.cbutton.button) {
          case SDL_CONTROLLER_BUTTON_DPAD_UP: bit = SDL_HAT_UP; break;
          case SDL_CONTROLLER_BUTTON_DPAD_DOWN: bit = SDL_HAT_DOWN; break;
          case SDL_CONTROLLER_BUTTON_DPAD_LEFT: bit = SDL_HAT_LEFT; break;
          case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: bit = SDL_HAT_RIGHT; break;
          default: break;
        }
        if (bit != 0) {
          // The held d-pad buttons build up hat bits. Up then right gives up-right (4500); letting
          // go of up leaves right (9000).
          p->dpad = down ? static_cast<Uint8>(p->dpad | bit) : static_cast<Uint8>(p->dpad & ~bit);
          input.SetPadHat(index, 0, HatValue(p->dpad));
        }
      }
      return true;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERDEVICEREMAPPED:
      // Returning true marks these events as consumed, so the caller does not treat them as
      // unhandled.
      return true;  // handled through the joystick events
    default:
      return false;
  }
}

// The virtual pad -------------------------------------------------------------------------------

namespace {

struct VirtualPad {
  SDL_Joystick* joystick = nullptr;  // our own handle, for setting its state
  bool controller = false;
};
// Only one virtual pad exists at a time; this holds its handle and layout.
VirtualPad g_virtual;  // main thread only

constexpr int kVirtualJoystickButtons = 16;

}  // namespace

bool AttachVirtualPad(bool controller, std::string* error) {
  // When a pad is already attached it is kept as it is, whatever `controller` asks for.
  if (g_virtual.joystick) return true;
  if (!SDL_WasInit(SDL_INIT_JOYSTICK)) {
    if (error) *error = "no joystick support";
    return false;
  }
  // SDL drops pad input while no window has the focus, and a headless run's window never has.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  if (controller) {
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // Every controller button and axis is marked present.
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.name = "velkor virtual controller";
  } else {
    desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
    desc.naxes = 6;
    desc.nbuttons = kVirtualJoystickButtons;
    desc.nhats = 1;
    desc.name = "velkor virtual joystick";
  }
  const int deviceIndex = SDL_JoystickAttachVirtualEx(&desc);
  if (deviceIndex < 0) {
    if (error) *error = SDL_GetError();
    return false;
  }
  // The pad is opened here only to set its state; SdlPads opens it separately when SDL reports it
  // added.
  g_virtual.joystick = SDL_JoystickOpen(deviceIndex);
  if (!g_virtual.joystick) {
    if (error) *error = SDL_GetError();
    // The attached device is removed again so that no pad is left behind that cannot be driven.
    SDL_JoystickDetachVirtual(deviceIndex);
    return false;
  }
  g_virtual.controller = controller;
  if (controller) {
    // Triggers rest at their low end, sticks in the middle.
    SDL_JoystickSetVirtualAxis(g_virtual.joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    SDL_JoystickSetVirtualAxis(g_virtual.joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
  }
  return true;
}

void DetachVirtualPad() {
  if (!g_virtual.joystick) return;
  // The instance id is read before closing, because detaching needs a device index, found by
  // searching for this id.
  const SDL_JoystickID instance = SDL_JoystickInstanceID(g_virtual.joystick);
  SDL_JoystickClose(g_virtual.joystick);
  // State is reset before the search, so VirtualPadAttached is false even when no device matches.
  g_virtual = VirtualPad{};
  const int n = SDL_NumJoysticks();
  for (int i = 0; i < n; ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == instance) {
      SDL_JoystickDetachVirtual(i);
      return;
    }
  }
}

bool VirtualPadAttached() { return g_virtual.joystick != nullptr; }

void SetVirtualPadButton(int button, bool down) {
  if (!g_virtual.joystick || button < 0) return;
  // For a controller, button numbers are the standard layout numbers, which match SDL's.
  SDL_JoystickSetVirtualButton(g_virtual.joystick, button, down ? SDL_PRESSED : SDL_RELEASED);
}

void SetVirtualPadAxis(int axis, int32_t value) {
  if (!g_virtual.joystick || axis < 0 || axis >= 6) return;
  // For a controller, the game's axis goes through kControllerAxes; e.g. axis 2 (z) sets the left
  // trigger.
  const int sdlAxis = g_virtual.controller ? kControllerAxes[axis] : axis;
  SDL_JoystickSetVirtualAxis(g_virtual.joystick, sdlAxis, SdlAxisValue(value));
}

void SetVirtualPadHat(uint32_t value) {
  if (!g_virtual.joystick) return;
  const Uint8 bits = HatBits(value);
  // A plain joystick has one real hat; a controller has none, so its d-pad buttons carry the
  // direction.
  if (!g_virtual.controller) {
    SDL_JoystickSetVirtualHat(g_virtual.joystick, 0, bits);
    return;
  }
  auto set = [&](int button, Uint8 bit) {
    // Each d-pad button is pressed when its bit is in the nearest direction. For example, 13500
    // presses right and down and releases up and left. Handle then turns those button events back
    // into hat 0.
    SDL_JoystickSetVirtualButton(g_virtual.joystick, button, (bits & bit) ? SDL_PRESSED : SDL_RELEASED);
  };
  set(SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_HAT_UP);
  set(SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_HAT_DOWN);
  set(SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_HAT_LEFT);
  set(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_HAT_RIGHT);
}

}  // namespace in
