// A picture kept on the video card as 16 × 16 tiles: the pixels are packed 256 tiles to a
// 256 × 256 texture and every tile is a sprite of its own, so fades, wipes, slides and the raster
// wave only change alphas and positions. Textures and sprites are made once; a load refills them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "media/cimage.h"
#include "media/csprite.h"
#include "media/ctexture.h"
#include "platform/gfx.h"

class CTILEPICTURE {
 public:
  static constexpr int kTile = 16;
  static constexpr int kPage = 256;
  static constexpr int kTilesPerPageRow = kPage / kTile;               // 16
  static constexpr int kTilesPerPage = kTilesPerPageRow * kTilesPerPageRow;  // 256

  // Textures and sprites for a width × height picture (tiles of the last row or column may be
  // smaller). False when a texture cannot be made; the picture then draws nothing.
  bool Create(gfx::Device* device, int width, int height, gfx::Format format);

  // Cuts `picture` into the tiles and uploads them; parts the picture lacks stay transparent
  // black. Returns false when an upload fails. Tiles whose pixels are all transparent are
  // marked empty and not drawn.
  bool Load(const CIMAGE& picture);
  // Every pixel `argb` (opaque black for a background, transparent for a figure).
  void Fill(uint32_t argb);

  // Every tile at (x, y) + its place, with one alpha for all.
  void Draw(gfx::Device* device, float x, float y, int32_t alpha);
  // The same with tile row i shifted right by shift[i] at its top and shift[i + 1] at its bottom
  // (Rows() + 1 values).
  void DrawWaved(gfx::Device* device, float x, float y, int32_t alpha, const float* shift);
  // Squeezed horizontally about the vertical line at x + centre by `scale` (0..1).
  void DrawSqueezed(gfx::Device* device, float x, float y, int32_t alpha, float centre, float scale);

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  int Count() const { return columns_ * rows_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Tile i, row by row.
  CSPRITE& Tile(int i) { return tiles_[static_cast<std::size_t>(i)]; }
  bool Empty(int i) const { return empty_[static_cast<std::size_t>(i)] != 0; }
  float TileX(int i) const { return static_cast<float>(i % columns_ * kTile); }
  float TileY(int i) const { return static_cast<float>(i / columns_ * kTile); }
  float TileW(int i) const { return tiles_[static_cast<std::size_t>(i)].W(); }
  float TileH(int i) const { return tiles_[static_cast<std::size_t>(i)].H(); }
  CTEXTURE* PageOf(int i) { return pages_.empty() ? nullptr : pages_[static_cast<std::size_t>(i / kTilesPerPage)].get(); }
  // Sets one alpha on every tile, skipping the work when it is already set.
  void SetAlpha(int32_t alpha);

  // Every tile with an alpha of its own: alphaOf(column, row).
  template <class AlphaOf>
  void DrawEach(gfx::Device* device, float x, float y, AlphaOf alphaOf) {
    if (!valid_) return;
    alpha_ = -1;
    for (int i = 0; i < Count(); ++i) {
      if (empty_[static_cast<std::size_t>(i)]) continue;
      CSPRITE& tile = tiles_[static_cast<std::size_t>(i)];
      tile.SetAlpha(alphaOf(i % columns_, i / columns_));
      if (tile.Alpha(0) == 0) continue;
      tile.Draw(device, x + TileX(i), y + TileY(i), tile.W(), tile.H());
    }
  }

 private:
  bool UploadPages(const CIMAGE* picture);
  // Creates the page textures once; false when they cannot be had.
  bool MakeTextures();

  int width_ = 0, height_ = 0, columns_ = 0, rows_ = 0;
  std::vector<std::unique_ptr<CTEXTURE>> pages_;
  std::vector<CSPRITE> tiles_;
  std::vector<uint8_t> empty_;
  CIMAGE scratch_;
  int32_t alpha_ = 255;  // the alpha every tile carries, or -1 after a per-tile change
  bool valid_ = false;
  bool opaque_ = false;  // no alpha channel: no tile is ever empty
  gfx::Device* device_ = nullptr;
  gfx::Format format_ = gfx::Format::ARGB8888;
  bool texturesMade_ = false;
};
