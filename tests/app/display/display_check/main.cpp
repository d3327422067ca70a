// Opens the front end's 640 × 480 8-bit display on the main window, draws a few primitives and
// the cursor, flips, says "ready" on stdout and keeps the picture up until it is killed (at
// most 20 seconds). The display test takes an X screenshot of it.

#include <SDL.h>

#include <cstdio>

#include "app/core/window_proc.h"
#include "app/display/display.h"
#include "app/display/draw8.h"
#include "platform/os/window.h"

int main() {
  if (!CreateMainWindow() || os::IsHeadless()) {
    std::fprintf(stderr, "display_check: no window to show\n");
    return 2;
  }
  if (!InitDirectDraw() || !SetVideoMode(640, 480, 8)) {
    std::fprintf(stderr, "display_check: no display\n");
    return 3;
  }
  dd::PaletteEntry entries[256] = {};
  entries[1] = {0, 0, 255, 0};
  entries[2] = {255, 0, 0, 0};
  entries[3] = {255, 255, 0, 0};
  for (int v = 1; v <= 8; ++v) entries[160 + v] = {static_cast<uint8_t>(v * 30), 255, 0, 0};
  dd::Palette* palette = nullptr;
  if (GetDirectDraw()->CreatePalette(dd::DDPCAPS_8BIT, entries, &palette) != dd::DD_OK) return 4;
  gPrimarySurface->SetPalette(palette);
  palette->Release();
  LockBackBuffer();
  FillScreenRect(0, 0, 639, 479, 1);
  FillScreenRect(100, 100, 299, 199, 2);
  DrawRectOutline(RectOutline{350, 50, 600, 150, 3});
  DrawMouseCursor(400, 300, 0.0f);
  UnlockBackBuffer();
  gPrimarySurface->Flip(nullptr, dd::DDFLIP_WAIT);
  std::printf("ready\n");
  std::fflush(stdout);
  for (int i = 0; i < 200; ++i) {
    SDL_PumpEvents();
    GetDirectDraw()->FlipToGDISurface();  // shows the front buffer again
    SDL_Delay(100);
  }
  ShutdownDirectDraw();
  return 0;
}
