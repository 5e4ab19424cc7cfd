/*
 * Turns one line of text into sprites. Create makes a 256 × 256 cell texture and aims sprite i at
 * cell (i mod 8, i / 8). SetText stores and counts the characters, Build rasterizes each character
 * into the cell with the same index, and Draw places sprite i at x + i × 28. Build must follow
 * SetText, because the cells are written only then.
 */
#include "script/cglyphline.h"

#include <cstring>

#include "platform/encoding.h"

namespace {

constexpr int kCell = CGLYPHRASTER::kCellSize;

}  // namespace

bool CGLYPHLINE::Create(gfx::Device* dev) {
  device = dev;
  if (!cellTex.Create(dev, kTextureSize, kTextureSize, gfx::Format::ARGB4444)) return false;
  // The texture starts out transparent so that unbuilt cells show nothing.
  static const uint16_t kBlank[kTextureSize * kTextureSize] = {};
  cellTex.Upload(kBlank);
  constexpr float kUv = static_cast<float>(kCell) / kTextureSize;
  for (int i = 0; i < kMaxChars; ++i) {
    // With 32-pixel cells, character 9 lands at column 1, row 1, which gives u = v = 32 / 256 =
    // 0.125.
    const float u = static_cast<float>(i % kCellsPerRow) * kUv;
    const float v = static_cast<float>(i / kCellsPerRow) * kUv;
    cellSprites[i].Setup(0, 0, kCell, kCell, u, v, u + kUv, v + kUv, &cellTex);
    cellSprites[i].SetDevice(dev);
  }
  return true;
}

void CGLYPHLINE::Release() { cellTex.Release(); }

int32_t CGLYPHLINE::SetText(std::string_view t) {
  int32_t n = 0;
  for (std::size_t i = 0; i < t.size(); i += enc::CharLength(t.substr(i))) ++n;
  // On refusal the old text stays, but count becomes -1, so Build writes no cell and Draw shows no
  // sprite.
  if (n >= kMaxChars) {
    count = -1;
    return -1;
  }
  text.assign(t);
  count = n;
  return 0;
}

void CGLYPHLINE::Build() {
  uint16_t cell[CGLYPHRASTER::kCellPixels];
  int column = 0;
  int row = 0;
  std::size_t pos = 0;
  for (int32_t i = 0; i < count && pos < text.size(); ++i) {
    const std::string_view rest = std::string_view(text).substr(pos);
    const std::size_t length = enc::CharLength(rest);
    // A byte below 20 ends the line, and the cells after it keep whatever they held.
    if (static_cast<unsigned char>(rest[0]) < 20) break;
    std::memset(cell, 0, sizeof cell);
    // A space keeps its cell empty; the cell is still written so no older glyph shows through.
    if (rest[0] != ' ') rasterizer.RenderGlyph(cell, rest.substr(0, length), color, 0, 0);
    if (cellTex.Valid()) cellTex.UploadRect(cell, column * kCell, row * kCell, kCell, kCell);
    pos += length;
    if (++column == kCellsPerRow) {
      column = 0;
      ++row;
    }
  }
}

void CGLYPHLINE::Draw() {
  if (!cellTex.Valid() || !device) return;
  for (int32_t i = 0; i < count && i < kMaxChars; ++i) {
    CSPRITE& s = cellSprites[i];
    s.SetAlpha(alpha);
    s.SetBlendMode(mode);
    s.Draw(device, x + static_cast<float>(i) * kAdvance, y, kCell, kCell);
  }
}
