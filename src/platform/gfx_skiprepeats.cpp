#include "platform/gfx_skiprepeats.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace gfx {

static_assert(sizeof(Vertex) == 32 && sizeof(uint32_t) * 2 == 8, "frames are compared byte for byte: no padding");

SkipRepeatsDevice::Frame::Prefix SkipRepeatsDevice::Frame::CommonPrefix(const Frame& other) const {
  Prefix p;
  const std::size_t n = std::min(commands.size(), other.commands.size());
  for (; p.commands < n; ++p.commands) {
    const Command& a = commands[p.commands];
    const Command& b = other.commands[p.commands];
    if (a.op != b.op || a.value != b.value) break;
    if (a.op == Op::kQuad) {
      if (std::memcmp(&vertices[p.vertices], &other.vertices[p.vertices], 4 * sizeof(Vertex)) != 0) break;
      p.vertices += 4;
    }
  }
  p.whole = p.commands == commands.size() && p.commands == other.commands.size();
  return p;
}

SkipRepeatsDevice::SkipRepeatsDevice(Device& inner, BackBufferClip* clip) : inner_(inner), clip_(clip) { StartFrame(); }

SkipRepeatsDevice::~SkipRepeatsDevice() {
  if (kept_ != kNoTexture) inner_.ReleaseTexture(kept_);
}

void SkipRepeatsDevice::StartFrame() {
  current_.Clear();
  holdsQuads_ = false;
  passThrough_ = target_ != kNoTexture;
  if (passThrough_) return;
  Record(Op::kTexture, texture_);
  Record(Op::kBlend, static_cast<uint32_t>(blend_));
  Record(Op::kFilter, linear_ ? 1u : 0u);
}

void SkipRepeatsDevice::Release() {
  if (passThrough_) return;
  passThrough_ = true;
  holdsQuads_ = false;
  Replay(0, 0, current_.commands.size());
}

void SkipRepeatsDevice::Replay(std::size_t command, std::size_t vertex, std::size_t end) {
  const Vertex* v = current_.vertices.data() + vertex;
  for (std::size_t i = command; i < end; ++i) {
    const Command& c = current_.commands[i];
    switch (c.op) {
      case Op::kTexture: inner_.SetTexture(c.value); break;
      case Op::kBlend: inner_.SetBlendMode(static_cast<BlendMode>(c.value)); break;
      case Op::kFilter: inner_.SetLinearFilter(c.value != 0); break;
      case Op::kQuad:
        inner_.DrawQuad(v);
        v += 4;
        break;
      case Op::kClear: inner_.Clear(c.value); break;
      case Op::kBeginScene: inner_.BeginScene(); break;
      case Op::kEndScene: inner_.EndScene(); break;
    }
  }
}

bool SkipRepeatsDevice::SendFromKeptBeginning(const Frame::Prefix& common) {
  const std::size_t commonQuads = common.vertices / 4;
  const bool useKept = keptValid_ && keptCommands_ <= common.commands && commonQuads - keptVertices_ / 4 < kKeepQuads;
  if (!useKept) {
    keptValid_ = false;
    if (commonQuads < kKeepQuads) return false;
    if (kept_ == kNoTexture && Failed(inner_.CreateRenderTarget(kScreenWidth, kScreenHeight, &kept_))) {
      kept_ = kNoTexture;
      return false;
    }
    if (Failed(inner_.SetRenderTarget(kept_))) return false;
    Replay(0, 0, common.commands);
    if (Failed(inner_.SetRenderTarget(kNoTexture))) return false;
    keptCommands_ = common.commands;
    keptVertices_ = common.vertices;
    keptValid_ = true;
  }
  // The state the skipped commands leave, and the scene they open.
  uint32_t texture = kNoTexture, blend = static_cast<uint32_t>(BlendMode::kAlpha);
  bool linear = true;
  int scenes = 0;
  for (std::size_t i = 0; i < keptCommands_; ++i) {
    const Command& c = current_.commands[i];
    switch (c.op) {
      case Op::kTexture: texture = c.value; break;
      case Op::kBlend: blend = c.value; break;
      case Op::kFilter: linear = c.value != 0; break;
      case Op::kBeginScene: ++scenes; break;
      case Op::kEndScene: --scenes; break;
      case Op::kQuad:
      case Op::kClear: break;
    }
  }
  if (useKept) {
    for (; scenes > 0; --scenes) inner_.BeginScene();
  }
  // The kept beginning, texel for pixel.
  constexpr float l = -0.5f, t = -0.5f, r = kScreenWidth - 0.5f, b = kScreenHeight - 0.5f;
  const Vertex copy[4] = {{l, t, 0, 1, 0xFFFFFFFFu, 0, 0, 0},
                          {r, t, 0, 1, 0xFFFFFFFFu, 0, 1, 0},
                          {l, b, 0, 1, 0xFFFFFFFFu, 0, 0, 1},
                          {r, b, 0, 1, 0xFFFFFFFFu, 0, 1, 1}};
  inner_.SetTexture(kept_);
  inner_.SetBlendMode(BlendMode::kAlpha);
  inner_.SetLinearFilter(false);
  inner_.DrawQuad(copy);
  inner_.SetTexture(texture);
  inner_.SetBlendMode(static_cast<BlendMode>(blend));
  inner_.SetLinearFilter(linear);
  Replay(keptCommands_, keptVertices_, current_.commands.size());
  passThrough_ = true;
  holdsQuads_ = false;
  ++resumed_;
  return true;
}

namespace {

// Grows `r` (w 0: empty) to hold the pixels quad `v` may cover, with a pixel to spare. False
// when a corner is not finite or far off the screen: the frame is then drawn whole.
bool AddQuadBounds(Rect& r, const Vertex v[4]) {
  float x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, v[i].x);
    x1 = std::max(x1, v[i].x);
    y0 = std::min(y0, v[i].y);
    y1 = std::max(y1, v[i].y);
  }
  if (!(x0 > -4096.0f && x1 < 4096.0f && y0 > -4096.0f && y1 < 4096.0f)) return false;
  int l = std::max(0, static_cast<int>(x0) - 2), t = std::max(0, static_cast<int>(y0) - 2);
  int rt = std::min(kScreenWidth, static_cast<int>(x1) + 3), b = std::min(kScreenHeight, static_cast<int>(y1) + 3);
  if (l >= rt || t >= b) return true;  // off the screen
  if (r.w > 0) {
    l = std::min(l, r.x);
    t = std::min(t, r.y);
    rt = std::max(rt, r.x + r.w);
    b = std::max(b, r.y + r.h);
  }
  r = {l, t, rt - l, b - t};
  return true;
}

}  // namespace

// Where two frames that agree up to `common` can differ: into `changed`. False when they may
// differ anywhere (a clear, a corner off the screen).
bool SkipRepeatsDevice::ChangedArea(const Frame::Prefix& common, Rect& changed) const {
  const Frame& now = current_;
  const Frame& was = last_;
  changed = {};
  if (now.commands.size() == was.commands.size()) {
    // Walked side by side, a quad changes the picture only if it or the state it is drawn with
    // differs: an equal quad drawn as before gives the same pixels wherever what lies beneath is
    // the same, and where it is not, the quads that made the difference are counted already.
    // Texture, blend and filter as each frame set them (alike where the tails begin).
    uint32_t stateNow[3] = {}, stateWas[3] = {};
    bool sameShape = true;
    std::size_t vertex = common.vertices;
    for (std::size_t i = common.commands; i < now.commands.size() && sameShape; ++i) {
      const Command& a = now.commands[i];
      const Command& b = was.commands[i];
      if (a.op != b.op) {
        sameShape = false;
      } else if (a.op == Op::kClear) {
        return false;
      } else if (a.op == Op::kQuad) {
        const Vertex* va = &now.vertices[vertex];
        const Vertex* vb = &was.vertices[vertex];
        const bool stateDiffers = std::memcmp(stateNow, stateWas, sizeof stateNow) != 0;
        if ((stateDiffers || std::memcmp(va, vb, 4 * sizeof(Vertex)) != 0) &&
            (!AddQuadBounds(changed, va) || !AddQuadBounds(changed, vb))) {
          return false;
        }
        vertex += 4;
      } else if (a.op == Op::kTexture || a.op == Op::kBlend || a.op == Op::kFilter) {
        const int k = a.op == Op::kTexture ? 0 : a.op == Op::kBlend ? 1 : 2;
        stateNow[k] = a.value;
        stateWas[k] = b.value;
      }
    }
    if (sameShape) return true;
    changed = {};
  }
  // Frames made differently: everything either draws after the common beginning.
  for (const Frame* f : {&now, &was}) {
    std::size_t vertex = common.vertices;
    for (std::size_t i = common.commands; i < f->commands.size(); ++i) {
      const Op op = f->commands[i].op;
      if (op == Op::kClear) return false;
      if (op != Op::kQuad) continue;
      if (!AddQuadBounds(changed, &f->vertices[vertex])) return false;
      vertex += 4;
    }
  }
  return true;
}

bool SkipRepeatsDevice::SendWithinChanges(const Frame::Prefix& common) {
  if (!clip_) return false;  // the device does not keep the frame
  Rect changed;
  if (!ChangedArea(common, changed)) return false;
  // Where most of the screen changes, drawing it whole costs no more.
  if (changed.w * changed.h > kScreenWidth * kScreenHeight / 2) return false;
  if (changed.w == 0) changed = {0, 0, 1, 1};  // only state changed: nothing to draw
  clip_->SetBackBufferClip(&changed);
  Replay(0, 0, current_.commands.size());
  clip_->SetBackBufferClip(nullptr);
  passThrough_ = true;
  holdsQuads_ = false;
  ++clipped_;
  return true;
}

Result SkipRepeatsDevice::Reset() {
  // What is held would draw with textures the reset re-makes; the device underneath drops its own too.
  lastShown_ = false;
  keptValid_ = false;
  changed_ = true;
  const Result result = inner_.Reset();
  StartFrame();
  return result;
}

Result SkipRepeatsDevice::CreateTexture(int width, int height, Format format, TextureId* out) {
  const Result result = inner_.CreateTexture(width, height, format, out);
  if (!Failed(result) && out) textures_[*out] = false;
  return result;
}

Result SkipRepeatsDevice::CreateDynamicTexture(int width, int height, Format format, TextureId* out) {
  const Result result = inner_.CreateDynamicTexture(width, height, format, out);
  if (!Failed(result) && out) textures_[*out] = false;
  return result;
}

Result SkipRepeatsDevice::CreateRenderTarget(int width, int height, TextureId* out) {
  const Result result = inner_.CreateRenderTarget(width, height, out);
  if (!Failed(result) && out) textures_[*out] = true;
  return result;
}

void SkipRepeatsDevice::ReleaseTexture(TextureId texture) {
  if (holdsQuads_) Release();  // the held quads may draw with it
  inner_.ReleaseTexture(texture);
  if (textures_.erase(texture) == 0) return;
  changed_ = true;
  if (texture == texture_) textureValid_ = false;
  if (texture == target_) target_ = kNoTexture;  // drawing goes back to the back buffer
}

Result SkipRepeatsDevice::LockRect(TextureId texture, const Rect* rect, void** bits, int* pitch) {
  return inner_.LockRect(texture, rect, bits, pitch);
}

Result SkipRepeatsDevice::UnlockRect(TextureId texture) {
  if (holdsQuads_) Release();  // quads held before the lock see the old contents
  const Result result = inner_.UnlockRect(texture);
  if (!Failed(result)) changed_ = true;
  return result;
}

Result SkipRepeatsDevice::SetRenderTarget(TextureId target) {
  if (target != kNoTexture) {
    const auto it = textures_.find(target);
    if (it == textures_.end() || !it->second) return kErrInvalidCall;
  }
  if (target == target_) return kOk;
  Release();  // frames that draw into a texture are not compared: drawn again they could differ
  const Result result = inner_.SetRenderTarget(target);
  if (!Failed(result)) target_ = target;
  return result;
}

void SkipRepeatsDevice::SetTexture(TextureId texture) {
  texture_ = texture;
  textureValid_ = texture == kNoTexture || textures_.count(texture) != 0;
  if (texture != kNoTexture && textureValid_) ++textureBinds_;
  if (Recording()) Record(Op::kTexture, texture);
  else inner_.SetTexture(texture);
}

void SkipRepeatsDevice::SetBlendMode(BlendMode mode) {
  if (static_cast<unsigned>(mode) > static_cast<unsigned>(BlendMode::kAdd)) return;
  blend_ = mode;
  if (Recording()) Record(Op::kBlend, static_cast<uint32_t>(mode));
  else inner_.SetBlendMode(mode);
}

void SkipRepeatsDevice::SetLinearFilter(bool linear) {
  linear_ = linear;
  if (Recording()) Record(Op::kFilter, linear ? 1u : 0u);
  else inner_.SetLinearFilter(linear);
}

Result SkipRepeatsDevice::DrawQuad(const Vertex vertices[4]) {
  if (!Recording()) return inner_.DrawQuad(vertices);
  if (!vertices || !textureValid_) return kErrInvalidCall;
  Record(Op::kQuad, 0);
  current_.vertices.insert(current_.vertices.end(), vertices, vertices + 4);
  holdsQuads_ = true;
  return kOk;
}

Result SkipRepeatsDevice::Clear(uint32_t argb) {
  if (!Recording()) return inner_.Clear(argb);
  Record(Op::kClear, argb);
  return kOk;
}

Result SkipRepeatsDevice::BeginScene() {
  if (!Recording()) return inner_.BeginScene();
  Record(Op::kBeginScene, 0);
  return kOk;
}

Result SkipRepeatsDevice::EndScene() {
  if (!Recording()) return inner_.EndScene();
  Record(Op::kEndScene, 0);
  return kOk;
}

Result SkipRepeatsDevice::Present() {
  const bool recorded = Recording();
  const bool comparable = recorded && !changed_ && lastShown_ && inner_.TestCooperativeLevel() == DeviceState::kUsable;
  if (!comparable) keptValid_ = false;
  const Frame::Prefix common = comparable ? current_.CommonPrefix(last_) : Frame::Prefix{};
  if (comparable && common.whole) {
    ++skipped_;
    StartFrame();
    return kOk;
  }
  if (!comparable || (!SendWithinChanges(common) && !SendFromKeptBeginning(common))) Release();
  const Result result = inner_.Present();
  lastShown_ = recorded && !Failed(result);
  if (lastShown_) std::swap(last_, current_);
  changed_ = Failed(result);
  StartFrame();
  return result;
}

bool SkipRepeatsDevice::ReadBackBuffer(uint32_t* pixels) {
  Release();
  return inner_.ReadBackBuffer(pixels);
}

}  // namespace gfx
