// The textured quad every screen draws with: four pre-transformed vertices in screen pixels with
// per-corner colour and alpha, a depth, one of four blend modes. It does not own its texture.
#pragma once

#include <cstdint>

#include "platform/gfx.h"

class CTEXTURE;

class CSPRITE {
 public:
  struct Point {
    float x;
    float y;
  };

  // Corner order of alpha, colours, vertices and DrawQuad's points.
  enum Corner { kTopLeft = 0, kTopRight = 1, kBottomLeft = 2, kBottomRight = 3 };

  CSPRITE() = default;

  void Setup(float x, float y, float w, float h, float uLeft, float vTop, float uRight, float vBottom,
             CTEXTURE* texture);
  // An untextured rectangle; keeps the blend mode.
  void SetupRect(float x, float y, float w, float h);

  void SetTexture(CTEXTURE* t) { texture = t; }
  void SetZ(float value) { z = value; }
  void SetPosition(float px, float py) {
    x = px;
    y = py;
  }
  void SetDevice(gfx::Device* d) { device = d; }
  // 0 normal, 1 darken by alpha, 2 additive by alpha, 3 additive; other values leave the device's
  // blend mode as the previous draw set it.
  void SetBlendMode(int32_t mode) { blendMode = mode; }

  // Alpha values are clamped to 0..255.
  void SetAlpha(int32_t a);
  void SetCornerAlpha(int32_t index, int32_t a);
  // Adds `delta` to every corner; returns the new top-left alpha.
  int32_t AddAlpha(int32_t delta);
  // 0x??RRGGBB into every corner; the top byte is ignored.
  void SetColor(uint32_t color);

  // Each returns true; a failed draw is logged by Draw only.
  bool Draw(gfx::Device* dev, float px, float py, float pw, float ph);
  // Rotated clockwise on screen about the rectangle's centre.
  bool DrawRotated(gfx::Device* dev, float px, float py, float pw, float ph, float degrees);
  bool DrawQuad(gfx::Device* dev, const Point corners[4]);
  // Draw with the stored device and rectangle.
  bool DrawStored();
  // Draw with the stored rectangle on `dev`.
  bool DrawStored(gfx::Device* dev);

  // The texture last bound by a sprite, shared by all sprites. Code that binds a texture behind
  // the sprites' back must forget it.
  static void ForgetBoundTexture();
  static const CTEXTURE* BoundTexture();

  int32_t Alpha(int corner) const { return alpha[corner]; }
  uint32_t Color(int corner) const { return static_cast<uint32_t>(rgb[corner]); }
  const gfx::Vertex* Vertices() const { return vertices; }
  CTEXTURE* Texture() const { return texture; }
  int32_t BlendMode() const { return blendMode; }
  float X() const { return x; }
  float Y() const { return y; }
  float W() const { return w; }
  float H() const { return h; }
  float Z() const { return z; }

 private:
  // Colours, texture coordinates, texture binding and blend factors; then the strip.
  gfx::Result Submit(gfx::Device* dev);

  int32_t alpha[4] = {255, 255, 255, 255};
  float x = 0, y = 0, w = 0, h = 0;
  float uLeft = 0, vTop = 0, uRight = 1, vBottom = 1;
  float z = 0;
  gfx::Vertex vertices[4] = {};
  CTEXTURE* texture = nullptr;
  int32_t blendMode = 0;
  gfx::Device* device = nullptr;
  int32_t rgb[4] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
};
