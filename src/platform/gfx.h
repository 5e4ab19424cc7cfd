// The graphics device the engine draws with: textures, render targets, pre-transformed quads,
// four blend modes, scenes and presentation. The engine talks only to this interface; the SDL
// implementation (gfx_sdl) runs it on SDL_Renderer's OpenGL backend, and tests may use a fake.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/result.h"

namespace gfx {

// Texture formats, named after their 32- or 16-bit little-endian pixel layout.
enum class Format { ARGB8888, XRGB8888, ARGB4444, ARGB1555, RGB565, P8, A8P8 };

// Bytes per pixel of a format (P8: 1).
int BytesPerPixel(Format format);

// A pre-transformed vertex: screen position in pixels with pixel centres on integer
// coordinates, depth, reciprocal w, colours 0xAARRGGBB, texture coordinates.
struct Vertex {
  float x, y, z, rhw;
  uint32_t diffuse;
  uint32_t specular;
  float u, v;
};
static_assert(sizeof(Vertex) == 32);

// Source/destination blend factors of a quad.
enum class BlendMode {
  kAlpha = 0,        // source alpha / inverse source alpha
  kDarken = 1,       // zero / inverse source alpha
  kAddAlpha = 2,     // source alpha / one
  kAdd = 3,          // one / one
};

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// Textures are named by ids; 0 is "no texture" (and, for render targets, the back buffer).
using TextureId = uint32_t;
inline constexpr TextureId kNoTexture = 0;

inline constexpr int kScreenWidth = 800;
inline constexpr int kScreenHeight = 600;

// How the 800 × 600 screen is enlarged to the window: smoothly (linear sampling), sharply
// (nearest sampling) or by the largest whole multiple that fits (nearest sampling).
enum class ScaleMode { kSmooth, kSharp, kInteger };

// Where the 800 × 600 screen goes in a window drawable of `width` × `height` pixels, centred,
// black bars filling the rest: as large as fits with its shape kept, or for kInteger the largest
// whole multiple that fits (as large as fits where not even 800 × 600 does).
Rect LetterboxRect(int width, int height, ScaleMode mode = ScaleMode::kSmooth);
// A drawable pixel position as a position on the 800 × 600 screen shown in `box`; positions on
// the bars fall outside 0..799 × 0..599.
void DrawableToScreen(const Rect& box, int x, int y, int* screenX, int* screenY);

enum class DeviceState { kUsable, kLost, kNeedsReset };

class Device {
 public:
  virtual ~Device() = default;

  // Lost / lost but resettable / usable.
  virtual DeviceState TestCooperativeLevel() = 0;
  // Re-creates what a lost device loses; managed textures come back with their contents,
  // render targets come back empty.
  virtual Result Reset() = 0;

  // A managed texture: its contents survive a reset (a device whose renderer never loses its
  // textures need not keep a copy for that).
  virtual Result CreateTexture(int width, int height, Format format, TextureId* out) = 0;
  // A texture rewritten all the time (movie frames): no copy of it is kept in memory, so a lock
  // hands out a buffer of undefined contents that must be filled whole, and a reset brings it
  // back transparent black. Devices without the distinction make a managed texture.
  virtual Result CreateDynamicTexture(int width, int height, Format format, TextureId* out) {
    return CreateTexture(width, height, format, out);
  }
  // A render-target texture (XRGB8888); its contents are lost on a reset.
  virtual Result CreateRenderTarget(int width, int height, TextureId* out) = 0;
  virtual void ReleaseTexture(TextureId texture) = 0;
  // Locks a rectangle of a texture (the whole texture when `rect` is null) for writing: `bits`
  // points at the rectangle's top-left pixel, rows `pitch` bytes apart, and the rectangle must
  // be filled whole (what was there before is not necessarily in it). Unlock uploads it.
  virtual Result LockRect(TextureId texture, const Rect* rect, void** bits, int* pitch) = 0;
  virtual Result UnlockRect(TextureId texture) = 0;

  // Where quads go: a render target, or kNoTexture for the back buffer.
  virtual Result SetRenderTarget(TextureId target) = 0;
  // The texture of texture stage 0 (kNoTexture: untextured, the vertex colours alone).
  virtual void SetTexture(TextureId texture) = 0;
  virtual void SetBlendMode(BlendMode mode) = 0;
  // Linear (true) or nearest (false) texture filtering.
  virtual void SetLinearFilter(bool linear) = 0;
  // Draws the strip top-left, top-right, bottom-left, bottom-right as two triangles, with the
  // texture colour times the vertex colour, blended into the current target.
  virtual Result DrawQuad(const Vertex vertices[4]) = 0;

  // Clears the current target to `argb`.
  virtual Result Clear(uint32_t argb) = 0;
  virtual Result BeginScene() = 0;
  virtual Result EndScene() = 0;
  // Shows the back buffer.
  virtual Result Present() = 0;
  // The back buffer as it stands: 800 × 600 pixels, 0xAARRGGBB, top row first.
  virtual bool ReadBackBuffer(uint32_t* pixels) = 0;

  // How many times a texture was bound since the device was made (for tests and statistics).
  virtual uint64_t TextureBinds() const = 0;
};

}  // namespace gfx
