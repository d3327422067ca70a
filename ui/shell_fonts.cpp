/*
 * Builds the shell's GDI and soft fonts, keeps them in two slot tables and tears them down again.
 * CreateShellFonts fills the tables from spec arrays indexed by the same slot numbers, and the
 * getters hand out the raw pointers. The tables keep ownership, so a pointer fetched earlier
 * dangles once FreeShellFonts or another CreateShellFonts has run.
 */
#include "ui/shell_fonts.h"

#include <cstring>
#include <initializer_list>

#include "platform/display/font.h"
#include "platform/os/debug.h"
#include "ui/shell_screen.h"
#include "render/soft_font.h"

namespace {

dd::Font* gGdiFonts[kShellGdiFonts] = {};
SoftFont* gSoftFonts[kShellSoftFonts] = {};

struct GdiFontSpec {
  const char* face;
  // Negative values, as in a Windows LOGFONT, ask for a character height instead of a cell height.
  int height;
  int weight;
};
constexpr GdiFontSpec kGdiFonts[kShellGdiFonts] = {
    {"Arial", -9, 400},
    {"Arial", -10, 400},
    {"Neuropol", -9, 400},
    {"Neuropol", -12, 700},
    {"Neuropol", -14, 400},
    {"Lauck Linear", -15, 700},
    {"Lauck Linear", -50, 700},
};
constexpr const char* kSoftFontFiles[kShellSoftFonts] = {"fonts\\nasal8.cst", "fonts\\stensil8.cst",
                                                         "fonts\\steamer12.cst"};

// Values of the font request that every shell font shares.
constexpr uint8_t kDefaultCharset = 1, kOutTtOnlyPrecis = 7, kClipDefaultPrecis = 0, kDefaultQuality = 0,
                  kDefaultPitch = 0;

dd::Font* MakeGdiFont(const GdiFontSpec& font) {
  dd::LogFont lf;
  lf.height = font.height;
  lf.width = 0;
  lf.weight = font.weight;
  lf.charSet = kDefaultCharset;
  lf.outPrecision = kOutTtOnlyPrecis;
  lf.clipPrecision = kClipDefaultPrecis;
  lf.quality = kDefaultQuality;
  lf.pitchAndFamily = kDefaultPitch;
  std::strncpy(lf.faceName, font.face, sizeof lf.faceName - 1);
  return dd::CreateFontIndirect(lf);
}

}  // namespace

void CreateShellFonts() {
  // Empties the slots first, so a repeated call replaces the fonts instead of leaking them.
  FreeShellFonts();
  for (int index : {0, 2, 1, 3, 4, 5, 6}) gGdiFonts[index] = MakeGdiFont(kGdiFonts[index]);
  for (int i = 0; i < kShellSoftFonts; ++i) {
    gSoftFonts[i] = NewSoftFont();
    // A font whose load fails stays in its slot, so a non-null pointer does not prove that glyphs
    // were read; SelectResolutionFont tests count for that.
    const bool loaded = gSoftFonts[i] && gSoftFonts[i]->Load(kSoftFontFiles[i]);
    DebugPrintf("CreateShellFonts: %s %s\n", kSoftFontFiles[i], loaded ? "loaded" : "missing");
  }
  SetUiDrawMode2D();
  // The system's normal cursor stays as it is: the display layer shows the standard arrow.
}

void FreeShellFonts() {
  for (SoftFont*& font : gSoftFonts) {
    DeleteSoftFont(font);
    font = nullptr;
  }
  for (dd::Font*& font : gGdiFonts) {
    if (font) dd::DeleteFont(font);
    font = nullptr;
  }
}

dd::Font* GetShellGdiFont(int index) { return gGdiFonts[index]; }
SoftFont* GetShellSoftFont(int index) { return gSoftFonts[index]; }
