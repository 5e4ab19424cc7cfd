#include "adv/cadv.h"

#include <algorithm>

#include "media/cfont.h"
#include "media/cimage.h"
#include "media/cinput.h"
#include "media/cpack.h"
#include "media/csprite.h"
#include "media/ctexture.h"
#include "media/soundplayers.h"
#include "platform/encoding.h"
#include "platform/file.h"
#include "core/apphost.h"
#include "core/clog.h"
#include "core/systemdata.h"

namespace {
constexpr int kTile = 16;
constexpr int kPage = 256;
constexpr int kTilesPerRow = gfx::kScreenWidth / kTile;    // 50
constexpr int kTileRows = (gfx::kScreenHeight + kTile - 1) / kTile;  // 38 (the last row is half used)
constexpr int kPagesAcross = (gfx::kScreenWidth + kPage - 1) / kPage;  // 4
constexpr int kPagesDown = (gfx::kScreenHeight + kPage - 1) / kPage;   // 3
}  // namespace

CADV::CADV() = default;
CADV::~CADV() = default;

bool CADV::Init() {
  LoadTitle();
  ready = 1;
  PlayOpening();
  return true;
}

void CADV::PlayOpening() {
  const char* name = g_systemData.movieHighQuality ? "DATA\\1\\opening" : "DATA\\2\\opening";
  movie_.reset();
  moviePlaying = false;
  movieEnded = true;
  if (!fs::Resolve(name) || !Host().Device()) return;  // no movie: straight to the title
  const int level = std::clamp(g_systemData.movieVolume, 0, 8);
  movie_ = std::make_unique<CMOVIE>();
  if (movie_->Open(Host().Device(), name, true, static_cast<float>(kEffectVolumeTable[level])) != 0) {
    movie_.reset();
    return;
  }
  movie_->Run();
  moviePlaying = true;
  movieEnded = false;
}

// The movie fills the screen; a right click or the cancel button skips it.
void CADV::OpeningFrame() {
  movie_->Draw(0, 0, gfx::kScreenWidth, gfx::kScreenHeight);
  bool ended = movie_->Poll() == -1;
  if (!ended && !altEnterHeld && Host().windowActive) {
    ended = Host().rightClick || Host().IsPressed(5, 0);
  }
  if (ended) {
    movie_.reset();
    moviePlaying = false;
    movieEnded = true;
  }
}

void CADV::StartTitle() {
  titleStarted_ = true;
  if (g_bgm.IsPlaying()) return;
  if (g_bgm.Open("SOUND\\BGM\\title.ogg") != 0 || !g_bgm.Play(true)) {
    g_log.LogMessage(2, "SOUND\\BGM\\title.ogg: cannot play");
  }
}

void CADV::TitleFrame(int32_t elapsedMs) {
  if (!titleStarted_) StartTitle();
  gfx::Device* device = Host().Device();
  for (auto& tile : titleTiles_) tile.DrawStored(device);

  static const std::string caption = enc::Msg("ヴェルコール　体験版");
  const CFONT::Rect box{kCaptionLeft, kCaptionTop, kCaptionRight, kCaptionBottom};
  fonts_.gothic18.DrawText(caption, box, 0xFFFFFFFF, CFONT::kTextCenter | CFONT::kTextVCenter | CFONT::kTextSingleLine);
  const float l = kCaptionLeft, t = kCaptionTop, r = kCaptionRight, b = kCaptionBottom;
  const CLINE::Point frame[] = {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
  fonts_.line.style = 2;
  fonts_.line.DrawAnimated(device, frame, 5, 0xFFFFE080, elapsedMs);
}

// The title picture, cut into 256 × 256 texture pages and drawn as 16 × 16 tiles, the way the
// story's backgrounds are drawn.
void CADV::LoadTitle() {
  gfx::Device* device = Host().Device();
  CIMAGE picture;
  if (picture.LoadPNG("SYSTEM\\TITLE\\title.png", g_packSystem) != 0) {
    g_log.LogMessage(2, "SYSTEM\\TITLE\\title.png: cannot load");
    picture.Create(gfx::kScreenWidth, gfx::kScreenHeight);
  }
  titlePages_.clear();
  titleTiles_.assign(kTilesPerRow * kTileRows, CSPRITE());
  CIMAGE page;
  for (int py = 0; py < kPagesDown; ++py) {
    for (int px = 0; px < kPagesAcross; ++px) {
      page.Create(kPage, kPage);
      int w = std::min(kPage, picture.Width() - px * kPage);
      int h = std::min(kPage, picture.Height() - py * kPage);
      if (w > 0 && h > 0) page.CopyRect(picture, 0, 0, w, h, px * kPage, py * kPage);
      auto texture = std::make_unique<CTEXTURE>();
      if (device && texture->Create(device, kPage, kPage, gfx::Format::XRGB8888)) texture->Upload(page.Pixels());
      titlePages_.push_back(std::move(texture));
    }
  }
  constexpr float kStep = static_cast<float>(kTile) / kPage;
  for (int ty = 0; ty < kTileRows; ++ty) {
    for (int tx = 0; tx < kTilesPerRow; ++tx) {
      int x = tx * kTile, y = ty * kTile;
      CTEXTURE* texture = titlePages_[(y / kPage) * kPagesAcross + x / kPage].get();
      float u = static_cast<float>(x % kPage) / kPage, v = static_cast<float>(y % kPage) / kPage;
      titleTiles_[ty * kTilesPerRow + tx].Setup(static_cast<float>(x), static_cast<float>(y), kTile, kTile, u, v,
                                                u + kStep, v + kStep, texture);
    }
  }
}

int CADV::Frame(int32_t elapsedMs) {
  if (!ready) return -1;
  // Alt+Return asks for the other screen mode once per press of the chord.
  bool chord = (g_input.KeyHeld(0x38) || g_input.KeyHeld(0xB8)) && g_input.KeyHeld(0x1C);
  bool toggle = chord && !altEnterHeld;
  altEnterHeld = chord;

  if (moviePlaying) {
    OpeningFrame();
  } else {
    TitleFrame(elapsedMs);
  }
  return toggle ? 1 : 0;
}

void CADV::DeviceLost() { fonts_.Release(); }

void CADV::DeviceRestore() { fonts_.Create(Host().Device()); }
