/*
 * Moves the player over the playfield one step at a time. Off a cut it walks border cells. Holding
 * cut toward an unclaimed cell starts a cut, after which each step marks cut cells behind the
 * player, records its position in a history, and keeps turns in the playfield's corner list until
 * the player lands on the border and reports completion. Letting go of the button during play
 * starts a rewind, which pops the history back to the start and erases the line. Frame runs Step
 * once, or twice under speed-up, and death and life loss take back any cut through the playfield.
 */
#include "capture/player.h"

#include "capture/stagefile.h"

namespace {

// The player stands on odd cells and moves two at a time; these are the last rows and columns
// from which a move still stays on the grid.
bool AtEdge(int32_t x, int32_t y, int32_t d) {
  // Unknown directions count as at an edge, so no move is made for them.
  switch (d) {
    case kDirUp: return y <= 1;
    case kDirDown: return y >= 299 - 1;
    case kDirRight: return x >= 398;
    case kDirLeft: return x <= 1;
    default: return true;
  }
}

}  // namespace

void Player::Reset() {
  x = prevX = safeX = kStartX;
  y = prevY = safeY = kStartY;
  direction = walkMemory = kDirRight;
  firstCutDirection = lastCutDirection = 0;
  cutting = rewinding = captureInProgress = false;
  dying = false;
  deathPhase = deathTotalMs = deathStepMs = 0;
  historyCount_ = 0;
}

int32_t Player::ReadDirection(const PlayerInput& in) const {
  if (in.up) return kDirUp;
  if (in.down) return kDirDown;
  if (in.left) return kDirLeft;
  if (in.right) return kDirRight;
  // With no key held, a cut goes on in its current direction; off a cut the player stands still.
  return cutting ? direction : kDirNone;
}

bool Player::ProbeBlocked(int32_t d, const ItemEntry* items, int itemCount) const {
  // The player's box reaches 4 cells around it and 8 in the direction of the move; it is blocked
  // when that box overlaps the ±8 box of any present kind-0 item. E.g. at x 100 moving right, r is
  // 108, and an obstacle at x 115 overlaps because 107 < 108.
  int32_t l = x - 4, t = y - 4, r = x + 4, b = y + 4;
  switch (d) {
    case kDirUp: t = y - 8; break;
    case kDirDown: b = y + 8; break;
    case kDirRight: r = x + 8; break;
    case kDirLeft: l = x - 8; break;
    default: return false;
  }
  for (int i = 0; i < itemCount; ++i) {
    const ItemEntry& item = items[i];
    if (!item.present || item.kind != 0) continue;
    if (l < item.x + 8 && item.x - 8 < r && t < item.y + 8 && item.y - 8 < b) return true;
  }
  return false;
}

void Player::Mark(Playfield& field) {
  // bx and by point opposite the direction, so the two cells behind the player and its own cell
  // are marked, which fills the gap a two-cell move leaves.
  const int32_t bx = -DirX(direction), by = -DirY(direction);
  field.Set(x + bx, y + by, Playfield::kCut);
  field.Set(x + 2 * bx, y + 2 * by, Playfield::kCut);
  field.Set(x, y, Playfield::kCut);
}

void Player::WalkBorder(const Playfield& field, int32_t d, bool cornerRule) {
  if (field.At(x + 2 * DirX(d), y + 2 * DirY(d)) == Playfield::kBorder) {
    x += 2 * DirX(d);
    y += 2 * DirY(d);
    direction = walkMemory = d;
  }
  if (!cornerRule) return;
  const bool vertical = d == kDirUp || d == kDirDown;
  // With the corner rule, a border found beside the player redirects a walkMemory that still names
  // the walked direction, and the player follows it; e.g. holding right at a corner where the
  // border turns down carries the player on down.
  for (int32_t p : {vertical ? kDirLeft : kDirUp, vertical ? kDirRight : kDirDown}) {
    if (field.At(x + 2 * DirX(p), y + 2 * DirY(p)) != Playfield::kBorder) continue;
    if (walkMemory == d) walkMemory = p;
    if (walkMemory == p) {
      x += 2 * DirX(p);
      y += 2 * DirY(p);
      direction = p;
    }
  }
}

void Player::CancelCut(Playfield& field) {
  // The playfield restores the line to unclaimed and returns the first corner, set back to border;
  // the player jumps there.
  const CellPoint start = field.CancelCut(x, y);
  x = prevX = start.x;
  y = prevY = start.y;
  cutting = false;
  rewinding = false;
  historyCount_ = 0;
}

void Player::EndCut() {
  cutting = false;
  rewinding = false;
  captureInProgress = false;
  historyCount_ = 0;
}

void Player::TakeBackCut(Playfield& field) {
  if (!cutting && !rewinding) return;
  // Clears cut cells at a point and its four neighbours; this runs over the player and every
  // history point, newest first, before CancelCut clears what is left.
  auto clearAround = [&field](CellPoint p) {
    for (int32_t d : {kDirNone, kDirUp, kDirDown, kDirLeft, kDirRight}) {
      if (field.At(p.x + DirX(d), p.y + DirY(d)) == Playfield::kCut) field.Set(p.x + DirX(d), p.y + DirY(d), 0);
    }
  };
  clearAround({x, y});
  for (int i = historyCount_ - 1; i >= 0; --i) clearAround(history_[i]);
  CancelCut(field);
}

void Player::AbandonCut(Playfield& field) {
  // The end cell is saved before CancelCut moves the player, so it can be set back to border
  // afterwards.
  const int32_t endX = x, endY = y;
  CancelCut(field);
  field.Set(endX, endY, Playfield::kBorder);
  captureInProgress = false;
}

uint32_t Player::Step(Playfield& field, const PlayerInput& in, bool playPhase, bool stopped, const ItemEntry* items,
                      int itemCount) {
  uint32_t events = 0;
  // While rewinding, input, stopping and corners are ignored: each step erases cut cells around
  // the player, then moves back one history point; once the history is exhausted, CancelCut
  // returns the player to the start.
  if (rewinding) {
    for (int32_t d : {kDirNone, kDirUp, kDirDown, kDirLeft, kDirRight}) {
      const int32_t nx = x + DirX(d), ny = y + DirY(d);
      if (field.At(nx, ny) == Playfield::kCut) field.Set(nx, ny, Playfield::kUnclaimed);
    }
    if (--historyCount_ >= 0) {
      x = history_[historyCount_].x;
      y = history_[historyCount_].y;
    } else {
      CancelCut(field);
    }
    return events;
  }
  if (stopped) return events;

  // A cut with as many turns as the corner list can hold costs a life, and the corners are cleared
  // even when LoseLife does nothing during a capture.
  if (field.CornerCount() >= Playfield::kMaxCorners) {
    events |= LoseLife(field);
    field.ClearCorners();
  }
  const bool cutHeld = playPhase && in.cut;
  // Releasing cut during play turns the cut into a rewind from the next step; this step still runs
  // normally.
  if (playPhase && !cutHeld && cutting) rewinding = true;

  const int32_t d = ReadDirection(in);
  const bool blocked = d != kDirNone && ProbeBlocked(d, items, itemCount);

  if (!cutting) {
    if (cutHeld && d != kDirNone) {
      field.StartCorners(x, y);
      prevX = x;
      prevY = y;
    } else {
      safeX = x;
      safeY = y;
    }
  }

  if (cutting) {
    Mark(field);
    // History grows only after a real move, so a cut that is blocked records nothing; the overflow
    // check comes before the write.
    if (x != prevX || y != prevY) {
      prevX = x;
      prevY = y;
      if (historyCount_ >= kMaxHistory) {
        // A line longer than the way back can hold ends as a lost life.
        return events | LoseLife(field);
      }
      history_[historyCount_++] = {x, y};
      events |= kEventCutSound;
    }
  }

  if (d == kDirNone || AtEdge(x, y, d)) return events;
  // Turns are kept only for a cut (a walk on the border never needs them), and a move that is
  // refused again and again is one turn, not one per frame.
  if (d != direction && (cutting || cutHeld)) {
    const int n = field.CornerCount();
    // A refused move repeated every frame adds only one corner, because a corner equal to the last
    // one is skipped.
    if (n == 0 || !(field.Corner(n - 1) == CellPoint{x, y})) field.AddCorner(x, y);
  }
  const int32_t dx = DirX(d), dy = DirY(d);
  const uint8_t ahead = field.At(x + 2 * dx, y + 2 * dy);
  if (cutting) {
    if (ahead == Playfield::kUnclaimed && !blocked) {
      x += 2 * dx;
      y += 2 * dy;
      direction = d;
    } else if (ahead == Playfield::kBorder) {
      field.Set(x + dx, y + dy, Playfield::kCut);
      x += 2 * dx;
      y += 2 * dy;
      field.Set(x, y, Playfield::kCut);
      direction = lastCutDirection = d;
      field.AddCorner(x, y);
      captureInProgress = true;
      events |= kEventCompleted;
    }
  } else if (cutHeld) {
    if (ahead == Playfield::kUnclaimed && !blocked) {
      // Starting a cut marks the departure cell, clears the history and jumps two cells; Mark runs
      // from the next step.
      field.Set(x, y, Playfield::kCut);
      cutting = true;
      historyCount_ = 0;
      prevX = x;
      prevY = y;
      x += 2 * dx;
      y += 2 * dy;
      direction = firstCutDirection = d;
    } else if (ahead == Playfield::kBorder) {
      // Holding cut toward the border only walks, without the corner rule.
      WalkBorder(field, d, false);
    }
  } else {
    WalkBorder(field, d, true);
  }
  return events;
}

uint32_t Player::Frame(Playfield& field, const PlayerInput& in, bool playPhase, bool stopped, const ItemEntry* items,
                       int itemCount) {
  uint32_t events = Step(field, in, playPhase, stopped, items, itemCount);
  // The second step waits while the comet runs.
  if (speedUp && !captureInProgress) events |= Step(field, in, playPhase, stopped, items, itemCount);
  return events;
}

// Power drops to zero and enemies stay frozen until DeathStep finishes; a second hit during the
// sequence returns false and does nothing.
bool Player::Hit() {
  if (dying) return false;
  dying = true;
  deathPhase = deathTotalMs = deathStepMs = 0;
  power = 0;
  enemiesFrozen = true;
  return true;
}

uint32_t Player::DeathStep(Playfield& field, int32_t frameMs, int (*random)()) {
  if (!dying) return 0;
  uint32_t events = 0;
  deathTotalMs += frameMs;
  if (deathPhase == 0) {
    deathStepMs += frameMs;
    // Every 200 ms an explosion goes off at one of 25 offsets around the player, in screen pixels:
    // with x 100 and a 2, explosionX is 2 × 110 - 25 = 195.
    if (deathStepMs > 200) {
      deathStepMs %= 200;
      const int a = random() % 5, b = random() % 5;
      explosionX = 2 * (x + 5 * a) - 25;
      explosionY = 2 * (y + 5 * b) - 25;
      events |= kEventExplosion | kEventHitSound;
    }
    // After 2000 ms the sequence moves to phase 1, and the next call loses the life and unfreezes
    // the enemies.
    if (deathTotalMs > 2000) {
      deathTotalMs %= 1000;
      deathPhase = 1;
    }
    return events;
  }
  events |= LoseLife(field);
  dying = false;
  enemiesFrozen = false;
  return events;
}

uint32_t Player::LoseLife(Playfield& field) {
  // While a capture is in progress nothing changes, not even the life count, and no event is
  // reported.
  if (captureInProgress) return 0;
  --lives;
  // Only a cut in progress is taken back; a player walking the border stays where it is.
  if (cutting || rewinding) CancelCut(field);
  cutting = rewinding = false;
  historyCount_ = 0;
  return kEventLifeLost;
}

void Player::Animate(int32_t frameMs) {
  animationMs += frameMs;
  // Each 100 ms moves on one of 12 frames; a 250 ms frame moves on two and keeps 50.
  while (animationMs >= 100) {
    animationMs -= 100;
    animationFrame = (animationFrame + 1) % 12;
  }
}
