/*
 * Precomputes tinted copies of a 256-entry palette and swaps them in to play a fading flash.
 * BuildFlashPalettes takes the palette on screen and passes it to BuildFlashPalettesFrom, which
 * fills the table that FlashPalette reads. StepPaletteFlash then works from the shared
 * gScreenFlash request, whose steps field is both the count still to go and the index of the
 * palette to show. Building has to come first, since without a palette a step changes only the
 * request.
 */
#include "render/soft/flash_palettes.h"

#include <cstring>

#include "app/display/display.h"
#include "app/display/screen_flash.h"
#include "app/display/screen_state.h"
#include "app/memory/memory.h"
#include "app/core/game_clock.h"
#include "platform/os/clock.h"

namespace {

constexpr int kFlashSets = 2;
constexpr int kFlashSteps = 4;
dd::PaletteEntry* gFlashPalettes[kFlashSets][kFlashSteps] = {};

// Moves a channel by a share of its distance to 255, so it cannot pass 255 with the steps and
// factors used here. With c 55, step 3 and factor 0.14285715 the share is int(85.7), giving 140;
// with 0.03125 it is int(18.75), giving 73.
uint8_t Channel(int c, int step, float factor) { return uint8_t(c + int(float(step * (255 - c)) * factor)); }

}  // namespace

const dd::PaletteEntry* FlashPalette(int set, int step) {
  if (set < 0 || set >= kFlashSets || step < 0 || step >= kFlashSteps) return nullptr;
  return gFlashPalettes[set][step];
}

int BuildFlashPalettesFrom(const dd::PaletteEntry* pal) {
  for (int set = 0; set < kFlashSets; ++set) {
    for (int b = 0; b < kFlashSteps; ++b) {
      // A slot that already has memory is refilled in place, so building again does not leak.
      if (!gFlashPalettes[set][b]) {
        gFlashPalettes[set][b] = static_cast<dd::PaletteEntry*>(MemAlloc(256 * sizeof(dd::PaletteEntry)));
        if (!gFlashPalettes[set][b]) return 0;
      }
      dd::PaletteEntry* out = gFlashPalettes[set][b];
      for (int i = 0; i < 256; ++i) {
        out[i].flags = pal[i].flags;
        if (set == 0) {
          out[i].red = Channel(pal[i].red, b, 0.14285715f);
          out[i].green = Channel(pal[i].green, b, 0.03125f);
          out[i].blue = Channel(pal[i].blue, b, 0.03125f);
        } else {
          out[i].red = uint8_t(pal[i].red + b * (255 - pal[i].red) / 3);
          out[i].green = uint8_t(pal[i].green + b * (255 - pal[i].green) / 3);
          out[i].blue = uint8_t(pal[i].blue + b * (255 - pal[i].blue) / 3);
        }
      }
    }
  }
  gScreenFlash = ScreenFlashRequest{};
  return 1;
}

int BuildFlashPalettes() {
  dd::PaletteEntry palette[256];
  if (gScreenPaletteObject) {
    gScreenPaletteObject->GetEntries(0, 0, 256, palette);
  } else {
    std::memcpy(palette, gScreenPalette, sizeof palette);
  }
  return BuildFlashPalettesFrom(palette);
}

void FreeFlashPalettes() {
  for (auto& set : gFlashPalettes)
    for (auto& p : set) {
      MemFree(p);
      p = nullptr;
    }
  gScreenFlash = ScreenFlashRequest{};
}

void StepPaletteFlash() {
  // The request's start tick becomes the tick of the last step shown.
  ScreenFlashRequest& f = gScreenFlash;
  if (f.steps <= 0) return;
  const uint32_t now = (os::GetTimeMs() - gLevelStartTime) / 32;
  if (now <= uint32_t(f.startTick) + 1) return;
  // With startTick 100 and steps 3, tick 102 gives gone 1 and shows step 2. A late frame at tick
  // 110 gives gone 9, which is cut to 3, so the flash lands on step 0 and the plain palette
  // returns.
  const uint32_t gone = now - (uint32_t(f.startTick) + 1);
  f.steps -= int32_t(gone < uint32_t(f.steps) ? gone : uint32_t(f.steps));
  f.startTick = int32_t(now);
  const dd::PaletteEntry* palette = FlashPalette(f.kind, f.steps);
  if (!palette) return;
  if (gScreenPaletteObject) gScreenPaletteObject->SetEntries(0, 0, 256, palette);
  std::memcpy(gScreenPalette, palette, sizeof gScreenPalette);
}
