#pragma once
// The screen-flash request: the player's tank asks for a flash of the screen when it is hit
// (the hit flash) and on its second flash event (the other kind). The software back-end reads
// the request and owns the flash palettes; the Glide and Direct3D builds only set it.

#include <cstdint>

constexpr int32_t kHitFlash = 0;
constexpr int32_t kAltFlash = 1;
constexpr int32_t kScreenFlashSteps = 3;

struct ScreenFlashRequest {
  int32_t steps = 0;      // 3 once a flash was started
  int32_t kind = 0;       // kHitFlash or kAltFlash
  int32_t startTick = 0;  // the game tick the flash began at
};
extern ScreenFlashRequest gScreenFlash;

// Three steps of the kind from the current game tick ((now - gLevelStartTime) / 32).
void StartHitFlash();
void StartAltFlash();
