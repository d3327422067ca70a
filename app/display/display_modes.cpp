/*
 * Switches the program between screen sizes. SetResolutionMode stores the row index that
 * CurrentResolution reads, then brings the 2D display, the cursor and the layers above into line
 * with that row. The upper layers are reached only through the registered hooks, and the index is
 * stored before they run, so a hook that asks for the current size gets the new one.
 */
#include "app/display/display_modes.h"
#include "app/core/app_globals.h"

#include "app/display/display.h"
#include "app/display/draw8.h"
#include "platform/os/cursor.h"
#include "platform/os/debug.h"

ResolutionMode ResolutionModeTable[kResolutionModeCount] = {
    {"data\\overhead\\320x240", "data\\whud\\320x240", "data\\chud\\320x240", "data\\whud\\320x240",
     "data\\rchud\\320x240", 320, 240, 160, 120, 25.0f, 25.0f, 0, 0, 320, 240, 3},
    {"data\\overhead\\640x480", "data\\whud\\640x480", "data\\chud\\640x480", "data\\whud\\640x480",
     "data\\rchud\\640x480", 640, 480, 320, 240, 50.0f, 50.0f, 0, 0, 640, 480, 0},
    {"data\\overhead\\640x480", "data\\whud\\640x480", "data\\chud\\640x480", "data\\whud\\640x480",
     "data\\rchud\\640x480", 640, 480, 320, 240, 50.0f, 50.0f, 0, 0, 640, 480, 0},
    // The second HUD folder of this row is the 640x480 one.
    {"data\\overhead\\800x600", "data\\whud\\800x600", "data\\chud\\800x600", "data\\whud\\640x480",
     "data\\rchud\\800x600", 800, 600, 400, 300, 75.0f, 75.0f, 0, 0, 800, 600, 0},
    {"data\\overhead\\1024x768", "data\\whud\\1024x768", "data\\chud\\1024x768",
     "data\\whud\\1024x768", "data\\rchud\\1024x768", 1024, 768, 512, 384, 100.0f, 100.0f, 0, 0,
     1024, 768, 0},
};

int gResolutionMode = 1;

namespace {
ResolutionModeHooks gHooks;
}

void SetResolutionModeHooks(const ResolutionModeHooks& hooks) { gHooks = hooks; }

void SetResolutionMode(int index) {
  if (index < 0 || index >= kResolutionModeCount) {
    DebugPrintf("SetResolutionMode: no mode %d\n", index);
    return;
  }
  gResolutionMode = index;
  const ResolutionMode& mode = ResolutionModeTable[index];
  // The test is on the index, not the size: row 2 is 640 × 480 just like row 1, yet it must leave
  // the 2D video mode alone.
  if (index <= 1) SetVideoMode(mode.width, mode.height, 8);
  os::CursorRect confine{0, 0, mode.width, mode.height};
  os::ClipCursor(&confine);
  if (gGameState != 0 && gGameState != 1 && gGameState != 12) {
    os::SetCursorPos(mode.width / 2, mode.height / 2);
    // Takes the same centre as the cursor, (320, 240) in row 1, so the two positions agree after
    // the jump.
    gGameCursorPrev = GameCursor{mode.width / 2, mode.height / 2};
    if (gHooks.restoreFullViewport) gHooks.restoreFullViewport();
  }
  if (gHooks.setSoftTextClipToScreen) gHooks.setSoftTextClipToScreen();
}
