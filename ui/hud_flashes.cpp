// The power-up flash records and the weapon icon mapping.

#include "ui/hud_flashes.h"

#include "render/backend.h"
#include "ui/hud_layout.h"

namespace {

struct PowerUpFlash {
  HudRect rect;
  int frames;
};

PowerUpFlash gFlashes[NUM_POWERUP_TYPES];
// Equals the number of records whose frames is above 0, so DrawPowerUpFlashes can leave at once
// when nothing runs.
int gRunning = 0;

constexpr int kFlashColour = 253;

}  // namespace

void InitPowerUpFlashes() {
  // The rectangles are copied here for the row in force now; a later SetHudRow does not move them
  // until this runs again.
  for (PowerUpFlash& f : gFlashes) f = {{0, 0, 10, 10}, 0};
  gFlashes[2].rect = GetHudRect(kHudHealthBar);
  gFlashes[3].rect = GetHudRect(kHudWeaponIcon);
  gFlashes[4].rect = GetHudRect(kHudStrikeIcon);
  gRunning = 0;
}

void FlashPowerUpIcon(const int& kind) {
  if (kind < 0 || kind >= NUM_POWERUP_TYPES) return;
  // Only a kind at rest is counted. Counting a restart too would leave the total above 0 after the
  // flash had run out.
  if (gFlashes[kind].frames == 0) ++gRunning;
  gFlashes[kind].frames = kPowerUpFlashFrames;
}

void DrawPowerUpFlashes() {
  if (gRunning == 0) return;
  // Kind 0 is never drawn and never runs out.
  for (int kind = 1; kind < NUM_POWERUP_TYPES; ++kind) {
    PowerUpFlash& f = gFlashes[kind];
    if (f.frames <= 0) continue;
    Draw2DFrame(f.rect.left - 1, f.rect.top - 1, f.rect.right + 1, f.rect.bottom + 1, kFlashColour);
    if (--f.frames == 0) --gRunning;
  }
}

int RunningPowerUpFlashes() { return gRunning; }
int PowerUpFlashFramesLeft(int kind) {
  return kind >= 0 && kind < NUM_POWERUP_TYPES ? gFlashes[kind].frames : 0;
}

int HudWeaponIconIndex(int weaponIndex, int flareIndex, int lastIndex) {
  int index = weaponIndex;
  // With flareIndex 4 and lastIndex 7, weapon 5 becomes 4 and shows icon 3, weapon 8 becomes 1 and
  // shows icon 0, and weapon 0 gives -1.
  if (index >= flareIndex && index <= lastIndex)
    index = 4;
  else if (index > lastIndex)
    index -= lastIndex;
  return index - 1;
}
