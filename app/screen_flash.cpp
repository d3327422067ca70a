/*
 * Records a flash request in gScreenFlash, stamped with the current target tick; a new start
 * overwrites one still in progress.
 */
#include "app/screen_flash.h"

#include "app/game_clock.h"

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
