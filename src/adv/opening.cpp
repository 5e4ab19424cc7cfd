// The opening movie, full screen; a right click or the cancel button skips it.
#include <algorithm>

#include "adv/cadv.h"
#include "core/apphost.h"
#include "core/systemdata.h"
#include "platform/file.h"

namespace {

// Quality setting 1 picks the folder 1 version; any other value picks the folder 2 one.
const char* OpeningName() { return g_systemData.movieHighQuality == 1 ? "DATA\\1\\opening" : "DATA\\2\\opening"; }

// The movie volume setting is clamped to 0..8 before it indexes the effect volume table.
float MovieVolume() { return static_cast<float>(kEffectVolumeTable[std::clamp(g_systemData.movieVolume, 0, 8)]); }

}  // namespace

void CADV::OpenOpeningAhead() { CMOVIE::OpenAhead(OpeningName(), true, MovieVolume()); }

void CADV::PlayOpening() {
  const char* name = OpeningName();
  if (!fs::Resolve(name) || !Host().Device()) {
    moviePlaying = false;
    movieEnded = true;  // the opening mode passes straight to the title
    return;
  }
  // The previous movie is released before the new one is created, so two are never open at once.
  movie_.reset();
  movie_ = std::make_unique<CMOVIE>();
  if (movie_->Open(Host().Device(), name, true, MovieVolume()) != 0) {
    movie_.reset();
    moviePlaying = false;
    movieEnded = true;
    return;
  }
  movie_->Run();
  moviePlaying = true;
  movieEnded = false;
}

void CADV::OPENING_Proc() {
  if (movieEnded && mode == MODE_OPENING) mode = MODE_TITLE;
}

void CADV::OPENING_Flip() {
  // The end is checked here in the draw pass, after the frame is drawn; OPENING_Proc then sees
  // movieEnded on a following call.
  if (!moviePlaying || !movie_) return;
  movie_->Draw(0, 0, gfx::kScreenWidth, gfx::kScreenHeight);
  bool ended = movie_->Poll() == -1;
  if (!ended && !altEnterHeld && Host().windowActive && !confirmOpen) {
    ended = (cursorInside && rightClick) || Host().IsPressed(5, 0);
  }
  if (ended) {
    movie_.reset();
    moviePlaying = false;
    movieEnded = true;
  }
}

// --- the story's movie, in the same slot ---

bool CADV::OpenStoryMovie(const std::string& path) {
  if (!fs::Resolve(path) || !Host().Device()) return false;
  auto next = std::make_unique<CMOVIE>();
  if (next->Open(Host().Device(), path.c_str(), true, MovieVolume()) != 0) return false;
  movie_ = std::move(next);
  // Opens without starting: moviePlaying stays false until PlayStoryMovie, and a failed open keeps
  // the current movie_.
  moviePlaying = false;
  return true;
}

void CADV::PlayStoryMovie() {
  if (!movie_) return;
  movie_->Run();
  moviePlaying = true;
}

void CADV::StopStoryMovie() {
  movie_.reset();
  moviePlaying = false;
}

void CADV::DrawStoryMovie() {
  if (!moviePlaying || !movie_) return;
  movie_->Draw(0, 0, gfx::kScreenWidth, gfx::kScreenHeight);
  bool ended = movie_->Poll() == -1;
  // Unlike the other movies, any open dialog blocks skipping, not just the confirm dialog.
  if (!ended && !altEnterHeld && Host().windowActive && !DialogOpen()) {
    ended = (cursorInside && rightClick) || Host().IsPressed(5, 0);
  }
  if (ended) StopStoryMovie();
}
