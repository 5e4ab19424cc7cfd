// The shared click test, the dialog boxes and the yes/no confirmation over any screen.
#include <algorithm>

#include "adv/cadv.h"
#include "adv/systemimages.h"
#include "core/apphost.h"
#include "core/jtext.h"
#include "media/cinput.h"
#include "media/soundplayers.h"

namespace {

// The answer buttons' hit areas as left, top, right and bottom; each matches where AskYesNo draws
// its 128 × 32 button, so 256 + 128 = 384 and 332 + 32 = 364.
constexpr ScreenRect kYesButton{256, 332, 384, 364};
constexpr ScreenRect kNoButton{416, 332, 544, 364};

}  // namespace

// Uses strict comparisons, so rectangles that only share an edge do not overlap: a.right = 256
// against b.left = 256 gives false.
bool CADV::RectsOverlap(const ScreenRect& a, const ScreenRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && a.bottom > b.top;
}

// Here `which` 1 tests the right button and cancel input 5; any other value tests the left button
// and input 4. A null rect accepts a click anywhere. Right and bottom of -1 return the raw click
// without a position test. Left and top of -1 skip the pointer entirely, leaving only the input
// test. The position test is strict, so a click on the rect's border misses. Nothing counts while
// Alt+Enter is held or the window is inactive. Values 0 and 1 also get nothing while the quit
// confirmation is open.
bool CADV::CheckClick(int which, const ScreenRect* rect) {
  if (altEnterHeld || !Host().windowActive || (confirmOpen && (which == 0 || which == 1))) return false;
  const bool cancel = which == 1;
  if (cursorInside) {
    if (rect && rect->right == -1 && rect->bottom == -1) return cancel ? rightClick : leftClick;
    if (!(rect && rect->left == -1 && rect->top == -1)) {
      bool clicked = cancel ? rightClick : leftClick;
      bool inside = !rect || (rect->left < cursor.x && cursor.x < rect->right && rect->top < cursor.y &&
                              cursor.y < rect->bottom);
      if (clicked && inside) return true;
    }
  }
  return Host().IsPressed(cancel ? 5 : 4, 0);
}

// Turns the pixel cell into texture coordinates by dividing by the texture's size. On a 256-wide
// texture, cx 64 and cw 32 give u from 0.25 to 0.375. Every call re-sets the one shared scratch
// sprite, blend mode 0 included, so no state carries over between draws. An invalid texture draws
// nothing.
void CADV::DrawCell(const CTEXTURE& texture, int32_t cx, int32_t cy, int32_t cw, int32_t ch, float x, float y,
                    float w, float h, uint32_t colour, int32_t alpha, float degrees) {
  if (!texture.Valid()) return;
  const float tw = static_cast<float>(texture.Width()), th = static_cast<float>(texture.Height());
  scratch_.Setup(x, y, w, h, cx / tw, cy / th, (cx + cw) / tw, (cy + ch) / th, const_cast<CTEXTURE*>(&texture));
  scratch_.SetBlendMode(0);
  scratch_.SetColor(colour);
  scratch_.SetAlpha(alpha);
  if (degrees != 0) {
    scratch_.DrawRotated(Host().Device(), x, y, w, h, degrees);
  } else {
    scratch_.Draw(Host().Device(), x, y, w, h);
  }
}

void CADV::DrawFade(int32_t alpha) {
  fadeSprite_.SetAlpha(alpha);
  fadeSprite_.Draw(Host().Device(), 0, 0, gfx::kScreenWidth, gfx::kScreenHeight);
}

// The plain dialog box is drawn at alpha 192.
void CADV::DrawDialogBox(float x, float y, float w, float h, uint32_t colour) {
  DrawDialogBoxAlpha(x, y, w, h, colour, 192);
}

// The box grows 8 pixels past (x, y, w, h) on every side. Four copies of one corner piece are
// turned 0, 90, 180 and 270 degrees. Three filler strips cover the rest without overlap. For x 240
// and w 320, the left strip spans 232–240, the centre 240–560 (y − 8 to y + h + 8) and the right
// strip 560–568.
void CADV::DrawDialogBoxAlpha(float x, float y, float w, float h, uint32_t colour, int32_t alpha) {
  const auto& c = sysimg::kBoxCorner;
  const float corners[4][3] = {{x - 8, y - 8, 0}, {x + w, y - 8, 90}, {x + w, y + h, 180}, {x - 8, y + h, 270}};
  for (const auto& k : corners) DrawCell(dialogTexture_, c.x, c.y, c.w, c.h, k[0], k[1], 8, 8, colour, alpha, k[2]);
  const auto& f = sysimg::kBoxFiller;
  // The filler is sampled from its centre so that stretching never reaches its neighbours.
  auto fill = [&](float fx, float fy, float fw, float fh) {
    DrawCell(dialogTexture_, f.x + 2, f.y + 2, f.w - 4, f.h - 4, fx, fy, fw, fh, colour, alpha);
  };
  fill(x - 8, y, 8, h);
  fill(x, y - 8, w, h + 16);
  fill(x + w, y, 8, h);
}

// Draws the border over a plain dialog box. Its 3-pixel strips lie in the outer part of the
// 8-pixel margin: the top one from y − 8, the bottom one from y + h + 5.
void CADV::DrawFramedBox(float x, float y, float w, float h, uint32_t fill, uint32_t border) {
  DrawDialogBox(x, y, w, h, fill);
  const auto& c = sysimg::kBorderCorner;
  const float corners[4][3] = {{x - 8, y - 8, 0}, {x + w, y - 8, 90}, {x + w, y + h, 180}, {x - 8, y + h, 270}};
  for (const auto& k : corners) DrawCell(dialogTexture_, c.x, c.y, c.w, c.h, k[0], k[1], 8, 8, border, 192, k[2]);
  const auto& s = sysimg::kBorderStrip;
  const float strips[4][4] = {{x, y - 8, w, 3}, {x, y + h + 5, w, 3}, {x - 8, y, 3, h}, {x + w + 5, y, 3, h}};
  for (const auto& k : strips) DrawCell(dialogTexture_, s.x + 2, s.y + 2, s.w - 4, s.h - 4, k[0], k[1], k[2], k[3], border, 192);
}

// This does nothing while either confirmation is already open, so a second request cannot reset a
// shown box. It starts on "no" (1).
void CADV::OpenQuitConfirm() {
  if (confirmOpen || resetConfirmOpen) return;
  confirmOpen = true;
  confirmToTitle = false;
  confirmChoice = 1;
}

// The yes/no box over any screen: hover, arrow keys, a cancel (or the right button held) closes
// it before it is drawn, then a click on the hovered answer or decide answers it.
CADV::Answer CADV::AskYesNo(int32_t& choice, const std::string& question, uint32_t boxColour) {
  confirmHovered_ = false;
  // Hovering writes into the caller's `choice`, so the highlight stays on the last answer hovered
  // after the pointer leaves.
  const ScreenRect pointer = BoxAt(cursor, 8);
  if (RectsOverlap(pointer, kYesButton)) {
    choice = 0;
    confirmHovered_ = true;
  } else if (RectsOverlap(pointer, kNoButton)) {
    choice = 1;
    confirmHovered_ = true;
  }
  if (Host().IsPressed(2, 0)) choice = 0;
  if (Host().IsPressed(3, 0)) choice = 1;
  // Returns before anything is drawn, so a cancelled box does not appear in this frame.
  if (Host().IsPressed(5, 0) || g_input.MouseHeld(1)) return Answer::kCancel;
  NarrateDialog(question, choice);

  DrawDialogBox(240, 236, 320, 128, boxColour);
  const auto& yes = choice == 0 ? sysimg::kYesLit : sysimg::kYes;
  const auto& no = choice == 1 ? sysimg::kNoLit : sysimg::kNo;
  DrawCell(dialogTexture_, yes.x, yes.y, yes.w, yes.h, 256, 332, 128, 32, 0xFFFFFF, 255);
  DrawCell(dialogTexture_, no.x, no.y, no.w, no.h, 416, 332, 128, 32, 0xFFFFFF, 255);
  fonts_.gothic20Bold.DrawText(question, {240, 268, 560, 300}, 0xFFFFFFFF,
                               CFONT::kTextCenter | CFONT::kTextVCenter | CFONT::kTextSingleLine);

  // The box is still drawn here but cannot be answered.
  if (altEnterHeld || !Host().windowActive) return Answer::kOpen;
  // A click counts only over a button, and it picks the hovered answer. Input 4 takes whatever
  // answer is highlighted.
  const bool accept = (confirmHovered_ && cursorInside && leftClick) || Host().IsPressed(4, 0);
  if (!accept) return Answer::kOpen;
  return choice == 0 ? Answer::kYes : Answer::kNo;
}

void CADV::CONFIRM_Proc() {
  // Both questions are built once, on the first call.
  static const std::string kToTitle = jtext::Jp("タイトルに戻りますか？"), kQuit = jtext::Jp("本当に終了しますか？");
  const std::string& question = confirmToTitle ? kToTitle : kQuit;
  switch (AskYesNo(confirmChoice, question)) {
    case Answer::kOpen: break;
    case Answer::kCancel:
    // Cancel and no both close the box without any other change.
    case Answer::kNo: confirmOpen = confirmToTitle = false; break;
    case Answer::kYes:
      if (confirmToTitle) {
        AnswerReturnToTitle();
      } else {
        // Quitting only raises the flag, after which the reading progress is written.
        quitRequested = true;
        WriteReadProgress();
      }
      break;
  }
}

// Yes to "タイトルに戻りますか？".
void CADV::AnswerReturnToTitle() {
  mode = MODE_TITLE;
  titleState = 20;
  // Both confirm flags are cleared before the title screen is set up.
  confirmOpen = confirmToTitle = false;
  TITLE_Init();
  // Music and every voice are stopped before ReturnToTitle, then the reading progress is written.
  g_bgm.Stop();
  for (auto& voice : g_voice) voice.Stop();
  std::fill(std::begin(saveData.comment), std::end(saveData.comment), '\0');
  ReturnToTitle();
  WriteReadProgress();
}
