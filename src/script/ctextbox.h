// The story's text window: up to three lines of a message typed out character by character,
// pages ending at "▽" marks, the name plate and the click-wait mark. This is the window's text
// model; the interpreter drives it through Advance.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CTEXTBOX {
 public:
  static constexpr int kLines = 3;
  static constexpr int kLineChars = 30;
  static constexpr int kMaxGlyphs = 96;

  // Advance modes and results.
  static constexpr int kClear = -1, kOneGlyph = 0, kWholePage = 1;
  static constexpr int kTextRemains = 0, kMessageShown = 1, kPageShown = 2;

  // k outside 0..2 gives -1. A line of more than 30 characters is replaced by a marker text.
  int SetLine(int k, std::string_view text);
  // -1 clears; 0 places one more character; 1 places everything up to the next page end.
  // 0 while text remains, 2 at a click-wait mark, 1 when the whole message is shown.
  int Advance(int mode);
  void ShowClickMark(bool on) {
    clickMark = on;
    clickFrame = 0;
  }
  void SetAlpha(int32_t a) { alpha = a < 0 ? 0 : (a > 255 ? 255 : a); }
  // A show or hide effect of the window's tiles runs.
  bool IsEffectRunning() const { return false; }

  // Characters of a CP932 text: a lead byte and the byte after it count once.
  static int CountChars(std::string_view text);

  int32_t alpha = 255;
  std::string lines[kLines];
  int32_t lineChars[kLines] = {};
  int32_t curLine = 0, curChar = 0;
  int32_t glyphCount = 0;
  float column = 0;
  int32_t pageCount = 0;
  bool clickMark = false;
  int32_t clickFrame = 0;
  bool nameShown = false;
  // The window is drawn at all (the system menu and the story's start hide it).
  bool visible = true;

 private:
  // Byte offset of character `index` in line k.
  std::size_t CharOffset(int k, int index) const;
};
