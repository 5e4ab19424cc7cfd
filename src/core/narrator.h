// Self-voicing: what the screens show, read aloud for players who cannot read the screen. The
// screens report their text (CP932) and what lies under the pointer or the keys; the narrator
// decides what is new, converts it and hands it to the speaker, which never blocks a frame.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace speech {
class Speaker;
}

class Narrator {
 public:
  // What a focus belongs to; a change of area reads its context again (a dialog's question).
  enum Area : int32_t { kNoArea = 0, kTitleRow, kChoiceRow, kDialog, kSaveSlot, kSaveButton };
  enum class Change { kSame, kIndex, kArea };

  // The speaker (owned by the shell); none: nothing is spoken.
  void Attach(speech::Speaker* speaker) { speaker_ = speaker; }
  bool On() const { return on_; }
  void SetOn(bool on);
  // The player's switch: says so briefly and keeps the choice in the player's settings.
  void Toggle();

  // A message as it appears: its speaker's name (empty for none) and its lines. A message with a
  // voice that will be heard is not read: the voice already speaks the very line.
  void Message(std::string_view nameCp932, const std::string* linesCp932, int lineCount, std::string_view voiceList);

  // Called every frame with what has the focus now (kNoArea for nothing); tells how it differs
  // from the last frame's.
  Change Track(Area area, int32_t index);
  // Reads a focus text aloud (CP932); a later one replaces it.
  void SayFocus(std::string_view cp932);

 private:
  void Say(std::string_view utf8, bool story);

  speech::Speaker* speaker_ = nullptr;
  bool on_ = false;
  Area area_ = kNoArea;
  int32_t index_ = -1;
};

extern Narrator g_narrator;
