// The save/load screen: five pages of five slots with their pictures and dates, the overwrite
// question, saving the record and its picture, and loading a slot back into the story.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "adv/cadv.h"
#include "adv/savefiles.h"
#include "adv/saveloadimages.h"
#include "core/apphost.h"
#include "core/clog.h"
#include "core/jtext.h"
#include "core/paths.h"
#include "core/systemdata.h"
#include "media/cimage.h"
#include "media/cpack.h"
#include "media/soundplayers.h"
#include "platform/file.h"
#include "script/cdib.h"
#include "script/cscript.h"

namespace {

constexpr int kCells = 5;
constexpr ScreenRect kReturnButton{728, 528, 792, 592};
constexpr ScreenRect kOverwriteBox{53, 560, 85, 592};
constexpr int32_t kNoticeMs = 2500;
constexpr const char* kWeekdays[7] = {"日", "月", "火", "水", "木", "金", "土"};

// Cells run two per row, 354 wide and 135 apart, so cell 3 is at (407, 279) and cell 4 starts a
// third row at (53, 414).
int32_t CellX(int cell) { return 53 + 354 * (cell % 2); }
int32_t CellY(int cell) { return 144 + 135 * (cell / 2); }
ScreenRect CellRect(int cell) { return {CellX(cell), CellY(cell), CellX(cell) + 354, CellY(cell) + 120}; }
// Page k's button is 32 pixels wide and starts at x 576, so page 4 spans 704..736.
ScreenRect PageRect(int k) { return {576 + 32 * k, 512, 608 + 32 * k, 544}; }

}  // namespace

// The slot list is rebuilt from disk on every opening, and any notice left from a previous visit
// is cleared.
void CADV::SaveLoad_Open(bool isSave) {
  saveLoadIsSave = isSave;
  saveLoadReturnMode = MODE_SCRIPT;
  mode = MODE_SAVELOAD;
  slNoticeMs_ = 0;
  BuildSlotList();
}

void CADV::BuildSlotList() {
  gfx::Device* device = Host().Device();
  std::vector<uint8_t> bytes;
  std::vector<uint32_t> canvas;
  for (int n = 0; n < savefile::kSlots; ++n) {
    SaveSlotEntry& slot = slots_[n];
    SAVEDATA record;
    const std::string path = savefile::RecordPath(n);
    // The read limit of one byte past a record keeps an oversized file from being read whole;
    // DecodeRecord then rejects any size other than exactly one record.
    const bool read = fs::ReadFile(path, bytes, sizeof(SAVEDATA) + 1);
    if (!read || !savefile::DecodeRecord(bytes, record)) {
      // A missing file is an empty slot; anything else there is worth a word in the log.
      if (!read && fs::IsDir(path)) {
        g_log.LogMessage(1, path + ": a folder, not a save record; the slot shows empty");
      } else if (!read && fs::Exists(path)) {
        g_log.LogMessage(1, path + ": cannot be read or larger than a save record; the slot shows empty");
      } else if (read && bytes.size() != sizeof(SAVEDATA)) {
        g_log.LogMessage(1, jtext::Format("%s: %zu bytes, not a save record of %zu; the slot shows empty", path.c_str(),
                                          bytes.size(), sizeof(SAVEDATA)));
      }
      slot.exists = false;
      slot.dateText.clear();
      continue;
    }
    slot.exists = true;
    fs::FileTime t;
    if (fs::ModifiedTime(path, t)) {
      const std::string comment(SAVEDATA::Name(record.comment, sizeof record.comment));
      // A year of 2024 prints as 2024, and the weekday index is taken modulo 7 into kWeekdays; the
      // date and time lines come first, then the record's comment after a blank line.
      slot.dateText = jtext::Format("20%02d/%02d/%02d(%s)\n%02d:%02d:%02d\n\n", t.year - 2000, t.month, t.day,
                                    jtext::Jp(kWeekdays[t.weekday % 7]).c_str(), t.hour, t.minute, t.second) +
                      comment;
    } else {
      slot.dateText.clear();
    }
    CDIB thumb;
    // Only a 32-bit picture of at most 256 pixels a side fits the 256 by 256 texture.
    if (!thumb.LoadBMP(savefile::PictureName(n), GetUserDir()) || thumb.BitCount() != 32 || thumb.Width() <= 0 ||
        thumb.Height() <= 0 || thumb.Width() > 256 || thumb.Height() > 256) {
      slot.picture.Release();  // no picture rather than an older one
      continue;
    }
    // The canvas starts opaque black, and the picture is copied into its top-left corner: byte 2
    // becomes red, byte 1 green and byte 0 blue, matching the order TakeThumbnail stores, with
    // alpha forced opaque.
    canvas.assign(256 * 256, 0xFF000000u);
    const uint8_t* p = thumb.Pixels();
    for (int y = 0; y < thumb.Height(); ++y) {
      for (int x = 0; x < thumb.Width(); ++x, p += 4) {
        canvas[static_cast<std::size_t>(y) * 256 + x] = 0xFF000000u | static_cast<uint32_t>(p[2]) << 16 |
                                                        static_cast<uint32_t>(p[1]) << 8 | p[0];
      }
    }
    // A slot's texture is created once and only uploaded to on later rebuilds.
    if (device && (slot.picture.Valid() || slot.picture.Create(device, 256, 256, gfx::Format::ARGB8888))) {
      slot.picture.Upload(canvas.data());
    }
  }
}

bool CADV::SaveSlot(int n) {
  gfx::Device* device = Host().Device();
  // Drawing the story still just before reading the back buffer makes the picture show the story
  // rather than this screen.
  if (saveLoadReturnMode == MODE_SCRIPT) DrawStoryStill();
  std::vector<uint32_t> frame(800 * 600, 0xFF000000u);
  if (!device || !device->ReadBackBuffer(frame.data())) {
    g_log.Log(2, "CADV::SaveLoad_Flip", 0, jtext::Jp("GetBackBuffer()に失敗しました。画像の保存をあきらめます。"));
    std::fill(frame.begin(), frame.end(), 0xFF000000u);
  }
  if (device) device->Clear(0xFF000000u);
  // A record that names no script could never be loaded.
  if (SAVEDATA::Name(saveData.scriptName, sizeof saveData.scriptName).empty()) {
    g_log.Log(2, "CADV::SaveLoad_Flip", 0, "the story has no script to resume; nothing is saved");
    ShowSaveLoadNotice("ここではセーブできません。");
    return false;
  }
  // The folder first, so that the first save has its picture too.
  fs::MakeDirs(savefile::Folder());
  // The old picture goes first and the new one comes after the record, so that a slot never
  // shows the picture of another save than its record: a crash in between leaves a record
  // without a picture, never a picture beside the wrong record.
  const auto oldPicture = fs::Resolve(savefile::PictureName(n), GetUserDir());
  // When the old picture cannot be removed, nothing is written, so the slot keeps its previous
  // record and picture.
  if (oldPicture && !fs::RemoveFile(*oldPicture)) {
    g_log.Log(2, "CADV::SaveLoad_Flip", 0, jtext::Jp("セーブデーターの保存に失敗しました。") + " " + *oldPicture +
                                               ": the old picture cannot be removed");
    ShowSaveLoadNotice("セーブに失敗しました。");
    return false;
  }
  std::string why;
  // The host's capture values go into saveData before writing, so the record carries them and
  // LoadSlot hands them back.
  const CaptureValues capture = Host().CaptureState();
  saveData.captureScore = capture.score;
  saveData.captureRound = capture.round;
  saveData.captureBossHp = capture.bossHp;
  saveData.captureLives = capture.lives;
  if (!fs::WriteFileAtomic(savefile::RecordPath(n), &saveData, sizeof saveData, &why)) {
    g_log.Log(2, "CADV::SaveLoad_Flip", 0, jtext::Jp("セーブデーターの保存に失敗しました。") + " " + why);
    ShowSaveLoadNotice("セーブに失敗しました。");
    // The list is rebuilt after a failed write as well, because the old picture may already be
    // gone.
    BuildSlotList();
    return false;
  }
  CDIB thumb;
  // If the picture fails, the record stays without one, and BuildSlotList then shows the slot with
  // no picture.
  if (savefile::TakeThumbnail(frame.data(), thumb)) thumb.SaveBMP(savefile::PictureName(n), GetUserDir());
  fs::FileTime t;
  if (!fs::ModifiedTime(savefile::RecordPath(n), t)) {
    g_log.LogMessage(2, "SYSTEM ERROR: _stat failed.->" + savefile::RecordPath(n));
  }
  BuildSlotList();
  return true;
}

bool CADV::LoadSlot(int n) {
  std::vector<uint8_t> bytes;
  if (!fs::ReadFile(savefile::RecordPath(n), bytes, sizeof(SAVEDATA) + 1)) return false;
  SAVEDATA record;
  if (!savefile::DecodeRecord(bytes, record)) {
    g_log.LogMessage(1, "Savedata version info is Different this version.");
    return false;
  }
  // The script is tried before anything of the story is touched: a record whose script cannot
  // be loaded leaves the player where they were.
  const std::string scriptName(SAVEDATA::Name(record.scriptName, sizeof record.scriptName));
  CSCRIPT probe;
  if (scriptName.empty() || !probe.Load(scriptName)) {
    g_log.Log(1, "CADV::LoadSlot", 0, jtext::Format("ERROR: Load fail [%s]", scriptName.c_str()));
    return false;
  }
  // Only now, with the script known to load, is the current story stopped and replaced by the
  // record.
  StopStorySounds();
  Restore(record);
  endingActive = 0;
  endingFade = 0;
  rollback = record.rollback;
  waitState = kRun;
  Host().SetCaptureState({record.captureScore, record.captureRound, record.captureBossHp, record.captureLives});
  return true;
}

// The story as it stands, drawn once more without moving anything on: the save's picture.
void CADV::DrawStoryStill() {
  // The clock's frame time is zeroed so that this redraw advances no animation.
  StageClock still = Clock();
  still.frameMs = 0;
  stage.DrawBackground(still);
  stage.DrawCharacters(still);
  stage.DrawOverlays(still);
  if (!windowHiddenByScript) textBox.Draw(0);
}

void CADV::SaveLoad_Proc() {
  // While a save waits for the next draw or a dialog is open, the screen takes no pointer input or
  // clicks.
  if (savePending || confirmOpen || overwriteOpen) return;
  const ScreenRect pointer = BoxAt(cursor, 8);
  bool hovered = false;
  tipHovered = false;
  slHoverPage = -1;
  // The checks run return, cells, overwrite box, then page buttons, so where areas meet the later
  // one wins; with nothing hovered, slHover keeps its last value.
  if (RectsOverlap(pointer, kReturnButton)) {
    slHover = -1;
    hovered = true;
  }
  for (int i = 0; i < kCells; ++i) {
    if (RectsOverlap(pointer, CellRect(i))) {
      slHover = i;
      hovered = true;
    }
  }
  if (saveLoadIsSave && RectsOverlap(pointer, kOverwriteBox)) {
    slHover = -3;
    tipHovered = true;
    hovered = true;
  }
  for (int k = 0; k < 5; ++k) {
    if (RectsOverlap(pointer, PageRect(k))) {
      slHover = -2;
      // slLastPage_ remembers the last page button touched, for a decide made with nothing
      // hovered.
      slHoverPage = slLastPage_ = k;
      hovered = true;
    }
  }
  slHovered_ = hovered;

  if (CheckClick(1, nullptr)) {
    g_seSystem[sysimg::kSoundCancel].Play(false);
    mode = saveLoadReturnMode;
    return;
  }
  if (!CheckClick(0, hovered ? &kClickAnywhere : &kButtonsOnly)) return;
  switch (slHover) {
    case -3: g_systemData.confirmOverwrite = g_systemData.confirmOverwrite ? 0 : 1; break;
    case -2: slPage = slLastPage_; break;  // decide away from the buttons repeats the last one
    case -1:
      g_seSystem[sysimg::kSoundCancel].Play(false);
      mode = saveLoadReturnMode;
      break;
    default: {
      // Slot numbers run across pages: page 2, cell 3 is slot 13.
      const int n = slPage * kCells + slHover;
      if (saveLoadIsSave) {
        g_seSystem[sysimg::kSoundOk].Play(false);
        // With the confirmation setting on, a used slot asks first; the slot number is kept either
        // way for the save that follows.
        if (g_systemData.confirmOverwrite && slots_[n].exists) {
          overwriteOpen = true;
          overwriteChoice = 1;
        } else {
          // The save itself waits for SaveLoad_Flip, where the story still can be drawn and read
          // back.
          savePending = true;
        }
        savePendingSlot_ = n;
      } else if (LoadSlot(n)) {
        g_seSystem[sysimg::kSoundOk].Play(false);
        menuState = 0;
        for (float& x : menuX) x = 800;
        autoMode = skipMode = 0;
        mode = MODE_SCRIPT;
        origin = 6;
        if (saveLoadReturnMode == MODE_TITLE) ContinueFromTitle();
      } else if (slots_[n].exists) {
        g_seSystem[sysimg::kSoundCancel].Play(false);
        ShowSaveLoadNotice("このデータはロードできません。");
      }
      break;
    }
  }
}

void CADV::ShowSaveLoadNotice(const char* utf8) {
  slNotice_ = jtext::Jp(utf8);
  slNoticeMs_ = kNoticeMs;
}

void CADV::LoadSaveLoadPictures() {
  // slBackgroundKind_ is 1 for the save background and 2 for the load one, so the background is
  // cut again only when the screen switches kind.
  const int want = saveLoadIsSave ? 1 : 2;
  if (slBackgroundKind_ == want) return;
  CutSystemPicture(slAtlas_, saveLoadIsSave ? slimg::kSaveBackground : slimg::kLoadBackground,
                   slimg::kBackgroundColumns, slimg::kBackgroundRows, slBackground_);
  slBackgroundKind_ = want;
  if (!slParts_.Valid()) LoadSystemTexture(slParts_, slimg::kPartsImage);
}

void CADV::SaveLoad_Flip() {
  // A pending save runs first in the frame, before this screen's background is drawn over the back
  // buffer.
  if (savePending) {
    SaveSlot(savePendingSlot_);
    savePending = false;
  }
  LoadSaveLoadPictures();
  gfx::Device* device = Host().Device();
  for (CSPRITE& cell : slBackground_) cell.DrawStored(device);

  const uint32_t tint = saveLoadIsSave ? 0xFF6060 : 0xA0A0FF;
  const uint32_t dateFormat = CFONT::kTextRight | CFONT::kTextWordBreak | CFONT::kTextNoClip;
  for (int i = 0; i < kCells; ++i) {
    const SaveSlotEntry& slot = slots_[slPage * kCells + i];
    const auto x = static_cast<float>(CellX(i)), y = static_cast<float>(CellY(i));
    const auto& frame = slimg::kSlotFrame;
    // The frame is drawn one pixel left of the cell and tinted red for saving, blue for loading.
    DrawCell(slParts_, frame.x, frame.y, frame.w, frame.h, x - 1, y, 340, 120, tint, 255);
    if (slot.exists && slot.picture.Valid()) {
      DrawCell(slot.picture, 0, 0, 160, 120, x, y, 160, 120, 0xFFFFFF, 255);
    }
    // The date text is right-aligned in a 150-pixel column that begins 169 pixels into the cell,
    // beside the 160-pixel picture.
    const CFONT::Rect text{CellX(i) + 169, CellY(i) + 9, CellX(i) + 169 + 150, CellY(i) + 9 + 120};
    const std::string_view date = slot.exists && !slot.dateText.empty() ? std::string_view(slot.dateText) : "-- NO DATA --";
    fonts_.gothic14.DrawText(date, text, 0xFF000000, dateFormat);
    if (slHovered_ && slHover == i) {
      const float l = x, t = y, r = x + 354, b = y + 120;
      const CLINE::Point outline[5] = {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
      fonts_.line.Draw(device, outline, 5, 0xFFFFAAAA);
    }
  }

  if (saveLoadIsSave) {
    const auto& box = g_systemData.confirmOverwrite ? slimg::kTickBoxOn : slimg::kTickBox;
    DrawCell(slParts_, box.x, box.y, box.w, box.h, 53, 560, 32, 32, 0xFFFFFF, 255);
    const float ms = static_cast<float>(elapsedMs);
    // The tip fades in at 0.5 alpha per ms, reaching full in about 510 ms, and fades out at 0.2
    // per ms, taking about 1275 ms.
    tipAlpha = tipHovered ? std::min(255.0f, tipAlpha + 0.5f * ms) : std::max(0.0f, tipAlpha - 0.2f * ms);
    if (tipHovered) {
      const CLINE::Point outline[5] = {{52, 559}, {86, 559}, {86, 593}, {52, 593}, {52, 559}};
      fonts_.line.Draw(device, outline, 5, 0xFFFFAAAA);
    }
    if (tipAlpha > 0) {
      const auto alpha = static_cast<int32_t>(tipAlpha);
      DrawDialogBoxAlpha(101, 572, 256, 8, 0xFFCC99, alpha);
      static const std::string kTipOn = jtext::Jp("セーブ時に上書き確認をします。");
      static const std::string kTipOff = jtext::Jp("セーブ時に上書き確認を行いません。");
      const std::string& tip = g_systemData.confirmOverwrite ? kTipOn : kTipOff;
      fonts_.gothic12.DrawText(tip, {101, 570, 357, 586}, static_cast<uint32_t>(alpha) << 24,
                               CFONT::kTextCenter | CFONT::kTextVCenter | CFONT::kTextSingleLine | CFONT::kTextNoClip);
    }
  }

  if (slNoticeMs_ > 0) {
    // In the tooltip's place, fading out over its last half second.
    const int32_t alpha = std::min<int32_t>(255, slNoticeMs_ / 2);
    DrawDialogBoxAlpha(101, 572, 256, 8, 0xFFCC99, alpha);
    fonts_.gothic12.DrawText(slNotice_, {101, 570, 357, 586}, static_cast<uint32_t>(alpha) << 24,
                             CFONT::kTextCenter | CFONT::kTextVCenter | CFONT::kTextSingleLine | CFONT::kTextNoClip);
    slNoticeMs_ = std::max<int32_t>(0, slNoticeMs_ - static_cast<int32_t>(elapsedMs));
  }

  for (int k = 0; k < 5; ++k) {
    const auto& button = slimg::kPageButtons[k];
    // Hover outranks the current page: a hovered button is red, the current page green and the
    // rest white.
    const uint32_t colour = slHoverPage == k ? 0xFF6060 : k == slPage ? 0x00FF00 : 0xFFFFFF;
    DrawCell(slParts_, button.x, button.y, button.w, button.h, static_cast<float>(576 + 32 * k), 512, 32, 32, colour, 255);
  }
  const auto& back = slHovered_ && slHover == -1 ? slimg::kReturnLit : slimg::kReturn;
  DrawCell(slParts_, back.x, back.y, back.w, back.h, 728, 528, 64, 64, 0xFFFFFF, 255);

  // The overwrite question is drawn last, over everything else on this screen.
  if (!overwriteOpen) return;
  static const std::string kQuestion = jtext::Jp("上書きセーブしますか？");
  switch (AskYesNo(overwriteChoice, kQuestion, 0x000000)) {
    case Answer::kOpen: break;
    case Answer::kCancel:
    case Answer::kNo: overwriteOpen = false; break;
    // Yes sets savePending, so the save runs at the start of the next SaveLoad_Flip.
    case Answer::kYes:
      overwriteOpen = false;
      savePending = true;
      break;
  }
}
