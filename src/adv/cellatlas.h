// The title's shared store of 16 × 16 cells: pictures are cut into cells that fill 256 × 256
// texture pages in order (256 cells a page, 16 across), each cell drawn by a sprite of its own.
// The cell count starts again at 0 whenever the title is set up.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "media/csprite.h"
#include "media/ctexture.h"

class CIMAGE;

class CCELLATLAS {
 public:
  static constexpr int kCell = 16;
  static constexpr int kPage = 256;
  static constexpr int kCellsPerPage = (kPage / kCell) * (kPage / kCell);

  // Starts filling from cell 0 again.
  void Reset() { used_ = 0; }
  // Cuts the top-left `columns` × `rows` cells of `picture` (missing pixels are clear) into the
  // next free cells and points `sprites` (rows × columns, row by row) at them, placed at
  // (x + 16 · column, y + 16 · row). False when no device or texture could be had.
  bool Add(const CIMAGE& picture, int columns, int rows, float x, float y, CSPRITE* sprites);
  int Used() const { return used_; }

 private:
  CTEXTURE* Page(int index);

  std::vector<std::unique_ptr<CTEXTURE>> pages_;
  std::vector<uint32_t> cell_ = std::vector<uint32_t>(kCell * kCell);
  int used_ = 0;
};
