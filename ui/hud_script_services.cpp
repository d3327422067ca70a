/*
 * Carries the mission script's requests to the nav points, the status line and the overhead map,
 * and lays out billboard text in place. One file-level object with no fields does all of it, so
 * what persists lives in the modules it calls. InstallHudScriptServices must run before the script
 * can reach it.
 */
#include "ui/hud_script_services.h"

#include <cctype>
#include <cstring>

#include "app/core/detail_settings.h"
#include "app/display/display_modes.h"
#include "script/script_hud_services.h"
#include "ui/button_gadget.h"
#include "ui/headsup.h"
#include "ui/hud_layout.h"
#include "ui/nav_points.h"
#include "ui/shell_fonts.h"
#include "render/soft_font.h"
#include "ui/status_line.h"

namespace {

static_assert(kNoNavPoint == kMaxNavPoints, "the script's no-nav-point index is the HUD's slot count");

class HudScriptServices : public ScriptHudServices {
 public:
  int AddNavPoint(const char* name, int style, GameObject* object) override {
    // The leading :: picks the free function; without it the method would call itself without end.
    // The other nav point methods do the same.
    return ::AddNavPoint(name, style, object);
  }
  int AddNavPointAtLocation(const char* name, int style, const float position[3]) override {
    return ::AddNavPointAtLocation(name, style, position);
  }
  void AddObjReferenceToNavPoint(int index, GameObject* object) override { ::AddObjReferenceToNavPoint(index, object); }
  void RemoveNavPoint(int index) override { ::RemoveNavPoint(index); }

  void ShowStatusText(const std::string& text, int seconds) override {
    char* line = GetStatusMessageText();
    // Longer text is cut to kStatusTextSize - 1 bytes, which leaves room for the terminator in the
    // status line's own buffer.
    const std::size_t n =
        text.size() < std::size_t(kStatusTextSize - 1) ? text.size() : std::size_t(kStatusTextSize - 1);
    std::memcpy(line, text.data(), n);
    line[n] = '\0';
    SetStatusMessageTimeout(seconds);
  }

  bool OverheadMapLarge() override { return gOverheadMapLarge != 0; }

  // The billboard's status-line box is HUD entry 36 of the layout row the detail settings
  // choose; a row whose font is the built-in one shows capitals only.
  void LayoutBillboard(std::string& text) override {
    constexpr int kBillboardEntry = 36;
    constexpr int kHudRowOption = 15;
    const int row = GetDetailOption(kHudRowOption);
    // Guards the table lookup below; with a bad row or empty text the string stays as it came.
    if (row < 0 || row >= kResolutionModeCount || text.empty()) return;
    const HudRect& box = GetHudRectFor(kBillboardEntry, row);
    // Both edges count as inside: row 1 runs from 154 to 478, so the width is 325 and the wrap
    // gets 330.
    const int width = box.right - box.left + 1;
    const SoftFont* font = nullptr;
    if (ResolutionModeTable[row].font >= 3) {
      font = GetDefaultSoftFont();
      // The cast to unsigned char matters: toupper is undefined for negative values, which a plain
      // char above 127 can have.
      for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    } else {
      font = GetShellSoftFont(ResolutionModeTable[row].font);
    }
    // The wrap works on the string's own characters through a bare pointer, so the string's size
    // stays the same.
    if (font && width > 0) WordWrapSoftText(&text[0], width + 5, font);
  }
};

HudScriptServices gHudScript;

}  // namespace

void InstallHudScriptServices() { SetScriptHudServices(&gHudScript); }
