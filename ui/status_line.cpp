// The status line's text, timer and box.

#include "ui/status_line.h"

#include <cstdarg>
#include <cstdio>

#include "app/display/display.h"
#include "app/display/draw8.h"
#include "app/core/game_clock.h"
#include "render/backend.h"
#include "render/screen_triangle.h"
#include "ui/headsup.h"
#include "ui/hud_layout.h"
#include "ui/ingame_backdrop.h"
#include "ui/soft_text.h"
#include "world/sim_ticks.h"

namespace {

char gText[kStatusTextSize] = {};
int32_t gStartTick = 0;
int32_t gExpiryTick = 0;
int32_t gActive = 0;

// False without a manager or while its right edge is still zero; the 3D drawing then leaves out
// the translucent rectangle.
bool ScreenClipSetUp() { return gScreenTriangleManager && gScreenTriangleManager->m_right != 0.0f; }

void FormatText(const char* fmt, va_list args) { std::vsnprintf(gText, sizeof gText, fmt, args); }

void DrawStatusText(const HudRect& r) {
  SetSoftTextClip(r.left, r.top, r.right, r.bottom);
  SetSoftTextColour(246);
  DrawSoftTextAt(r.left, r.top, gText);
}

// The box drawn into the locked 8-bit back buffer.
void DrawStatusPanelBackBuffer() {
  if (GetHudCameraMode() == 2) return;
  const HudRect& r = GetHudRect(kHudStatusLine);
  // The outline lies two pixels outside the text rectangle, so the text, clipped to that
  // rectangle, cannot overwrite it.
  DrawRectOutline({r.left - 2, r.top - 2, r.right + 2, r.bottom + 2, 45});
  DrawStatusText(r);
}

// The box drawn through the 3D back-end.
void DrawStatusPanel3D() {
  if (GetHudCameraMode() == 2) return;
  const HudRect& r = GetHudRect(kHudStatusLine);
  const int32_t frame[4] = {r.left - 2, r.top - 2, r.right + 2, r.bottom + 2};
  Draw2DFrame(frame[0], frame[1], frame[2], frame[3], 45);
  if (ScreenClipSetUp()) DrawTranslucentRect(frame);
  DrawBevelFrame(frame);
  DrawStatusText(r);
}

void DrawStatusPanel() {
  if (g3DDisplayOpen)
    DrawStatusPanel3D();
  else
    DrawStatusPanelBackBuffer();
}

}  // namespace

char* GetStatusMessageText() { return gText; }

void ResetStatusMessage() {
  gStartTick = gExpiryTick = gActive = 0;
  gText[0] = '\0';
}

void ShowStatusMessage(int seconds, const char* fmt, ...) {
  if (!fmt) return;
  va_list args;
  va_start(args, fmt);
  FormatText(fmt, args);
  va_end(args);
  SetStatusMessageTimeout(seconds);
}

// Ticks are 32 ms units: 3 seconds give 3000 >> 5 = 93 ticks, so a start at tick 100 expires at
// 193. The expiry is later compared with gGameTick, which must therefore count in the same unit.
void SetStatusMessageTimeout(int seconds) {
  // The product is computed in 64 bits so that a huge duration cannot overflow; the shift is
  // arithmetic, as the negative durations need.
  const int64_t duration = (int64_t(seconds) * 1000) >> 5;
  gStartTick = int32_t(GameClockMs() >> 5);
  gExpiryTick = duration >= 0 ? int32_t(int64_t(gStartTick) + duration) : -1;
  gActive = 1;
}

void HideStatusMessage() { gActive = 0; }

// Draws before testing the expiry, so even a message whose time is already past appears once. With
// an expiry of 193, the first draw at tick 194 still shows the box and then clears gActive. In
// camera mode 2 nothing is drawn, but the timer still runs out.
void DrawStatusMessage() {
  if (!gActive) return;
  DrawStatusPanel();
  gActive = gGameTick <= gExpiryTick;
}

void ShowImmediateMessage(const char* fmt, ...) {
  if (!fmt) return;
  va_list args;
  va_start(args, fmt);
  FormatText(fmt, args);
  va_end(args);
  const HudRect& r = GetHudRect(kHudStatusLine);
  Begin3DScene();
  if (!g3DDisplayOpen) {
    // DrawStatusPanel does not lock the buffer itself, so the lock taken here has to last until it
    // returns, and must be released before the flip.
    LockBackBuffer();
    FillScreenRect(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1, 18);
  } else if (!ScreenClipSetUp()) {
    SwapAndClear();
  } else {
    const int32_t frame[4] = {r.left - 2, r.top - 2, r.right + 2, r.bottom + 2};
    DrawTranslucentRectColor(frame, 0, 0, 0, 255.0);
  }
  DrawStatusPanel();
  End3DScene();
  if (g3DDisplayOpen) {
    SwapBuffers();
  } else {
    UnlockBackBuffer();
    if (gPrimarySurface) gPrimarySurface->Flip(nullptr, dd::DDFLIP_WAIT);
  }
}

int StatusMessageActive() { return gActive; }
int32_t StatusMessageExpiry() { return gExpiryTick; }
