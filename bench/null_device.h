// A graphics device for benchmarks: it accepts everything and draws nothing, so only the
// engine's side is measured. Locks hand out scratch memory so that uploads succeed.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx.h"

class NullDevice final : public gfx::Device {
 public:
  gfx::DeviceState TestCooperativeLevel() override { return gfx::DeviceState::kUsable; }
  gfx::Result Reset() override { return gfx::kOk; }
  // Each texture or render target gets the next id, counting up from 1; ids are never handed out
  // twice, even after ReleaseTexture.
  gfx::Result CreateTexture(int, int, gfx::Format, gfx::TextureId* out) override {
    *out = nextId_++;
    return gfx::kOk;
  }
  gfx::Result CreateRenderTarget(int, int, gfx::TextureId* out) override {
    *out = nextId_++;
    return gfx::kOk;
  }
  void ReleaseTexture(gfx::TextureId) override {}
  // Every lock of any texture gets the same 4096 × 1024-byte scratch buffer with a 4096-byte
  // pitch, so one locked region holds at most 1024 rows of 4096 bytes each.
  gfx::Result LockRect(gfx::TextureId, const gfx::Rect*, void** bits, int* pitch) override {
    *bits = scratch_.data();
    *pitch = 4096;
    return gfx::kOk;
  }
  gfx::Result UnlockRect(gfx::TextureId) override { return gfx::kOk; }
  gfx::Result SetRenderTarget(gfx::TextureId) override { return gfx::kOk; }
  // Only counted: TextureBinds reports how many binds the engine issued.
  void SetTexture(gfx::TextureId) override { ++binds_; }
  void SetBlendMode(gfx::BlendMode) override {}
  void SetLinearFilter(bool) override {}
  // Each quad adds the fourth vertex's x to the sink and one to the quad count.
  gfx::Result DrawQuad(const gfx::Vertex vertices[4]) override {
    sink_ += vertices[3].x;  // keeps the vertex writes observable
    ++quads_;
    return gfx::kOk;
  }
  gfx::Result Clear(uint32_t) override { return gfx::kOk; }
  gfx::Result BeginScene() override { return gfx::kOk; }
  gfx::Result EndScene() override { return gfx::kOk; }
  gfx::Result Present() override { return gfx::kOk; }
  // No pixels exist to read, so a read-back reports failure.
  bool ReadBackBuffer(uint32_t*) override { return false; }
  uint64_t TextureBinds() const override { return binds_; }
  // Never reset, so callers measure the difference between two readings.
  uint64_t Quads() const { return quads_; }
  float Sink() const { return sink_; }

 private:
  std::vector<uint8_t> scratch_ = std::vector<uint8_t>(4096 * 1024);
  gfx::TextureId nextId_ = 1;
  uint64_t binds_ = 0;
  uint64_t quads_ = 0;
  float sink_ = 0;
};
