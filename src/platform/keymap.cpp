// SDL scancodes and key names to the DirectInput key codes the engine tests.
#include <SDL_scancode.h>

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/input.h"

namespace in {

namespace {

// One row of kKeys: an SDL scancode, the engine's key code and the names a replay file may use.
struct Key {
  // Used as the index into kScancodeTable.
  SDL_Scancode scancode;  // SDL_SCANCODE_UNKNOWN: reachable by name only
  // The index into the engine's 256 key bytes.
  uint8_t code;
  // Names for the replay files; the first is the DirectInput-style name, the rest aliases.
  std::array<std::string_view, 3> names;
};

// The standard DirectInput scan-code set. Keys that share a code on real keyboards (the ISO "#"
// key sends the backslash code) appear twice with the names on one row only.
constexpr Key kKeys[] = {
    {SDL_SCANCODE_ESCAPE, 0x01, {"ESCAPE", "ESC"}},
    {SDL_SCANCODE_1, 0x02, {"1"}},
    {SDL_SCANCODE_2, 0x03, {"2"}},
    {SDL_SCANCODE_3, 0x04, {"3"}},
    {SDL_SCANCODE_4, 0x05, {"4"}},
    {SDL_SCANCODE_5, 0x06, {"5"}},
    {SDL_SCANCODE_6, 0x07, {"6"}},
    {SDL_SCANCODE_7, 0x08, {"7"}},
    {SDL_SCANCODE_8, 0x09, {"8"}},
    {SDL_SCANCODE_9, 0x0A, {"9"}},
    {SDL_SCANCODE_0, 0x0B, {"0"}},
    {SDL_SCANCODE_MINUS, 0x0C, {"MINUS"}},
    {SDL_SCANCODE_EQUALS, 0x0D, {"EQUALS"}},
    {SDL_SCANCODE_BACKSPACE, 0x0E, {"BACK", "BACKSPACE"}},
    {SDL_SCANCODE_TAB, 0x0F, {"TAB"}},
    {SDL_SCANCODE_Q, 0x10, {"Q"}},
    {SDL_SCANCODE_W, 0x11, {"W"}},
    {SDL_SCANCODE_E, 0x12, {"E"}},
    {SDL_SCANCODE_R, 0x13, {"R"}},
    {SDL_SCANCODE_T, 0x14, {"T"}},
    {SDL_SCANCODE_Y, 0x15, {"Y"}},
    {SDL_SCANCODE_U, 0x16, {"U"}},
    {SDL_SCANCODE_I, 0x17, {"I"}},
    {SDL_SCANCODE_O, 0x18, {"O"}},
    {SDL_SCANCODE_P, 0x19, {"P"}},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A, {"LBRACKET"}},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B, {"RBRACKET"}},
    {SDL_SCANCODE_RETURN, 0x1C, {"RETURN", "ENTER"}},
    {SDL_SCANCODE_LCTRL, 0x1D, {"LCONTROL", "LCTRL", "CTRL"}},
    {SDL_SCANCODE_A, 0x1E, {"A"}},
    {SDL_SCANCODE_S, 0x1F, {"S"}},
    {SDL_SCANCODE_D, 0x20, {"D"}},
    {SDL_SCANCODE_F, 0x21, {"F"}},
    {SDL_SCANCODE_G, 0x22, {"G"}},
    {SDL_SCANCODE_H, 0x23, {"H"}},
    {SDL_SCANCODE_J, 0x24, {"J"}},
    {SDL_SCANCODE_K, 0x25, {"K"}},
    {SDL_SCANCODE_L, 0x26, {"L"}},
    {SDL_SCANCODE_SEMICOLON, 0x27, {"SEMICOLON"}},
    {SDL_SCANCODE_APOSTROPHE, 0x28, {"APOSTROPHE"}},
    {SDL_SCANCODE_GRAVE, 0x29, {"GRAVE"}},
    {SDL_SCANCODE_LSHIFT, 0x2A, {"LSHIFT", "SHIFT"}},
    {SDL_SCANCODE_BACKSLASH, 0x2B, {"BACKSLASH"}},
    {SDL_SCANCODE_NONUSHASH, 0x2B, {}},
    {SDL_SCANCODE_Z, 0x2C, {"Z"}},
    {SDL_SCANCODE_X, 0x2D, {"X"}},
    {SDL_SCANCODE_C, 0x2E, {"C"}},
    {SDL_SCANCODE_V, 0x2F, {"V"}},
    {SDL_SCANCODE_B, 0x30, {"B"}},
    {SDL_SCANCODE_N, 0x31, {"N"}},
    {SDL_SCANCODE_M, 0x32, {"M"}},
    {SDL_SCANCODE_COMMA, 0x33, {"COMMA"}},
    {SDL_SCANCODE_PERIOD, 0x34, {"PERIOD"}},
    {SDL_SCANCODE_SLASH, 0x35, {"SLASH"}},
    {SDL_SCANCODE_RSHIFT, 0x36, {"RSHIFT"}},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37, {"MULTIPLY", "NUMPADSTAR"}},
    {SDL_SCANCODE_LALT, 0x38, {"LMENU", "LALT", "ALT"}},
    {SDL_SCANCODE_SPACE, 0x39, {"SPACE"}},
    {SDL_SCANCODE_CAPSLOCK, 0x3A, {"CAPITAL", "CAPSLOCK"}},
    {SDL_SCANCODE_F1, 0x3B, {"F1"}},
    {SDL_SCANCODE_F2, 0x3C, {"F2"}},
    {SDL_SCANCODE_F3, 0x3D, {"F3"}},
    {SDL_SCANCODE_F4, 0x3E, {"F4"}},
    {SDL_SCANCODE_F5, 0x3F, {"F5"}},
    {SDL_SCANCODE_F6, 0x40, {"F6"}},
    {SDL_SCANCODE_F7, 0x41, {"F7"}},
    {SDL_SCANCODE_F8, 0x42, {"F8"}},
    {SDL_SCANCODE_F9, 0x43, {"F9"}},
    {SDL_SCANCODE_F10, 0x44, {"F10"}},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45, {"NUMLOCK"}},
    {SDL_SCANCODE_SCROLLLOCK, 0x46, {"SCROLL", "SCROLLLOCK"}},
    {SDL_SCANCODE_KP_7, 0x47, {"NUMPAD7"}},
    {SDL_SCANCODE_KP_8, 0x48, {"NUMPAD8"}},
    {SDL_SCANCODE_KP_9, 0x49, {"NUMPAD9"}},
    {SDL_SCANCODE_KP_MINUS, 0x4A, {"SUBTRACT", "NUMPADMINUS"}},
    {SDL_SCANCODE_KP_4, 0x4B, {"NUMPAD4"}},
    {SDL_SCANCODE_KP_5, 0x4C, {"NUMPAD5"}},
    {SDL_SCANCODE_KP_6, 0x4D, {"NUMPAD6"}},
    {SDL_SCANCODE_KP_PLUS, 0x4E, {"ADD", "NUMPADPLUS"}},
    {SDL_SCANCODE_KP_1, 0x4F, {"NUMPAD1"}},
    {SDL_SCANCODE_KP_2, 0x50, {"NUMPAD2"}},
    {SDL_SCANCODE_KP_3, 0x51, {"NUMPAD3"}},
    {SDL_SCANCODE_KP_0, 0x52, {"NUMPAD0"}},
    {SDL_SCANCODE_KP_PERIOD, 0x53, {"DECIMAL", "NUMPADPERIOD"}},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56, {"OEM_102"}},
    {SDL_SCANCODE_F11, 0x57, {"F11"}},
    {SDL_SCANCODE_F12, 0x58, {"F12"}},
    {SDL_SCANCODE_F13, 0x64, {"F13"}},
    {SDL_SCANCODE_F14, 0x65, {"F14"}},
    {SDL_SCANCODE_F15, 0x66, {"F15"}},
    // Japanese keyboard keys.
    {SDL_SCANCODE_INTERNATIONAL2, 0x70, {"KANA"}},
    {SDL_SCANCODE_INTERNATIONAL1, 0x73, {"ABNT_C1"}},
    {SDL_SCANCODE_INTERNATIONAL4, 0x79, {"CONVERT"}},
    {SDL_SCANCODE_INTERNATIONAL5, 0x7B, {"NOCONVERT"}},
    {SDL_SCANCODE_INTERNATIONAL3, 0x7D, {"YEN"}},
    {SDL_SCANCODE_KP_EQUALS, 0x8D, {"NUMPADEQUALS"}},
    {SDL_SCANCODE_AUDIOPREV, 0x90, {"PREVTRACK"}},
    {SDL_SCANCODE_AUDIONEXT, 0x99, {"NEXTTRACK"}},
    {SDL_SCANCODE_KP_ENTER, 0x9C, {"NUMPADENTER"}},
    {SDL_SCANCODE_RCTRL, 0x9D, {"RCONTROL", "RCTRL"}},
    {SDL_SCANCODE_MUTE, 0xA0, {"MUTE"}},
    {SDL_SCANCODE_AUDIOMUTE, 0xA0, {}},
    {SDL_SCANCODE_CALCULATOR, 0xA1, {"CALCULATOR"}},
    {SDL_SCANCODE_AUDIOPLAY, 0xA2, {"PLAYPAUSE"}},
    {SDL_SCANCODE_AUDIOSTOP, 0xA4, {"MEDIASTOP"}},
    {SDL_SCANCODE_VOLUMEDOWN, 0xAE, {"VOLUMEDOWN"}},
    {SDL_SCANCODE_VOLUMEUP, 0xB0, {"VOLUMEUP"}},
    {SDL_SCANCODE_AC_HOME, 0xB2, {"WEBHOME"}},
    {SDL_SCANCODE_KP_COMMA, 0xB3, {"NUMPADCOMMA"}},
    {SDL_SCANCODE_KP_DIVIDE, 0xB5, {"DIVIDE", "NUMPADSLASH"}},
    {SDL_SCANCODE_PRINTSCREEN, 0xB7, {"SYSRQ", "PRINTSCREEN"}},
    {SDL_SCANCODE_RALT, 0xB8, {"RMENU", "RALT"}},
    {SDL_SCANCODE_PAUSE, 0xC5, {"PAUSE"}},
    {SDL_SCANCODE_HOME, 0xC7, {"HOME"}},
    {SDL_SCANCODE_UP, 0xC8, {"UP", "UPARROW"}},
    {SDL_SCANCODE_PAGEUP, 0xC9, {"PRIOR", "PGUP", "PAGEUP"}},
    {SDL_SCANCODE_LEFT, 0xCB, {"LEFT", "LEFTARROW"}},
    {SDL_SCANCODE_RIGHT, 0xCD, {"RIGHT", "RIGHTARROW"}},
    {SDL_SCANCODE_END, 0xCF, {"END"}},
    {SDL_SCANCODE_DOWN, 0xD0, {"DOWN", "DOWNARROW"}},
    {SDL_SCANCODE_PAGEDOWN, 0xD1, {"NEXT", "PGDN", "PAGEDOWN"}},
    {SDL_SCANCODE_INSERT, 0xD2, {"INSERT"}},
    {SDL_SCANCODE_DELETE, 0xD3, {"DELETE"}},
    {SDL_SCANCODE_LGUI, 0xDB, {"LWIN"}},
    {SDL_SCANCODE_RGUI, 0xDC, {"RWIN"}},
    {SDL_SCANCODE_APPLICATION, 0xDD, {"APPS"}},
    {SDL_SCANCODE_POWER, 0xDE, {"POWER"}},
    {SDL_SCANCODE_SLEEP, 0xDF, {"SLEEP"}},
};

// Unlisted scancodes stay 0, which SetKey treats as no key.
constexpr std::array<uint8_t, SDL_NUM_SCANCODES> BuildScancodeTable() {
  std::array<uint8_t, SDL_NUM_SCANCODES> table{};
  // Rows with different scancodes may share a code; both scancodes then map to it.
  for (const Key& k : kKeys) table[k.scancode] = k.code;
  return table;
}

// Built at compile time, so a scancode lookup is a single array index.
constexpr auto kScancodeTable = BuildScancodeTable();

// Folds ASCII letters only; other bytes pass through unchanged.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Only `a` is folded; `upper` must already be upper case, as every name in kKeys is. E.g. "esc"
// matches "ESC".
bool EqualsIgnoringCase(std::string_view a, std::string_view upper) {
  if (a.size() != upper.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != upper[i]) return false;
  }
  return true;
}

// Value of one hex digit in either case, -1 for anything else.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = Upper(c);
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "0x11" style codes; digits beyond the first two must not push the value past 0xFF.
int ParseHexCode(std::string_view s) {
  // Needs the 0x or 0X prefix and at least one digit, so "0x" alone is rejected.
  if (s.size() < 3 || s[0] != '0' || Upper(s[1]) != 'X') return -1;
  int value = 0;
  for (char c : s.substr(2)) {
    int d = HexDigit(c);
    if (d < 0) return -1;
    value = value * 16 + d;
    // Checked after every digit, so long inputs cannot overflow. E.g. "0x100" reaches 256 and
    // fails, while "0x0011" gives 17.
    if (value >= kKeyCount) return -1;
  }
  return value;
}

}  // namespace

// Negative or too-large scancodes give 0, the same as keys with no code.
uint8_t KeyCodeFromScancode(int sdlScancode) {
  if (sdlScancode < 0 || sdlScancode >= SDL_NUM_SCANCODES) return 0;
  return kScancodeTable[sdlScancode];
}

int KeyCodeFromName(std::string_view name) {
  if (name.empty()) return -1;
  // Hex is tried first; short names such as "0" are under three characters and fall through to the
  // name search.
  if (int code = ParseHexCode(name); code >= 0) return code;
  // A linear, case-insensitive scan in table order, so "lshift" and "shift" both give the left
  // shift code, and the first matching row wins.
  for (const Key& k : kKeys) {
    for (std::string_view n : k.names) {
      // Rows with fewer than three names leave empty slots, which are skipped.
      if (!n.empty() && EqualsIgnoringCase(name, n)) return k.code;
    }
  }
  return -1;
}

}  // namespace in
