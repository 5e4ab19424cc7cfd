// What the capture game's actors (enemies, sparks, items, the boss, stars) share each frame: the
// grid, the player, the game's flags, and the events they raise. The actors are plain code over
// this struct; the game object fills it, plays the sounds and draws the effects the events ask
// for, so tests drive the actors with a recording sink and no sound or picture at all.
#pragma once

#include <cstdint>
#include <cstdlib>

class Playfield;
class Player;

// Sounds the actors ask for. Single effects are the cut, capture and collision sounds; numbered
// effects are "SOUND\%02d.wav" 1..16; voices are the stage's twenty clips 0..19.
class CaptureEvents {
 public:
  enum Single : int32_t { kCutSound = 0, kCaptureSound = 1, kCollisionSound = 2 };

  virtual ~CaptureEvents() = default;
  virtual void PlaySingle(int32_t /*single*/) {}
  virtual void PlayNumbered(int32_t /*n*/, bool /*loop*/ = false) {}
  virtual void StopNumbered(int32_t /*n*/) {}
  virtual bool NumberedPlaying(int32_t /*n*/) const { return false; }
  virtual void PlayVoice(int32_t /*n*/) {}
  // The stage music stops (jingle) and starts again from the stored name.
  virtual void StopMusic() {}
  virtual void RestartMusic() {}
  // An explosion centred on (cx, cy) in screen pixels.
  virtual void Explosion(float /*cx*/, float /*cy*/, float /*w*/, float /*h*/) {}
  // Sixteen sparkles rise from an item taken at cell (x, y).
  virtual void Sparkles(int32_t /*x*/, int32_t /*y*/) {}
  // The boss's lasting shot stuck to the cut at cell (x, y): sparks run along the line as when an
  // enemy touches it.
  virtual void LaunchSparksAt(int32_t /*x*/, int32_t /*y*/) {}
  // Every alive enemy explodes (64 × 64) and dies (the boss's threshold, a star hitting a beaten
  // boss).
  virtual void KillAliveEnemies() {}
};

// The game's state that the actors read and change. Phase values: 0 play, 10..15 intro, 20..25
// clear, 30..31 game over, 40 bomb, 50..51 time up.
struct CaptureWorld {
  Playfield* field = nullptr;
  Player* player = nullptr;
  CaptureEvents* events = nullptr;
  int (*random)() = nullptr;  // non-negative draws, the C library's unless a test sets one

  int32_t frameMs = 0;  // this frame's time, 0..66
  int32_t phase = 0;
  bool stopped = false;       // the boss's defeat has ended: nothing moves
  bool clearPending = false;  // the boss reached the round's threshold
  bool jingle = false;        // the power-up jingle plays: enemies and boss wait
  int32_t jingleMs = 0;
  int32_t speedUpMs = 0;  // the player's speed-up flag lives in Player
  bool maxPower = false;
  bool letters[3] = {false, false, false};
  bool bombRequested = false;  // all three letters taken in play: the game starts the bomb
  int32_t timeLeftMs = 0;
  int32_t score = 0;
  int32_t hitSoundCooldownMs = 0;  // the star hit sound plays at most every 50 ms

  int Random() const { return random ? random() : std::rand(); }
};

// Something touched the player: the death sequence starts with its sound and voice. False when
// it was already running.
bool HitPlayer(CaptureWorld& world);
