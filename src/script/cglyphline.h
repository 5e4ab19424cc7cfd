// A one-line text of glyph sprites (the choice labels): up to 63 characters rendered once into
// the cells of a 256 × 256 texture, drawn 28 pixels apart.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "media/csprite.h"
#include "media/ctexture.h"
#include "platform/gfx.h"
#include "script/glyph.h"

class CGLYPHLINE {
 public:
  static constexpr int32_t kMaxChars = 64;  // a text of this many characters or more is refused
  static constexpr int32_t kCellsPerRow = 8;
  static constexpr int32_t kTextureSize = 256;
  static constexpr float kAdvance = 28.0f;

  CGLYPHLINE() = default;
  CGLYPHLINE(const CGLYPHLINE&) = delete;
  CGLYPHLINE& operator=(const CGLYPHLINE&) = delete;

  // Creates the cell texture and points the sprites at their cells. False when the texture
  // cannot be created (the line then draws nothing).
  bool Create(gfx::Device* device);
  void Release();

  // Counts the characters (a double-byte character counts one). Below 64: stores the text,
  // returns 0. Otherwise `count` becomes -1 and it returns -1.
  int32_t SetText(std::string_view text);
  void SetColor(uint16_t c) { color = c; }
  void SetAlpha(int32_t a) { alpha = a; }
  void SetMode(int32_t m) { mode = m; }
  void SetPosition(float px, float py) {
    x = px;
    y = py;
  }
  int32_t Width() const { return count * 28; }

  // Renders the text into the cells.
  void Build();
  // Sprites 0 .. count - 1 at (x + i × 28, y), 32 × 32, with `alpha` and `mode`.
  void Draw();

  int32_t Count() const { return count; }
  const std::string& Text() const { return text; }
  const CTEXTURE& CellTexture() const { return cellTex; }
  const CSPRITE& CellSprite(int i) const { return cellSprites[i]; }
  CGLYPHRASTER& Rasterizer() { return rasterizer; }

 private:
  float x = 0;
  float y = 0;
  std::string text;
  int32_t count = 0;
  CTEXTURE cellTex;
  CSPRITE cellSprites[kMaxChars];
  uint16_t color = 0x0FFF;
  int32_t alpha = 255;
  int32_t mode = 0;
  CGLYPHRASTER rasterizer;
  gfx::Device* device = nullptr;
};
