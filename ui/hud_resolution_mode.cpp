/*
 * Registers two callbacks with the resolution mode code: one restores the viewport, the other
 * widens the text clip.
 */
#include "ui/hud_resolution_mode.h"

#include "app/display/display_modes.h"
#include "ui/headsup.h"
#include "ui/soft_text.h"

namespace {

void SetSoftTextClipToScreen() {
  // Read at each call, so the clip follows the mode current at that moment.
  const ResolutionMode& mode = CurrentResolution();
  SetSoftTextClip(0, 0, mode.width, mode.height);
}

}  // namespace

void InstallHudResolutionModeHooks() {
  ResolutionModeHooks hooks;
  hooks.restoreFullViewport = RestoreFullViewport;
  hooks.setSoftTextClipToScreen = SetSoftTextClipToScreen;
  SetResolutionModeHooks(hooks);
}
