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
