#pragma once
// The 2D display: the display object, the exclusive full-screen mode, the primary flipping
// surface with its one back buffer, the screen palette, the back buffer's lock for 8-bit
// drawing and the mouse cursor's visibility. The table of resolution modes is in
// app/display_modes.h.

#include <cstdint>

#include "platform/display/directdraw.h"
#include "platform/display/palette.h"
#include "platform/display/surface.h"

// Creates the display object and takes the exclusive full-screen level on the main window;
// true when both succeed.
bool InitDirectDraw();
// Sets the display mode and makes the primary surface with one back buffer, both cleared.
// On failure the error file gets a line and false comes back.
bool SetVideoMode(int width, int height, int bits);
// Releases the palette, the surfaces and the display object (each only when present).
void ShutdownDirectDraw();

dd::DirectDraw* GetDirectDraw();
// Takes a display object made elsewhere (a 3D back-end's own display driver) as the display's
// one; ShutdownDirectDraw releases it.
void AdoptDirectDraw(dd::DirectDraw* ddraw);

// The primary (front) surface and its back buffer; null when no mode is set.
extern dd::Surface* gPrimarySurface;
extern dd::Surface* gBackBuffer;
extern int gBackBufferCount;
// The palette attached to the primary surface, and its 256 entries.
extern dd::Palette* gScreenPaletteObject;
extern dd::PaletteEntry gScreenPalette[256];

// Locks the back buffer for 8-bit drawing. While locked, gLockedPixels and gLockedPitch
// address it (and gLockedWidth, gLockedHeight bound it); a failed lock, or a back buffer that
// is not 8 bits per pixel, leaves gLockedPixels null, and the drawing is skipped.
void LockBackBuffer();
void UnlockBackBuffer();
extern uint8_t* gLockedPixels;
extern int gLockedPitch;
extern int gLockedWidth;
extern int gLockedHeight;

// Reserves h pixels at the bottom of the screen (the bottom bar of the current mode): the
// clip rectangle becomes the mode's screen less them.
void SetBottomPanelHeight(float h);

// The system arrow cursor, shown over the front end and hidden in play.
extern int gCursorShown;
void ShowMouseCursor();
void HideMouseCursor();
struct GameCursor {
  int x, y;
};
bool GetMouseCursorPos(GameCursor* point);
// The cursor position the game uses for menus during a level, and its previous value.
extern GameCursor gGameCursor;
extern GameCursor gGameCursorPrev;

// Appends a line to the error file (opened for appending each time).
void AppendErrorLine(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
