#include "ui/shell_screen.h"

#include "app/display/display.h"

void ClearShellScreen() {
  // The window shows the front buffer of the chain: painting the window black is the same as
  // clearing every buffer of the chain, which follows.
  if (!gBackBuffer) return;
  const int flips = gBackBufferCount + 1;
  for (int i = 0; i < flips; ++i) {
    dd::BltFx fx;
    fx.fillColor = 0;
    gBackBuffer->Blt(nullptr, nullptr, nullptr, dd::DDBLT_COLORFILL | dd::DDBLT_WAIT, &fx);
    if (gPrimarySurface) gPrimarySurface->Flip(nullptr, dd::DDFLIP_WAIT);
  }
  if (dd::DirectDraw* ddraw = GetDirectDraw()) ddraw->FlipToGDISurface();
}
