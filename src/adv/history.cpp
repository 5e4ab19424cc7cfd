// The message history: earlier messages paged back in the text window over the story, a scroll
// bar at the window's right edge, and a jump back to a message the script allowed it for.
#include <algorithm>

#include "adv/cadv.h"
#include "adv/systemimages.h"
#include "core/apphost.h"
#include "media/cinput.h"

namespace {

constexpr float kJumpRest = 576, kCloseRest = 704, kButtonY = 572;
constexpr float kSlideSpeed = 0.896f;  // pixels per millisecond
constexpr float kBarX = 760;
constexpr ScreenRect kUpArrow{760, 446, 776, 462};
constexpr ScreenRect kDownArrow{760, 533, 776, 549};
constexpr uint32_t kSelectedTint = 0xFFB060;

enum Selection { kNone = 0, kJump = 1, kClose = 2, kUp = 3, kDown = 4, kBar = 5 };

// Keyboard codes.
constexpr int kKeyEscape = 0x01, kKeyPageUp = 0xC9, kKeyPageDown = 0xD1, kKeyNumpad9 = 0x49, kKeyNumpad3 = 0x51;

// An entry's message is at most three lines of a few pages; the bound keeps a broken entry
// from holding the frame.
constexpr int kMaxPages = 2 * CTEXTBOX::kMaxGlyphs;

}  // namespace

void CADV::BACKLOG_Open() {
  // A story movie holds the input until it ends; the history waits for it too.
  if (history.Count() < 2 || StoryMoviePlaying()) return;
  textBox.SaveState();
  // The history shows in the text window even where the player or the script had hidden it.
  historyBoxVisible_ = textBox.visible;
  historyBoxAlpha_ = textBox.alpha;
  textBox.visible = true;
  textBox.SetAlpha(255);
  backlogReturnMode = mode;
  historyIndex = history.Count() - 2;
  historySel = kNone;
  ShowHistoryEntry(historyIndex);
  historySlide = 1;
  jumpX = 800;
  closeX = 1056;
  mode = MODE_BACKLOG;
}

bool CADV::HistoryEntryAllowsJump() const {
  return historyIndex >= 0 && historyIndex < history.Count() && history.At(historyIndex).record.rollback != 0;
}

void CADV::ShowHistoryEntry(int i) {
  const CMESSAGEHISTORY::Entry& e = history.At(i);
  textBox.Advance(CTEXTBOX::kClear);
  textBox.ShowName(e.nameShown != 0);
  textBox.SetName(SAVEDATA::Name(e.name, sizeof e.name));
  for (int k = 0; k < CMESSAGEHISTORY::kLines; ++k) textBox.SetLine(k, SAVEDATA::Name(e.lines[k], sizeof e.lines[k]));
  for (int page = 0; page < kMaxPages && textBox.Advance(CTEXTBOX::kWholePage) != CTEXTBOX::kMessageShown; ++page) {
  }
  textBox.ShowClickMark(false);
}

void CADV::StepHistory(int step, bool closeAtEnd) {
  const int last = history.Count() - 2;
  if (step > 0 && historyIndex >= last) {
    if (closeAtEnd) CloseHistory();
    return;
  }
  const int next = std::clamp(historyIndex + step, 0, std::max(last, 0));
  if (next == historyIndex) return;
  historyIndex = next;
  ShowHistoryEntry(historyIndex);
}

void CADV::CloseHistory() {
  textBox.RestoreState();
  textBox.visible = historyBoxVisible_;
  textBox.SetAlpha(historyBoxAlpha_);
  mode = backlogReturnMode;
}

void CADV::JumpBack() {
  // The restore empties the history, so the record is taken out of it first.
  jumpRecord_ = history.At(historyIndex).record;
  StopStorySounds();
  Restore(jumpRecord_);
  waitState = kRun;
  autoMode = skipMode = 0;
  mode = MODE_SCRIPT;
}

void CADV::BACKLOG_Flip() {
  if (history.Count() < 2) {
    // Nothing to page through (the story was reset under the screen): back as it was.
    CloseHistory();
    return;
  }
  historyIndex = std::clamp(historyIndex, 0, history.Count() - 2);

  const StageClock clock = Clock();
  stage.DrawBackground(clock);
  stage.DrawCharacters(clock);
  stage.DrawOverlays(clock);
  textBox.Draw(frameMs);

  const float ms = static_cast<float>(elapsedMs);
  if (historySlide) {
    jumpX = std::max(kJumpRest, jumpX - ms * kSlideSpeed);
    closeX = std::max(kCloseRest, closeX - ms * kSlideSpeed);
    if (closeX <= kCloseRest) historySlide = 0;
  } else {
    jumpX = kJumpRest;
    closeX = kCloseRest;
  }

  const bool jumpAllowed = HistoryEntryAllowsJump();
  if (!jumpAllowed && historySel == kJump) historySel = kNone;
  const bool inputAllowed = !altEnterHeld && Host().windowActive && !confirmOpen;
  bool hovered = false;
  if (!historySlide && inputAllowed) {
    // The jump is only offered where the script allowed it, by keys as by the pointer.
    if (Host().IsPressed(2, 0) && jumpAllowed) historySel = kJump;
    if (Host().IsPressed(3, 0)) historySel = kClose;
    if (cursor.y > 556 && cursor.y < 604) {
      if (cursor.x > 576 && cursor.x < 704 && jumpAllowed) {
        historySel = kJump;
        hovered = true;
      } else if (cursor.x > 704 && cursor.x < 768) {
        historySel = kClose;
        hovered = true;
      }
    }
    const ScreenRect box = BoxAt(cursor, 8);
    if (RectsOverlap(box, kUpArrow)) {
      historySel = kUp;
      hovered = true;
    } else if (RectsOverlap(box, kDownArrow)) {
      historySel = kDown;
      hovered = true;
    }
  }

  if (jumpAllowed) {
    const auto& cell = historySel == kJump ? sysimg::kJumpBackLit : sysimg::kJumpBack;
    DrawCell(menuTexture_, cell.x, cell.y, cell.w, cell.h, jumpX, kButtonY, 128, 16, 0xFFFFFF, 255);
  }
  const auto& closeCell = historySel == kClose ? sysimg::kCloseLit : sysimg::kClose;
  DrawCell(menuTexture_, closeCell.x, closeCell.y, closeCell.w, closeCell.h, closeX, kButtonY, 64, 16, 0xFFFFFF, 255);

  if (inputAllowed) {
    const int count = history.Count();
    if (count > 2 && cursor.x > 760 && cursor.x < 776 && cursor.y > 464 && cursor.y < 531) {
      historySel = kBar;
      if (g_input.MouseHeld(0)) {
        const int step = 63 / (count - 1);
        const int i = std::clamp(static_cast<int>(static_cast<float>(cursor.y - 468 - step / 2) / static_cast<float>(step)),
                                 0, count - 2);
        if (i != historyIndex) {
          historyIndex = i;
          ShowHistoryEntry(i);
        }
      }
    }
    const int wheel = g_input.Wheel();
    if (wheel > 0 || g_input.KeyPressed(kKeyPageUp) || g_input.KeyPressed(kKeyNumpad9)) {
      StepHistory(-1, false);
    } else if (wheel < 0 || g_input.KeyPressed(kKeyPageDown) || g_input.KeyPressed(kKeyNumpad3)) {
      StepHistory(+1, true);
      if (mode != MODE_BACKLOG) return;
    }
    if ((hovered && cursorInside && leftClick) || Host().IsPressed(4, 0)) {
      switch (historySel) {
        case kJump:
          if (HistoryEntryAllowsJump()) {
            JumpBack();
            return;
          }
          break;
        case kClose: CloseHistory(); return;
        case kUp: StepHistory(-1, false); break;
        case kDown: StepHistory(+1, false); break;
        default: break;
      }
    }
    if (g_input.KeyPressed(kKeyEscape) || CheckClick(1, nullptr)) {
      CloseHistory();
      return;
    }
  }

  // The scroll bar: a dim track, the arrows and the thumb where the shown entry lies.
  DrawRect(kBarX, 464, 16, 67, 0x000000, 64);
  const auto& arrow = sysimg::kScrollArrow;
  DrawCell(menuTexture_, arrow.x, arrow.y, arrow.w, arrow.h, kBarX, 446, 16, 16,
           historySel == kUp ? kSelectedTint : 0xFFFFFF, 255);
  DrawCell(menuTexture_, arrow.x, arrow.y, arrow.w, arrow.h, kBarX, 533, 16, 16,
           historySel == kDown ? kSelectedTint : 0xFFFFFF, 255, 180);
  if (history.Count() >= 3) {
    const float y = 468.0f + static_cast<float>(historyIndex) / static_cast<float>(history.Count() - 2) * 55.0f - 6.0f;
    const auto& thumb = sysimg::kScrollThumb;
    DrawCell(menuTexture_, thumb.x, thumb.y, thumb.w, thumb.h, kBarX, y, 16, 16,
             historySel == kBar ? kSelectedTint : 0xFFFFFF, 255);
  }
}
