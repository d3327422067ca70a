// Stand-ins for the UI operations that start-up and shutdown call before the code that owns
// them exists. Each is replaced (and removed from here) when its own code is written.

#include "ui/headsup.h"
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

void CreateSight() {}
void DestroySight() {}

namespace {
int gHudDisplay = 0;
}  // namespace

void SetHudDisplay(int level) { gHudDisplay = (level < 0 || level > 2) ? 0 : level; }
int GetHudDisplay() { return gHudDisplay; }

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
