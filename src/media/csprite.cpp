/*
 * Fills and submits a four-vertex quad. Callers set the rectangle, texture coordinates, per-corner
 * colour and alpha, and a blend mode. Each draw call writes the screen positions, and Submit then
 * adds depth, colour and texture coordinates and hands the quad to the device. A file-wide pointer
 * remembers the texture last bound through any sprite, so consecutive sprites with the same
 * texture skip SetTexture.
 */
#include "media/csprite.h"

#include <cmath>

#include "media/ctexture.h"
#include "core/clog.h"

namespace {

// nullptr means that no texture, or the untextured state, is bound.
const CTEXTURE* g_boundTexture = nullptr;

// Indexed by blendMode 0..3.
constexpr gfx::BlendMode kBlendModes[4] = {
    gfx::BlendMode::kAlpha,     // source alpha / inverse source alpha
    gfx::BlendMode::kDarken,    // zero / inverse source alpha
    gfx::BlendMode::kAddAlpha,  // source alpha / one
    gfx::BlendMode::kAdd,       // one / one
};

// Multiplying degrees by this gives radians.
constexpr float kRadiansPerDegree = 0.01745328f;

int32_t ClampAlpha(int32_t a) { return a < 0 ? 0 : (a > 255 ? 255 : a); }

}  // namespace

void CSPRITE::ForgetBoundTexture() { g_boundTexture = nullptr; }
const CTEXTURE* CSPRITE::BoundTexture() { return g_boundTexture; }

void CSPRITE::Setup(float px, float py, float pw, float ph, float u0, float v0, float u1, float v1, CTEXTURE* t) {
  x = px;
  y = py;
  w = pw;
  h = ph;
  uLeft = u0;
  vTop = v0;
  uRight = u1;
  vBottom = v1;
  texture = t;
  for (int i = 0; i < 4; ++i) {
    alpha[i] = 255;
    rgb[i] = 0xFFFFFF;
  }
  blendMode = 0;
}

void CSPRITE::SetupRect(float px, float py, float pw, float ph) {
  x = px;
  y = py;
  w = pw;
  h = ph;
  uLeft = 0;
  vTop = 0;
  uRight = 1;
  vBottom = 1;
  texture = nullptr;
  for (int i = 0; i < 4; ++i) {
    alpha[i] = 255;
    rgb[i] = 0xFFFFFF;
  }
}

void CSPRITE::SetAlpha(int32_t a) {
  for (auto& corner : alpha) corner = ClampAlpha(a);
}

void CSPRITE::SetCornerAlpha(int32_t index, int32_t a) {
  if (index >= 0 && index < 4) alpha[index] = ClampAlpha(a);
}

int32_t CSPRITE::AddAlpha(int32_t delta) {
  // The sum is widened to 64 bits so a large delta cannot overflow before clamping. For example,
  // 200 + 100 gives 255 and 10 − 50 gives 0.
  for (auto& corner : alpha) corner = ClampAlpha(static_cast<int32_t>(int64_t{corner} + delta));
  return alpha[kTopLeft];
}

void CSPRITE::SetColor(uint32_t color) {
  for (auto& corner : rgb) corner = static_cast<int32_t>(color & 0xFFFFFF);
}

gfx::Result CSPRITE::Submit(gfx::Device* dev) {
  if (!dev) return gfx::kErrInvalidCall;
  for (int i = 0; i < 4; ++i) {
    gfx::Vertex& v = vertices[i];
    v.z = z;
    v.rhw = 1.0f;
    // Alpha goes in the top byte: alpha 128 with colour 0xFF0000 gives 0x80FF0000.
    v.diffuse = (static_cast<uint32_t>(alpha[i]) << 24) | static_cast<uint32_t>(rgb[i]);
    v.specular = 0;
  }
  if (texture) {
    vertices[kTopLeft].u = uLeft;
    vertices[kTopLeft].v = vTop;
    vertices[kTopRight].u = uRight;
    vertices[kTopRight].v = vTop;
    vertices[kBottomLeft].u = uLeft;
    vertices[kBottomLeft].v = vBottom;
    vertices[kBottomRight].u = uRight;
    vertices[kBottomRight].v = vBottom;
    if (texture != g_boundTexture) {
      dev->SetTexture(texture->Id());
      g_boundTexture = texture;
    }
  } else {
    // An untextured sprite always unbinds the texture and clears the shared cache.
    dev->SetTexture(gfx::kNoTexture);
    g_boundTexture = nullptr;
  }
  if (blendMode >= 0 && blendMode < 4) dev->SetBlendMode(kBlendModes[blendMode]);
  return dev->DrawQuad(vertices);
}

bool CSPRITE::Draw(gfx::Device* dev, float px, float py, float pw, float ph) {
  // Pixel centres lie on integer coordinates; the half-pixel shift puts texel centres on them.
  const float left = px - 0.5f;
  const float top = py - 0.5f;
  vertices[kTopLeft].x = left;
  vertices[kTopLeft].y = top;
  vertices[kTopRight].x = left + pw;
  vertices[kTopRight].y = top;
  vertices[kBottomLeft].x = left;
  vertices[kBottomLeft].y = top + ph;
  vertices[kBottomRight].x = left + pw;
  vertices[kBottomRight].y = top + ph;
  g_log.LogResult(Submit(dev));
  return true;
}

bool CSPRITE::DrawRotated(gfx::Device* dev, float px, float py, float pw, float ph, float degrees) {
  const float angle = degrees * kRadiansPerDegree;
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  const float halfW = pw / 2;
  const float halfH = ph / 2;
  const float cx = px - 0.5f + halfW;
  const float cy = py - 0.5f + halfH;
  const float dxs[4] = {-halfW, halfW, -halfW, halfW};
  const float dys[4] = {-halfH, -halfH, halfH, halfH};
  for (int i = 0; i < 4; ++i) {
    // This is a standard rotation with y pointing down, so positive degrees turn clockwise. At
    // 90°, the top-left offset (−halfW, −halfH) lands at (cx + halfH, cy − halfW).
    vertices[i].x = cx + dxs[i] * c - dys[i] * s;
    vertices[i].y = cy + dxs[i] * s + dys[i] * c;
  }
  Submit(dev);
  return true;
}

bool CSPRITE::DrawQuad(gfx::Device* dev, const Point corners[4]) {
  for (int i = 0; i < 4; ++i) {
    vertices[i].x = corners[i].x - 0.5f;
    vertices[i].y = corners[i].y - 0.5f;
  }
  Submit(dev);
  return true;
}

// This uses the stored device, which is nullptr until SetDevice is called; Submit then returns
// kErrInvalidCall, which Draw logs.
bool CSPRITE::DrawStored() { return Draw(device, x, y, w, h); }

bool CSPRITE::DrawStored(gfx::Device* dev) { return Draw(dev, x, y, w, h); }
