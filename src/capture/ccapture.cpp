/*
 * Runs one capture stage from start to hand-back. The constructor links the playfield, player and
 * actors into `world_`, with this object as the events sink, so every sound and effect an actor
 * raises lands in the overrides near the end. `Frame` reads input and handles pause, then calls
 * `Step` and `Draw`. `Step` moves the actors in a fixed order, and `StepPhase` drives the intro,
 * clear, game-over, bomb and time-up sequences until `HandBack` returns to the story. Pictures are
 * made on first need, and the playfield picture lives in a render target that is redrawn only when
 * `pictureStale_` is set (after a capture, a new stage or a device reset).
 */
#include "capture/ccapture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "capture/boss.h"
#include "capture/effects.h"
#include "capture/enemies.h"
#include "capture/items.h"
#include "capture/sparks.h"
#include "capture/stagepicture.h"
#include "capture/stars.h"
#include "core/apphost.h"
#include "core/clog.h"
#include "core/matrix.h"
#include "core/playersettings.h"
#include "core/systemdata.h"
#include "media/cinput.h"
#include "media/padsetting.h"
#include "media/cimage.h"
#include "media/cpack.h"
#include "media/soundplayers.h"

namespace {

constexpr uint32_t kBorderColour = 0xFFCC3300u;  // RGB (204, 51, 0)
constexpr uint32_t kCutColour = 0xFFCCCC55u;     // RGB (204, 204, 85)
constexpr uint32_t kCoverTint = 0xFF8F8F8Fu;     // RGB (143, 143, 143)
constexpr uint32_t kCometColour = 0x906030u;     // RGB (144, 96, 48), alpha per drawing
constexpr int32_t kDefaultTimeMs = 180000;
constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;
constexpr int kKeyEscape = 0x01, kKeyReturn = 0x1C, kKeyLeftAlt = 0x38, kKeyRightAlt = 0xB8;

// Cell (x, y) covers the screen square from (2x − 1, 2y − 1); a matrix keeps the mapping in one
// place for runs, strips and sprites.
const mat::Matrix& CellToScreen() {
  // Built once, on first call. Worked: cell (10, 5) maps to screen (19, 9), and the next corner
  // (11, 6) maps to (21, 11), so every cell is a 2 × 2 pixel square.
  static const mat::Matrix m = mat::Scaling(2, 2, 1) * mat::Translation(-1, -1, 0);
  return m;
}

// The screen position of a cell's top-left corner. Passing x1 + 1 and y1 + 1 gives the far corner
// of a rectangle, as `ApplyCapture` and `FinishSweep` do.
mat::Vec3 CellCorner(int32_t x, int32_t y) {
  return mat::TransformPoint({static_cast<float>(x), static_cast<float>(y), 0}, CellToScreen());
}

// A plain function so that `world_.random` and `stage_.random` can hold the same pointer, which
// tests replace.
int CRandom() { return std::rand(); }

}  // namespace

// Every actor is owned here through `unique_ptr`; `world_` only borrows the playfield and the
// player, so it must not outlive this object.
CCAPTURE::CCAPTURE()
    : field_(std::make_unique<Playfield>()),
      player_(std::make_unique<Player>()),
      boss_(std::make_unique<Boss>()),
      stars_(std::make_unique<Stars>()),
      effects_(std::make_unique<Effects>()),
      enemies_(std::make_unique<Enemies>()),
      sparks_(std::make_unique<Sparks>()),
      items_(std::make_unique<Items>()) {
  field_->Reset();
  world_.field = field_.get();
  world_.player = player_.get();
  // Actors call `world_.events`, and these reach this class's `PlaySingle`, `Explosion`,
  // `KillAliveEnemies` and the rest.
  world_.events = this;
  world_.random = CRandom;
  world_.timeLeftMs = kDefaultTimeMs;
  // The stage file draws from the same source as the actors, so one seed drives both.
  stage_.random = CRandom;
}

// Releases the render target and any loaded pictures through the same path a device loss takes.
CCAPTURE::~CCAPTURE() { DeviceLost(); }

// An explicitly set device wins; otherwise the host's device is used, which may be null, and
// callers check for that.
gfx::Device* CCAPTURE::Device() const { return device_ ? device_ : Host().Device(); }

// Only sounds are loaded at start-up; pictures wait for `EnsurePictures`.
bool CCAPTURE::InitAssets() {
  LoadSounds();
  return true;
}

void CCAPTURE::LoadSounds() {
  g_seCaptureSingle[kCutSound].LoadFile("SOUND\\kiri.wav");
  g_seCaptureSingle[kCaptureSound].LoadFile("SOUND\\kakomi.wav");
  g_seCaptureSingle[kCollisionSound].LoadFile("SOUND\\butukari.wav");
  // Numbered sounds fill slots 1..kNumberedSounds, matching the 1-based checks in `PlayNumbered`
  // and `StopNumbered`, so slot 0 is never loaded here.
  for (int n = 1; n <= kNumberedSounds; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "SOUND\\%02d.wav", n);
    g_seCapture[n].LoadFile(name);
  }
}

void CCAPTURE::LoadStageVoices() {
  for (int v = 0; v < kStageVoices; ++v) {
    char name[64];
    std::snprintf(name, sizeof name, "STAGEDATA\\VOICE\\STAGE%d\\v%02d.wav", stage_.stage, v);
    // Each clip is stopped before its file is replaced from the package.
    g_seCaptureVoice[v].Stop();
    g_seCaptureVoice[v].LoadFromPackage(name, g_packSystem);
  }
}

void CCAPTURE::LoadPlayerFrames() {
  gfx::Device* device = Device();
  // Without a device the frames stay invalid, and `DrawPlayer` falls back to a plain 12 × 12 quad.
  if (!device) return;
  for (int i = 0; i < kPlayerFrames; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "STAGEDATA\\player\\player%02d.png", i);
    LoadStagePicture(device, name, playerFrames_[i]);
  }
}

// The game's pictures and its playfield picture are made when a stage first needs them, not at
// start-up, so a story that never starts the game never pays for them; once made, a device reset
// makes them again at once.
void CCAPTURE::DeviceRestore() {
  if (picturesWanted_) MakePictures();
}

// Called from `StartStage` and from every `DrawHud`. It does work only when the pictures are not
// loaded or the render target is missing, so a target that failed to be made is retried on later
// calls.
void CCAPTURE::EnsurePictures() {
  picturesWanted_ = true;
  if (!picturesLoaded_ || target_ == gfx::kNoTexture) MakePictures();
}

// Two independent parts: the loaded pictures, made once until `DeviceLost` clears
// `picturesLoaded_`, and the render target, made whenever it is missing.
void CCAPTURE::MakePictures() {
  gfx::Device* device = Device();
  if (!device) return;
  if (!picturesLoaded_) {
    LoadPlayerFrames();
    LoadStagePicture(device, "STAGEDATA\\stage_sys1.png", sheet_);
    LoadStagePicture(device, "STAGEDATA\\star.png", star_);
    // The boss and the stars keep pointers to `sheet_` and `star_`, which are members here, so
    // those textures must stay in place for as long as the actors draw.
    boss_->LoadPictures(device);
    boss_->SetSheet(&sheet_);
    stars_->SetTexture(&star_);
    effects_->LoadPictures(device);
    enemies_->LoadPictures(device);
    sparks_->LoadPictures(device);
    items_->LoadPictures(device);
    hud_.LoadPictures(device);
    letters_.LoadPictures(device);
    // The stage's pictures as the files named them last (a later file may have left them out).
    if (!stage_.coverName.empty() || !stage_.rewardName.empty()) LoadPictures();
    picturesLoaded_ = true;
  }
  // The target already exists, so there is nothing more to make.
  if (target_ != gfx::kNoTexture) return;
  if (gfx::Failed(device->CreateRenderTarget(kTargetSize, kTargetSize, &target_))) {
    g_log.LogMessage(1, "capture: the playfield picture cannot be made");
    // On failure the target stays empty; `RedrawPicture` then returns early, and the next
    // `EnsurePictures` tries again.
    target_ = gfx::kNoTexture;
    return;
  }
  // The device that made the target is kept so `DeviceLost` releases the target through that same
  // device.
  targetDevice_ = device;
  // A new target holds nothing yet, so the whole playfield is drawn into it before it is next
  // shown.
  pictureStale_ = true;
}

void CCAPTURE::DeviceLost() {
  // The target is always dropped; the loaded pictures only when they were loaded, after which the
  // next `MakePictures` loads them all again.
  if (target_ != gfx::kNoTexture && targetDevice_) targetDevice_->ReleaseTexture(target_);
  target_ = gfx::kNoTexture;
  targetDevice_ = nullptr;
  if (!picturesLoaded_) return;
  for (CTEXTURE& t : playerFrames_) t.Release();
  sheet_.Release();
  star_.Release();
  cover_.Release();
  reward_.Release();
  boss_->ReleasePictures();
  effects_->ReleasePictures();
  enemies_->ReleasePictures();
  sparks_->ReleasePictures();
  items_->ReleasePictures();
  hud_.ReleasePictures();
  letters_.ReleasePictures();
  picturesLoaded_ = false;
}

// Only marks the picture; the redraw happens in the next `DrawPlayfield`.
void CCAPTURE::Rebuild() { pictureStale_ = true; }

// A picture of the stage: 800 × 600 at the top left of a 1024 × 1024 texture, black where the
// file gives nothing.
void CCAPTURE::LoadPictures() {
  gfx::Device* device = Device();
  if (!device) return;
  CIMAGE canvas;
  // Both pictures reuse one 1024 × 1024 canvas, which is refilled with black before each.
  if (!canvas.Create(kTargetSize, kTargetSize)) return;
  // Index 0 is the cover drawn over unclaimed ground, index 1 is the reward shown where ground is
  // captured.
  const std::string* names[2] = {&stage_.coverName, &stage_.rewardName};
  CTEXTURE* textures[2] = {&cover_, &reward_};
  for (int i = 0; i < 2; ++i) {
    canvas.Fill(0xFF000000u);
    CIMAGE image;
    const std::string path = "STAGEDATA\\BG\\" + *names[i] + ".png";
    // A return of 0 is success. The copy is clipped to the screen size: a 1024 × 768 file gives
    // its top-left 800 × 600.
    if (image.LoadPNG(path, g_packSystem) == 0) {
      const int32_t w = std::min(image.Width(), gfx::kScreenWidth), h = std::min(image.Height(), gfx::kScreenHeight);
      canvas.CopyRect(image, 0, 0, w, h, 0, 0);
    } else {
      g_log.LogMessage(1, "capture: stage picture " + path + " cannot be read; black instead");
    }
    // The texture is uploaded only when it was created; otherwise it stays invalid and the draw
    // code uses black in its place.
    if (textures[i]->Create(device, kTargetSize, kTargetSize, gfx::Format::XRGB8888)) textures[i]->Upload(canvas.Pixels());
  }
}

void CCAPTURE::StartStage(const char* stageName) {
  // A null name becomes an empty string, which is then looked up as a stage file like any other
  // name.
  stageName_ = stageName ? stageName : "";
  // 1. The player on its corner, the playfield new.
  player_->Reset();
  world_.stopped = false;
  field_->Reset();
  comet_.Stop();
  cometCount_ = 0;
  sweep_ = {};
  // 2. The default time; the player's animation from its first frame.
  world_.timeLeftMs = kDefaultTimeMs;
  player_->animationFrame = 0;
  player_->animationMs = 0;
  // 3. The stage file, and what it says to set up.
  stage_.random = world_.random;
  // A missing file is logged only; the stage goes on with whatever values `stage_` already holds.
  if (!stage_.Load(stageName_)) g_log.LogMessage(1, "capture: stage file STAGEDATA\\" + stageName_ + ".conf not found");
  world_.timeLeftMs = stage_.timeMs;
  char line[128];
  std::snprintf(line, sizeof line, "capture: stage %s starts (stage %d, round %d, %d s)", stageName_.c_str(),
                stage_.stage, stage_.round, stage_.timeMs / 1000);
  g_log.LogMessage(1, line);
  // Power is zeroed and a new game begun only when the file names round 1 explicitly.
  if (stage_.roundRead && stage_.round == 1) {
    player_->power = 0;
    player_->NewGame();
  }
  // Loaded pictures are refreshed for a new background. When nothing is loaded yet,
  // `EnsurePictures` on the next line loads them with the new names anyway.
  if (picturesLoaded_ && stage_.bgRead) LoadPictures();
  EnsurePictures();  // the first stage: every picture, this stage's too
  if (stage_.bgmRead) RestartMusic();
  // Without a boss line the boss keeps its earlier kind, position and HP.
  if (stage_.bossRead) boss_->Place(stage_.bossKind, stage_.bossHpReset, world_);
  // 4. Every enemy alive again, where its file placed it.
  stage_.RestartEnemies();
  enemy::ResetForStage(EnemyTable());
  // 5. The intro; in round 1 the display comes down from above.
  world_.phase = kIntro;
  phaseMs_ = 1024;
  world_.clearPending = false;
  // The intro raises the HUD by ms / 2 per frame, so −512 returns to 0 over the 1024 ms of
  // `phaseMs_`.
  if (stage_.round == 1) hudOffset_ = -512;
  letters_.PlaceIntro(stage_.stage, stage_.round, hud_);
  letters_.SetAlpha(0);
  // 6. The playfield picture drawn whole, shown from transparent.
  pictureStale_ = true;
  pictureAlpha_ = 0;
  // 7. Flags of the last stage forgotten; the enemies wait for the intro.
  effects_->ClearSparkles();
  for (bool& l : world_.letters) l = false;
  world_.bombRequested = false;
  player_->speedUp = false;
  world_.speedUpMs = 0;
  // Sound 4 is the jingle's loop.
  if (world_.jingle) StopNumbered(4);  // its loop must not outlive the stage it began in
  world_.jingle = false;
  world_.jingleMs = 0;
  world_.maxPower = false;
  hud_.Arm();
  // The enemies wait until the intro ends in phase 15 or `SkipIntro` releases them.
  player_->enemiesFrozen = true;
  idleMs_ = 0;
  // 8. The stage's voices.
  LoadStageVoices();
  running_ = true;
}

CaptureValues CCAPTURE::SavedValues() const {
  // The four values a story saves across the capture game: score, round, boss HP and lives.
  return {world_.score, stage_.round, boss_->hp, player_->lives};
}

void CCAPTURE::RestoreValues(const CaptureValues& values) {
  world_.score = values.score;
  stage_.round = values.round;
  // The shown HP is set equal to the real HP so the bar does not animate a fall after a restore.
  boss_->hp = boss_->shownHp = values.bossHp;
  player_->lives = values.lives;
  stage_.timeMs = world_.timeLeftMs = 999000;
}

void CCAPTURE::SkipIntro() {
  // Acts only during the intro phases, from kIntro up to 15; in any other phase it does nothing.
  if (world_.phase < kIntro || world_.phase > 15) return;
  world_.phase = kPlay;
  phaseMs_ = 1024;
  hudOffset_ = 0;
  pictureAlpha_ = 255;
  letters_.Clear();
  player_->enemiesFrozen = false;
}

// Capture ---------------------------------------------------------------------------------------

void CCAPTURE::ApplyCapture() {
  // Order matters. The field captures first, so `CheckCapture` sees the cells just taken, and only
  // after that are the blocks committed and their stars launched.
  field_->Capture(player_->firstCutDirection, player_->lastCutDirection);
  for (int i = 0; i < field_->FilledCount(); ++i) {
    const Playfield::FilledRect& r = field_->Filled(i);
    const mat::Vec3 a = CellCorner(r.x0, r.y0), b = CellCorner(r.x1 + 1, r.y1 + 1);
    effects_->Break(a.x, a.y, b.x, b.y, world_.random);
  }
  PlaySingle(kCaptureSound);
  player_->EndCut();
  boss_->CheckCapture(world_);
  int32_t blocks = 0;
  field_->CommitBlocks([this, &blocks](int bx, int by) {
    // One star per committed block, from block (bx, by) at screen (16·bx + 38, 16·by + 70); block
    // (0, 0) launches at (38, 70).
    stars_->Launch(world_, static_cast<float>(16 * bx + 38), static_cast<float>(16 * by + 70));
    ++starsLaunched_;
    ++blocks;
  });
  PlayCaptureVoice(blocks);
  pictureStale_ = true;
}

void CCAPTURE::PlayCaptureVoice(int32_t blocks) {
  // The voice pair is chosen by size: under 64 blocks gives voices 0/1, 64..255 gives 2/3, and 256
  // or more gives 4/5. Worked: 100 blocks gives first = 2, then voice 2 on an even draw and 3 on
  // an odd one.
  const int first = blocks < 64 ? 0 : (blocks < 256 ? 2 : 4);
  // Both voices of the pair are stopped first, so only the newly chosen one plays.
  g_seCaptureVoice[first].Stop();
  g_seCaptureVoice[first + 1].Stop();
  PlayVoice(first + (world_.Random() % 2 == 0 ? 0 : 1));
}

// The frame -------------------------------------------------------------------------------------

void CCAPTURE::StepPlayer(const Input& in) {
  Player& p = *player_;
  // While dying, only the death sequence runs; movement, cutting and the speed-up timer wait.
  if (p.dying) {
    const uint32_t events = p.DeathStep(*field_, world_.frameMs, world_.random);
    if (events & Player::kEventExplosion) {
      Explosion(static_cast<float>(p.explosionX) + 16, static_cast<float>(p.explosionY) + 16, 32, 32);
    }
    if (events & Player::kEventHitSound) PlaySingle(kCollisionSound);
    // A life lost, and the end of the sequence: the sparks go.
    if ((events & Player::kEventLifeLost) || !p.dying) sparks_->Clear();
    return;
  }
  // While the comet walks the new border, the player stands still.
  if (comet_.Running()) return;
  // With the boss beaten or its threshold reached, the player's frame is told to hold.
  const bool halted = world_.stopped || world_.clearPending;
  const uint32_t events = p.Frame(*field_, in.move, world_.phase == kPlay, halted, stage_.items, stage_.itemCount);
  item::TickSpeedUp(world_);
  if (events & Player::kEventCutSound) PlaySingle(kCutSound);
  if (events & Player::kEventLifeLost) sparks_->Clear();
  if (events & Player::kEventCompleted) {
    // The comet starts only when the border walk succeeded; either failure takes the cut back.
    if (!field_->WalkBorder(p.x, p.y, p.lastCutDirection) || !comet_.Start(field_->ChosenWalker())) {
      // A border that is not one closed line cannot be split: the cut is taken back.
      g_log.LogMessage(1, "capture: the border walk found no way back to the cut's start; cut cancelled");
      p.AbandonCut(*field_);
    } else {
      sparks_->Clear();
    }
  }
}

void CCAPTURE::Step(int32_t frameMs, const Input& in) {
  // The frame time is clamped, so a long stall advances every actor by at most `kMaxFrameMs`.
  const int32_t ms = std::clamp(frameMs, 0, kMaxFrameMs);
  world_.frameMs = ms;
  cometCount_ = 0;
  // Comet and sweep cells are counted afresh each frame, so `Draw` shows only this frame's cells.
  sweep_.count = 0;
  Player& p = *player_;
  // The clock and the idle timer run only in live play. Twenty seconds without cutting plays voice
  // 6 and restarts the count; any frame spent cutting resets it.
  if (!world_.stopped && world_.phase == kPlay) {
    idleMs_ += ms;
    world_.timeLeftMs -= ms;
    if (idleMs_ > 20000) {
      PlayVoice(6);
      idleMs_ = 0;
    }
    if (p.cutting) idleMs_ = 0;
  }
  // The cooldown counts down only while it is non-negative, so it settles just below zero until a
  // star hit sets it again.
  if (world_.hitSoundCooldownMs >= 0) world_.hitSoundCooldownMs -= ms;

  StepPlayer(in);
  item::TickJingle(world_);

  // The shown HP drains toward the real HP, and `FallHp` is told whether stars are still in
  // flight.
  boss_->shownHp = Hud::FallHp(boss_->shownHp, boss_->hp, stars_->AnyInFlight());
  if (hud_.StepTime(world_.timeLeftMs, ms)) PlayVoice(7);
  items_->Step(world_, ItemTable(), EnemyTable());
  effects_->StepSparkles(ms);
  boss_->Step(world_, stage_.round);
  // The player's animation pauses during phases 24..29, the same range in which `Draw` hides the
  // player.
  if (world_.phase < 24 || world_.phase > 29) p.Animate(ms);
  enemies_->Step(world_, EnemyTable(), *sparks_);
  effects_->StepExplosions(ms);
  // The comet pauses once the boss threshold is reached. The frame in which it finishes applies
  // the capture at once.
  if (comet_.Running() && !world_.clearPending) {
    cometCount_ = comet_.Advance(cometCells_);
    if (!comet_.Running()) ApplyCapture();
  }
  sparks_->Step(world_);
  effects_->StepShards(ms);
  // Stars step last, against the boss's position for this frame.
  stars_->Step(world_, *boss_);

  // The phase machine runs only outside play, then the play checks below may leave play in this
  // same frame.
  if (world_.phase != kPlay) StepPhase(in);
  if (world_.phase == kPlay) {
    if (p.lives <= 0) {
      world_.phase = kGameOver;
      phaseMs_ = 2560;
      PlayVoice(10);
      letters_.PlaceWord(PhaseLetters::kGameOver, 144, 268, false);
      letters_.SetAlpha(0);
    }
    // When lives run out and time runs out in the same frame, time up is written last and so it
    // wins.
    if (world_.timeLeftMs < 0) world_.phase = kTimeUp;  // comes second and wins
  }
  // All three letters taken in play: the bomb.
  if (world_.bombRequested && world_.phase == kPlay) {
    world_.bombRequested = false;
    world_.phase = kBomb;
    p.enemiesFrozen = true;
    bombAngle_ = 0;
    bombMs_ = 5000;
    bombRadius_ = 800;
    bombSpin_ = 0;
  }
}

void CCAPTURE::StepPhase(const Input& in) {
  const int32_t ms = world_.frameMs;
  // `phaseMs_` is floored at zero, and each timed phase ends once it drops below 1 ms.
  phaseMs_ = std::max(0.0f, phaseMs_ - static_cast<float>(ms));
  const bool over = phaseMs_ < 1;
  switch (world_.phase) {
    case kIntro:
      hudOffset_ = std::min(0, hudOffset_ + ms / 2);
      // The picture fades in over only the last 256 ms: at 1024 ms left the value 256 − 1024
      // clamps to 0, at 100 ms left it is 156, and it reaches 255 at 1 ms.
      pictureAlpha_ = std::clamp(256 - static_cast<int32_t>(phaseMs_), 0, 255);
      letters_.SetAlpha(pictureAlpha_);
      if (over) {
        // The intro chain runs 10 (1024 ms), 11 (512), 12 (512), 13 (1024, the round letters
        // slide), 14 (512) and 15 (1024, the letters scatter and fly), and then play.
        world_.phase = 11;
        phaseMs_ = 512;
        hudOffset_ = 0;
        pictureAlpha_ = 255;
        letters_.SetAlpha(255);
      }
      break;
    case 11:
      if (over) world_.phase = 12, phaseMs_ = 512, hudOffset_ = 0;
      break;
    case 12:
      if (over) world_.phase = 13, phaseMs_ = 1024;
      break;
    case 13:
      letters_.SlideRound(phaseMs_, 1024);
      if (over) world_.phase = 14, phaseMs_ = 512;
      break;
    case 14:
      if (over) {
        world_.phase = 15;
        phaseMs_ = 1024;
        letters_.Scatter(world_.random);
      }
      break;
    case 15:
      letters_.Fly(ms);
      if (over) {
        world_.phase = kPlay;
        phaseMs_ = 1024;
        player_->enemiesFrozen = false;
        letters_.Clear();
      }
      break;
    case kClear:
      // A single step: the clear letters are placed, any open cut is taken back, the sweep starts
      // and voice 9 plays. The sweep phase then ends through `FinishSweep`, not through its timer.
      letters_.PlaceWord(PhaseLetters::kClear, 240, 240, true);
      player_->TakeBackCut(*field_);
      StartSweep();
      PlayVoice(9);
      world_.phase = kClearSweep;
      phaseMs_ = 4000;
      break;
    case kClearSweep:
      StepSweep();
      break;
    case kClearLetters:
      letters_.Fall(ms, 240);
      if (over) world_.phase = kClearShown;
      break;
    case kClearShown:
      world_.phase = kReward;
      break;
    case kReward:
      // In round 3 the HUD rises by ms / 2 per frame until it is above −128; other rounds hand
      // back on the next step.
      if (stage_.round == 3) hudOffset_ -= ms / 2;
      if (stage_.round != 3 || hudOffset_ < -128) world_.phase = kHandBack;
      break;
    case kHandBack:
      g_captureBgm.Stop();
      // After round 3 the round is reset to 0 before handing back.
      if (stage_.round == 3) stage_.round = 0;
      HandBack(stage_.rewardName, stage_.nextScript);
      break;
    case kGameOver:
      // The alpha climbs as the 2560 ms count falls and reaches 255 at zero.
      letters_.SetAlpha(255 - static_cast<int32_t>(phaseMs_ / 10));
      if (over) world_.phase = kGameOverWait, phaseMs_ = 2000, letters_.SetAlpha(255);
      break;
    case kGameOverWait:
      // The game-over wait ends only on confirm; its 2000 ms timer is not checked.
      if (in.confirm) {
        g_captureBgm.Stop();
        stage_.round = 0;
        HandBack("", stage_.gameOverScript);
      }
      break;
    case kBomb:
      StepBomb();
      break;
    case kTimeUp:
      letters_.PlaceWord(PhaseLetters::kTimeUp, 208, 268, true);
      // A single step that places the letters. After the 6000 ms fall, `phaseMs_` stays at zero,
      // so `kGameOver` moves on to its wait at its next step.
      world_.phase = kTimeUpFall;
      phaseMs_ = 6000;
      break;
    case kTimeUpFall:
      letters_.Fall(ms, 268);
      if (over) {
        world_.phase = kGameOver;
        letters_.PlaceWord(PhaseLetters::kGameOver, 144, 268, false);
      }
      break;
    default:
      break;
  }
}

void CCAPTURE::StartSweep() {
  const int32_t sx = player_->x, sy = player_->y;
  const Playfield& f = *field_;
  // The sweep leaves along the first border neighbour, checked left, right, then up, and down when
  // none of them is border.
  int32_t dir = kDirDown;
  if (f.At(sx - 1, sy) == Playfield::kBorder) {
    dir = kDirLeft;
  } else if (f.At(sx + 1, sy) == Playfield::kBorder) {
    dir = kDirRight;
  } else if (f.At(sx, sy - 1) == Playfield::kBorder) {
    dir = kDirUp;
  }
  sweep_ = {};
  sweep_.active = true;
  sweep_.startX = sx;
  sweep_.startY = sy;
  // The first step is taken at once, so the start cell is reached again only by coming round the
  // whole loop.
  sweep_.x = sx + DirX(dir);
  sweep_.y = sy + DirY(dir);
  sweep_.dir = dir;
  // The bounds start inverted, so the first recorded cell sets all four of them.
  sweep_.minX = Playfield::kWidth;
  sweep_.minY = Playfield::kHeight;
  sweep_.maxX = sweep_.maxY = 0;
}

void CCAPTURE::StepSweep() {
  const Playfield& f = *field_;
  auto open = [&f](int32_t x, int32_t y) {
    const uint8_t v = f.At(x, y);
    return v == Playfield::kBorder || v == Playfield::kCut;
  };
  sweep_.count = 0;
  // Each frame takes up to `kSweepSteps` steps. It goes straight while the next cell is border;
  // otherwise it turns onto border or cut at right angles, trying up before down and left before
  // right.
  for (int i = 0; i < kSweepSteps && sweep_.active; ++i) {
    Sweep& s = sweep_;
    const int32_t ax = s.x + DirX(s.dir), ay = s.y + DirY(s.dir);
    bool moved = true;
    if (f.At(ax, ay) == Playfield::kBorder) {
      s.x = ax, s.y = ay;
    } else if (s.dir == kDirLeft || s.dir == kDirRight) {
      if (open(s.x, s.y - 1)) {
        s.y -= 1, s.dir = kDirUp;
      } else if (open(s.x, s.y + 1)) {
        s.y += 1, s.dir = kDirDown;
      } else {
        moved = false;
      }
    } else {
      if (open(s.x - 1, s.y)) {
        s.x -= 1, s.dir = kDirLeft;
      } else if (open(s.x + 1, s.y)) {
        s.x += 1, s.dir = kDirRight;
      } else {
        moved = false;
      }
    }
    s.minX = std::min(s.minX, s.x);
    s.minY = std::min(s.minY, s.y);
    s.maxX = std::max(s.maxX, s.x);
    s.maxY = std::max(s.maxY, s.y);
    // The cells feed both the drawing and the bounding box that `FinishSweep` breaks apart.
    s.cells[s.count++] = {s.x, s.y};
    // Home again, or stuck on a border that goes nowhere: the sweep is over.
    if ((s.x == s.startX && s.y == s.startY) || !moved) s.active = false;
  }
  if (!sweep_.active) FinishSweep();
}

void CCAPTURE::FinishSweep() {
  // Every cell becomes captured, so the redrawn picture shows the whole reward.
  for (int32_t x = 0; x < Playfield::kWidth; ++x) {
    for (int32_t y = 0; y < Playfield::kHeight; ++y) field_->Set(x, y, Playfield::kCaptured);
  }
  // The break effect covers the box the sweep traced, and only when that box is not inverted.
  if (sweep_.minX <= sweep_.maxX && sweep_.minY <= sweep_.maxY) {
    const mat::Vec3 a = CellCorner(sweep_.minX, sweep_.minY), b = CellCorner(sweep_.maxX + 1, sweep_.maxY + 1);
    effects_->Break(a.x, a.y, b.x, b.y, world_.random);
  }
  world_.phase = kClearLetters;
  hudOffset_ = 0;
  pictureStale_ = true;
  phaseMs_ = 4000;
  // Items still on the field are not taken: they simply go.
  for (int i = 0; i < stage_.itemCount; ++i) stage_.items[i].present = 0;
}

void CCAPTURE::StepBomb() {
  const int32_t ms = world_.frameMs;
  // The radius shrinks 0.5 px per ms down to 128, so from 800 it bottoms out after 1344 ms. The
  // spin grows 0.003 degrees per ms each ms up to 0.35, which takes about 117 ms.
  bombRadius_ = std::max(128.0f, bombRadius_ - 0.5f * ms);
  bombSpin_ = std::min(0.35f, bombSpin_ + 0.003f * ms);
  bombAngle_ = std::fmod(bombAngle_ + bombSpin_ * ms, 360.0f);
  bombMs_ -= ms;
  // After 5000 ms play resumes, and the bomb's stars fly at the boss.
  if (bombMs_ >= 0) return;
  world_.phase = kPlay;
  stars_->LaunchBomb(*boss_);
}

void CCAPTURE::HandBack(const std::string& background, const std::string& script) {
  // Once `running_` is false, `Frame` does nothing more until the next `StartStage`.
  running_ = false;
  // A jingle still looping goes with the game.
  if (world_.jingle) StopNumbered(4);
  world_.jingle = false;
  ++handBacks_;
  handBackBackground_ = background;
  handBackScript_ = script;
  g_log.LogMessage(1, "capture: back to the story with SCP\\" + (script.empty() ? std::string("startup.scp") : script));
  // An empty background becomes "SYSTEM\\blank" and an empty script becomes "startup.scp".
  Host().EndCapture(background.empty() ? "SYSTEM\\blank" : background, script.empty() ? "startup.scp" : script);
}

int CCAPTURE::Frame(int32_t elapsedMs) {
  if (!running_) return 0;
  AppHost& host = Host();
  // Alt+Return switches the screen mode once per press; its Return is no cut meanwhile.
  const bool chord = (g_input.KeyHeld(kKeyLeftAlt) || g_input.KeyHeld(kKeyRightAlt)) && g_input.KeyHeld(kKeyReturn);
  // Returns 1 only in the first frame of an Alt+Return press; holding the keys returns 0.
  const int result = chord && !chordHeld_ ? 1 : 0;
  chordHeld_ = chord;

  const bool pauseKey = g_input.KeyPressed(kKeyEscape) || StartPressed();
  if (paused_) {
    // Resuming needs an active window and no chord held. The pause key, a left click or button 4
    // then resumes.
    if (host.windowActive && !chord && (pauseKey || host.leftClick || host.IsPressed(4, 0))) Resume();
  } else if (pauseKey || (!host.windowActive && player_settings::Current().pauseOnFocusLoss)) {
    Pause();
  }
  // While paused, the last state is drawn under the dimming overlay and nothing steps.
  if (paused_) {
    Draw();
    DrawPauseOverlay();
    return result;
  }

  Input in;
  // During the chord no input is read, so its Return neither cuts nor confirms.
  if (!chord) {
    in.move.up = host.IsHeld(0, 0);
    in.move.down = host.IsHeld(1, 0);
    in.move.left = host.IsHeld(2, 0);
    in.move.right = host.IsHeld(3, 0);
    in.move.cut = host.IsHeld(4, 0) || host.IsHeld(5, 0);
    in.confirm = host.IsPressed(4, 0) || host.IsPressed(5, 0) || host.leftClick;
  }
  if (waitForRelease_) {
    // After a resume, cut and confirm stay off until the cut button is released, so the press that
    // resumed does not start a cut.
    waitForRelease_ = in.move.cut;
    in.move.cut = in.confirm = false;
  }
  Step(elapsedMs, in);
  Draw();  // also in the frame that hands back: the story draws from the next one
  return result;
}

void CCAPTURE::Pause() {
  // Pausing is ignored when already paused or when no stage is running.
  if (paused_ || !running_) return;
  paused_ = true;
  g_captureBgm.Pause();
  g_log.LogMessage(1, "capture: paused");
}

void CCAPTURE::Resume() {
  if (!paused_) return;
  paused_ = false;
  waitForRelease_ = true;
  g_captureBgm.Resume();
  g_log.LogMessage(1, "capture: resumed");
}

// The pad's Start, as padsetting.txt names it for the pad record in use (a game controller's own).
bool CCAPTURE::StartPressed() {
  const PADSETTING::Record* record = PadRecordFor(g_padSetting, g_systemData.padType, g_input.PadStandard(0));
  if (!record) return false;
  // No record, or a Start button that maps to no pad button (a negative value), reads as not
  // pressed.
  const int button = PadButtonFromSource(record->entries[PADSETTING::kButtonStart].source);
  return button >= 0 && g_input.PadButtonPressed(0, button);
}

std::span<EnemyEntry> CCAPTURE::EnemyTable() {
  // The counts from the stage file are clamped, so the span never reaches outside the fixed
  // arrays.
  return {stage_.enemies, static_cast<std::size_t>(std::clamp(stage_.enemyCount, 0, StageFile::kMaxEnemies))};
}

std::span<ItemEntry> CCAPTURE::ItemTable() {
  return {stage_.items, static_cast<std::size_t>(std::clamp(stage_.itemCount, 0, StageFile::kMaxItems))};
}

// What the actors ask for -----------------------------------------------------------------------

void CCAPTURE::PlaySingle(int32_t single) {
  // Indices out of range are ignored, as in the three methods below.
  if (single >= 0 && single < kCaptureSingleSeChannels) g_seCaptureSingle[single].Play(false);
}

void CCAPTURE::PlayNumbered(int32_t n, bool loop) {
  if (n >= 1 && n <= kNumberedSounds) g_seCapture[n].Play(loop);
}

void CCAPTURE::StopNumbered(int32_t n) {
  if (n >= 1 && n <= kNumberedSounds) g_seCapture[n].Stop();
}

bool CCAPTURE::NumberedPlaying(int32_t n) const {
  return n >= 1 && n <= kNumberedSounds && g_seCapture[n].IsPlaying();
}

void CCAPTURE::PlayVoice(int32_t n) {
  if (n >= 0 && n < kStageVoices) g_seCaptureVoice[n].Play(false);
}

void CCAPTURE::StopMusic() { g_captureBgm.Stop(); }

void CCAPTURE::RestartMusic() {
  g_captureBgm.Stop();
  if (stage_.bgmName.empty()) return;
  // The music is always stopped first. An empty name leaves silence; a successful open (return
  // value 0) plays in a loop.
  if (g_captureBgm.Open("SOUND\\bgm\\" + stage_.bgmName) == 0) g_captureBgm.Play(true);
}

void CCAPTURE::Explosion(float cx, float cy, float w, float h) { effects_->Explode(cx, cy, w, h); }

void CCAPTURE::Sparkles(int32_t x, int32_t y) { effects_->Sparkles(x, y, world_.random); }

void CCAPTURE::LaunchSparksAt(int32_t x, int32_t y) { LaunchFromCut(world_, *sparks_, x, y); }

void CCAPTURE::KillAliveEnemies() {
  enemy::KillAllAlive(world_, EnemyTable());
}

// Drawing ---------------------------------------------------------------------------------------

void CCAPTURE::DrawRect(float x, float y, float w, float h, uint32_t argb) {
  gfx::Device* device = Device();
  // Corners are shifted by half a pixel. The four vertices run top-left, top-right, bottom-left,
  // bottom-right.
  const float l = x - 0.5f, t = y - 0.5f;
  const gfx::Vertex v[4] = {
      {l, t, 0, 1, argb, 0, 0, 0},
      {l + w, t, 0, 1, argb, 0, 0, 0},
      {l, t + h, 0, 1, argb, 0, 0, 0},
      {l + w, t + h, 0, 1, argb, 0, 0, 0},
  };
  device->DrawQuad(v);
}

// The paused picture: the frame dimmed, and the pause sign (two bars) in the middle.
void CCAPTURE::DrawPauseOverlay() {
  gfx::Device* device = Device();
  if (!device) return;
  device->SetTexture(gfx::kNoTexture);
  DrawRect(0, 0, gfx::kScreenWidth, gfx::kScreenHeight, 0xA0000000u);
  DrawRect(370, 260, 20, 80, 0xE0FFFFFFu);
  DrawRect(410, 260, 20, 80, 0xE0FFFFFFu);
  CSPRITE::ForgetBoundTexture();
}

// Texture coordinates follow the screen pixels: the 800 × 600 picture sits at the top left.
void CCAPTURE::DrawTextured(float x, float y, float w, float h, uint32_t argb) {
  gfx::Device* device = Device();
  const float l = x - 0.5f, t = y - 0.5f;
  // Texture coordinates are screen pixels divided by 1024; x = 800 gives 0.78125, so only the
  // top-left 800 × 600 of the texture is sampled.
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
  // Cleared before drawing, so a call that returns early above leaves the picture marked stale.
  pictureStale_ = false;
  device->SetRenderTarget(target_);
  device->Clear(0xFF000000u);
  device->SetBlendMode(gfx::BlendMode::kAlpha);
  // Painter's order: the reward first, then every cell that is not captured over it.
  device->SetTexture(reward_.Id());
  // A missing reward draws as black.
  DrawTextured(0, 0, gfx::kScreenWidth, gfx::kScreenHeight, reward_.Valid() ? 0xFFFFFFFFu : 0xFF000000u);
  const Playfield& f = *field_;
  for (int pass = 0; pass < 2; ++pass) {
    // Pass 0: the cover's runs (one texture bound); pass 1: the solid strips.
    device->SetTexture(pass == 0 ? cover_.Id() : gfx::kNoTexture);
    for (int32_t y = 0; y < Playfield::kHeight; ++y) {
      int32_t start = 0;
      // Each row is split into runs of equal cells, and each run is one quad two pixels tall.
      // Worked: a row with cells 0..9 unclaimed gives one textured quad 20 pixels wide. Captured
      // cells are drawn by neither pass, so the reward shows through them.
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
  // The block count is refreshed from the field each time the picture is redrawn.
  field_->RecountBlocks();
}

void CCAPTURE::DrawPlayfield() {
  gfx::Device* device = Device();
  if (pictureStale_) RedrawPicture();
  device->SetBlendMode(gfx::BlendMode::kAlpha);
  // The reward phase shows the full reward picture alone, with no cut and no cover.
  if (world_.phase == kReward) {
    device->SetTexture(reward_.Id());
    DrawTextured(0, 0, gfx::kScreenWidth, gfx::kScreenHeight, reward_.Valid() ? 0xFFFFFFFFu : 0xFF000000u);
    CSPRITE::ForgetBoundTexture();
    return;
  }
  device->SetTexture(target_);
  // The picture is drawn at `pictureAlpha_`, which the intro raises from 0.
  DrawTextured(0, 0, gfx::kScreenWidth, gfx::kScreenHeight, (static_cast<uint32_t>(pictureAlpha_) << 24) | 0xFFFFFFu);
  // The cut shows at once, over the picture that is redrawn only after a capture. Its lines are
  // drawn as strips along both axes, so a vertical line is one quad rather than one per row.
  device->SetTexture(gfx::kNoTexture);
  const Playfield& f = *field_;
  auto cut = [&f](int32_t x, int32_t y) { return f.At(x, y) == Playfield::kCut; };
  // Only the cut's bounding box is scanned. Horizontal runs of two or more cells are drawn here,
  // and a single cell is drawn here only when it has no cut above or below; otherwise it is left
  // to the vertical pass.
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
      // The vertical pass draws only runs of two or more cells; single cells were handled above.
      if (end - y >= 2) {
        const mat::Vec3 a = CellCorner(x, y);
        DrawRect(a.x, a.y, 2, 2.0f * (end - y), kCutColour);
      }
      y = end;
    }
  }
  CSPRITE::ForgetBoundTexture();
}

// A comet's cells of this frame, each brighter than the one before.
void CCAPTURE::DrawCometCells(const CellPoint* cells, int count) {
  gfx::Device* device = Device();
  device->SetTexture(gfx::kNoTexture);
  device->SetBlendMode(gfx::BlendMode::kAlpha);
  int32_t alpha = 32;
  for (int i = 0; i < count; ++i) {
    alpha = std::min(255, alpha + 224 / (i + 1));
    const mat::Vec3 c = CellCorner(cells[i].x, cells[i].y);
    // The corner lies at 2x − 1, so a 32-pixel quad from 2x − 16 is centred on the cell's centre
    // 2x.
    DrawRect(c.x - 15, c.y - 15, 32, 32, (static_cast<uint32_t>(alpha) << 24) | kCometColour);
  }
  CSPRITE::ForgetBoundTexture();
}

void CCAPTURE::DrawPlayer() {
  gfx::Device* device = Device();
  const Player& p = *player_;
  // The player is centred on the cell's centre, twice its cell coordinates.
  const float cx = static_cast<float>(2 * p.x), cy = static_cast<float>(2 * p.y);
  CTEXTURE& frame = playerFrames_[p.animationFrame % kPlayerFrames];
  if (frame.Valid()) {
    DrawCentred(device, sprite_, &frame, cx, cy, 32, 32, 0, 0xFFFFFFu, 255, 0);
  } else {
    DrawCentred(device, sprite_, nullptr, cx, cy, 12, 12, 0, 0xFFFFFFu, 255, 0);
  }
  // The power overlay is drawn only for power levels 1 to 5.
  if (p.power >= 1 && p.power <= 5) items_->DrawPowerOverlay(device, p.x, p.y, p.power);
}

void CCAPTURE::DrawBomb() {
  gfx::Device* device = Device();
  for (int k = 0; k < 3; ++k) {
    // Three glows sit 120° apart. The y term is negated, so angle 0 is straight above the boss and
    // the angle grows clockwise on screen.
    const float a = (bombAngle_ + 120.0f * k) * kRadiansPerDegree;
    DrawCentred(device, sprite_, &sheet_, boss_->X() + bombRadius_ * std::sin(a), boss_->Y() - bombRadius_ * std::cos(a),
                48, 48, 0, 0xFFDD66u, 255, 2, SystemCellPart(kCellGlow));
  }
}

void CCAPTURE::DrawHud() {
  gfx::Device* device = Device();
  if (!device) return;
  // Makes the pictures if they are missing, so drawing also recovers a target lost to a device
  // reset.
  EnsurePictures();
  HudValues v;
  v.offset = hudOffset_;
  v.hp = boss_->hp;
  v.shownHp = boss_->shownHp;
  v.fullHp = boss_->fullHp;
  v.score = world_.score;
  v.lives = player_->lives;
  v.timeLeftMs = world_.timeLeftMs;
  for (int i = 0; i < 3; ++i) v.letters[i] = world_.letters[i];
  hud_.Draw(device, v, &sheet_);
}

void CCAPTURE::Draw() {
  gfx::Device* device = Device();
  if (!device) return;
  // The story's background is drawn behind the playfield during phases 1..11, while the playfield
  // picture fades in.
  if (world_.phase >= 1 && world_.phase <= 11) Host().DrawStoryBackground();
  DrawPlayfield();
  DrawHud();
  items_->Draw(device, ItemTable());
  effects_->DrawSparkles(device, &sheet_);
  boss_->Draw(device);
  boss_->DrawShots(device);
  // The player is hidden during phases 24..29, matching `Step`, which also holds its animation
  // there.
  if (world_.phase < 24 || world_.phase > 29) DrawPlayer();
  enemies_->Draw(device, EnemyTable());
  effects_->DrawExplosions(device);
  DrawCometCells(cometCells_, cometCount_);
  // The sweep is thirty comets in step: the same cells drawn thirty times over.
  if (sweep_.count > 0) {
    for (int i = 0; i < kSweepSteps; ++i) DrawCometCells(sweep_.cells, sweep_.count);
  }
  sparks_->Draw(device);
  effects_->DrawShards(device, &cover_);
  stars_->Draw(device, world_.maxPower);
  if (world_.phase == kBomb) DrawBomb();
  letters_.Draw(device);
  CSPRITE::ForgetBoundTexture();
}
