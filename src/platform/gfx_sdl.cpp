#include "platform/gfx_sdl.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace gfx {
namespace {

// Largest batch; more quads in a row with the same state are drawn in several calls.
constexpr int kMaxQuads = 8192;
// Textures larger than this are refused even when the renderer could make them (a managed
// texture may keep a copy in memory).
constexpr int kTextureSizeLimit = 8192;

uint32_t SdlFormat(Format format) {
  switch (format) {
    case Format::ARGB8888: return SDL_PIXELFORMAT_ARGB8888;
    case Format::XRGB8888: return SDL_PIXELFORMAT_RGB888;
    case Format::ARGB4444: return SDL_PIXELFORMAT_ARGB4444;
    case Format::ARGB1555: return SDL_PIXELFORMAT_ARGB1555;
    case Format::RGB565: return SDL_PIXELFORMAT_RGB565;
    case Format::P8:
    case Format::A8P8: break;
  }
  return SDL_PIXELFORMAT_UNKNOWN;
}

// SDL 2.26 refuses a whole geometry call when one texture coordinate lies outside 0..1 (it
// has no wrap addressing), so coordinates are clamped; NaN becomes 0.
float ClampUnit(float c) { return c > 0.0f ? (c < 1.0f ? c : 1.0f) : 0.0f; }

SDL_ScaleMode SdlScaleMode(bool linear) { return linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest; }

// An axis-aligned quad whose texture coordinates run the same way as its corners: u grows
// with x and v with y, each alone.
bool AxisAligned(const SDL_Vertex* q) {
  return q[0].position.y == q[1].position.y && q[2].position.y == q[3].position.y &&
         q[0].position.x == q[2].position.x && q[1].position.x == q[3].position.x &&
         q[0].tex_coord.y == q[1].tex_coord.y && q[2].tex_coord.y == q[3].tex_coord.y &&
         q[0].tex_coord.x == q[2].tex_coord.x && q[1].tex_coord.x == q[3].tex_coord.x &&
         q[1].position.x > q[0].position.x && q[1].tex_coord.x > q[0].tex_coord.x;
}

// True when `next` continues `prev` to the right on the screen and in the texture at the same
// scale, so that one quad spanning both samples every pixel as the two would. Tiles cut from one
// texture row are drawn this way, and llvmpipe's cost goes with the number of triangles.
// Both must be axis-aligned.
bool ExtendsRight(const SDL_Vertex* prev, const SDL_Vertex* next) {
  if (next[0].position.x != prev[1].position.x || next[0].tex_coord.x != prev[1].tex_coord.x) return false;
  if (next[0].position.y != prev[0].position.y || next[2].position.y != prev[2].position.y) return false;
  if (next[0].tex_coord.y != prev[0].tex_coord.y || next[2].tex_coord.y != prev[2].tex_coord.y) return false;
  // Pixels per texture unit alike on both sides (tile sizes are powers of two: exact products).
  const float prevW = prev[1].position.x - prev[0].position.x, prevU = prev[1].tex_coord.x - prev[0].tex_coord.x;
  const float nextW = next[1].position.x - next[0].position.x, nextU = next[1].tex_coord.x - next[0].tex_coord.x;
  return prevW * nextU == nextW * prevU;
}

}  // namespace

struct SdlDevice::Texture {
  TextureId id = kNoTexture;
  SDL_Texture* sdl = nullptr;
  int width = 0, height = 0;
  Format format = Format::ARGB8888;
  bool target = false;
  // Managed textures on a renderer that can lose them: the contents, uploaded again after a
  // reset. Without it, locks go through the device's lock buffer.
  std::vector<uint8_t> copy;
  bool dynamic = false;
  // Transparent black, not yet uploaded: most textures are written whole before they are first
  // drawn, and then the zeros need not be uploaded at all.
  bool zeroPending = false;
  int pitch = 0;
  bool locked = false;
  Rect lockRect;
  // What is set on the SDL texture, to skip redundant calls.
  bool linear = true;
  int blend = -1;
};

SdlDevice::SdlDevice(SDL_Renderer* renderer) : renderer_(renderer) {}

std::unique_ptr<SdlDevice> SdlDevice::Create(SDL_Renderer* renderer, std::string* error) {
  if (!renderer) {
    if (error) *error = "no renderer";
    return nullptr;
  }
  std::unique_ptr<SdlDevice> device(new SdlDevice(renderer));
  if (!device->Init(error)) return nullptr;
  return device;
}

bool SdlDevice::Init(std::string* error) {
  auto fail = [&](const char* what) {
    if (error) *error = std::string(what) + ": " + SDL_GetError();
    return false;
  };
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) != 0) return fail("SDL_GetRendererInfo");
  if (!(info.flags & SDL_RENDERER_TARGETTEXTURE)) {
    if (error) *error = std::string("renderer ") + info.name + " has no render targets";
    return false;
  }
  maxTextureSize_ = kTextureSizeLimit;
  if (info.max_texture_width > 0) maxTextureSize_ = std::min(maxTextureSize_, info.max_texture_width);
  if (info.max_texture_height > 0) maxTextureSize_ = std::min(maxTextureSize_, info.max_texture_height);

  // Only Direct3D renderers report a lost device; elsewhere a texture's contents stay with it.
  keepCopies_ = SDL_strncmp(info.name, "direct3d", 8) == 0;

  // OpenGL counts viewport rows from the bottom of the drawable, SDL's software renderer from the top.
  flipsY_ = SDL_strncmp(info.name, "opengl", 6) == 0;
  backBuffer_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, kScreenWidth, kScreenHeight);
  if (!backBuffer_) return fail("back buffer");

  // "Zero / inverse source alpha" is drawn as normal blending with the vertex colours made
  // black (see DrawQuad): the same result, it works on every renderer, and it shares batches
  // with normal blending. "One / one" needs a composed mode, which SDL's software renderer
  // refuses; there it falls back to "source alpha / one".
  const SDL_BlendMode addOne = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD,
                                                         SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
  const bool customOk = SDL_SetTextureBlendMode(backBuffer_, addOne) == 0;
  sdlBlend_[static_cast<int>(BlendMode::kAlpha)] = SDL_BLENDMODE_BLEND;
  sdlBlend_[static_cast<int>(BlendMode::kDarken)] = SDL_BLENDMODE_BLEND;
  sdlBlend_[static_cast<int>(BlendMode::kAddAlpha)] = SDL_BLENDMODE_ADD;
  sdlBlend_[static_cast<int>(BlendMode::kAdd)] = customOk ? addOne : SDL_BLENDMODE_ADD;
  // The back buffer is copied into the window as it is, scaled as the player chose when the
  // window is not 800 × 600.
  SDL_SetTextureBlendMode(backBuffer_, SDL_BLENDMODE_NONE);
  SetScaleMode(scaleMode_);

  vertices_.resize(static_cast<std::size_t>(kMaxQuads) * 4);
  indices_.resize(static_cast<std::size_t>(kMaxQuads) * 6);
  for (int q = 0; q < kMaxQuads; ++q) {
    // The strip top-left, top-right, bottom-left, bottom-right as two triangles.
    const int v = q * 4;
    int* i = &indices_[static_cast<std::size_t>(q) * 6];
    i[0] = v; i[1] = v + 1; i[2] = v + 2;
    i[3] = v + 1; i[4] = v + 3; i[5] = v + 2;
  }
  if (!BindTarget()) return fail("SDL_SetRenderTarget");
  ClearTexture(backBuffer_, 0xFF000000u);
  return true;
}

SdlDevice::~SdlDevice() {
  SDL_SetRenderTarget(renderer_, nullptr);
  for (auto& t : slots_) {
    if (t && t->sdl) SDL_DestroyTexture(t->sdl);
  }
  if (backBuffer_) SDL_DestroyTexture(backBuffer_);
}

const char* SdlDevice::DriverName() const {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return "";
  return info.name;
}

SdlDevice::Texture* SdlDevice::Find(TextureId id) { return slots_.Find(id); }

DeviceState SdlDevice::TestCooperativeLevel() {
  return pending_ == Pending::kNone ? DeviceState::kUsable : DeviceState::kNeedsReset;
}

void SdlDevice::OnTargetsReset() {
  if (pending_ == Pending::kNone) pending_ = Pending::kTargets;
}

void SdlDevice::OnDeviceReset() {
  pending_ = Pending::kDevice;
  quads_ = 0;  // what was collected would draw with textures that are gone
}

Result SdlDevice::Reset() {
  if (pending_ == Pending::kNone) return kOk;
  quads_ = 0;
  if (pending_ == Pending::kDevice) {
    // Every texture is made anew; managed ones get their contents back from the copy.
    SDL_SetRenderTarget(renderer_, nullptr);
    for (auto& slot : slots_) {
      if (!slot) continue;
      if (slot->sdl) SDL_DestroyTexture(slot->sdl);
      slot->sdl = nullptr;
      if (!MakeSdlTexture(*slot)) return kErrDeviceNotReset;
      if (!slot->copy.empty()) Upload(*slot, Rect{0, 0, slot->width, slot->height});
      else if (!slot->target) slot->zeroPending = true;
    }
    if (backBuffer_) SDL_DestroyTexture(backBuffer_);
    backBuffer_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, kScreenWidth, kScreenHeight);
    if (!backBuffer_) return kErrDeviceNotReset;
    SDL_SetTextureBlendMode(backBuffer_, SDL_BLENDMODE_NONE);
    SetScaleMode(scaleMode_);
  }
  // Render targets come back empty.
  for (auto& slot : slots_) {
    if (slot && slot->target) ClearTexture(slot->sdl, 0xFF000000u);
  }
  ClearTexture(backBuffer_, 0xFF000000u);
  pending_ = Pending::kNone;
  return BindTarget() ? kOk : kErrDeviceNotReset;
}

bool SdlDevice::MakeSdlTexture(Texture& t) {
  const uint32_t format = t.target ? static_cast<uint32_t>(SDL_PIXELFORMAT_RGB888) : SdlFormat(t.format);
  const int access = t.target ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC;
  t.sdl = SDL_CreateTexture(renderer_, format, access, t.width, t.height);
  if (!t.sdl) return false;
  SDL_SetTextureScaleMode(t.sdl, SdlScaleMode(t.linear));
  t.blend = -1;
  return true;
}

void SdlDevice::Upload(Texture& t, const Rect& r) {
  const SDL_Rect rect{r.x, r.y, r.w, r.h};
  const uint8_t* src = t.copy.data() + static_cast<std::size_t>(r.y) * t.pitch +
                       static_cast<std::size_t>(r.x) * BytesPerPixel(t.format);
  SDL_UpdateTexture(t.sdl, &rect, src, t.pitch);
}

void SdlDevice::ReleaseLockBuffer() {
  lockBuffer_.clear();
  lockBuffer_.shrink_to_fit();
}

void SdlDevice::UploadZeros(Texture& t) {
  // In bands, so that the zeros need little memory.
  const int rows = std::max(1, std::min(t.height, (256 * 1024) / t.pitch));
  std::vector<uint8_t> zeros(static_cast<std::size_t>(t.pitch) * rows, 0);
  for (int y = 0; y < t.height; y += rows) {
    const SDL_Rect rect{0, y, t.width, std::min(rows, t.height - y)};
    SDL_UpdateTexture(t.sdl, &rect, zeros.data(), t.pitch);
  }
}

void SdlDevice::ClearTexture(SDL_Texture* texture, uint32_t argb) {
  if (!texture) return;
  SDL_SetRenderTarget(renderer_, texture);
  SDL_SetRenderDrawColor(renderer_, static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                         static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 24));
  SDL_RenderClear(renderer_);
  BindTarget();
}

bool SdlDevice::BindTarget() {
  return SDL_SetRenderTarget(renderer_, target_ ? target_->sdl : backBuffer_) == 0;
}

Result SdlDevice::Adopt(std::unique_ptr<Texture> t, TextureId* out) {
  if (slots_.Full()) {
    SDL_DestroyTexture(t->sdl);
    return kErrOutOfVideoMemory;
  }
  *out = slots_.Adopt(std::move(t));
  return kOk;
}

Result SdlDevice::CreateTexture(int width, int height, Format format, TextureId* out) {
  return MakeTexture(width, height, format, false, out);
}

Result SdlDevice::CreateDynamicTexture(int width, int height, Format format, TextureId* out) {
  return MakeTexture(width, height, format, true, out);
}

Result SdlDevice::MakeTexture(int width, int height, Format format, bool dynamic, TextureId* out) {
  if (!out) return kErrInvalidCall;
  *out = kNoTexture;
  if (width <= 0 || height <= 0 || width > maxTextureSize_ || height > maxTextureSize_) return kErrInvalidCall;
  if (SdlFormat(format) == SDL_PIXELFORMAT_UNKNOWN) return kErrInvalidCall;
  auto t = std::make_unique<Texture>();
  t->width = width;
  t->height = height;
  t->format = format;
  t->dynamic = dynamic;
  t->pitch = width * BytesPerPixel(format);
  if (!dynamic && keepCopies_) t->copy.assign(static_cast<std::size_t>(t->pitch) * height, 0);
  if (!MakeSdlTexture(*t)) return kErrOutOfVideoMemory;
  // Starts transparent black, not undefined.
  if (!t->copy.empty()) Upload(*t, Rect{0, 0, width, height});
  else t->zeroPending = true;
  const Result adopted = Adopt(std::move(t), out);
  if (dynamic && !Failed(adopted)) ++dynamicTextures_;
  return adopted;
}

Result SdlDevice::CreateRenderTarget(int width, int height, TextureId* out) {
  if (!out) return kErrInvalidCall;
  *out = kNoTexture;
  if (width <= 0 || height <= 0 || width > maxTextureSize_ || height > maxTextureSize_) return kErrInvalidCall;
  auto t = std::make_unique<Texture>();
  t->width = width;
  t->height = height;
  t->format = Format::XRGB8888;
  t->target = true;
  if (!MakeSdlTexture(*t)) return kErrOutOfVideoMemory;
  Flush();
  ClearTexture(t->sdl, 0xFF000000u);

  return Adopt(std::move(t), out);
}

void SdlDevice::ReleaseTexture(TextureId id) {
  Texture* t = Find(id);
  if (!t) return;
  FlushIfUses(t);
  if (texture_ == t) {
    texture_ = nullptr;
    textureInvalid_ = true;
  }
  if (target_ == t) {
    target_ = nullptr;
    BindTarget();
  }
  if (lockBufferUser_ == t) lockBufferUser_ = nullptr;
  if (t->dynamic && --dynamicTextures_ == 0) ReleaseLockBuffer();
  if (t->sdl) SDL_DestroyTexture(t->sdl);
  slots_.Release(id);
}

Result SdlDevice::LockRect(TextureId id, const Rect* rect, void** bits, int* pitch) {
  Texture* t = Find(id);
  if (!t || t->target || t->locked || !bits || !pitch) return kErrInvalidCall;
  const Rect r = rect ? *rect : Rect{0, 0, t->width, t->height};
  if (r.w <= 0 || r.h <= 0 || r.x < 0 || r.y < 0 || r.x > t->width - r.w || r.y > t->height - r.h) return kErrInvalidCall;
  if (t->copy.empty()) {
    if (lockBufferUser_) return kErrInvalidCall;  // one such lock at a time
    const std::size_t rowBytes = static_cast<std::size_t>(r.w) * BytesPerPixel(t->format);
    if (lockBuffer_.size() < rowBytes * r.h) lockBuffer_.resize(rowBytes * r.h);
    lockBufferUser_ = t;
    t->locked = true;
    t->lockRect = r;
    *bits = lockBuffer_.data();
    *pitch = static_cast<int>(rowBytes);
    return kOk;
  }
  t->locked = true;
  t->lockRect = r;
  *bits = t->copy.data() + static_cast<std::size_t>(r.y) * t->pitch + static_cast<std::size_t>(r.x) * BytesPerPixel(t->format);
  *pitch = t->pitch;
  return kOk;
}

Result SdlDevice::UnlockRect(TextureId id) {
  Texture* t = Find(id);
  if (!t || !t->locked) return kErrInvalidCall;
  t->locked = false;
  // Quads collected before the lock see the old contents.
  FlushIfUses(t);
  if (t->copy.empty()) {
    lockBufferUser_ = nullptr;
    const Rect& r = t->lockRect;
    const SDL_Rect rect{r.x, r.y, r.w, r.h};
    if (pending_ != Pending::kDevice) {
      if (t->zeroPending && (r.w < t->width || r.h < t->height)) UploadZeros(*t);
      t->zeroPending = false;
      SDL_UpdateTexture(t->sdl, &rect, lockBuffer_.data(), r.w * BytesPerPixel(t->format));
    }
    // A whole picture's worth is not kept for the small locks that follow (glyph cells, tiles);
    // while a movie lives its frames keep theirs, so that they do not allocate.
    if (dynamicTextures_ == 0 && lockBuffer_.size() > kKeptLockBytes) ReleaseLockBuffer();
    return kOk;
  }
  if (pending_ != Pending::kDevice) Upload(*t, t->lockRect);  // otherwise Reset uploads all of it
  return kOk;
}

Result SdlDevice::SetRenderTarget(TextureId id) {
  Texture* t = nullptr;
  if (id != kNoTexture) {
    t = Find(id);
    if (!t || !t->target) return kErrInvalidCall;
  }
  if (t == target_) return kOk;
  Flush();
  target_ = t;
  return BindTarget() ? kOk : kErrInvalidCall;
}

void SdlDevice::SetTexture(TextureId id) {
  if (id == kNoTexture) {
    texture_ = nullptr;
    textureInvalid_ = false;
    return;
  }
  texture_ = Find(id);
  textureInvalid_ = texture_ == nullptr;
  if (!texture_) return;
  ++textureBinds_;
  if (texture_->zeroPending && pending_ != Pending::kDevice) {
    UploadZeros(*texture_);
    texture_->zeroPending = false;
  }
}

void SdlDevice::SetBlendMode(BlendMode mode) {
  if (static_cast<unsigned>(mode) <= static_cast<unsigned>(BlendMode::kAdd)) blend_ = mode;
}

void SdlDevice::SetLinearFilter(bool linear) { linear_ = linear; }

Result SdlDevice::DrawQuad(const Vertex v[4]) {
  if (!v || textureInvalid_) return kErrInvalidCall;
  Texture* tex = texture_;
  if (tex && tex == target_) return kErrInvalidCall;  // a target cannot be read while drawn into
  const int blend = sdlBlend_[static_cast<int>(blend_)];
  const bool linear = tex ? linear_ : true;  // the filter matters only with a texture
  if (quads_ > 0 && (tex != batchTexture_ || blend != batchBlend_ || linear != batchLinear_ || quads_ == kMaxQuads)) Flush();
  if (quads_ == 0) {
    batchTexture_ = tex;
    batchBlend_ = blend;
    batchLinear_ = linear;
  }
  // Black vertex colours turn normal blending into "zero / inverse source alpha".
  const uint32_t colourMask = blend_ == BlendMode::kDarken ? 0xFF000000u : 0xFFFFFFFFu;
  SDL_Vertex* out = &vertices_[static_cast<std::size_t>(quads_) * 4];
  uint32_t colours[4];
  for (int i = 0; i < 4; ++i) {
    const uint32_t c = v[i].diffuse & colourMask;
    colours[i] = c;
    // Direct3D puts pixel centres on integer coordinates, OpenGL half a pixel further.
    out[i].position.x = v[i].x + 0.5f;
    out[i].position.y = v[i].y + 0.5f;
    out[i].color.r = static_cast<uint8_t>(c >> 16);
    out[i].color.g = static_cast<uint8_t>(c >> 8);
    out[i].color.b = static_cast<uint8_t>(c);
    out[i].color.a = static_cast<uint8_t>(c >> 24);
    out[i].tex_coord.x = ClampUnit(v[i].u);
    out[i].tex_coord.y = ClampUnit(v[i].v);
  }
  ++submittedQuads_;
  const bool sameColour = colours[0] == colours[1] && colours[0] == colours[2] && colours[0] == colours[3];
  // Only with linear filtering: nearest sampling at a pixel centre on a texel edge may pick the
  // other texel once the quad's extent changes.
  const bool aligned = AxisAligned(out);
  if (quads_ > 0 && batchLinear_ && sameColour && aligned && lastAligned_ && colours[0] == lastColour_ &&
      ExtendsRight(out - 4, out)) {
    // The quad continues the previous one: the previous one grows to cover both.
    out[-3] = out[1];
    out[-1] = out[3];
    return kOk;
  }
  lastColour_ = sameColour ? colours[0] : kMixedColours;
  lastAligned_ = aligned;
  ++quads_;
  ++drawnQuads_;
  return kOk;
}

void SdlDevice::Flush() {
  if (quads_ == 0) return;
  const int quads = quads_;
  quads_ = 0;
  SDL_Texture* sdl = batchTexture_ ? batchTexture_->sdl : nullptr;
  if (sdl) {
    if (batchTexture_->linear != batchLinear_) {
      // SDL applies the filter at once, not in order with the draws it still holds.
      SDL_RenderFlush(renderer_);
      SDL_SetTextureScaleMode(sdl, SdlScaleMode(batchLinear_));
      batchTexture_->linear = batchLinear_;
    }
    if (batchTexture_->blend != batchBlend_) {
      SDL_SetTextureBlendMode(sdl, static_cast<SDL_BlendMode>(batchBlend_));
      batchTexture_->blend = batchBlend_;
    }
  } else {
    SDL_SetRenderDrawBlendMode(renderer_, static_cast<SDL_BlendMode>(batchBlend_));
  }
  SDL_RenderGeometry(renderer_, sdl, vertices_.data(), quads * 4, indices_.data(), quads * 6);
  ++geometryCalls_;
}

void SdlDevice::FlushIfUses(const Texture* t) {
  if (quads_ > 0 && batchTexture_ == t) Flush();
}

Result SdlDevice::Clear(uint32_t argb) {
  Flush();
  SDL_SetRenderDrawColor(renderer_, static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                         static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 24));
  return SDL_RenderClear(renderer_) == 0 ? kOk : kErrInvalidCall;
}

Result SdlDevice::BeginScene() { return kOk; }

Result SdlDevice::EndScene() {
  Flush();
  return kOk;
}

Result SdlDevice::Present() {
  Flush();
  if (pending_ != Pending::kNone) return kErrDeviceLost;
  // The window gets the back buffer scaled into the letterboxed area of its real drawable.
  if (SDL_SetRenderTarget(renderer_, nullptr) != 0) return kErrDeviceLost;
  int sdlWidth = 0, sdlHeight = 0;
  if (SDL_GetRendererOutputSize(renderer_, &sdlWidth, &sdlHeight) != 0) sdlWidth = sdlHeight = 0;
  const int width = outputWidth_ > 0 ? outputWidth_ : sdlWidth;
  const int height = outputHeight_ > 0 ? outputHeight_ : sdlHeight;
  // The renderer places the viewport by SDL's idea of the drawable; counted from the bottom,
  // the difference to the real height must be added for the picture to land where intended.
  CopyToOutput(width, height, flipsY_ && sdlHeight > 0 ? sdlHeight - height : 0);
  SDL_RenderPresent(renderer_);
  return BindTarget() ? kOk : kErrDeviceLost;
}

void SdlDevice::CopyToOutput(int width, int height, int viewportShiftY) {
  outputBox_ = LetterboxRect(width, height, scaleMode_);
  SDL_Rect viewport{outputBox_.x, outputBox_.y + viewportShiftY, outputBox_.w, outputBox_.h};
  SDL_RenderSetViewport(renderer_, &viewport);
  if (outputBox_.w != width || outputBox_.h != height) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);  // the whole drawable: the bars
  }
  SDL_RenderCopy(renderer_, backBuffer_, nullptr, nullptr);
}

void SdlDevice::SetOutputSize(int width, int height) {
  outputWidth_ = width > 0 && height > 0 ? width : 0;
  outputHeight_ = width > 0 && height > 0 ? height : 0;
}

void SdlDevice::SetScaleMode(ScaleMode mode) {
  scaleMode_ = mode;
  if (backBuffer_) SDL_SetTextureScaleMode(backBuffer_, mode == ScaleMode::kSmooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

bool SdlDevice::ReadOutput(int width, int height, uint32_t* pixels) {
  if (!pixels || width <= 0 || height <= 0 || !backBuffer_) return false;
  Flush();
  SDL_Texture* output = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, width, height);
  if (!output) return false;
  const Rect shown = outputBox_;
  bool ok = SDL_SetRenderTarget(renderer_, output) == 0;
  if (ok) {
    CopyToOutput(width, height, 0);
    SDL_RenderSetViewport(renderer_, nullptr);  // pixels are read within the viewport
    ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels, width * 4) == 0;
  }
  outputBox_ = shown;
  SDL_DestroyTexture(output);
  BindTarget();
  return ok;
}

bool SdlDevice::ReadBackBuffer(uint32_t* pixels) {
  if (!pixels || !backBuffer_) return false;
  Flush();
  if (target_) SDL_SetRenderTarget(renderer_, backBuffer_);
  const bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels, kScreenWidth * 4) == 0;
  if (target_) BindTarget();
  if (!ok) return false;
  // The back buffer has no alpha channel.
  for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) pixels[i] |= 0xFF000000u;
  return true;
}

}  // namespace gfx
