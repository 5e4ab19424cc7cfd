// The player: a marker on the border that cuts lines into the unclaimed area while a cut button
// is held, runs back along its line when the button is let go, and loses a life when hit. Plain
// code over the playfield; the capture game plays the sounds the step reports.
#pragma once

#include <cstdint>

#include "capture/playfield.h"

struct ItemEntry;

// What the buttons say this frame.
struct PlayerInput {
  bool up = false, down = false, left = false, right = false;
  bool cut = false;  // either action button
};

class Player {
 public:
  static constexpr int kMaxHistory = 10000;
  static constexpr int32_t kStartX = Playfield::kLeft, kStartY = Playfield::kTop;

  // What a step or the death sequence did, for sounds and the game loop.
  enum Event : uint32_t {
    kEventCutSound = 1u << 0,
    kEventCompleted = 1u << 1,  // the cut reached the border: walk and comet follow
    kEventLifeLost = 1u << 2,
    kEventExplosion = 1u << 3,
    kEventHitSound = 1u << 4,
  };

  // Stage start: on the top-left corner, not cutting, nothing recorded.
  void Reset();
  // New stage of a new game: six lives.
  void NewGame() { lives = 6; }

  // The direction held: up, down, left, right in that order; while cutting, none keeps the
  // current direction.
  int32_t ReadDirection(const PlayerInput& in) const;

  // One step. `playPhase`: the cut button counts only then. `stopped`: only the rewind runs.
  // `items`: kind-0 items block the way.
  uint32_t Step(Playfield& field, const PlayerInput& in, bool playPhase, bool stopped, const ItemEntry* items,
                int itemCount);

  // The frame's steps: two while the speed-up item is active.
  uint32_t Frame(Playfield& field, const PlayerInput& in, bool playPhase, bool stopped, const ItemEntry* items,
                 int itemCount);

  // Starts the death sequence (an enemy, a spark, the boss or its shot touched the player).
  // False when it was already running.
  bool Hit();
  // Runs the death sequence by the frame's milliseconds; an explosion is reported with its
  // screen position in explosionX/Y.
  uint32_t DeathStep(Playfield& field, int32_t frameMs, int (*random)());
  // Loses a life and takes back the cut; nothing while a capture is in progress.
  uint32_t LoseLife(Playfield& field);
  // The capture has been applied: the cut is over.
  void EndCut();
  // The round is won: a cut in progress is taken back at once, every cut cell near the way it
  // went cleared, and the player returns to its start.
  void TakeBackCut(Playfield& field);
  // Takes back a completed cut whose side could not be found: the line is erased, the border
  // cell it ended on is border again and the player returns to the start, with no life lost.
  void AbandonCut(Playfield& field);

  // Advances the 12-frame animation by the frame's milliseconds.
  void Animate(int32_t frameMs);

  int32_t x = kStartX, y = kStartY;
  int32_t prevX = kStartX, prevY = kStartY;
  int32_t direction = kDirRight;
  int32_t firstCutDirection = 0, lastCutDirection = 0;
  bool cutting = false;
  bool rewinding = false;
  int32_t safeX = kStartX, safeY = kStartY;
  int32_t lives = 6;
  int32_t walkMemory = kDirRight;
  bool captureInProgress = false;
  int32_t power = 0;
  bool speedUp = false;
  bool enemiesFrozen = false;
  bool dying = false;
  int32_t deathPhase = 0, deathTotalMs = 0, deathStepMs = 0;
  int32_t explosionX = 0, explosionY = 0;
  int32_t animationFrame = 0, animationMs = 0;

  int HistoryCount() const { return historyCount_; }

 private:
  bool ProbeBlocked(int32_t d, const ItemEntry* items, int itemCount) const;
  void WalkBorder(const Playfield& field, int32_t d, bool cornerRule);
  void Mark(Playfield& field);
  void CancelCut(Playfield& field);

  CellPoint history_[kMaxHistory];
  int historyCount_ = 0;
};
