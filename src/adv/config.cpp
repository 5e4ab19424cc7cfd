// The configuration screen: two pages of settings chosen by tabs, each choice taking effect at
// once, the record written to system.dat when the screen is left, and the question that brings
// every setting back to its default.
#include <array>
#include <cstdio>

#include "adv/cadv.h"
#include "adv/configimages.h"
#include "core/apphost.h"
#include "core/clog.h"
#include "core/jtext.h"
#include "core/systemdata.h"
#include "media/cimage.h"
#include "media/cpack.h"
#include "media/soundplayers.h"

namespace {

// Two pages of at most eight rows, each with up to nine choices.
constexpr int kPages = 2;
constexpr int kMaxRows = 8;
constexpr int kMaxChoices = 9;

// Row r of a page lies at y = 64 · (r + 1); choice j spans x + j · step … x + j · step + width.
struct OptionRow {
  // A null heading ends a page's rows.
  const char* heading;
  int32_t x, choices, width, step;
  std::array<const char*, kMaxChoices> labels;
};

// Page 1's last four rows are zero-filled, so their null headings stop RowsOf at 4.
constexpr OptionRow kRows[kPages][kMaxRows] = {
    {
        {"ウィンドウモード/フルスクリーンの切り替え", 376, 2, 128, 160, {"ウィンドウモード", "フルスクリーン"}},
        {"テキスト表示スピード", 56, 8, 48, 80, {"1", "2", "3", "4", "5", "6", "7", "8"}},
        {"テキストスタイル", 216, 3, 128, 160, {"装飾なし", "ドロップシャドウ", "縁取り"}},
        {"オートクリックスピード", 56, 8, 48, 80, {"1", "2", "3", "4", "5", "6", "7", "8"}},
        {"未読テキストのスキップ", 376, 2, 128, 160, {"スキップ解除", "未読でもスキップ"}},
        {"選択肢が来たときのオートクリックの設定", 376, 2, 128, 160, {"解除", "継続"}},
        {"選択肢が来たときのスキップの設定", 376, 2, 128, 160, {"解除", "継続"}},
        {"エフェクトスピード", 216, 3, 128, 160, {"なし", "通常", "高速"}},
    },
    {
        {"ＢＧＭ音量", 56, 9, 40, 71, {"ＯＦＦ", "1", "2", "3", "4", "5", "6", "7", "8"}},
        {"ＳＥ音量", 56, 9, 40, 71, {"ＯＦＦ", "1", "2", "3", "4", "5", "6", "7", "8"}},
        {"ボイス音量", 56, 9, 40, 71, {"ＯＦＦ", "1", "2", "3", "4", "5", "6", "7", "8"}},
        {"ゲームパッドの設定", 216, 3, 128, 160, {"デジタル", "アナログA", "アナログB"}},
    },
};

// Effect speed by choice: none, normal, fast.
constexpr int32_t kEffectSpeedOf[3] = {2, 0, 1};

// Example: row 2 lies at y 192.
constexpr int32_t RowY(int row) { return 64 * (row + 1); }

constexpr ScreenRect ChoiceRect(const OptionRow& row, int r, int j) {
  const int32_t x = row.x + j * row.step;
  // Example: on page 1, row 0, choice 3 spans x 269 to 309 and y 64 to 80.
  return {x, RowY(r), x + row.width, RowY(r) + 16};
}

// Tab 1 covers x 720 to 768 and y 182 to 278.
constexpr ScreenRect TabArea(int k) { return {720, 54 + 128 * k, 768, 150 + 128 * k}; }
constexpr ScreenRect kReturnButton{728, 528, 792, 592};
constexpr ScreenRect kResetBox{53, 560, 85, 592};

constexpr uint32_t kChosenColour = 0xFFB060;
constexpr uint32_t kOtherColour = 0x8F8F8F;

// The choice that shows a setting's value; −1 when the stored value has no box.
int32_t ChosenBox(int page, int row) {
  const SYSTEMDATA& d = g_systemData;
  if (page == 0) {
    switch (row) {
      // The window row follows the shell's real mode, not the stored value.
      case 0: return Host().windowed ? 0 : 1;
      case 1: return d.textSpeed;
      case 2: return d.textStyle;
      case 3: return d.autoSpeed;
      case 4: return d.skipUnread;
      case 5: return d.autoAtChoice;
      case 6: return d.skipAtChoice;
      case 7:
        for (int j = 0; j < 3; ++j) {
          // A reverse lookup through kEffectSpeedOf: a stored 0 shows box 1.
          if (kEffectSpeedOf[j] == d.effectSpeed) return j;
        }
        return -1;
      default: return -1;
    }
  }
  switch (row) {
    case 0: return d.bgmVolume;
    case 1: return d.seVolume;
    case 2: return d.voiceVolume;
    case 3: return d.padType;
    default: return -1;
  }
}

int RowsOf(int page) {
  int n = 0;
  while (n < kMaxRows && kRows[page][n].heading) ++n;
  return n;
}

}  // namespace

void CADV::LoadConfigPictures() {
  // Set first, so the pictures are loaded only once even when a load fails.
  cfgLoaded_ = true;
  CutSystemPicture(cfgAtlas_, cfgimg::kBackgroundImage, cfgimg::kBackgroundColumns, cfgimg::kBackgroundRows,
                   cfgBackground_);
  LoadSystemTexture(cfgParts_, cfgimg::kPartsImage);
  for (int page = 0; page < kPages; ++page) {
    for (int r = 0; r < RowsOf(page); ++r) {
      const OptionRow& row = kRows[page][r];
      // Headings and labels are converted once here and reused by every draw.
      cfgHeadings_[page][r] = jtext::Jp(row.heading);
      for (int j = 0; j < row.choices; ++j) cfgLabels_[page][r][j] = jtext::Jp(row.labels[j]);
    }
  }
}

void CADV::CONFIG_Proc() {
  // While either question is open, this screen neither tracks hover nor takes clicks.
  if (confirmOpen || resetConfirmOpen) return;

  const ScreenRect pointer = BoxAt(cursor, 8);
  cfgTabHit_ = false;
  for (int k = 0; k < kPages; ++k) {
    if (RectsOverlap(pointer, TabArea(k))) {
      cfgHoverTab = k;
      cfgTabHit_ = true;
    }
  }
  bool hovered = cfgTabHit_;
  if (RectsOverlap(pointer, kReturnButton)) {
    // The return button marks −1. A choice found later overwrites it, and the reset box (−2)
    // overrides both.
    cfgHoverChoice = -1;
    hovered = true;
  }
  cfgHoverRow = -1;
  // The search stops at the first row that has a hit.
  for (int r = 0; r < RowsOf(cfgPage) && cfgHoverRow < 0; ++r) {
    const OptionRow& row = kRows[cfgPage][r];
    for (int j = 0; j < row.choices; ++j) {
      const ScreenRect rect = ChoiceRect(row, r, j);
      if (RectsOverlap(pointer, rect)) {
        cfgHoverRow = r;
        cfgHoverChoice = j;
        cfgHoverRect = rect;
        hovered = true;
        break;
      }
    }
  }
  if (RectsOverlap(pointer, kResetBox)) {
    cfgHoverChoice = -2;
    hovered = true;
  }
  cfgHovered_ = hovered;

  // A CheckClick(1) hit always leaves the screen with the cancel sound.
  if (CheckClick(1, nullptr)) {
    g_seSystem[sysimg::kSoundCancel].Play(false);
    LeaveConfig();
    return;
  }
  if (!CheckClick(0, hovered ? &kClickAnywhere : &kButtonsOnly)) return;
  // Only the return button plays the cancel sound instead of OK.
  const bool returning = !cfgTabHit_ && cfgHoverRow < 0 && cfgHoverChoice == -1;
  if (!returning) g_seSystem[sysimg::kSoundOk].Play(false);
  if (cfgTabHit_) {
    cfgPage = cfgHoverTab;
  } else if (cfgHoverRow >= 0) {
    ApplyConfigChoice(cfgHoverRow, cfgHoverChoice);
  } else if (cfgHoverChoice == -1) {
    g_seSystem[sysimg::kSoundCancel].Play(false);
    LeaveConfig();
  } else if (cfgHoverChoice == -2) {
    resetConfirmOpen = true;
    // The reset question opens with answer 1 already selected.
    resetChoice = 1;
  }
}

void CADV::ApplyConfigChoice(int row, int j) {
  SYSTEMDATA& d = g_systemData;
  if (cfgPage == 0) {
    switch (row) {
      case 0:
        // The same switch as Alt+Return, made by the frame at its end; a choice of the mode
        // already shown changes nothing.
        if ((j == 0 && !Host().windowed) || (j == 1 && Host().windowed)) altEnterHeld = true;
        break;
      case 1: d.textSpeed = j; break;
      case 2:
        d.textStyle = j;
        textBox.SetStyle(j);
        break;
      case 3: d.autoSpeed = j; break;
      case 4: d.skipUnread = static_cast<uint8_t>(j); break;
      case 5: d.autoAtChoice = static_cast<uint8_t>(j); break;
      case 6: d.skipAtChoice = static_cast<uint8_t>(j); break;
      // Boxes map through kEffectSpeedOf, so "none" (box 0) is stored as 2.
      case 7: d.effectSpeed = kEffectSpeedOf[j]; break;
      default: break;
    }
    return;
  }
  switch (row) {
    case 0:
      d.bgmVolume = j;
      // Choices 0–8 index the volume tables directly, box 0 being OFF.
      SetMusicVolume(kMusicVolumeTable[j]);
      break;
    case 1:
      d.seVolume = j;
      SetEffectVolume(kEffectVolumeTable[j]);
      break;
    case 2:
      d.voiceVolume = j;
      SetVoiceVolume(kEffectVolumeTable[j]);
      break;
    case 3: d.padType = j; break;
    default: break;
  }
}

void CADV::LeaveConfig() {
  // The screen goes back to the mode saved on entry and writes the record on every exit.
  mode = configReturnMode;
  WriteSystemData();
}

void CADV::CONFIG_Flip() {
  if (!cfgLoaded_) LoadConfigPictures();
  // The stored mode follows the real screen, whoever switched it.
  g_systemData.windowed = Host().windowed;
  gfx::Device* device = Host().Device();

  for (CSPRITE& cell : cfgBackground_) cell.DrawStored(device);

  using cfgimg::kFramePiece;
  for (int r = 0; r < cfgimg::kFrameRows; ++r) {
    // The first and last rows and columns take edge pieces 0 and 2. Every inner one repeats piece
    // 1.
    const int pr = r == 0 ? 0 : r == cfgimg::kFrameRows - 1 ? 2 : 1;
    for (int c = 0; c < cfgimg::kFrameColumns; ++c) {
      const int pc = c == 0 ? 0 : c == cfgimg::kFrameColumns - 1 ? 2 : 1;
      const auto& piece = cfgimg::kFramePieces[pr][pc];
      DrawCell(cfgParts_, piece.x, piece.y, piece.w, piece.h, static_cast<float>(kFramePiece * c),
               static_cast<float>(kFramePiece * r), kFramePiece, kFramePiece, 0xFFFFFF, 255);
    }
  }
  DrawDialogBoxAlpha(32, 32, 664, 512, 0x231206, 128);

  // The shown page's tab last, in front of the other where they overlap.
  for (int k : {1 - cfgPage, cfgPage}) {
    const auto& tab = k == cfgPage ? cfgimg::kTabSelected : cfgimg::kTabPlain;
    for (int i = 0; i < cfgimg::kTabPieces; ++i) {
      DrawCell(cfgParts_, tab.x, tab.y + kFramePiece * i, kFramePiece, kFramePiece, 720,
               static_cast<float>(22 + 128 * k + kFramePiece * i), kFramePiece, kFramePiece, 0xFFFFFF, 255);
    }
    const auto& label = cfgimg::kTabLabels[k];
    // The label of the tab not shown is drawn faint, at alpha 64.
    DrawCell(cfgParts_, label.x, label.y, label.w, label.h, 728, static_cast<float>(54 + 128 * k), 16, 96, 0xFFFFFF,
             k == cfgPage ? 255 : 64);
  }

  // The return and reset buttons light only when the pointer is on neither a tab nor a choice row.
  const bool pointing = cfgHovered_ && !cfgTabHit_ && cfgHoverRow < 0;
  const auto& back = pointing && cfgHoverChoice == -1 ? cfgimg::kReturnLit : cfgimg::kReturn;
  DrawCell(cfgParts_, back.x, back.y, back.w, back.h, 728, 528, 64, 64, 0xFFFFFF, 255);
  const auto& reset = pointing && cfgHoverChoice == -2 ? cfgimg::kResetLit : cfgimg::kReset;
  DrawCell(cfgParts_, reset.x, reset.y, reset.w, reset.h, 53, 560, 32, 32, 0xFFFFFF, 255);

  DrawConfigOptions();
}

void CADV::DrawConfigOptions() {
  const uint32_t headingFormat = CFONT::kTextLeft | CFONT::kTextVCenter | CFONT::kTextSingleLine | CFONT::kTextNoClip;
  const uint32_t labelFormat = CFONT::kTextCenter | CFONT::kTextSingleLine | CFONT::kTextNoClip;
  const auto& line = sysimg::kBoxFiller;
  for (int r = 0; r < RowsOf(cfgPage); ++r) {
    const OptionRow& row = kRows[cfgPage][r];
    const std::string& heading = cfgHeadings_[cfgPage][r];
    // Headings are 64 pixels apart from y 32. The divider sits 4 pixels above each heading after
    // the first.
    const int32_t top = 32 + 64 * r;
    // White over an outline of four copies, each a pixel aside.
    static constexpr int kAside[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& a : kAside) {
      fonts_.gothic16.DrawText(heading, {48 + a[0], top + a[1], 688 + a[0], top + 32 + a[1]}, 0xFFC47C50, headingFormat);
    }
    fonts_.gothic16.DrawText(heading, {48, top, 688, top + 32}, 0xFFFFFFFF, headingFormat);
    if (r > 0) {
      DrawCell(dialogTexture_, line.x + 2, line.y + 2, line.w - 4, line.h - 4, 48, static_cast<float>(28 + 64 * r), 624, 2,
               kChosenColour, 128);
    }

    // A chosen value of −1 matches no box, so no box is marked.
    const int32_t chosen = ChosenBox(cfgPage, r);
    for (int j = 0; j < row.choices; ++j) {
      const ScreenRect rect = ChoiceRect(row, r, j);
      const auto x = static_cast<float>(rect.left), y = static_cast<float>(rect.top);
      // Each choice's bar is 6 pixels tall and starts 5 pixels below the box top.
      DrawDialogBoxAlpha(x, y + 5, static_cast<float>(row.width), 6, j == chosen ? kChosenColour : kOtherColour, 255);
      fonts_.gothic14.DrawText(cfgLabels_[cfgPage][r][j], {rect.left, rect.top, rect.right, rect.top + 32}, 0xFF000000,
                               labelFormat);
    }
  }

  if (cfgHoverRow >= 0) {
    const ScreenRect& h = cfgHoverRect;
    // The hover outline reaches 9 pixels left, 7 right, 4 above and 2 below the choice.
    const float l = static_cast<float>(h.left - 9), t = static_cast<float>(h.top - 4);
    const float rt = static_cast<float>(h.right + 7), b = static_cast<float>(h.bottom + 2);
    const CLINE::Point outline[5] = {{l, t}, {rt, t}, {rt, b}, {l, b}, {l, t}};
    fonts_.line.Draw(Host().Device(), outline, 5, 0xFFCC3300);
  }
}

void CADV::RESET_Proc() {
  // Static, so the question is converted only once.
  static const std::string kQuestion = jtext::Jp("デフォルト設定に戻しますか？");
  switch (AskYesNo(resetChoice, kQuestion)) {
    case Answer::kOpen: break;
    case Answer::kCancel:
    case Answer::kNo: resetConfirmOpen = false; break;
    case Answer::kYes: {
      // The defaults ask for a window; the screen gets there through the mode switch, so the
      // shell's flag keeps telling the truth until it has switched.
      const uint8_t screenWindowed = Host().windowed;
      ResetSystemData();
      // Restores the shell's flag that the reset overwrote.
      Host().windowed = screenWindowed;
      g_systemData.windowed = 1;
      // In full screen, the switch to a window is made by the same path as Alt+Return.
      if (!screenWindowed) altEnterHeld = true;
      resetConfirmOpen = false;
      // The reset values are pushed into the live text box and the three volumes at once.
      textBox.SetStyle(g_systemData.textStyle);
      SetMusicVolume(kMusicVolumeTable[g_systemData.bgmVolume]);
      SetEffectVolume(kEffectVolumeTable[g_systemData.seVolume]);
      SetVoiceVolume(kEffectVolumeTable[g_systemData.voiceVolume]);
      break;
    }
  }
}
