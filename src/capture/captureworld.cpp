#include "capture/captureworld.h"

#include "capture/player.h"

bool HitPlayer(CaptureWorld& world) {
  if (!world.player || !world.player->Hit()) return false;
  if (world.events) {
    // The hit sound starts over even when the last one still plays.
    world.events->StopNumbered(15);
    world.events->PlayNumbered(15);
    world.events->PlayVoice(8);
  }
  return true;
}
