// The character slots A, B and C: two 512 × 600 buffers each, so a new picture can be loaded while
// the old one is shown, with the position table, moves and slides, fades, the cross-change, the
// turn, the shadow copy, and the frame animation that flips slots B and C through patterns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "media/csprite.h"
#include "script/ctilepicture.h"
#include "script/stageclock.h"

class CCHRLAYER {
 public:
  static constexpr int kSlots = 3;
  static constexpr int kWidth = 512, kHeight = 600;
  static constexpr int kPositions = 5;
  // x of a slot's left edge by position index.
  static constexpr int32_t kPositionX[kPositions] = {-86, 0, 144, 288, 376};
  static constexpr int32_t kStartPosition = 2;
  enum Side { kTop = 0, kBottom = 1, kLeft = 2, kRight = 3 };
  static constexpr int kAnimeEntries = 32;

  struct AnimeEntry {
    int32_t pattern = 0;
    int32_t waitMs = 0;
  };

  struct Slot {
    CTILEPICTURE picture[2];
    std::vector<CSPRITE> shadow;  // one per tile, following the shown buffer's textures
    std::string path[2];
    int32_t front = 0;
    uint8_t visible = 0;
    uint8_t shadowOn = 0;
    int32_t posIndex = kStartPosition;
    int32_t x = kPositionX[kStartPosition], y = 0;
    int32_t alpha[2] = {255, 255};
    // Move or slide.
    bool moving = false, hideAtEnd = false;
    int32_t fromX = 0, fromY = 0, toX = 0, toY = 0, moveDuration = 0, moveElapsed = 0;
    // Fade in, fade out or change.
    int fade = 0;
    int32_t fadeDuration = 0, fadeElapsed = 0;
    // Turn to the hidden buffer.
    bool turning = false;
    int32_t turnDuration = 0, turnElapsed = 0;
  };
  enum Fade { kNoFade = 0, kFadeIn = 1, kFadeOut = 2, kFadeChange = 3 };

  bool Create(gfx::Device* device);
  // Hides every slot and puts it back at its start values; the pictures stay loaded.
  void ResetSlots();
  // Empties every buffer as well.
  void Clear();
  // Ends the moves, fades and turns where they stand, and the animation.
  void Stop();

  // Loads and cuts a picture from chr.pkd into a slot's buffer; the same path again comes from
  // the cache. A failed load leaves the buffer transparent.
  bool SubChrLoadFromPNG(int slot, int buffer, std::string_view path);

  void SetPosition(int slot, int position);
  void Move(int slot, int position, int32_t ms);
  void SlideIn(int slot, int side, int position, int32_t ms);
  void SlideOut(int slot, int side, int32_t ms);
  void FadeIn(int slot, int32_t ms);
  void FadeOut(int slot, int32_t ms);
  void Change(int slot, int32_t ms);
  void Turn(int slot, int32_t ms);
  void Show(int slot, bool on);
  void SwapScreen(int slot);
  void SetShadow(int slot, bool on);

  // The animation of slots B and C.
  void AnimeInit();
  // Entry `no` (0..31); false outside the table.
  bool AnimeSet(int no, int32_t pattern, int32_t waitMs);
  void AnimeStart(uint32_t nowMs);
  void AnimePause();
  void AnimePlay(uint32_t nowMs);
  void AnimeStop();
  void AdvanceAnimation(uint32_t nowMs);
  bool AnimeRunning() const { return animeRunning_; }
  int AnimeIndex() const { return animeIndex_; }

  void Step(const StageClock& clock);
  // Draws the slots A, B, C at the quake offset; `shift` waves the tile rows, or null.
  void Draw(gfx::Device* device, float dx, float dy, const float* shift);

  bool Busy() const;
  const Slot& At(int slot) const { return slots_[Index(slot)]; }
  Slot& At(int slot) { return slots_[Index(slot)]; }
  int32_t LastDiskMs() const { return diskMs_; }
  int32_t LastVramMs() const { return vramMs_; }

 private:
  static int Index(int slot) { return slot < 0 ? 0 : slot >= kSlots ? kSlots - 1 : slot; }
  static int ClampPosition(int position) { return position < 0 ? 0 : position >= kPositions ? kPositions - 1 : position; }
  void ShowPattern();
  void DrawBuffer(gfx::Device* device, Slot& slot, int buffer, float x, float y, int32_t alpha, const float* shift);

  Slot slots_[kSlots];
  int32_t diskMs_ = 0, vramMs_ = 0;

  AnimeEntry anime_[kAnimeEntries];
  int animeIndex_ = 0;
  uint32_t animeLastChange_ = 0;
  bool animeRunning_ = false, animePaused_ = false;
};
