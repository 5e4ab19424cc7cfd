/*
 * Keeps a picture as 16 × 16 tile sprites whose pixels sit in 256 × 256 page textures, 256 tiles
 * to a page. Create lays out each sprite's screen place and texture coordinates but leaves the
 * pages uncreated; Load and Fill create them on first need through MakeTextures, then cut or fill
 * pixels in a scratch page and upload every page. A per-tile empty flag set during upload lets
 * every draw method skip tiles with no visible pixel. The draw methods share the cached alpha_,
 * which SetAlpha rewrites into the tiles only when it changes.
 */
#include "script/ctilepicture.h"

#include <algorithm>

namespace {

// A tile lying wholly outside the screen (with no wave moving it) is not drawn.
bool OffScreen(float x, float y, float w, float h) {
  // Touching the edge counts as on screen: a 16-wide tile at x = -16 has x + w = 0 and is skipped,
  // while one at -15 is drawn.
  return x + w <= 0 || y + h <= 0 || x >= gfx::kScreenWidth || y >= gfx::kScreenHeight;
}

}  // namespace

bool CTILEPICTURE::Create(gfx::Device* device, int width, int height, gfx::Format format) {
  width_ = width;
  height_ = height;
  // Rounded up, so a 100-pixel-wide picture gets 7 columns, the last of them 4 pixels wide.
  columns_ = (width + kTile - 1) / kTile;
  rows_ = (height + kTile - 1) / kTile;
  const int count = columns_ * rows_;
  const int pageCount = (count + kTilesPerPage - 1) / kTilesPerPage;
  pages_.clear();
  opaque_ = format == gfx::Format::XRGB8888;
  valid_ = device != nullptr;
  device_ = device;
  format_ = format;
  texturesMade_ = false;
  // The textures are made when the first picture arrives: buffers a story never fills (most
  // character buffers) cost no texture memory, and start-up stays quick.
  for (int p = 0; p < pageCount; ++p) pages_.push_back(std::make_unique<CTEXTURE>());
  tiles_.assign(static_cast<std::size_t>(count), CSPRITE());
  empty_.assign(static_cast<std::size_t>(count), 1);
  // One tile's width in texture coordinates, 16 / 256 = 0.0625.
  constexpr float kStep = static_cast<float>(kTile) / kPage;
  for (int i = 0; i < count; ++i) {
    // Tile i goes to page i / 256, slot i % 256, filled slot by slot regardless of picture
    // columns; slot 17 is row 1, column 1 of its page, so u = v = 0.0625.
    const int inPage = i % kTilesPerPage;
    const float u = static_cast<float>(inPage % kTilesPerPageRow) * kStep;
    const float v = static_cast<float>(inPage / kTilesPerPageRow) * kStep;
    // For the last column of a 100-wide picture, column 6 starts at 96 and w = 100 - 96 = 4.
    const int w = std::min(kTile, width - i % columns_ * kTile);
    const int h = std::min(kTile, height - i / columns_ * kTile);
    // A short last row samples only the part of the cell that holds pixels.
    tiles_[static_cast<std::size_t>(i)].Setup(TileX(i), TileY(i), static_cast<float>(w), static_cast<float>(h), u, v,
                                             u + static_cast<float>(w) / kPage, v + static_cast<float>(h) / kPage,
                                             pages_[static_cast<std::size_t>(i / kTilesPerPage)].get());
  }
  alpha_ = 255;
  return valid_;
}

bool CTILEPICTURE::MakeTextures() {
  // Later calls repeat no work and just report how the first one went.
  if (texturesMade_) return valid_;
  texturesMade_ = true;
  for (auto& page : pages_) {
    // A failed page leaves valid_ false for good, so every later load and draw returns at once.
    if (!device_ || !page->Create(device_, kPage, kPage, format_)) valid_ = false;
  }
  return valid_;
}

bool CTILEPICTURE::UploadPages(const CIMAGE* picture) {
  if (!valid_ || !MakeTextures()) return false;
  // The page being cut lives only while a picture arrives: a stage has many tile pictures.
  if (!scratch_.Create(kPage, kPage)) return false;
  bool ok = true;
  const int count = Count();
  for (std::size_t p = 0; p < pages_.size(); ++p) {
    // Cleared for each page so the previous page's pixels stay out of unused slots and out of the
    // unfilled parts of short tiles.
    scratch_.Fill(0);
    const int first = static_cast<int>(p) * kTilesPerPage;
    const int last = std::min(count, first + kTilesPerPage);
    for (int i = first; i < last; ++i) {
      const int inPage = i - first;
      const int sx = i % columns_ * kTile, sy = i / columns_ * kTile;
      const int dx = inPage % kTilesPerPageRow * kTile, dy = inPage / kTilesPerPageRow * kTile;
      bool empty = true;
      if (picture) {
        // Bounded by the picture's own size rather than width_: a smaller picture leaves the rest
        // transparent black from the clear, a larger one is cropped.
        const int w = std::min(kTile, picture->Width() - sx), h = std::min(kTile, picture->Height() - sy);
        if (w > 0 && h > 0) {
          scratch_.CopyRect(*picture, dx, dy, w, h, sx, sy);
          const auto* pixels = reinterpret_cast<const uint32_t*>(scratch_.Pixels());
          // Opaque pictures skip the scan; otherwise it stops at the first pixel with a nonzero
          // alpha byte.
          for (int y = 0; y < h && empty && !opaque_; ++y) {
            for (int x = 0; x < w; ++x) {
              if (pixels[(dy + y) * kPage + dx + x] >> 24) {
                empty = false;
                break;
              }
            }
          }
        }
      }
      // A tile the picture does not reach keeps empty = true and is not drawn.
      empty_[static_cast<std::size_t>(i)] = empty && !opaque_ ? 1 : 0;
    }
    // A failed upload makes the result false, but the remaining pages are still uploaded.
    if (pages_[p]->Upload(scratch_.Pixels()) != 0) ok = false;
  }
  scratch_.Free();
  return ok;
}

bool CTILEPICTURE::Load(const CIMAGE& picture) { return UploadPages(&picture); }

void CTILEPICTURE::Fill(uint32_t argb) {
  if (!valid_) return;
  // With an alpha channel a fill whose alpha byte is 0 leaves every tile empty; an XRGB picture is
  // never marked empty whatever argb holds.
  const bool clear = (argb >> 24) == 0 && !opaque_;
  if (clear && !texturesMade_) {
    std::fill(empty_.begin(), empty_.end(), 1);  // nothing to draw, nothing to upload yet
    return;
  }
  if (!MakeTextures() || !scratch_.Create(kPage, kPage)) return;
  scratch_.Fill(argb);
  // Every page gets the same filled scratch, so all slots, used or not, hold argb.
  for (auto& page : pages_) page->Upload(scratch_.Pixels());
  scratch_.Free();
  std::fill(empty_.begin(), empty_.end(), (argb >> 24) == 0 && !opaque_ ? 1 : 0);
}

void CTILEPICTURE::SetAlpha(int32_t alpha) {
  alpha = std::clamp(alpha, 0, 255);
  // After DrawEach alpha_ is -1, so the next call rewrites every tile.
  if (alpha == alpha_) return;
  for (auto& tile : tiles_) tile.SetAlpha(alpha);
  alpha_ = alpha;
}

void CTILEPICTURE::Draw(gfx::Device* device, float x, float y, int32_t alpha) {
  if (!valid_ || alpha <= 0) return;
  SetAlpha(alpha);
  for (int i = 0; i < Count(); ++i) {
    if (empty_[static_cast<std::size_t>(i)]) continue;
    CSPRITE& tile = tiles_[static_cast<std::size_t>(i)];
    const float px = x + TileX(i), py = y + TileY(i);
    if (OffScreen(px, py, tile.W(), tile.H())) continue;
    tile.Draw(device, px, py, tile.W(), tile.H());
  }
}

void CTILEPICTURE::DrawWaved(gfx::Device* device, float x, float y, int32_t alpha, const float* shift) {
  if (!valid_ || alpha <= 0) return;
  SetAlpha(alpha);
  for (int i = 0; i < Count(); ++i) {
    if (empty_[static_cast<std::size_t>(i)]) continue;
    CSPRITE& tile = tiles_[static_cast<std::size_t>(i)];
    // Row r uses shift[r] at its top and shift[r + 1] at its bottom, so neighbouring rows share an
    // edge offset and the wave stays unbroken.
    const int row = i / columns_;
    const float left = x + TileX(i), top = y + TileY(i);
    const CSPRITE::Point corners[4] = {
        {left + shift[row], top},
        {left + tile.W() + shift[row], top},
        {left + shift[row + 1], top + tile.H()},
        {left + tile.W() + shift[row + 1], top + tile.H()},
    };
    tile.DrawQuad(device, corners);
  }
}

void CTILEPICTURE::DrawSqueezed(gfx::Device* device, float x, float y, int32_t alpha, float centre, float scale) {
  if (!valid_ || alpha <= 0 || scale <= 0) return;
  SetAlpha(alpha);
  for (int i = 0; i < Count(); ++i) {
    if (empty_[static_cast<std::size_t>(i)]) continue;
    CSPRITE& tile = tiles_[static_cast<std::size_t>(i)];
    // Each tile's left edge moves toward x + centre by scale: with centre 400 and scale 0.5 the
    // tile at 0 lands at x + 200, 8 wide; heights are unchanged and no off-screen test is made.
    const float px = x + centre + (TileX(i) - centre) * scale;
    tile.Draw(device, px, y + TileY(i), tile.W() * scale, tile.H());
  }
}
