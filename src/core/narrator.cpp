#include "core/narrator.h"

#include "core/playersettings.h"
#include "core/systemdata.h"
#include "platform/encoding.h"
#include "platform/speech.h"

Narrator g_narrator;

namespace {

// The page mark ends a page on screen; read aloud it is only a pause.
constexpr std::string_view kPageMark = "\x81\xA4";  // ▽ in CP932

bool Voiced(std::string_view list) {
  for (char c : list) {
    if (c != ',' && c != ' ' && c != '\t') return true;
  }
  return false;
}

}  // namespace

void Narrator::SetOn(bool on) {
  on_ = on;
  // The focus in force is read again once speech comes on.
  area_ = kNoArea;
  index_ = -1;
}

void Narrator::Toggle() {
  const bool on = !on_;
  if (!on && speaker_) speaker_->Cancel();
  SetOn(on);
  if (speaker_) speaker_->Say(on ? "読み上げ オン" : "読み上げ オフ", speech::Channel::kStory);
  player_settings::SetSpeech(on);
}

void Narrator::Message(std::string_view nameCp932, const std::string* linesCp932, int lineCount, std::string_view voiceList) {
  if (!on_ || !speaker_) return;
  if (Voiced(voiceList) && g_systemData.voiceOn && g_systemData.voiceVolume > 0) return;
  std::string text;
  if (!nameCp932.empty()) text.append(nameCp932).append("\x81\x41");  // name, then 、
  for (int k = 0; k < lineCount; ++k) {
    std::string_view line = linesCp932[k];
    // Walked a character at a time: a trail byte never starts a match.
    for (std::size_t i = 0; i < line.size();) {
      const auto b = static_cast<unsigned char>(line[i]);
      const std::size_t n = ((b >= 0x81 && b <= 0x9F) || b >= 0xE0) && i + 1 < line.size() ? 2 : 1;
      if (line.substr(i, n) != kPageMark) text.append(line.substr(i, n));
      i += n;
    }
  }
  if (text.empty()) return;
  Say(enc::Cp932ToUtf8(text), true);
}

Narrator::Change Narrator::Track(Area area, int32_t index) {
  if (area == area_ && index == index_) return Change::kSame;
  const Change change = area == area_ ? Change::kIndex : Change::kArea;
  area_ = area;
  index_ = index;
  return change;
}

void Narrator::SayFocus(std::string_view cp932) {
  if (!on_ || !speaker_ || cp932.empty()) return;
  Say(enc::Cp932ToUtf8(cp932), false);
}

void Narrator::Say(std::string_view utf8, bool story) {
  speaker_->Say(utf8, story ? speech::Channel::kStory : speech::Channel::kFocus);
}
