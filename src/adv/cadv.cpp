#include "adv/cadv.h"

#include "media/cimage.h"
#include "media/cinput.h"
#include "media/cpack.h"
#include "media/csprite.h"
#include "media/ctexture.h"
#include "shell/capp.h"
#include "shell/clog.h"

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
  return true;
}

// The title picture, cut into 256 × 256 texture pages and drawn as 16 × 16 tiles, the way the
// story's backgrounds are drawn.
void CADV::LoadTitle() {
  gfx::Device* device = g_app.Device();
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

int CADV::Frame(int32_t) {
  if (!ready) return -1;
  // Alt+Return asks for the other screen mode once per press of the chord.
  bool chord = (g_input.KeyHeld(0x38) || g_input.KeyHeld(0xB8)) && g_input.KeyHeld(0x1C);
  bool toggle = chord && !altEnterHeld;
  altEnterHeld = chord;

  gfx::Device* device = g_app.Device();
  for (auto& tile : titleTiles_) tile.DrawStored(device);
  return toggle ? 1 : 0;
}

void CADV::DeviceLost() {}

void CADV::DeviceRestore() {}
