#include "script/ctextbox.h"

#include "platform/encoding.h"

namespace {
// "▽" ends a page; it is shown as a full-width space.
constexpr std::string_view kPageMark = "\x81\xA4";
}  // namespace

int CTEXTBOX::CountChars(std::string_view text) {
  int n = 0;
  for (std::size_t i = 0; i < text.size(); i += enc::CharLength(text.substr(i))) ++n;
  return n;
}

int CTEXTBOX::SetLine(int k, std::string_view text) {
  if (k < 0 || k >= kLines) return -1;
  static const std::string kTooLong = enc::Msg("◆文字数制限オーバー◆");
  if (CountChars(text) > kLineChars) text = kTooLong;
  lines[k].assign(text);
  lineChars[k] = CountChars(text);
  return 0;
}

std::size_t CTEXTBOX::CharOffset(int k, int index) const {
  std::string_view line = lines[k];
  std::size_t at = 0;
  for (int i = 0; i < index && at < line.size(); ++i) at += enc::CharLength(line.substr(at));
  return at;
}

int CTEXTBOX::Advance(int mode) {
  if (mode == kClear) {
    curLine = curChar = glyphCount = pageCount = 0;
    column = 0;
    for (auto& line : lines) line.clear();
    for (auto& n : lineChars) n = 0;
    return kTextRemains;
  }
  if (curLine == -1) return kMessageShown;
  for (;;) {
    if (curChar >= lineChars[curLine]) {
      bool wasEmpty = lineChars[curLine] == 0;
      ++curLine;
      curChar = 0;
      if (!wasEmpty) column = 0;
      if (curLine >= kLines) {
        curLine = -1;
        ++pageCount;
        return kMessageShown;
      }
      continue;
    }
    std::string_view line = lines[curLine];
    std::size_t at = CharOffset(curLine, curChar);
    std::string_view ch = line.substr(at, enc::CharLength(line.substr(at)));
    bool pageEnd = ch == kPageMark;
    if (pageEnd) ++pageCount;
    if (glyphCount >= kMaxGlyphs) return kTextRemains;
    if (ch.size() == 1) {
      ++curChar;  // single-byte characters are not shown and take no room
    } else {
      // Every double-byte character takes a column; a full-width space (and the page mark
      // shown as one) draws nothing.
      ++column;
      ++glyphCount;
      ++curChar;
    }
    if (pageEnd) return kPageShown;
    if (mode == kOneGlyph) return kTextRemains;
  }
}
