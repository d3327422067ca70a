// Stand-ins for the UI operations that start-up and shutdown call before the code that owns
// them exists. Each is replaced (and removed from here) when its own code is written.

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "app/memory.h"
#include "ui/headsup.h"
#include "ui/sight.h"

namespace {
Sight* gSight = nullptr;
}  // namespace

void Sight::GetAimBounds(int* left, int* top, int* right, int* bottom) const {
  *left = m_bounds[0];
  *top = m_bounds[1];
  *right = m_bounds[2];
  *bottom = m_bounds[3];
}
int Sight::GetAimY() const { return m_aimY; }
GameObject* Sight::GetTarget() { return m_target; }
void Sight::MoveAimPoint(int dx, int dy) {
  auto clamp = [](int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); };
  m_aimX = clamp(m_aimX + dx, m_bounds[0], m_bounds[2]);
  m_aimY = clamp(m_aimY + dy, m_bounds[1], m_bounds[3]);
}

void CreateSight() {
  DestroySight();
  void* block = MemAlloc(sizeof(Sight));
  gSight = block ? ::new (block) Sight() : nullptr;
}
void DestroySight() {
  MemFree(gSight);
  gSight = nullptr;
}
Sight* GetSight() { return gSight; }

namespace {
int gHudDisplay = 0;
}  // namespace

void SetHudDisplay(int level) { gHudDisplay = (level < 0 || level > 2) ? 0 : level; }
int GetHudDisplay() { return gHudDisplay; }
void CycleHudDisplay() {
  gHudDisplay = gHudDisplay ? 0 : 1;
  RestoreFullViewport();
}
int32_t gOverheadMapLarge = 0;
void ResizeOverheadMapPanel() {}

namespace {
int gHudCameraMode = 0;
}  // namespace

void SetHudCameraMode(int mode) { gHudCameraMode = mode; }
int GetHudCameraMode() { return gHudCameraMode; }
void RestoreFullViewport() {}

#include "ui/hud_panels.h"
#include "ui/message_lines.h"
#include "ui/status_line.h"

void ResetStatusMessage() {}
void ShowStatusMessage(int, const char*, ...) {}
void HideStatusMessage() {}
void DrawStatusMessage() {}

namespace {
// The four lines of 40 bytes, their count and the recall position.
constexpr int kMessageLines = 4;
constexpr int kMessageLineSize = 40;
char gMessageLines[kMessageLines][kMessageLineSize];
int gMessageLineCount = 0;
int gMessageRecall = 0;

void ClearMessageLines() {
  std::memset(gMessageLines, 0, sizeof gMessageLines);
  gMessageLineCount = gMessageRecall = 0;
}
}  // namespace

void InitMessageLines() { ClearMessageLines(); }
void FreeMessageLines() { ClearMessageLines(); }
void DrawMessageLines() {}

int AddMessageLine(const char* fmt, ...) {
  char text[kMessageLineSize];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  if (gMessageLineCount == kMessageLines) {
    std::memmove(gMessageLines[0], gMessageLines[1], sizeof gMessageLines[0] * (kMessageLines - 1));
    gMessageLineCount = kMessageLines - 1;
  }
  std::memcpy(gMessageLines[gMessageLineCount], text, sizeof text);
  gMessageRecall = gMessageLineCount;
  return ++gMessageLineCount;
}

void SetLastMessageLine(const char* fmt, ...) {
  if (gMessageLineCount == 0) return;
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(gMessageLines[gMessageLineCount - 1], kMessageLineSize, fmt, args);
  va_end(args);
}

void RemoveLastMessageLine() {
  if (gMessageLineCount == 0) return;
  if (gMessageRecall >= gMessageLineCount - 1) gMessageRecall = std::max(gMessageLineCount - 2, 0);
  --gMessageLineCount;
}

void TouchMessageLines() {}

const char* MessageHistoryBack() {
  if (gMessageRecall <= 1) return nullptr;
  --gMessageRecall;
  return gMessageLines[gMessageRecall - 1];
}

const char* MessageHistoryForward() {
  if (gMessageRecall + 1 >= kMessageLines) return nullptr;
  return gMessageLines[gMessageRecall++];
}

int MessageLineCount() { return gMessageLineCount; }
const char* MessageLineText(int index) {
  return index >= 0 && index < gMessageLineCount ? gMessageLines[index] : "";
}

void InitHeadsup(int) {}
void FreeHeadsup() {}
void CreateHudPanels() {}
void FreeHudPanels() {}
void DrawHeadsup() {}
