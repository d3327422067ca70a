// Stand-ins for the UI operations that start-up and shutdown call before the code that owns
// them exists. Each is replaced (and removed from here) when its own code is written.

#include <new>

#include "app/memory.h"
#include "ui/headsup.h"
#include "ui/ptr_list.h"
#include "ui/sight.h"
#include "ui/soft_font.h"

namespace {
SoftFont gBuiltInFont;
SoftFont* gDefaultFont = nullptr;
}  // namespace

void SoftFont::BuildEffectTables(int, int) {}
void SelectSoftFont(const char*) { gDefaultFont = &gBuiltInFont; }
SoftFont* GetDefaultSoftFont() { return gDefaultFont; }
void FreeSoftFont() { gDefaultFont = nullptr; }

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

void PtrList::AddHead(PtrList* list, void* data) {
  if (!list) return;
  void* block = MemAlloc(sizeof(PtrListNode));
  if (!block) return;
  auto* node = ::new (block) PtrListNode();
  node->data = data;
  node->next = list->head;
  if (list->head) list->head->prev = node;
  list->head = node;
  if (!list->tail) list->tail = node;
}

namespace {
int gHudDisplay = 0;
}  // namespace

void SetHudDisplay(int level) { gHudDisplay = (level < 0 || level > 2) ? 0 : level; }
int GetHudDisplay() { return gHudDisplay; }

namespace {
int gHudCameraMode = 0;
}  // namespace

void SetHudCameraMode(int mode) { gHudCameraMode = mode; }
int GetHudCameraMode() { return gHudCameraMode; }
void RestoreFullViewport() {}

#include "ui/hud_panels.h"
#include "ui/message_lines.h"
#include "ui/shell_screen.h"
#include "ui/soft_text.h"
#include "ui/status_line.h"

void ResetStatusMessage() {}
void ShowStatusMessage(int, const char*, ...) {}
void HideStatusMessage() {}
void DrawStatusMessage() {}

void InitMessageLines() {}
void FreeMessageLines() {}
void DrawMessageLines() {}

void ClearShellScreen() {}
void SetUiDrawMode3D() {}
void SetUiDrawMode2D() {}

void InitHeadsup(int) {}
void FreeHeadsup() {}
void CreateHudPanels() {}
void FreeHudPanels() {}
void DrawHeadsup() {}

namespace {
int gSoftTextColour = 255;
}  // namespace

void SetSoftTextColour(int colour) { gSoftTextColour = colour; }
int GetSoftTextColour() { return gSoftTextColour; }
void SetSoftTextBackColour(int) {}
void SetSoftTextTransparent(int) {}
void SetSoftTextClip(int, int, int, int) {}
void DrawSoftTextAt(int, int, const char*) {}
void StepSoftTextShimmer() {}
void BuildSoftTextBlendTables(int, int, int, int) {}
