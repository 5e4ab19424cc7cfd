// CG mode: a page of up to ten thumbnails of the event pictures, open once the first picture of
// their entry has been seen; an open one runs its script "SCP\CG\%02d.scp", which comes back
// here. Also what the four galleries share: their pictures, buttons and the way back.
#include <algorithm>
#include <cstdio>

#include "adv/cadv.h"
#include "adv/galleryimages.h"
#include "core/apphost.h"
#include "core/clog.h"
#include "core/jtext.h"
#include "media/cimage.h"
#include "media/cpack.h"
#include "media/soundplayers.h"

namespace {

// Thumbnail t sits on page t / 10, in cell t % 10.
constexpr int kCellsPerPage = 10;
// Tested against the 8-pixel pointer box. The button itself is drawn at (728, 528), size 64.
constexpr ScreenRect kReturnArea{720, 520, 784, 584};
// The top byte is the shadow's alpha and the low three bytes its colour. DrawThumbnail splits
// them, here into colour 0x944FEF at alpha 0x99.
constexpr uint32_t kCgShadow = 0x99944FEF;
constexpr uint32_t kChosenOutline = 0xFFFFB060;
// DrawPageButtons never draws more buttons than there are labels here, whatever count it is given.
constexpr const char* kPageLabels[] = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11",
                                       "12", "13", "14", "15", "16", "17", "18", "19", "20", "21"};

}  // namespace

// Thumbnail cell c of a page: four to a row from (53, 144), 177 and 135 pixels apart.
ScreenRect CADV::GalleryCell(int c) {
  // Example: cell 5 is column 1, row 1, so its top-left corner is (230, 279).
  const int32_t x = 53 + 177 * (c % 4), y = 144 + 135 * (c / 4);
  return {x, y, x + galimg::kThumbWidth, y + galimg::kThumbHeight};
}

// Page buttons are 32-pixel squares in a row at y 512. Button 2 spans x 672 to 704.
ScreenRect CADV::GalleryPageButton(int k) { return {608 + 32 * k, 512, 640 + 32 * k, 544}; }

// --- what the galleries share ---

void CADV::LoadGalleryPictures(const char* background) {
  if (background) {
    // The background is cut into atlas cells only when a name is given. The parts texture is
    // loaded once and kept while it stays valid.
    CutSystemPicture(galleryBgAtlas_, background, galimg::kBackgroundColumns, galimg::kBackgroundRows, galleryBackground_);
  }
  if (!galleryParts_.Valid()) LoadSystemTexture(galleryParts_, galimg::kPartsImage);
}

void CADV::LoadThumbnail(int slot, const char* name, bool fromThumbPackage) {
  CTEXTURE& texture = galleryThumbs_[slot];
  // Released first so that a failed load leaves the slot empty rather than holding the previous
  // picture.
  texture.Release();
  CIMAGE picture;
  // A nonzero result is a failed load. Gallery thumbnails come from the thumbnail package and the
  // closed picture from the system package.
  if (picture.LoadPNG(name, fromThumbPackage ? g_packThumb : g_packSystem) != 0) {
    g_log.LogMessage(2, jtext::Format("%s: cannot load", name));
    return;
  }
  gfx::Device* device = Host().Device();
  if (!device) return;
  if (!texture.Create(device, picture.Width(), picture.Height(), gfx::Format::ARGB8888)) {
    g_log.Log(2, "CADV::CGMODE_Init", 0, jtext::Format(jtext::Jp("テクスチャーの作成に失敗しました。(tex_no=%d)").c_str(), slot));
    return;
  }
  texture.Upload(picture.Pixels());
}

void CADV::DrawThumbnail(float x, float y, int slot, uint32_t shadow, bool outlined) {
  DrawRect(x + 7, y + 6, galimg::kThumbWidth, galimg::kThumbHeight, shadow & 0xFFFFFF, static_cast<int32_t>(shadow >> 24));
  // A slot out of range draws only the shadow.
  if (slot >= 0 && slot < kGalleryThumbs) {
    const CTEXTURE& picture = galleryThumbs_[slot];
    // A picture larger than a thumbnail is cut to its top-left kThumbWidth × kThumbHeight.
    const int32_t w = std::min(picture.Width(), galimg::kThumbWidth), h = std::min(picture.Height(), galimg::kThumbHeight);
    DrawCell(picture, 0, 0, w, h, x, y, static_cast<float>(w), static_cast<float>(h), 0xFFFFFF, 255);
  }
  if (outlined) {
    // The outline lies 2 pixels outside the thumbnail and closes by repeating its first point.
    const float l = x - 2, t = y - 2, r = x + galimg::kThumbWidth + 2, b = y + galimg::kThumbHeight + 2;
    const CLINE::Point outline[5] = {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
    fonts_.line.Draw(Host().Device(), outline, 5, kChosenOutline);
  }
}

void CADV::DrawPageButtons(int32_t count, int32_t shown, int32_t hovered, bool hovering) {
  const auto& button = galimg::kPageButton;
  const uint32_t labelFormat = CFONT::kTextCenter | CFONT::kTextVCenter | CFONT::kTextSingleLine;
  for (int32_t k = 0; k < count && k < static_cast<int32_t>(std::size(kPageLabels)); ++k) {
    const ScreenRect r = GalleryPageButton(k);
    // The shown page is green and wins over hover. The hovered page turns red only while a page
    // button is the action. All others are white.
    const uint32_t tint = k == shown ? 0x00FF00 : hovering && k == hovered ? 0xFF6060 : 0xFFFFFF;
    DrawCell(galleryParts_, button.x, button.y, button.w, button.h, static_cast<float>(r.left), static_cast<float>(r.top), 32,
             32, tint, 255);
    fonts_.gothic14.DrawText(kPageLabels[k], {r.left, r.top, r.right, r.bottom}, 0xFF000000, labelFormat);
  }
}

void CADV::DrawReturnButton(bool lit) {
  const auto& cell = lit ? galimg::kReturnLit : galimg::kReturn;
  DrawCell(galleryParts_, cell.x, cell.y, cell.w, cell.h, 728, 528, 64, 64, 0xFFFFFF, 255);
}

void CADV::GalleryToTitle() {
  g_seSystem[sysimg::kSoundCancel].Play(false);
  StopGalleryMovie();
  mode = MODE_TITLE;
  // The title restarts its music when none plays; a story begun there fades in from state 20.
  titleState = 20;
  LoadTitlePicture();
  fadeSprite_.SetAlpha(255);
}

bool CADV::GalleryClicked() {
  // A CheckClick(1) hit leaves for the title and reports no click, so the caller does nothing more
  // this frame.
  if (CheckClick(1, nullptr)) {
    GalleryToTitle();
    return false;
  }
  // With something hovered, the click is checked against kClickAnywhere, otherwise against
  // kButtonsOnly.
  return CheckClick(0, galleryHovered_ ? &kClickAnywhere : &kButtonsOnly);
}

void CADV::StartGalleryScript(const char* path, int32_t fromOrigin) {
  // An empty script ends at once, and its end brings the gallery back.
  BeginStory(path, fromOrigin);
  // Saving stays off while a gallery script plays.
  saveAllowed = false;
}

// --- CG mode ---

void CADV::CGMODE_Open() {
  cgPage = 0;
  // cgChoice is the 1-based cell on the page. cgAction is 0 for a cell, 1 for a page button and 3
  // for the return button.
  cgChoice = 1;
  cgAction = 0;
  cgHoverPage = 0;
  CGMODE_Init();
  // The counters are built once per opening as "seen/total". An entry of three names with two
  // flags set reads "2/3".
  for (int t = 0; t < cgList.EntryCount(); ++t) {
    cgCounters_[t] = std::to_string(cgList.EntrySeen(t, galleryFlags.bytes + GalleryFlags::kCgFirst)) + "/" +
                     std::to_string(cgList.EntryTotal(t));
  }
  LoadGalleryPictures(galimg::kCgBackground);
}

void CADV::CGMODE_Init() {
  LoadThumbnail(0, galimg::kClosedThumbnail, false);
  // Slot 0 holds the closed picture and entry t uses slot t + 1, so at most kGalleryThumbs − 1
  // entries get a thumbnail. Slots past the entry count are released.
  const int pictures = std::min(cgList.EntryCount(), kGalleryThumbs - 1);
  for (int t = 1; t < kGalleryThumbs; ++t) {
    if (t > pictures) {
      galleryThumbs_[t].Release();
      continue;
    }
    char name[40];
    // kCgThumbnail is a format filled with the 1-based entry number.
    std::snprintf(name, sizeof name, galimg::kCgThumbnail, t);
    LoadThumbnail(t, name, true);
  }
}

namespace {

bool CgOpen(const CCGLIST& list, const GalleryFlags& flags, int thumbnail) {
  // An entry opens when the flag of its first name is set. Thumbnails outside the list are closed.
  return thumbnail >= 0 && thumbnail < list.EntryCount() && flags.bytes[GalleryFlags::kCgFirst + list.EntryFirstFlag(thumbnail)] != 0;
}

}  // namespace

void CADV::CGMODE_Proc() {
  galleryHovered_ = false;
  // While a confirm dialog is open the hover is left as it was, but clicks still go through
  // GalleryClicked.
  if (!confirmOpen) {
    const ScreenRect pointer = BoxAt(cursor, 8);
    if (RectsOverlap(pointer, kReturnArea)) {
      cgAction = 3;
      galleryHovered_ = true;
    }
    // Later hits overwrite earlier ones, so a page button wins over a cell, and a cell wins over
    // the return area.
    for (int c = 0; c < kCellsPerPage; ++c) {
      if (CgOpen(cgList, galleryFlags, cgPage * kCellsPerPage + c) && RectsOverlap(pointer, GalleryCell(c))) {
        cgChoice = c + 1;
        cgAction = 0;
        galleryHovered_ = true;
      }
    }
    for (int k = 0; k < CgPageButtons(); ++k) {
      if (RectsOverlap(pointer, GalleryPageButton(k))) {
        cgHoverPage = k;
        cgAction = 1;
        galleryHovered_ = true;
      }
    }
  }
  if (!GalleryClicked()) return;
  switch (cgAction) {
    case 0: {
      // Decide with nothing hovered takes the chosen cell, which need not be open on this page.
      const int thumbnail = cgPage * kCellsPerPage + cgChoice - 1;
      if (!CgOpen(cgList, galleryFlags, thumbnail)) break;
      g_seSystem[sysimg::kSoundOk].Play(false);
      char path[32];
      std::snprintf(path, sizeof path, "SCP\\CG\\%02d.scp", thumbnail + 1);
      StartGalleryScript(path, kOriginCg);
      break;
    }
    case 1:
      // The clamp keeps the page at 0 or above even when there are no page buttons.
      cgPage = std::clamp(cgHoverPage, 0, std::max(CgPageButtons() - 1, 0));
      g_seSystem[sysimg::kSoundOk].Play(false);
      break;
    case 3:
      GalleryToTitle();
      break;
    default: break;
  }
}

void CADV::CGMODE_Flip() {
  gfx::Device* device = Host().Device();
  for (CSPRITE& cell : galleryBackground_) cell.DrawStored(device);
  const uint32_t counterFormat = CFONT::kTextRight | CFONT::kTextSingleLine;
  static constexpr int kAside[4][2] = {{-2, 0}, {0, -2}, {2, 0}, {0, 2}};
  for (int c = 0; c < kCellsPerPage; ++c) {
    const int t = cgPage * kCellsPerPage + c;
    // The last page may hold fewer than ten cells.
    if (t >= cgList.EntryCount()) break;
    const ScreenRect r = GalleryCell(c);
    const bool open = CgOpen(cgList, galleryFlags, t);
    // A closed entry shows slot 0. The outline marks the chosen cell only while a cell is the
    // current action.
    DrawThumbnail(static_cast<float>(r.left), static_cast<float>(r.top), open ? t + 1 : 0, kCgShadow,
                  c + 1 == cgChoice && cgAction == 0);
    const CFONT::Rect text{r.left, r.top, r.left + 156, r.top + 120};
    // The counter is drawn four times, 2 pixels aside, in translucent white, then in black on top,
    // right-aligned in a 156 × 120 box.
    for (const auto& a : kAside) {
      fonts_.gothic16.DrawText(cgCounters_[t], {text.left + a[0], text.top + a[1], text.right + a[0], text.bottom + a[1]},
                               0x88FFFFFF, counterFormat);
    }
    fonts_.gothic16.DrawText(cgCounters_[t], text, 0xFF000000, counterFormat);
  }
  DrawPageButtons(CgPageButtons(), cgPage, cgHoverPage, cgAction == 1);
  DrawReturnButton(cgAction == 3);
}
