/*
 * Owns the display object, the primary surface with its back buffer, and the state of the back
 * buffer's lock. InitDirectDraw must succeed, or AdoptDirectDraw supply an object, before
 * SetVideoMode can build the surfaces. Drawing code then brackets its work with LockBackBuffer and
 * UnlockBackBuffer and writes through the gLocked values. ShutdownDirectDraw takes things down in
 * the reverse order.
 */
#include "app/display/display.h"

#include <cstdarg>
#include <cstdio>

#include "app/core/app_globals.h"
#include "app/core/window_proc.h"
#include "app/display/display_modes.h"
#include "app/display/draw8.h"
#include "platform/fs/fs.h"
#include "platform/os/cursor.h"
#include "platform/os/debug.h"

dd::Surface* gPrimarySurface = nullptr;
dd::Surface* gBackBuffer = nullptr;
int gBackBufferCount = 0;
dd::Palette* gScreenPaletteObject = nullptr;
dd::PaletteEntry gScreenPalette[256];
uint8_t* gLockedPixels = nullptr;
int gLockedPitch = 0;
int gLockedWidth = 0;
int gLockedHeight = 0;
int gCursorShown = 0;
GameCursor gGameCursor{0, 0};
GameCursor gGameCursorPrev{0, 0};

namespace {

dd::DirectDraw* gDirectDraw = nullptr;
// A flag and not a count: a second LockBackBuffer does nothing, and one UnlockBackBuffer ends the
// lock however many calls came before.
bool gLocked = false;

void ReleaseScreenPalette() {
  if (gScreenPaletteObject) {
    gScreenPaletteObject->Release();
    gScreenPaletteObject = nullptr;
  }
}

void ReleasePrimary() {
  // The unlock needs gBackBuffer, so it comes before the release that ends the buffer's life.
  UnlockBackBuffer();
  if (gPrimarySurface) {
    gPrimarySurface->Release();  // takes the back buffer with it
    gPrimarySurface = nullptr;
  }
  gBackBuffer = nullptr;
  gBackBufferCount = 0;
}

}  // namespace

void AppendErrorLine(const char* fmt, ...) {
  FILE* f = fs::Open(GetErrorFileName(), "a+");
  if (!f) {
    DebugPrintf("no error file %s\n", GetErrorFileName());
    return;
  }
  va_list args;
  va_start(args, fmt);
  std::vfprintf(f, fmt, args);
  va_end(args);
  std::fclose(f);
}

dd::DirectDraw* GetDirectDraw() { return gDirectDraw; }

// With an object adopted, InitDirectDraw returns true at once and does not set the cooperative
// level.
void AdoptDirectDraw(dd::DirectDraw* ddraw) { gDirectDraw = ddraw; }

bool InitDirectDraw() {
  if (gDirectDraw) return true;
  dd::DirectDraw* ddraw = nullptr;
  if (dd::DirectDrawCreate(&ddraw) != dd::DD_OK) {
    DebugPrintf("InitDirectDraw: no display object\n");
    return false;
  }
  const uint32_t level =
      dd::DDSCL_FULLSCREEN | dd::DDSCL_EXCLUSIVE | dd::DDSCL_NOWINDOWCHANGES | dd::DDSCL_FPUSETUP;
  if (dd::Result r = ddraw->SetCooperativeLevel(GetMainWindow(), level); r != dd::DD_OK) {
    DebugPrintf("InitDirectDraw: SetCooperativeLevel failed (0x%08X)\n", static_cast<unsigned>(r));
    ddraw->Release();
    return false;
  }
  // Stored only after both steps succeed, so a failed call leaves the pointer null and a later
  // call starts afresh.
  gDirectDraw = ddraw;
  return true;
}

void ShutdownDirectDraw() {
  ReleaseScreenPalette();
  ReleasePrimary();
  if (gDirectDraw) {
    // Exclusive mode is given up while the object still exists to take the call.
    gDirectDraw->SetCooperativeLevel(GetMainWindow(), dd::DDSCL_NORMAL);
    gDirectDraw->Release();
    gDirectDraw = nullptr;
  }
}

bool SetVideoMode(int width, int height, int bits) {
  // The old palette and surfaces go before anything can fail, so a false result does not leave the
  // previous screen in place.
  ReleaseScreenPalette();
  ReleasePrimary();
  if (!gDirectDraw) return false;
  if (gDirectDraw->SetDisplayMode(width, height, bits, 0, 0) != dd::DD_OK) {
    // After a refused mode the desktop mode is restored and the wanted mode tried once more; if
    // the restore fails too, there is no second try.
    if (gDirectDraw->RestoreDisplayMode() != dd::DD_OK) {
      DebugPrintf("bad news, couldn't RestoreDisplayMode()\n");
      AppendErrorLine("Failed To Restore DisplayMode\n");
      return false;
    }
    if (gDirectDraw->SetDisplayMode(width, height, bits, 0, 0) != dd::DD_OK) {
      AppendErrorLine("Failed SetRes:%d\n", width);
      return false;
    }
  }
  SetClipRect(0, 0, width, height);
  dd::SurfaceDesc desc;
  desc.flags = dd::DDSD_CAPS | dd::DDSD_BACKBUFFERCOUNT;
  desc.caps = dd::DDSCAPS_PRIMARYSURFACE | dd::DDSCAPS_FLIP | dd::DDSCAPS_COMPLEX |
              dd::DDSCAPS_SYSTEMMEMORY | (width == 320 ? dd::DDSCAPS_MODEX : 0);
  desc.backBufferCount = 1;
  // The && makes this a retry: the second call runs only when the first fails, and only two
  // failures give up.
  if (gDirectDraw->CreateSurface(desc, &gPrimarySurface) != dd::DD_OK &&
      gDirectDraw->CreateSurface(desc, &gPrimarySurface) != dd::DD_OK) {
    DebugPrintf("SetVideoMode: no primary surface for %dx%dx%d\n", width, height, bits);
    return false;
  }
  if (gPrimarySurface->GetAttachedSurface(dd::DDSCAPS_BACKBUFFER, &gBackBuffer) != dd::DD_OK) {
    DebugPrintf("SetVideoMode: no back buffer\n");
    return false;
  }
  gBackBufferCount = 1;
  // Each pass clears the back buffer and flips it to the front. The second pass therefore clears
  // the buffer that was in front during the first.
  for (int i = 0; i < 2; ++i) {
    dd::BltFx fx;
    fx.fillColor = 0;
    gBackBuffer->Blt(nullptr, nullptr, nullptr, dd::DDBLT_COLORFILL | dd::DDBLT_WAIT, &fx);
    gPrimarySurface->Flip(nullptr, dd::DDFLIP_WAIT);
  }
  return true;
}

void LockBackBuffer() {
  if (gLocked || !gBackBuffer) return;
  dd::SurfaceDesc desc;
  if (gBackBuffer->Lock(nullptr, &desc, dd::DDLOCK_WAIT) != dd::DD_OK) return;
  // The gLocked pointers address single bytes, so a buffer of another depth is unlocked at once
  // and gLockedPixels stays null.
  if (desc.pixelFormat.bitCount != 8) {
    gBackBuffer->Unlock(nullptr);
    return;
  }
  gLocked = true;
  gLockedPixels = static_cast<uint8_t*>(desc.pixels);
  gLockedPitch = desc.pitch;
  gLockedWidth = desc.width;
  gLockedHeight = desc.height;
}

void UnlockBackBuffer() {
  if (gLocked && gBackBuffer) gBackBuffer->Unlock(nullptr);
  gLocked = false;
  gLockedPixels = nullptr;
  gLockedPitch = gLockedWidth = gLockedHeight = 0;
}

void SetBottomPanelHeight(float h) {
  ResolutionMode& mode = ResolutionModeTable[gResolutionMode];
  mode.bottomBar = h;
  // The cast drops any fraction: a mode height of 480 with h = 60.5 leaves 420 rows.
  SetClipRect(0, 0, mode.width, mode.height - static_cast<int>(h));
}

void ShowMouseCursor() {
  // WndProc reads this flag on WM_SETCURSOR, so without it the arrow would be taken away at the
  // next such message.
  gCursorShown = 1;
  os::SetSystemArrowCursor();
  os::SetCursor(os::CursorShape::kArrow);
  os::ShowCursor(true);
}

void HideMouseCursor() {
  os::SetCursor(os::CursorShape::kNone);
  gCursorShown = 0;
}

bool GetMouseCursorPos(GameCursor* point) {
  if (!point) return false;
  return os::GetCursorPos(&point->x, &point->y);
}
