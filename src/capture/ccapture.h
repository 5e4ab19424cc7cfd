// The area-capture game: a stage read from its file, the playfield and its picture, the player,
// the enemies, sparks and items, the boss and its stars, the display and effects, and the phase
// machine that runs a round from its intro to a clear, a game over or a time up and hands the
// screen back to the story with the script the stage file names.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "capture/captureworld.h"
#include "core/apphost.h"
#include "capture/comet.h"
#include "capture/hud.h"
#include "capture/phaseletters.h"
#include "capture/player.h"
#include "capture/playfield.h"
#include "capture/stagefile.h"
#include "media/csprite.h"
#include "media/ctexture.h"
#include "platform/gfx.h"

class Boss;
class Stars;
class Effects;
class Enemies;
class Sparks;
class Items;

class CCAPTURE : private CaptureEvents {
 public:
  static constexpr int kPlayerFrames = 12;
  static constexpr int kTargetSize = 1024;
  static constexpr int32_t kMaxFrameMs = 66;
  static constexpr int kNumberedSounds = 16;
  static constexpr int kStageVoices = 20;
  static constexpr int kSweepSteps = 30;

  // Game phases.
  enum Phase : int32_t {
    kPlay = 0,
    kIntro = 10,
    kClear = 20,
    kClearSweep = 21,
    kClearLetters = 22,
    kClearShown = 23,
    kReward = 24,
    kHandBack = 25,
    kGameOver = 30,
    kGameOverWait = 31,
    kBomb = 40,
    kTimeUp = 50,
    kTimeUpFall = 51,
  };

  // What one frame reads from the player's hands.
  struct Input {
    PlayerInput move;
    bool confirm = false;  // button 4 or 5 pressed, or a click: leaves the game-over screen
  };

  CCAPTURE();
  ~CCAPTURE() override;
  CCAPTURE(const CCAPTURE&) = delete;
  CCAPTURE& operator=(const CCAPTURE&) = delete;

  // Loads the game's sounds at start-up; its pictures follow when a stage first needs them.
  bool InitAssets();
  // Stage start: player and playfield reset, the stage file read and applied, the intro begun,
  // the stage's voices loaded.
  void StartStage(const char* stageName);
  // One frame of the running stage: 1 when the player asks for the window/full-screen switch
  // (Alt+Return), else 0.
  int Frame(int32_t elapsedMs);
  // The pause: the clock, the actors, the time limit and the music stand still and a dimmed
  // picture shows it, until a click or decide (or Escape or Start again).
  bool Paused() const { return paused_; }
  void Pause();
  void Resume();
  // The values a saved game keeps, and putting them back from one.
  CaptureValues SavedValues() const;
  void RestoreValues(const CaptureValues& values);
  // Ends the intro at once: play begins (tests, and authors trying a stage).
  void SkipIntro();
  // Rebuilds the playfield's render-target contents (after a reset or a mode switch).
  void Rebuild();
  void DeviceLost();
  void DeviceRestore();

  // The full redraw of the grid into the playfield picture, in painter's order.
  void RedrawPicture();
  // The frame's picture, in the game's drawing order.
  void Draw();
  // The display alone, as the story shows it between the rounds of a stage.
  void DrawHud();
  // One frame of play with the input given (tests and benchmarks drive it directly).
  void Step(int32_t frameMs, const Input& in);
  void Step(int32_t frameMs, const PlayerInput& in) { Step(frameMs, Input{in, false}); }

  const std::string& StageName() const { return stageName_; }
  Playfield& Field() { return *field_; }
  Player& ThePlayer() { return *player_; }
  StageFile& Stage() { return stage_; }
  const StageFile& Stage() const { return stage_; }
  Boss& TheBoss() { return *boss_; }
  Stars& TheStars() { return *stars_; }
  Effects& TheEffects() { return *effects_; }
  Sparks& TheSparks() { return *sparks_; }
  CaptureWorld& World() { return world_; }
  const Comet& TheComet() const { return comet_; }
  int32_t GamePhase() const { return world_.phase; }
  float PhaseTimer() const { return phaseMs_; }
  int32_t HudOffset() const { return hudOffset_; }
  bool Running() const { return running_; }
  // Uses `device` instead of the application's (tests, benchmarks).
  void UseDevice(gfx::Device* device) { device_ = device; }
  int32_t StarsLaunched() const { return starsLaunched_; }
  // The last hand-back to the story (tests).
  int32_t HandBacks() const { return handBacks_; }
  const std::string& HandBackScript() const { return handBackScript_; }
  const std::string& HandBackBackground() const { return handBackBackground_; }

 private:
  gfx::Device* Device() const;
  void EnsurePictures();
  void MakePictures();
  std::span<EnemyEntry> EnemyTable();
  std::span<ItemEntry> ItemTable();
  void LoadPictures();
  void LoadPlayerFrames();
  void LoadSounds();
  void LoadStageVoices();
  void ApplyCapture();
  void PlayCaptureVoice(int32_t blocks);
  void StepPlayer(const Input& in);
  void StepPhase(const Input& in);
  void StartSweep();
  void StepSweep();
  void FinishSweep();
  void StepBomb();
  void HandBack(const std::string& background, const std::string& script);
  void DrawRect(float x, float y, float w, float h, uint32_t argb);
  void DrawTextured(float x, float y, float w, float h, uint32_t argb);
  void DrawPlayfield();
  void DrawPlayer();
  void DrawBomb();
  void DrawCometCells(const CellPoint* cells, int count);
  void DrawPauseOverlay();
  bool StartPressed();

  // What the actors ask for.
  void PlaySingle(int32_t single) override;
  void PlayNumbered(int32_t n, bool loop) override;
  void StopNumbered(int32_t n) override;
  bool NumberedPlaying(int32_t n) const override;
  void PlayVoice(int32_t n) override;
  void StopMusic() override;
  void RestartMusic() override;
  void Explosion(float cx, float cy, float w, float h) override;
  void Sparkles(int32_t x, int32_t y) override;
  void LaunchSparksAt(int32_t x, int32_t y) override;
  void KillAliveEnemies() override;

  std::string stageName_;
  std::unique_ptr<Playfield> field_;
  std::unique_ptr<Player> player_;
  std::unique_ptr<Boss> boss_;
  std::unique_ptr<Stars> stars_;
  std::unique_ptr<Effects> effects_;
  std::unique_ptr<Enemies> enemies_;
  std::unique_ptr<Sparks> sparks_;
  std::unique_ptr<Items> items_;
  StageFile stage_;
  CaptureWorld world_;
  Hud hud_;
  PhaseLetters letters_;
  Comet comet_;
  CellPoint cometCells_[Comet::kMaxLength];
  int cometCount_ = 0;

  float phaseMs_ = 0;
  int32_t idleMs_ = 0;
  int32_t hudOffset_ = 0;
  int32_t pictureAlpha_ = 255;

  // The clear's sweep: thirty comets started alike move as one, drawn thirty times over.
  struct Sweep {
    bool active = false;
    int32_t x = 0, y = 0, dir = 0;
    int32_t startX = 0, startY = 0;
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    CellPoint cells[kSweepSteps];
    int count = 0;
  } sweep_;

  // The bomb: three lights circling the boss, closing in.
  float bombAngle_ = 0, bombRadius_ = 0, bombSpin_ = 0;
  int32_t bombMs_ = 0;

  CTEXTURE cover_, reward_;
  CTEXTURE playerFrames_[kPlayerFrames];
  CTEXTURE sheet_, star_;
  CSPRITE sprite_;
  gfx::TextureId target_ = gfx::kNoTexture;
  gfx::Device* device_ = nullptr;
  gfx::Device* targetDevice_ = nullptr;
  bool pictureStale_ = true;
  bool running_ = false;
  bool picturesLoaded_ = false;
  bool picturesWanted_ = false;  // a stage or the display has needed them
  bool paused_ = false;
  bool chordHeld_ = false;        // Alt+Return held last frame
  bool waitForRelease_ = false;   // the button that resumed must be let go before it cuts
  int32_t starsLaunched_ = 0;
  int32_t handBacks_ = 0;
  std::string handBackScript_, handBackBackground_;
};
