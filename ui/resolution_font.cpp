// The soft font of a resolution row during a level, and the release of the fonts' glyph
// textures at level end.

#include "app/display/display_modes.h"
#include "app/display/screen_state.h"
#include "platform/os/debug.h"
#include "render/backend.h"
#include "ui/shell_globals.h"
#include "ui/shell_fonts.h"
#include "render/soft_font.h"
#include "ui/soft_text.h"

void SelectResolutionFont(int mode) {
  if (mode < 0 || mode >= kResolutionModeCount) return;
  const int f = ResolutionModeTable[mode].font;
  if (f >= 3 || f < 0) {
    ResetCurrentSoftFont();
    return;
  }
  SoftFont* font = GetShellSoftFont(f);
  BuildSoftTextBlendTables(256, gShellHighlightColour, 0, 0);
  BuildSoftFontTextures(font);
  if (f != 1) BuildSoftFontTextures(GetShellSoftFont(1));
  // A shell font that could not be read (or no shell fonts at all) leaves the built-in one.
  if (font && font->count > 0) SetCurrentSoftFont(font);
  else ResetCurrentSoftFont();
  DebugPrintf("SelectResolutionFont: shell font %d, glyph textures %s\n", f,
              font && font->glyphTextures ? "built" : "none");
}

void FreeFontTextures() {
  FreeSoftFontTextures(GetDefaultSoftFont());
  for (int i = 0; i < kShellSoftFonts; ++i)
    if (SoftFont* font = GetShellSoftFont(i)) FreeSoftFontTextures(font);
}
