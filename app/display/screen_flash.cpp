/*
 * Records a request for a flash, stamped with the current game tick; a new request overwrites the
 * one before it.
 */
#include "app/display/screen_flash.h"

#include "app/core/game_clock.h"

ScreenFlashRequest gScreenFlash;

namespace {

void StartFlash(int32_t kind) {
  gScreenFlash.steps = kScreenFlashSteps;
  gScreenFlash.kind = kind;
  gScreenFlash.startTick = CurrentTargetTick();
}

}  // namespace

void StartHitFlash() { StartFlash(kHitFlash); }
void StartAltFlash() { StartFlash(kAltFlash); }
