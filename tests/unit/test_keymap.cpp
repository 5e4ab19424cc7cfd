/*
 * Checks the input layer's key lookup against one table that pairs SDL scancodes and spelled key
 * names with the DirectInput key codes the engine uses. Each row goes through both
 * in::KeyCodeFromScancode and in::KeyCodeFromName. Further tests pin name aliases, hex spellings,
 * -1 for names that are not keys and 0 for unknown scancodes. A last sweep over scancodes 0 to 511
 * flags any two that map to one code, unless they form an allowed pair.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/input.h"

namespace {

// SDL scancodes are USB HID usage numbers; written out here so the test needs no SDL header.
struct KeyCase {
  int scancode;
  int code;
  const char* name;  // as a replay file may spell it
};

// The names use mixed case ('s', 'Down', 'right'), so name matching must ignore case.
const KeyCase kKeyCases[] = {
    // The keys the engine names.
    {26, 0x11, "W"},        {22, 0x1F, "s"},         {4, 0x1E, "A"},           {7, 0x20, "d"},
    {82, 0xC8, "UP"},       {81, 0xD0, "Down"},      {80, 0xCB, "LEFT"},       {79, 0xCD, "right"},
    {44, 0x39, "SPACE"},    {40, 0x1C, "RETURN"},    {29, 0x2C, "Z"},          {27, 0x2D, "X"},
    {6, 0x2E, "C"},         {25, 0x2F, "V"},         {225, 0x2A, "LSHIFT"},    {229, 0x36, "RSHIFT"},
    {224, 0x1D, "LCTRL"},   {228, 0x9D, "RControl"}, {226, 0x38, "LALT"},      {230, 0xB8, "RMENU"},
    // The rest of the keyboard.
    {41, 0x01, "ESCAPE"},   {43, 0x0F, "TAB"},       {42, 0x0E, "BACKSPACE"},  {57, 0x3A, "CAPSLOCK"},
    {30, 0x02, "1"},        {39, 0x0B, "0"},         {45, 0x0C, "MINUS"},      {46, 0x0D, "EQUALS"},
    {20, 0x10, "Q"},        {19, 0x19, "P"},         {16, 0x32, "M"},          {5, 0x30, "B"},
    {47, 0x1A, "LBRACKET"}, {48, 0x1B, "RBRACKET"},  {51, 0x27, "SEMICOLON"},  {52, 0x28, "APOSTROPHE"},
    {53, 0x29, "GRAVE"},    {49, 0x2B, "BACKSLASH"}, {54, 0x33, "COMMA"},      {55, 0x34, "PERIOD"},
    {56, 0x35, "SLASH"},    {58, 0x3B, "F1"},        {67, 0x44, "F10"},        {68, 0x57, "F11"},
    {69, 0x58, "F12"},      {83, 0x45, "NUMLOCK"},   {71, 0x46, "SCROLL"},     {98, 0x52, "NUMPAD0"},
    {89, 0x4F, "NUMPAD1"},  {97, 0x49, "NUMPAD9"},   {84, 0xB5, "DIVIDE"},     {85, 0x37, "MULTIPLY"},
    {86, 0x4A, "SUBTRACT"}, {87, 0x4E, "ADD"},       {88, 0x9C, "NUMPADENTER"}, {99, 0x53, "DECIMAL"},
    {74, 0xC7, "HOME"},     {77, 0xCF, "END"},       {75, 0xC9, "PGUP"},       {78, 0xD1, "PGDN"},
    {73, 0xD2, "INSERT"},   {76, 0xD3, "DELETE"},    {70, 0xB7, "SYSRQ"},      {72, 0xC5, "PAUSE"},
    {227, 0xDB, "LWIN"},    {231, 0xDC, "RWIN"},     {101, 0xDD, "APPS"},      {100, 0x56, "OEM_102"},
    // Japanese keyboard.
    {137, 0x7D, "YEN"},     {135, 0x73, "ABNT_C1"},  {138, 0x79, "CONVERT"},   {139, 0x7B, "NOCONVERT"},
    {136, 0x70, "KANA"},
};

TEST(Keymap, ScancodesAndNamesGiveDirectInputCodes) {
  for (const auto& c : kKeyCases) {
    EXPECT_EQ(in::KeyCodeFromScancode(c.scancode), c.code) << "scancode " << c.scancode;
    EXPECT_EQ(in::KeyCodeFromName(c.name), c.code) << c.name;
  }
}

// Hex codes need the 0x prefix in either case, may carry leading zeros and must fit in 0 to 0xFF.
// Decimal numbers, surrounding blanks and F0 give -1.
TEST(Keymap, NamesAliasesAndHexCodes) {
  const std::pair<const char*, int> cases[] = {
      {"ENTER", 0x1C}, {"enter", 0x1C}, {"Esc", 0x01},   {"PAGEUP", 0xC9}, {"PageDown", 0xD1},
      {"LSHIFT", 0x2A}, {"lshift", 0x2A}, {"0x11", 0x11}, {"0XC8", 0xC8},  {"0x0", 0x00},
      {"0xff", 0xFF},  {"0x00c8", 0xC8},
      // Not keys.
      {"", -1}, {"0x", -1}, {"0x100", -1}, {"0xG1", -1}, {"17", -1}, {"WW", -1}, {" W", -1},
      {"W ", -1}, {"F0", -1}, {"0x-1", -1},
  };
  for (const auto& [name, code] : cases) EXPECT_EQ(in::KeyCodeFromName(name), code) << '"' << name << '"';
  // A two-byte view ending in NUL is not W: the whole length of the view counts.
  EXPECT_EQ(in::KeyCodeFromName(std::string_view("W\0", 2)), -1);
}

// Unknown scancodes give 0, not the -1 that an unknown name gives.
TEST(Keymap, UnknownScancodesGiveNoKey) {
  for (int s : {-1, 0, 1, 2, 3, 512, 100000}) EXPECT_EQ(in::KeyCodeFromScancode(s), 0) << s;
}

// A slip in the table usually gives two keys the same code.
TEST(Keymap, DistinctKeysGetDistinctCodes) {
  // Pairs that really share a code: ISO "#" sends the backslash code, two mute keys.
  const std::map<int, int> sharing = {{50, 49}, {262, 127}};
  std::map<int, int> seen;  // code → first scancode
  // 512 covers every scancode the sweep needs, including 262 from the allowed pairs.
  for (int s = 0; s < 512; ++s) {
    int code = in::KeyCodeFromScancode(s);
    if (code == 0) continue;
    auto [it, fresh] = seen.emplace(code, s);
    if (!fresh) {
      // sharing is keyed by the larger scancode, because the ascending sweep meets the smaller one
      // first. The value must be the scancode that already took the code.
      auto share = sharing.find(s);
      EXPECT_TRUE(share != sharing.end() && share->second == it->second)
          << "scancodes " << it->second << " and " << s << " both give 0x" << std::hex << code;
    }
  }
}

}  // namespace
