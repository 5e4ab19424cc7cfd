/*
 * Loads stage pictures into textures, draws a textured or plain quad centred on a point, and maps
 * system-sheet cell numbers to texture coordinates.
 */
#include "capture/stagepicture.h"

#include <string>

#include "core/clog.h"
#include "media/cimage.h"
#include "media/cpack.h"
#include "media/csprite.h"
#include "media/ctexture.h"

bool LoadStagePicture(gfx::Device* device, std::string_view name, CTEXTURE& texture) {
  // The texture is released first, so every failure below leaves it invalid rather than holding
  // the previous picture.
  texture.Release();
  if (!device) return false;
  CIMAGE image;
  if (image.LoadPNG(name, g_packSystem) != 0 || image.Width() <= 0 || image.Height() <= 0) {
    g_log.LogMessage(1, "capture: picture " + std::string(name) + " cannot be read");
    return false;
  }
  if (!texture.Create(device, image.Width(), image.Height(), gfx::Format::ARGB8888)) return false;
  if (texture.Upload(image.Pixels()) != 0) {
    texture.Release();
    return false;
  }
  return true;
}

void DrawCentred(gfx::Device* device, CSPRITE& sprite, CTEXTURE* texture, float cx, float cy, float w, float h,
                 float degrees, uint32_t rgb, int32_t alpha, int32_t blend, TexturePart uv) {
  if (!device || alpha <= 0 || (texture && !texture->Valid())) return;
  sprite.Setup(0, 0, w, h, uv.u0, uv.v0, uv.u1, uv.v1, texture);
  sprite.SetColor(rgb);
  sprite.SetAlpha(alpha);
  sprite.SetBlendMode(blend);
  // Both calls take the quad's top-left corner, found from the centre.
  if (degrees == 0.0f) {
    sprite.Draw(device, cx - w / 2, cy - h / 2, w, h);
  } else {
    sprite.DrawRotated(device, cx - w / 2, cy - h / 2, w, h, degrees);
  }
}

TexturePart SystemCellPart(int32_t cell) {
  // The sheet is 256 × 64: eight cells in the first row, six in the second.
  const int32_t row = cell < 8 ? 0 : 1, column = cell < 8 ? cell : cell - 8;
  return {column / 8.0f, row / 2.0f, (column + 1) / 8.0f, (row + 1) / 2.0f};
}
