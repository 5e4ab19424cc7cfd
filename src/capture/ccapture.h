// The area-capture game: a stage read from its file, the playfield and its picture, the player,
// the comet that precedes a capture. Enemies, items, the boss, the HUD and the game's phases
// join it later; until then a stage plays without them and does not end by itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "capture/comet.h"
#include "capture/player.h"
#include "capture/playfield.h"
#include "capture/stagefile.h"
#include "media/csprite.h"
#include "media/ctexture.h"
#include "platform/gfx.h"

class CCAPTURE {
 public:
  static constexpr int kPlayerFrames = 12;
  static constexpr int kTargetSize = 1024;

  CCAPTURE();
  ~CCAPTURE();
  CCAPTURE(const CCAPTURE&) = delete;
  CCAPTURE& operator=(const CCAPTURE&) = delete;

  // Loads the game's pictures and sounds once at start-up.
  bool InitAssets();
  // Starts a stage by name (the script command hands it over): player and playfield reset,
  // the stage file read and applied, the playfield picture redrawn.
  void StartStage(const char* stageName);
  int Frame(int32_t elapsedMs);
  // Rebuilds the playfield's render-target contents (after a reset or a mode switch).
  void Rebuild();
  void DeviceLost();
  void DeviceRestore();

  // The full redraw of the grid into the playfield picture, in painter's order.
  void RedrawPicture();
  // The frame's picture: the playfield, the cut over it, the comet and the player.
  void Draw();
  // One frame of play with the input given (tests and benchmarks drive it directly).
  void Step(int32_t frameMs, const PlayerInput& in);

  const std::string& StageName() const { return stageName_; }
  Playfield& Field() { return *field_; }
  Player& ThePlayer() { return *player_; }
  StageFile& Stage() { return stage_; }
  const Comet& TheComet() const { return comet_; }
  // Uses `device` instead of the application's (tests, benchmarks).
  void UseDevice(gfx::Device* device) { device_ = device; }
  int32_t StarsLaunched() const { return starsLaunched_; }

 private:
  gfx::Device* Device() const;
  void LoadPictures();
  void LoadPlayerFrames();
  void ApplyCapture();
  void DrawRect(float x, float y, float w, float h, uint32_t argb);
  void DrawTextured(float x, float y, float w, float h, uint32_t argb);

  std::string stageName_;
  std::unique_ptr<Playfield> field_;
  std::unique_ptr<Player> player_;
  StageFile stage_;
  Comet comet_;
  CellPoint cometCells_[Comet::kMaxLength];
  int cometCount_ = 0;
  CTEXTURE cover_, reward_;
  CTEXTURE playerFrames_[kPlayerFrames];
  CSPRITE playerSprite_;
  gfx::TextureId target_ = gfx::kNoTexture;
  gfx::Device* device_ = nullptr;
  gfx::Device* targetDevice_ = nullptr;
  bool pictureStale_ = true;
  bool running_ = false;
  int32_t starsLaunched_ = 0;
  int32_t bossHp_ = 0, bossHpShown_ = 0;
};
