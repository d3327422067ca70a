// The shell's fallback key function: Escape goes back, and every key joins a ring of the last
// 16 typed characters that is searched for the typed codes.

#include <cstdio>
#include <cstring>

#include "app/display/display.h"
#include "app/display/screenshot.h"
#include "app/sound/sound_manager.h"
#include "platform/os/clock.h"
#include "render/backend.h"
#include "shell/screen_manager.h"
#include "shell/shell_controller.h"
#include "shell/shell_dialogs.h"
#include "shell/shell_input.h"
#include "shell/shell_screens.h"
#include "shell/shell_state.h"
#include "ui/button_gadget.h"

int32_t gShowAllLevels = 0;
int32_t gTankVariantList = 0;
int32_t gShellScreenshotCounter = 0;

namespace {

constexpr int kTypedKeys = 16;
constexpr uint32_t kTypedWindowMs = 3000;
constexpr const char* kShellScreenshotFormat = "settings\\scrshts\\shellsht%d.tga";

char gTypedKeys[kTypedKeys];
int32_t gTypedPosition = 0;
uint32_t gTypedCleared = 0;
bool gTypedStarted = false;

void PlayConfirm() {
  const float centre = 0.5f;
  PlaySoundPanned(44, &centre, 0);
}

}  // namespace

void WriteShellScreenshot() {
  char path[64];
  if (!NextFreeScreenshotName(kShellScreenshotFormat, &gShellScreenshotCounter, path, sizeof path)) return;
  if (g3DDisplayOpen) {
    SaveScreenShot(path);
    return;
  }
  LockBackBuffer();
  SaveScreenshot(path);
  UnlockBackBuffer();
  CheckScreenshotWritten(path);
  PlayConfirm();
}

namespace {

void SetAllTankVariants(int variant) {
  for (int32_t& v : gTankChoice) v = variant;
  PlayConfirm();
}

}  // namespace

void ResetTypedKeys() {
  std::memset(gTypedKeys, 'a', sizeof gTypedKeys);
  gTypedPosition = 0;
  gTypedCleared = 0;
  gTypedStarted = false;
}

void CheckTypedCodes(const char* text) {
  auto has = [text](const char* code) { return std::strstr(text, code) != nullptr; };
  if (has("bamto")) {
    if (gShellController) gShowAllLevels = 1;
    gTypedCleared = 0;
  } else if (has("rikkulo") || has("sevni")) {
    gTypedCleared = 0;
  } else if (has("dwosh")) {
    // As the folder button: the other folder, and the level lists read again at once.
    ToggleLevelFolder(nullptr, 0, 0);
    gTypedCleared = 0;
  } else if (has("nerb")) {
    WriteShellScreenshot();
  } else if (has("kaz")) {
    gTankVariantList = 1;
    PlayConfirm();
  } else if (has("58696969")) {
    SetAllTankVariants(0);
  } else if (has("69757575")) {
    SetAllTankVariants(1);
  } else if (has("70868686")) {
    SetAllTankVariants(2);
  } else if (has("81979797")) {
    SetAllTankVariants(3);
  } else if (has("92080808")) {
    SetAllTankVariants(4);
  } else if (has("vun")) {
    gExtraUnitFlag = 1;
  }
}

int ShellFallbackKeyFunction(int key, int, int) {
  if (GadgetFocusRingExists() && key == 27 && gShellScreenManager) ShellBack();
  const uint32_t now = os::GetTimeMs();
  // A clearing time of 0 (after some codes) makes the next key start a new window.
  if (!gTypedStarted || gTypedCleared == 0 || now - gTypedCleared > kTypedWindowMs) {
    gTypedStarted = true;
    gTypedCleared = now == 0 ? 1 : now;
    std::memset(gTypedKeys, 'a', sizeof gTypedKeys);
  }
  gTypedKeys[gTypedPosition] = static_cast<char>(key & 0xFF);
  gTypedPosition = (gTypedPosition + 1) % kTypedKeys;
  char text[kTypedKeys + 1];
  for (int i = 0; i < kTypedKeys; ++i) text[i] = gTypedKeys[(gTypedPosition + i) % kTypedKeys];
  text[kTypedKeys] = '\0';
  CheckTypedCodes(text);
  return 1;
}

int HandleShellEscape(int key, int, int) {
  // Enter continues from the debrief pages.
  if (key == 13) return DebriefPressContinue();
  if (key != 27 || !gShellScreenManager) return 0;
  return ShellBack();
}
