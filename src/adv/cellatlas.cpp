/*
 * Cuts pictures into 16 × 16 cells and packs them, in order of arrival, into 256 × 256 texture
 * pages made only when first needed. Add copies each cell through the shared cell_ buffer, uploads
 * it into its slot and points one sprite at it. Page grows pages_ until the cell's page exists.
 * Where a cell lands depends only on used_, so Reset makes later cells overwrite the first slots.
 */
#include "adv/cellatlas.h"

#include <cstring>

#include "core/apphost.h"
#include "media/cimage.h"

CTEXTURE* CCELLATLAS::Page(int index) {
  // Makes every missing page up to index, each cleared to zero. A failure returns null and keeps
  // the pages already made.
  while (static_cast<int>(pages_.size()) <= index) {
    auto page = std::make_unique<CTEXTURE>();
    gfx::Device* device = Host().Device();
    if (!device || !page->Create(device, kPage, kPage, gfx::Format::ARGB8888)) return nullptr;
    std::vector<uint32_t> clear(kPage * kPage, 0);
    page->Upload(clear.data());
    pages_.push_back(std::move(page));
  }
  return pages_[index].get();
}

bool CCELLATLAS::Add(const CIMAGE& picture, int columns, int rows, float x, float y, CSPRITE* sprites) {
  constexpr float kStep = static_cast<float>(kCell) / kPage;
  const auto* pixels = reinterpret_cast<const uint32_t*>(picture.Pixels());
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const int n = used_++;
      CTEXTURE* page = Page(n / kCellsPerPage);
      if (!page) return false;
      const int slot = n % kCellsPerPage;
      // Example: cell 300 goes to page 1, slot 44, which is column 12 and row 2, so px 192 and py
      // 32.
      const int px = kCell * (slot % (kPage / kCell)), py = kCell * (slot / (kPage / kCell));
      for (int cy = 0; cy < kCell; ++cy) {
        for (int cx = 0; cx < kCell; ++cx) {
          const int sx = column * kCell + cx, sy = row * kCell + cy;
          // Pixels past the picture's right or bottom edge, or any pixel when there is no pixel
          // data, become 0.
          const bool inside = pixels && sx < picture.Width() && sy < picture.Height();
          cell_[cy * kCell + cx] = inside ? pixels[static_cast<std::size_t>(sy) * picture.Width() + sx] : 0;
        }
      }
      page->UploadRect(cell_.data(), px, py, kCell, kCell);
      const float u = static_cast<float>(px) / kPage, v = static_cast<float>(py) / kPage;
      sprites[row * columns + column].Setup(x + static_cast<float>(kCell * column), y + static_cast<float>(kCell * row),
                                            kCell, kCell, u, v, u + kStep, v + kStep, page);
    }
  }
  return true;
}
