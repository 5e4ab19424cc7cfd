// What the adventure's screens read aloud when speech is on: the title's rows, the choices and
// the save/load screen's slots as the pointer or the keys move over them, and the questions of
// the yes/no dialogs. The V key switches speech on and off.
#include <algorithm>

#include "adv/cadv.h"
#include "core/jtext.h"
#include "core/narrator.h"
#include "media/cinput.h"

using jtext::Jp;

namespace {

constexpr int kKeyV = 0x2F;
constexpr int32_t kSlotsPerPage = 5;

// The title's labels are pictures; these say what the choosable rows do.
const std::string& TitleRow(int32_t row) {
  switch (row) {
    case 0: return Jp("はじめから");
    case 5: return Jp("設定");
    case 6: return Jp("終了");
    default: return Jp("");
  }
}

}  // namespace

void CADV::Narrate() {
  if (g_input.KeyPressed(kKeyV)) g_narrator.Toggle();
  // A dialog reads itself while it is asked (AskYesNo).
  if (confirmOpen || resetConfirmOpen || overwriteOpen) return;

  if (mode == MODE_TITLE && titleState == 21) {
    if (g_narrator.Track(Narrator::kTitleRow, titleChoice) != Narrator::Change::kSame) g_narrator.SayFocus(TitleRow(titleChoice));
    return;
  }
  if (mode == MODE_SCRIPT && (waitState == kChoice || waitState == kTimedChoice) && menuState == 0) {
    const int32_t row = choiceSel;
    if (row < 0 || row >= std::min(choiceCount, int32_t{kChoices})) {
      g_narrator.Track(Narrator::kNoArea, -1);
      return;
    }
    if (g_narrator.Track(Narrator::kChoiceRow, row) != Narrator::Change::kSame) g_narrator.SayFocus(choiceText[row]);
    return;
  }
  if (mode == MODE_SAVELOAD && slHovered_) {
    if (slHover >= 0 && slHover < kSlotsPerPage) {
      const int32_t n = std::clamp(slPage, 0, 4) * kSlotsPerPage + slHover;
      if (g_narrator.Track(Narrator::kSaveSlot, n) == Narrator::Change::kSame) return;
      const SaveSlotEntry& slot = slots_[n];
      std::string text = jtext::Format(Jp("スロット%d").c_str(), n + 1) + Jp("、");
      text += slot.exists && !slot.dateText.empty() ? slot.dateText : Jp("データなし");
      g_narrator.SayFocus(text);
      return;
    }
    // The buttons: return, a page (by its number), the overwrite question's switch.
    const int32_t button = slHover == -2 ? -10 - slHoverPage : slHover;
    if (g_narrator.Track(Narrator::kSaveButton, button) == Narrator::Change::kSame) return;
    if (slHover == -1) g_narrator.SayFocus(Jp("戻る"));
    if (slHover == -2) g_narrator.SayFocus(jtext::Format(Jp("ページ%d").c_str(), slHoverPage + 1));
    if (slHover == -3) g_narrator.SayFocus(Jp("上書き確認"));
    return;
  }
  g_narrator.Track(Narrator::kNoArea, -1);
}

void CADV::NarrateDialog(const std::string& question, int32_t choice) {
  const Narrator::Change change = g_narrator.Track(Narrator::kDialog, choice);
  if (change == Narrator::Change::kSame) return;
  const std::string& answer = choice == 0 ? Jp("はい") : Jp("いいえ");
  g_narrator.SayFocus(change == Narrator::Change::kArea ? question + Jp("、") + answer : answer);
}
