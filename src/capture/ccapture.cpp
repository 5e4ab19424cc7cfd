#include "capture/ccapture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/apphost.h"
#include "core/clog.h"
#include "core/matrix.h"
#include "media/cimage.h"
#include "media/cpack.h"
#include "media/soundplayers.h"

namespace {

constexpr uint32_t kBorderColour = 0xFFCC3300u;  // RGB (204, 51, 0)
constexpr uint32_t kCutColour = 0xFFCCCC55u;     // RGB (204, 204, 85)
constexpr uint32_t kCoverTint = 0xFF8F8F8Fu;     // RGB (143, 143, 143)
constexpr uint32_t kCometColour = 0x906030u;     // RGB (144, 96, 48), alpha per drawing
constexpr int32_t kMaxFrameMs = 66;
constexpr int32_t kBossFullHp = 36720;

// Single-effect channels of the capture game.
enum Effect { kEffectCut = 0, kEffectCapture = 1, kEffectCollision = 2 };

// Cell (x, y) covers the screen square from (2x − 1, 2y − 1); a matrix keeps the mapping in one
// place for runs, strips and sprites.
const mat::Matrix& CellToScreen() {
  static const mat::Matrix m = mat::Scaling(2, 2, 1) * mat::Translation(-1, -1, 0);
  return m;
}

mat::Vec3 CellCorner(int32_t x, int32_t y) {
  return mat::TransformPoint({static_cast<float>(x), static_cast<float>(y), 0}, CellToScreen());
}

}  // namespace

CCAPTURE::CCAPTURE() : field_(std::make_unique<Playfield>()), player_(std::make_unique<Player>()) {
  field_->Reset();
}

CCAPTURE::~CCAPTURE() { DeviceLost(); }

gfx::Device* CCAPTURE::Device() const { return device_ ? device_ : Host().Device(); }

bool CCAPTURE::InitAssets() {
  g_seCaptureSingle[kEffectCut].LoadFile("SOUND\\kiri.wav");
  g_seCaptureSingle[kEffectCapture].LoadFile("SOUND\\kakomi.wav");
  g_seCaptureSingle[kEffectCollision].LoadFile("SOUND\\butukari.wav");
  LoadPlayerFrames();
  DeviceRestore();
  return true;
}

void CCAPTURE::LoadPlayerFrames() {
  gfx::Device* device = Device();
  if (!device) return;
  for (int i = 0; i < kPlayerFrames; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "STAGEDATA\\player\\player%02d.png", i);
    CIMAGE image;
    if (image.LoadPNG(name, g_packSystem) != 0 || image.Width() != 32 || image.Height() != 32) continue;
    if (playerFrames_[i].Create(device, 32, 32, gfx::Format::ARGB8888)) playerFrames_[i].Upload(image.Pixels());
  }
}

void CCAPTURE::DeviceRestore() {
  gfx::Device* device = Device();
  if (!device || target_ != gfx::kNoTexture) return;
  if (gfx::Failed(device->CreateRenderTarget(kTargetSize, kTargetSize, &target_))) {
    g_log.LogMessage(1, "capture: the playfield picture cannot be made");
    target_ = gfx::kNoTexture;
    return;
  }
  targetDevice_ = device;
  pictureStale_ = true;
}

void CCAPTURE::DeviceLost() {
  if (target_ != gfx::kNoTexture && targetDevice_) targetDevice_->ReleaseTexture(target_);
  target_ = gfx::kNoTexture;
  targetDevice_ = nullptr;
}

void CCAPTURE::Rebuild() { pictureStale_ = true; }

// A picture of the stage: 800 × 600 at the top left of a 1024 × 1024 texture, black where the
// file gives nothing.
void CCAPTURE::LoadPictures() {
  gfx::Device* device = Device();
  if (!device) return;
  CIMAGE canvas;
  if (!canvas.Create(kTargetSize, kTargetSize)) return;
  const std::string* names[2] = {&stage_.coverName, &stage_.rewardName};
  CTEXTURE* textures[2] = {&cover_, &reward_};
  for (int i = 0; i < 2; ++i) {
    canvas.Fill(0xFF000000u);
    CIMAGE image;
    const std::string path = "STAGEDATA\\BG\\" + *names[i] + ".png";
    if (image.LoadPNG(path, g_packSystem) == 0) {
      const int32_t w = std::min(image.Width(), gfx::kScreenWidth), h = std::min(image.Height(), gfx::kScreenHeight);
      canvas.CopyRect(image, 0, 0, w, h, 0, 0);
    } else {
      g_log.LogMessage(1, "capture: stage picture " + path + " cannot be read; black instead");
    }
    if (textures[i]->Create(device, kTargetSize, kTargetSize, gfx::Format::XRGB8888)) textures[i]->Upload(canvas.Pixels());
  }
}

void CCAPTURE::StartStage(const char* stageName) {
  stageName_ = stageName ? stageName : "";
  player_->Reset();
  field_->Reset();
  comet_.Stop();
  cometCount_ = 0;
  if (!stage_.Load(stageName_)) g_log.LogMessage(1, "capture: stage file STAGEDATA\\" + stageName_ + ".conf not found");
  if (stage_.roundRead && stage_.round == 1) {
    player_->power = 0;
    player_->NewGame();
  }
  if (!playerFrames_[0].Valid()) LoadPlayerFrames();  // the device may have come after start-up
  if (stage_.bgRead) LoadPictures();
  if (stage_.bgmRead) {
    g_captureBgm.Stop();
    if (g_captureBgm.Open("SOUND\\bgm\\" + stage_.bgmName) == 0) g_captureBgm.Play(true);
  }
  if (stage_.bossRead && stage_.bossHpReset) bossHp_ = bossHpShown_ = kBossFullHp;
  player_->enemiesFrozen = true;
  running_ = true;
  pictureStale_ = true;
}

void CCAPTURE::ApplyCapture() {
  field_->Capture(player_->firstCutDirection, player_->lastCutDirection);
  g_seCaptureSingle[kEffectCapture].Play(false);
  field_->CommitBlocks([this](int, int) { ++starsLaunched_; });
  player_->EndCut();
  pictureStale_ = true;
}

void CCAPTURE::Step(int32_t frameMs, const PlayerInput& in) {
  frameMs = std::clamp(frameMs, 0, kMaxFrameMs);
  cometCount_ = 0;
  Player& p = *player_;
  if (p.dying) {
    const uint32_t events = p.DeathStep(*field_, frameMs, std::rand);
    if (events & Player::kEventHitSound) g_seCaptureSingle[kEffectCollision].Play(false);
  } else if (comet_.Running()) {
    cometCount_ = comet_.Advance(cometCells_);
    if (!comet_.Running()) ApplyCapture();
  } else {
    const uint32_t events = p.Frame(*field_, in, true, false, stage_.items, stage_.itemCount);
    if (events & Player::kEventCutSound) g_seCaptureSingle[kEffectCut].Play(false);
    if (events & Player::kEventCompleted) {
      if (!field_->WalkBorder(p.x, p.y, p.lastCutDirection) || !comet_.Start(field_->ChosenWalker())) {
        // A border that is not one closed line cannot be split: the cut is taken back.
        g_log.LogMessage(1, "capture: the border walk found no way back to the cut's start; cut cancelled");
        p.AbandonCut(*field_);
      }
    }
  }
  p.Animate(frameMs);
}

int CCAPTURE::Frame(int32_t elapsedMs) {
  if (!running_) return 0;
  PlayerInput in;
  AppHost& host = Host();
  in.up = host.IsHeld(0, 0);
  in.down = host.IsHeld(1, 0);
  in.left = host.IsHeld(2, 0);
  in.right = host.IsHeld(3, 0);
  in.cut = host.IsHeld(4, 0) || host.IsHeld(5, 0);
  Step(elapsedMs, in);
  Draw();
  return 0;
}

void CCAPTURE::DrawRect(float x, float y, float w, float h, uint32_t argb) {
  gfx::Device* device = Device();
  const float l = x - 0.5f, t = y - 0.5f;
  const gfx::Vertex v[4] = {
      {l, t, 0, 1, argb, 0, 0, 0},
      {l + w, t, 0, 1, argb, 0, 0, 0},
      {l, t + h, 0, 1, argb, 0, 0, 0},
      {l + w, t + h, 0, 1, argb, 0, 0, 0},
  };
  device->DrawQuad(v);
}

// Texture coordinates follow the screen pixels: the 800 × 600 picture sits at the top left.
void CCAPTURE::DrawTextured(float x, float y, float w, float h, uint32_t argb) {
  gfx::Device* device = Device();
  const float l = x - 0.5f, t = y - 0.5f;
  const float s = 1.0f / kTargetSize;
  const gfx::Vertex v[4] = {
      {l, t, 0, 1, argb, 0, x * s, y * s},
      {l + w, t, 0, 1, argb, 0, (x + w) * s, y * s},
      {l, t + h, 0, 1, argb, 0, x * s, (y + h) * s},
      {l + w, t + h, 0, 1, argb, 0, (x + w) * s, (y + h) * s},
  };
  device->DrawQuad(v);
}

void CCAPTURE::RedrawPicture() {
  gfx::Device* device = Device();
  if (!device || target_ == gfx::kNoTexture) return;
  pictureStale_ = false;
  device->SetRenderTarget(target_);
  device->Clear(0xFF000000u);
  device->SetBlendMode(gfx::BlendMode::kAlpha);
  // Painter's order: the reward first, then every cell that is not captured over it.
  device->SetTexture(reward_.Id());
  DrawTextured(0, 0, gfx::kScreenWidth, gfx::kScreenHeight, reward_.Valid() ? 0xFFFFFFFFu : 0xFF000000u);
  const Playfield& f = *field_;
  for (int pass = 0; pass < 2; ++pass) {
    // Pass 0: the cover's runs (one texture bound); pass 1: the solid strips.
    device->SetTexture(pass == 0 ? cover_.Id() : gfx::kNoTexture);
    for (int32_t y = 0; y < Playfield::kHeight; ++y) {
      int32_t start = 0;
      while (start < Playfield::kWidth) {
        const uint8_t v = f.At(start, y);
        int32_t end = start + 1;
        while (end < Playfield::kWidth && f.At(end, y) == v) ++end;
        const mat::Vec3 a = CellCorner(start, y);
        const float w = 2.0f * (end - start);
        if (pass == 0 && v == Playfield::kUnclaimed) {
          DrawTextured(a.x, a.y, w, 2, cover_.Valid() ? kCoverTint : 0xFF000000u);
        } else if (pass == 1 && (v == Playfield::kBorder || v == Playfield::kCut)) {
          DrawRect(a.x, a.y, w, 2, v == Playfield::kBorder ? kBorderColour : kCutColour);
        }
        start = end;
      }
    }
  }
  device->SetRenderTarget(gfx::kNoTexture);
  CSPRITE::ForgetBoundTexture();
  field_->RecountBlocks();
}

void CCAPTURE::Draw() {
  gfx::Device* device = Device();
  if (!device) return;
  if (pictureStale_) RedrawPicture();
  device->SetBlendMode(gfx::BlendMode::kAlpha);
  device->SetTexture(target_);
  DrawTextured(0, 0, gfx::kScreenWidth, gfx::kScreenHeight, 0xFFFFFFFFu);
  // The cut shows at once, over the picture that is redrawn only after a capture. Its lines are
  // drawn as strips along both axes, so a vertical line is one quad rather than one per row.
  device->SetTexture(gfx::kNoTexture);
  const Playfield& f = *field_;
  auto cut = [&f](int32_t x, int32_t y) { return f.At(x, y) == Playfield::kCut; };
  for (int32_t y = f.CutMinY(); y <= f.CutMaxY(); ++y) {
    for (int32_t x = f.CutMinX(); x <= f.CutMaxX();) {
      if (!cut(x, y)) {
        ++x;
        continue;
      }
      int32_t end = x + 1;
      while (end <= f.CutMaxX() && cut(end, y)) ++end;
      // A lone cell belongs to a vertical strip unless nothing is above or below it.
      if (end - x >= 2 || (!cut(x, y - 1) && !cut(x, y + 1))) {
        const mat::Vec3 a = CellCorner(x, y);
        DrawRect(a.x, a.y, 2.0f * (end - x), 2, kCutColour);
      }
      x = end;
    }
  }
  for (int32_t x = f.CutMinX(); x <= f.CutMaxX(); ++x) {
    for (int32_t y = f.CutMinY(); y <= f.CutMaxY();) {
      if (!cut(x, y)) {
        ++y;
        continue;
      }
      int32_t end = y + 1;
      while (end <= f.CutMaxY() && cut(x, end)) ++end;
      if (end - y >= 2) {
        const mat::Vec3 a = CellCorner(x, y);
        DrawRect(a.x, a.y, 2, 2.0f * (end - y), kCutColour);
      }
      y = end;
    }
  }
  // The comet's cells of this frame, each brighter than the one before.
  int32_t alpha = 32;
  for (int i = 0; i < cometCount_; ++i) {
    alpha = std::min(255, alpha + 224 / (i + 1));
    const mat::Vec3 c = CellCorner(cometCells_[i].x, cometCells_[i].y);
    DrawRect(c.x - 15, c.y - 15, 32, 32, (static_cast<uint32_t>(alpha) << 24) | kCometColour);
  }
  CSPRITE::ForgetBoundTexture();
  const Player& p = *player_;
  CTEXTURE& frame = playerFrames_[p.animationFrame % kPlayerFrames];
  if (frame.Valid()) {
    playerSprite_.Setup(0, 0, 32, 32, 0, 0, 1, 1, &frame);
    playerSprite_.Draw(device, static_cast<float>(2 * p.x - 16), static_cast<float>(2 * p.y - 16), 32, 32);
  } else {
    const mat::Vec3 c = CellCorner(p.x, p.y);
    DrawRect(c.x - 5, c.y - 5, 12, 12, 0xFFFFFFFFu);
  }
}
