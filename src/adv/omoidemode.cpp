// Recollection mode: a page of thumbnails of scenes, open once the story has set their
// recollection flag; an open one replays "SCP\OMOIDE\%02d.scp", whose end comes back here.
#include <algorithm>
#include <cstdio>

#include "adv/cadv.h"
#include "adv/galleryimages.h"
#include "core/apphost.h"
#include "media/soundplayers.h"

namespace {

constexpr ScreenRect kReturnArea{720, 520, 784, 584};
constexpr uint32_t kOmoideShadow = 0x99EF4141;

// Scene numbers start at 1; scene n's flag is byte kOmoideFirst - 1 + n, so scene 1 reads byte 60,
// and a number outside 1..total is never open.
bool OmoideOpen(const OmoideList& list, const GalleryFlags& flags, int32_t n) {
  return n >= 1 && n <= list.total && flags.bytes[GalleryFlags::kOmoideFirst - 1 + n] != 0;
}

}  // namespace

void CADV::OMOIDEMODE_Init() {
  omChoice = 1;
  omPage = 0;
  omAction = 0;
  omHoverPage = 0;
  // Thumbnail 0 is the closed picture drawn for every locked cell; slots past the list's total are
  // released rather than loaded.
  LoadThumbnail(0, galimg::kClosedThumbnail, false);
  for (int n = 1; n < kGalleryThumbs; ++n) {
    if (n > omoideList.total) {
      galleryThumbs_[n].Release();
      continue;
    }
    char name[40];
    std::snprintf(name, sizeof name, galimg::kOmoideThumbnail, n);
    LoadThumbnail(n, name, true);
  }
  LoadGalleryPictures(galimg::kOmoideBackground);
}

void CADV::OMOIDEMODE_Proc() {
  const int32_t perPage = omoideList.perPage;
  galleryHovered_ = false;
  if (!confirmOpen) {
    const ScreenRect pointer = BoxAt(cursor, 8);
    // The checks run cells, then page buttons, then the return area, so where areas overlap the
    // later one wins; with nothing under the pointer, omAction and the choice keep their last
    // values.
    for (int c = 0; c < perPage; ++c) {
      // Only open scenes take the hover; with, say, 12 per page, cell 0 on page 1 is scene 13.
      if (OmoideOpen(omoideList, galleryFlags, omPage * perPage + c + 1) && RectsOverlap(pointer, GalleryCell(c))) {
        omChoice = c + 1;
        omAction = 0;
        galleryHovered_ = true;
      }
    }
    for (int k = 0; k < omoideList.PageButtons(); ++k) {
      if (RectsOverlap(pointer, GalleryPageButton(k))) {
        omHoverPage = k;
        omAction = 1;
        galleryHovered_ = true;
      }
    }
    if (RectsOverlap(pointer, kReturnArea)) {
      omAction = 3;
      galleryHovered_ = true;
    }
  }
  if (!GalleryClicked()) return;
  switch (omAction) {
    case 0: {
      // Decide with nothing hovered takes the chosen cell, which need not be open on this page.
      const int32_t n = omPage * perPage + omChoice;
      if (!OmoideOpen(omoideList, galleryFlags, n)) break;
      g_seSystem[sysimg::kSoundOk].Play(false);
      char path[32];
      // The scene number becomes the script name, so scene 7 gives SCP\OMOIDE\07.scp.
      std::snprintf(path, sizeof path, "SCP\\OMOIDE\\%02d.scp", n);
      StartGalleryScript(path, kOriginOmoide);
      break;
    }
    case 1:
      // The page is clamped to the page buttons that exist, and to 0 when there are none.
      omPage = std::clamp(omHoverPage, 0, std::max(omoideList.PageButtons() - 1, 0));
      g_seSystem[sysimg::kSoundOk].Play(false);
      break;
    case 3:
      GalleryToTitle();
      break;
    default: break;
  }
}

void CADV::OMOIDEMODE_Flip() {
  gfx::Device* device = Host().Device();
  for (CSPRITE& cell : galleryBackground_) cell.DrawStored(device);
  const int32_t perPage = omoideList.perPage;
  for (int c = 0; c < perPage; ++c) {
    const int32_t n = omPage * perPage + c + 1;
    // Cells past the last scene on the final page stay empty; locked ones draw thumbnail 0.
    if (n > omoideList.total) break;
    const ScreenRect r = GalleryCell(c);
    DrawThumbnail(static_cast<float>(r.left), static_cast<float>(r.top), OmoideOpen(omoideList, galleryFlags, n) ? n : 0,
                  kOmoideShadow, c + 1 == omChoice && omAction == 0);
  }
  DrawPageButtons(omoideList.PageButtons(), omPage, omHoverPage, omAction == 1);
  DrawReturnButton(omAction == 3);
}
