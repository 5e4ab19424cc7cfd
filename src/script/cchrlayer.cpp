/*
 * Holds the character slots. Each slot has two tile pictures (front and hidden), one black shadow
 * sprite per tile, a position, and state for moving, fading and turning. Script commands set a
 * target and a duration, Step advances every slot on the stage clock's Change time, and Draw
 * renders the visible slots with their shadows and the optional wave. A separate pattern animation
 * switches slots 1 and 2 between their buffers from the anime_ table; AdvanceAnimation drives it
 * with a millisecond time. Stop and ResetSlots end all of this, snapping moves to their end point.
 */
#include "script/cchrlayer.h"

#include <algorithm>

#include "core/clog.h"
#include "core/jtext.h"
#include "media/cimage.h"
#include "media/cpack.h"
#include "platform/clock.h"

using jtext::Format;

namespace {

constexpr float kShadowOffset = 8;

// Linear from `from` to `to` over `duration`, at `to` from the duration on.
int32_t Between(int32_t from, int32_t to, int32_t elapsed, int32_t duration) {
  // For example, Between(0, 255, 100, 400) = 63. The product is taken in 64 bits so large
  // coordinate spans times elapsed cannot overflow, and a zero or negative duration jumps straight
  // to `to`.
  if (duration <= 0 || elapsed >= duration) return to;
  return static_cast<int32_t>(from + (int64_t{to} - from) * elapsed / duration);
}

}  // namespace

bool CCHRLAYER::Create(gfx::Device* device) {
  bool ok = true;
  for (auto& slot : slots_) {
    for (auto& picture : slot.picture) {
      // ok is placed after the call, so every picture is still created after one of them fails.
      ok = picture.Create(device, kWidth, kHeight, gfx::Format::ARGB8888) && ok;
      // An ARGB value of 0 is fully transparent, so an empty slot draws nothing.
      picture.Fill(0);
    }
    slot.shadow.clear();
    // The shadows copy the tiles of buffer 0. DrawBuffer uses shadow[i] for tile i of either
    // buffer and sets its texture to that buffer's page on every draw.
    for (int i = 0; i < slot.picture[0].Count(); ++i) {
      slot.shadow.push_back(slot.picture[0].Tile(i));
      slot.shadow.back().SetColor(0x000000);
    }
  }
  return ok;
}

void CCHRLAYER::Stop() {
  for (auto& slot : slots_) {
    // A move in progress is snapped to its target, and a slide-out still hides its slot, so
    // stopping leaves the same state that finishing would.
    if (slot.moving) {
      slot.x = slot.toX;
      slot.y = slot.toY;
      if (slot.hideAtEnd) slot.visible = 0;
    }
    slot.moving = slot.hideAtEnd = false;
    slot.fade = kNoFade;
    slot.turning = false;
    // Every buffer is returned to full opacity, so no fade is left half done.
    slot.alpha[0] = slot.alpha[1] = 255;
  }
  animeRunning_ = animePaused_ = false;
}

void CCHRLAYER::ResetSlots() {
  Stop();
  for (auto& slot : slots_) {
    slot.front = 0;
    slot.visible = 0;
    slot.shadowOn = 0;
    slot.posIndex = kStartPosition;
    slot.x = kPositionX[kStartPosition];
    slot.y = 0;
  }
}

void CCHRLAYER::Clear() {
  ResetSlots();
  for (auto& slot : slots_) {
    for (int b = 0; b < 2; ++b) {
      slot.picture[b].Fill(0);
      slot.path[b].clear();
    }
  }
  animeIndex_ = 0;
  // Clearing the table also stops AdvanceAnimation from finding a later pattern to continue with.
  for (auto& entry : anime_) entry = AnimeEntry{};
}

bool CCHRLAYER::SubChrLoadFromPNG(int slotIndex, int buffer, std::string_view path) {
  Slot& slot = At(slotIndex);
  buffer &= 1;
  // A cache hit requires a non-empty path equal to the one stored for that buffer, and it reports
  // zero load times.
  if (!path.empty() && path == slot.path[buffer]) {
    g_log.Log(1, "CADV::SubChrLoadFromPNG", 0, "@chr_load PNG load cache.");
    diskMs_ = vramMs_ = 0;
    return true;
  }
  const uint32_t start = sys::NowMs();
  CIMAGE image;
  const bool decoded = image.LoadPNG(path, g_packChr) == 0 && image.Width() > 0 && image.Height() > 0;
  const uint32_t decodedAt = sys::NowMs();
  // Disk time is recorded before the result is checked, so a failed load still reports how long
  // decoding took.
  diskMs_ = static_cast<int32_t>(decodedAt - start);
  vramMs_ = 0;
  if (!decoded) {
    g_log.Log(1, "CADV::SubChrLoadFromPNG", 0, Format("PNG Load failed. -> %s", std::string(path).c_str()));
    // Nothing of the old picture stays; the path is forgotten so a retry really loads.
    slot.picture[buffer].Fill(0);
    slot.path[buffer].clear();
    return false;
  }
  slot.path[buffer] = path;
  slot.picture[buffer].Load(image);
  vramMs_ = static_cast<int32_t>(sys::NowMs() - decodedAt);
  return true;
}

void CCHRLAYER::SetPosition(int slotIndex, int position) {
  Slot& slot = At(slotIndex);
  // An out-of-range position is brought into the table's range before it is used as an index into
  // kPositionX.
  slot.posIndex = ClampPosition(position);
  slot.x = kPositionX[slot.posIndex];
  slot.y = 0;
  slot.moving = false;
}

void CCHRLAYER::Move(int slotIndex, int position, int32_t ms) {
  Slot& slot = At(slotIndex);
  slot.posIndex = ClampPosition(position);
  // Moving always makes the slot visible and cancels any slide-out's hiding at the end.
  slot.visible = 1;
  slot.moving = true;
  slot.hideAtEnd = false;
  slot.fromX = slot.x;
  slot.fromY = slot.y;
  slot.toX = kPositionX[slot.posIndex];
  slot.toY = 0;
  slot.moveDuration = std::max(ms, 0);
  slot.moveElapsed = 0;
}

void CCHRLAYER::SlideIn(int slotIndex, int side, int position, int32_t ms) {
  Slot& slot = At(slotIndex);
  // The picture just loaded into the hidden buffer is the one that comes in.
  slot.front ^= 1;
  slot.alpha[slot.front] = 255;
  slot.fade = kNoFade;
  Move(slotIndex, position, ms);
  switch (side) {
    // Move started from the current position; the side overrides the starting point. The top side
    // starts at y 600, the bottom at y -608, the left at x -512 and any other side at x 800.
    case kTop: slot.fromX = slot.toX, slot.fromY = 600; break;
    case kBottom: slot.fromX = slot.toX, slot.fromY = -608; break;
    case kLeft: slot.fromX = -512, slot.fromY = 0; break;
    default: slot.fromX = 800, slot.fromY = 0; break;
  }
  // The slot is put at the starting point right away, so the first frame it is drawn is not at its
  // old place.
  slot.x = slot.fromX;
  slot.y = slot.fromY;
}

void CCHRLAYER::SlideOut(int slotIndex, int side, int32_t ms) {
  Slot& slot = At(slotIndex);
  slot.moving = true;
  slot.hideAtEnd = true;
  slot.fromX = slot.x;
  slot.fromY = slot.y;
  // The target starts as the current position and only one axis is changed, so the figure slides
  // straight off one edge.
  slot.toX = slot.x;
  slot.toY = slot.y;
  switch (side) {
    case kTop: slot.toY = -608; break;
    case kBottom: slot.toY = 608; break;
    case kLeft: slot.toX = -512; break;
    default: slot.toX = 800; break;
  }
  slot.moveDuration = std::max(ms, 0);
  slot.moveElapsed = 0;
}

void CCHRLAYER::FadeIn(int slotIndex, int32_t ms) {
  Slot& slot = At(slotIndex);
  slot.visible = 1;
  slot.fade = kFadeIn;
  slot.fadeDuration = std::max(ms, 0);
  slot.fadeElapsed = 0;
  // Only the front buffer's alpha drops to 0; Step raises it again.
  slot.alpha[slot.front] = 0;
}

void CCHRLAYER::FadeOut(int slotIndex, int32_t ms) {
  Slot& slot = At(slotIndex);
  slot.fade = kFadeOut;
  slot.fadeDuration = std::max(ms, 0);
  slot.fadeElapsed = 0;
}

void CCHRLAYER::Change(int slotIndex, int32_t ms) {
  Slot& slot = At(slotIndex);
  slot.visible = 1;
  slot.fade = kFadeChange;
  slot.fadeDuration = std::max(ms, 0);
  slot.fadeElapsed = 0;
  // The hidden buffer starts transparent and rises while the front one falls.
  slot.alpha[slot.front ^ 1] = 0;
}

void CCHRLAYER::Turn(int slotIndex, int32_t ms) {
  Slot& slot = At(slotIndex);
  // The hidden buffer is set to full alpha because it is drawn alone during the second half of the
  // turn.
  slot.alpha[slot.front ^ 1] = 255;
  slot.turning = true;
  slot.turnDuration = std::max(ms, 0);
  slot.turnElapsed = 0;
}

void CCHRLAYER::Show(int slotIndex, bool on) { At(slotIndex).visible = on ? 1 : 0; }

void CCHRLAYER::SwapScreen(int slotIndex) {
  Slot& slot = At(slotIndex);
  slot.front ^= 1;
}

void CCHRLAYER::SetShadow(int slotIndex, bool on) { At(slotIndex).shadowOn = on ? 1 : 0; }

// --- animation ---

void CCHRLAYER::AnimeInit() {
  // Slots 1 and 2 are the animated ones. They start hidden and transparent, so nothing shows
  // before a pattern does.
  for (int s = 1; s <= 2; ++s) {
    slots_[s].visible = 0;
    slots_[s].alpha[0] = slots_[s].alpha[1] = 0;
  }
}

bool CCHRLAYER::AnimeSet(int no, int32_t pattern, int32_t waitMs) {
  // Indexes outside the table are refused and change nothing.
  if (no < 0 || no >= kAnimeEntries) return false;
  anime_[no] = AnimeEntry{pattern, waitMs};
  return true;
}

void CCHRLAYER::AnimeStart(uint32_t nowMs) {
  animeRunning_ = true;
  animePaused_ = false;
  animeLastChange_ = nowMs;
  // Slot 2 takes slot 1's place, so both animated slots stand at the same spot.
  slots_[2].posIndex = slots_[1].posIndex;
  slots_[2].x = slots_[1].x;
  slots_[2].y = slots_[1].y;
  ShowPattern();
}

void CCHRLAYER::AnimePause() { animePaused_ = true; }

void CCHRLAYER::AnimePlay(uint32_t nowMs) {
  // Restarting the timer after a pause keeps the paused time from counting toward the current
  // entry's wait.
  if (animePaused_) animeLastChange_ = nowMs;
  animePaused_ = false;
}

void CCHRLAYER::AnimeStop() {
  animeRunning_ = false;
  slots_[1].visible = slots_[2].visible = 0;
}

// Pattern p shows slot p / 2 + 1 with buffer p mod 2 and hides the other animated slot; patterns
// beyond the two slots show nothing.
void CCHRLAYER::ShowPattern() {
  const int32_t pattern = anime_[animeIndex_].pattern;
  // A pattern outside 0 to 3 leaves both slots as they are. For example, pattern 3 shows slot 2
  // with buffer 1 and hides slot 1.
  if (pattern < 0 || pattern > 3) return;
  Slot& shown = slots_[pattern / 2 + 1];
  Slot& other = slots_[pattern / 2 == 0 ? 2 : 1];
  shown.visible = 1;
  shown.front = pattern % 2;
  shown.alpha[shown.front] = 255;
  other.visible = 0;
}

void CCHRLAYER::AdvanceAnimation(uint32_t nowMs) {
  if (!animeRunning_ || animePaused_) return;
  const int32_t wait = std::max(anime_[animeIndex_].waitMs, 0);
  // Unsigned difference: the millisecond timer wraps.
  if (static_cast<uint32_t>(nowMs - animeLastChange_) > static_cast<uint32_t>(wait)) {
    animeLastChange_ = nowMs;
    const int next = animeIndex_ + 1;
    // The index goes back to entry 0 at the end of the table or at an entry with a negative
    // pattern.
    animeIndex_ = next < kAnimeEntries && anime_[next].pattern >= 0 ? next : 0;
  }
  ShowPattern();
}

// --- frames ---

bool CCHRLAYER::Busy() const {
  for (const auto& slot : slots_) {
    if (slot.moving || slot.fade != kNoFade || slot.turning) return true;
  }
  return false;
}

void CCHRLAYER::Step(const StageClock& clock) {
  // Moves, fades and turns all use the clock's Change time.
  const int32_t ms = clock.Change();
  for (auto& slot : slots_) {
    if (slot.moving) {
      slot.moveElapsed = Advanced(slot.moveElapsed, ms, slot.moveDuration);
      slot.x = Between(slot.fromX, slot.toX, slot.moveElapsed, slot.moveDuration);
      slot.y = Between(slot.fromY, slot.toY, slot.moveElapsed, slot.moveDuration);
      if (slot.moveElapsed >= slot.moveDuration) {
        slot.moving = false;
        if (slot.hideAtEnd) slot.visible = 0;
        slot.hideAtEnd = false;
      }
    }
    if (slot.fade != kNoFade) {
      slot.fadeElapsed = Advanced(slot.fadeElapsed, ms, slot.fadeDuration);
      const int32_t in = Between(0, 255, slot.fadeElapsed, slot.fadeDuration);
      const bool done = slot.fadeElapsed >= slot.fadeDuration;
      switch (slot.fade) {
        case kFadeIn:
          slot.alpha[slot.front] = in;
          break;
        case kFadeOut:
          slot.alpha[slot.front] = 255 - in;
          // in reaches 255 only when the fade ends, so the slot is hidden then. Its alpha goes
          // back to 255 at the same time.
          if (slot.alpha[slot.front] < 1) {
            // Hidden; the alpha is back at full so a later show shows the figure.
            slot.visible = 0;
            slot.alpha[slot.front] = 255;
          }
          break;
        // This branch handles kFadeChange. At the end the old front is set back to 255 before the
        // flip, so both buffers are left opaque and the new front shows.
        default:
          slot.alpha[slot.front] = 255 - in;
          slot.alpha[slot.front ^ 1] = in;
          if (done) {
            slot.alpha[slot.front] = 255;
            slot.front ^= 1;
          }
          break;
      }
      if (done) slot.fade = kNoFade;
    }
    if (slot.turning) {
      slot.turnElapsed = Advanced(slot.turnElapsed, ms, slot.turnDuration);
      // Draw decides which buffer to show from the elapsed fraction, so the front buffer is
      // flipped only at the end.
      if (slot.turnElapsed >= slot.turnDuration) {
        slot.turning = false;
        slot.front ^= 1;
        slot.alpha[slot.front] = 255;
      }
    }
  }
}

void CCHRLAYER::DrawBuffer(gfx::Device* device, Slot& slot, int buffer, float x, float y, int32_t alpha,
                           const float* shift) {
  // A buffer with an alpha of zero or less is skipped, and so is its shadow.
  if (alpha <= 0) return;
  CTILEPICTURE& picture = slot.picture[buffer];
  if (slot.shadowOn) {
    // The shadow is drawn first, at half the figure's alpha and offset by kShadowOffset pixels
    // right and down, so the figure covers part of it.
    const int32_t shadowAlpha = alpha / 2;
    for (int i = 0; i < picture.Count(); ++i) {
      if (picture.Empty(i)) continue;
      CSPRITE& s = slot.shadow[static_cast<std::size_t>(i)];
      s.SetTexture(picture.PageOf(i));
      s.SetAlpha(shadowAlpha);
      const float left = x + kShadowOffset + picture.TileX(i), top = y + kShadowOffset + picture.TileY(i);
      if (shift) {
        // The top corners take the row's shift and the bottom corners the next row's, so the waved
        // shadow tiles of neighbouring rows meet.
        const int row = i / picture.Columns();
        const CSPRITE::Point corners[4] = {{left + shift[row], top},
                                           {left + s.W() + shift[row], top},
                                           {left + shift[row + 1], top + s.H()},
                                           {left + s.W() + shift[row + 1], top + s.H()}};
        s.DrawQuad(device, corners);
      } else {
        s.Draw(device, left, top, s.W(), s.H());
      }
    }
  }
  if (shift) {
    picture.DrawWaved(device, x, y, alpha, shift);
  } else {
    picture.Draw(device, x, y, alpha);
  }
}

void CCHRLAYER::Draw(gfx::Device* device, float dx, float dy, const float* shift) {
  for (auto& slot : slots_) {
    if (!slot.visible) continue;
    const float x = static_cast<float>(slot.x) + dx, y = static_cast<float>(slot.y) + dy;
    if (slot.turning) {
      // The old picture narrows to its vertical centre line, then the new one widens from it.
      const float t = slot.turnDuration > 0 ? static_cast<float>(slot.turnElapsed) / static_cast<float>(slot.turnDuration) : 1.0f;
      // For example, at t = 0.25 the front buffer is drawn at half width, and at t = 0.75 the
      // other buffer is drawn at half width. At t = 0.5 the width is zero.
      const int buffer = t < 0.5f ? slot.front : slot.front ^ 1;
      const float scale = t < 0.5f ? 1.0f - 2.0f * t : 2.0f * t - 1.0f;
      slot.picture[buffer].DrawSqueezed(device, x, y, slot.alpha[buffer], kWidth / 2.0f, scale);
      continue;
    }
    // A cross-fading slot draws both buffers with their own alphas, the new one on top.
    if (slot.fade == kFadeChange) {
      DrawBuffer(device, slot, slot.front, x, y, slot.alpha[slot.front], shift);
      DrawBuffer(device, slot, slot.front ^ 1, x, y, slot.alpha[slot.front ^ 1], shift);
      continue;
    }
    DrawBuffer(device, slot, slot.front, x, y, slot.alpha[slot.front], shift);
  }
}
