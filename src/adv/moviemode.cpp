// Movie mode: the nine story movies, each playable full screen through the movie slot once the
// story has shown it.
#include <algorithm>
#include <cstdio>

#include "adv/cadv.h"
#include "adv/galleryimages.h"
#include "core/apphost.h"
#include "core/clog.h"
#include "core/jtext.h"
#include "core/systemdata.h"
#include "media/soundplayers.h"
#include "platform/file.h"

namespace {

// Pairs each listed title with the file played for it; entry i is unlocked by gallery flag
// kMovieFirst + i.
struct MovieEntry {
  const char* title;  // full width, UTF-8
  const char* file;   // under DATA\1\ or DATA\2\, no extension
};
constexpr MovieEntry kMovies[CADV::kMovieEntries] = {
    {"Ｌａｎｃｅｒ　Ｅｖｏｌｕｔｉｏｎ　Ｖ", "f1add"},
    {"ＭＡＲＫⅡ　ＴＯＵＲＥＲ　Ｖ", "f2add"},
    {"ＳＰＲＩＮＴＥＲ　ＴＲＵＥＮＯ　Ｐａｒｔ１", "f3add"},
    {"ＣＲ－Ｘ", "f4add"},
    {"ＲＸ－７", "f5add"},
    {"ＳＩＬＶＩＡ", "f6add"},
    {"Ｃｅｌｉｃａ　ＧＴ－ＦＯＵＲ", "f7add"},
    {"ＳＰＲＩＮＴＥＲ　ＴＲＵＥＮＯ　Ｐａｒｔ２", "f8add"},
    {"ＳＫＹＬＩＮＥ　ＧＴ－Ｒ", "f9add"},
};

}  // namespace

// Starts on the first entry with the previous button chosen, and converts every title once so that
// each frame's drawing reuses the converted strings.
void CADV::MOVIEMODE_Init() {
  mvButton = kButtonPrevious;
  mvIndex = 0;
  mvAction = 0;
  mvPulse = 0;
  for (int i = 0; i < kMovieEntries; ++i) movieTitles_[i] = jtext::Jp(kMovies[i].title);
  LoadGalleryPictures(nullptr);
}

void CADV::StopGalleryMovie() {
  movie_.reset();
  moviePlaying = false;
}

void CADV::MOVIEMODE_Proc() {
  if (moviePlaying) {
    // A missing movie or a Poll of -1 counts as finished; the player can cut it short only while
    // the window is active, no confirm dialog is open and altEnterHeld is clear.
    bool ended = !movie_ || movie_->Poll() == -1;
    if (!ended && !altEnterHeld && Host().windowActive && !confirmOpen) {
      ended = (cursorInside && rightClick) || Host().IsPressed(5, 0);
    }
    if (ended) {
      StopGalleryMovie();
      movieEnded = true;
    }
    return;
  }
  galleryHovered_ = HoverPlayerControls(mvButton, mvAction);
  if (!GalleryClicked()) return;
  // Action 3 is the return button; any other action works on mvButton.
  if (mvAction == 3) {
    GalleryToTitle();
    return;
  }
  switch (mvButton) {
    // The list wraps both ways: previous from entry 0 goes to entry 8, and next from entry 8 goes
    // back to 0.
    case kButtonPrevious: mvIndex = mvIndex == 0 ? kMovieEntries - 1 : mvIndex - 1; break;
    case kButtonNext: mvIndex = mvIndex >= kMovieEntries - 1 ? 0 : mvIndex + 1; break;
    case kButtonStop: StopGalleryMovie(); break;
    case kButtonPlay: {
      // A movie the story has not yet shown cannot be played, even with its row selected.
      if (!galleryFlags.bytes[GalleryFlags::kMovieFirst + mvIndex]) break;
      char path[32];
      // Quality setting 1 plays from DATA\1 and any other value from DATA\2, so entry 0 becomes
      // DATA\1\f1add or DATA\2\f1add.
      std::snprintf(path, sizeof path, "DATA\\%s\\%s", g_systemData.movieHighQuality == 1 ? "1" : "2", kMovies[mvIndex].file);
      if (!fs::Resolve(path)) {
        g_log.Log(2, "CADV::MOVIEMODE_Proc", 0, jtext::Format(jtext::Jp("指定されたファイル(%s)がありません。").c_str(), path));
        break;
      }
      gfx::Device* device = Host().Device();
      auto next = std::make_unique<CMOVIE>();
      const int level = std::clamp(g_systemData.movieVolume, 0, 8);
      if (!device || next->Open(device, path, true, static_cast<float>(kEffectVolumeTable[level])) != 0) {
        g_log.Log(2, "CADV::MOVIEMODE_Proc", 0, jtext::Format("%s: cannot play", path));
        break;
      }
      // The new movie takes the slot only once it has opened, so a failed open leaves movie_ as it
      // was.
      movie_ = std::move(next);
      movie_->Run();
      moviePlaying = true;
      movieEnded = false;
      break;
    }
    default: break;
  }
}

void CADV::MOVIEMODE_Flip() {
  if (moviePlaying && movie_) {
    movie_->Draw(0, 0, gfx::kScreenWidth, gfx::kScreenHeight);
    return;
  }
  const auto& tile = galimg::kMovieTile;
  // 25 columns by 19 rows of 32-pixel tiles reach 800 by 608, which covers the screen.
  for (int row = 0; row < 19; ++row) {
    for (int column = 0; column < 25; ++column) {
      DrawCell(galleryParts_, tile.x, tile.y, tile.w, tile.h, static_cast<float>(32 * column), static_cast<float>(32 * row), 32,
               32, 0xFFFFFF, 255);
    }
  }
  DrawFramedBox(64, 64, 670, 440, 0x333333, 0xA0A0FF);
  DrawReturnButton(mvAction == 3);
  DrawPlayerControls(mvAction == 0 ? mvButton : -1);
  const int32_t alpha = PulseAlpha(mvPulse, elapsedMs);
  // The pulsing bar marks the selected row even when that movie is locked; row 2 sits at y 112.
  DrawRect(70, static_cast<float>(68 + 22 * mvIndex), 664, 16, 0xA0A0FF, alpha);
  const uint32_t format = CFONT::kTextLeft | CFONT::kTextSingleLine;
  for (int i = 0; i < kMovieEntries; ++i) {
    if (!galleryFlags.bytes[GalleryFlags::kMovieFirst + i]) continue;
    fonts_.gothic14.DrawText(movieTitles_[i], {70, 68 + 22 * i, 422, 90 + 22 * i}, 0xFFFFFFFF, format);
  }
}
