#include "game/play_level.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "app/core/app_globals.h"
#include "app/core/detail_settings.h"
#include "app/input/iforce.h"
#include "app/input/input.h"
#include "app/memory/memory.h"
#include "app/files/texture_images.h"
#include "app/core/window_proc.h"
#include "app/core/game_clock.h"
#include "game/input_poll.h"
#include "game/stick_controls.h"
#include "net/handshake.h"
#include "net/net_manager.h"
#include "net/session.h"
#include "platform/fs/fs.h"
#include "platform/os/clock.h"
#include "platform/os/debug.h"
#include "platform/os/messages.h"
#include "render/backend.h"
#include "render/weather.h"
#include "shell/ingame_menus.h"
#include "shell/profile.h"
#include "shell/shell_input.h"
#include "shell/shell_state.h"
#include "ui/status_line.h"
#include "world/level_file.h"
#include "world/world_hash.h"
#include "world/play_level_log.h"
#include "world/play_level_players.h"
#include "world/save_game.h"
#include "world/sim_ticks.h"

void (*gFrameCallback)() = nullptr;
int gFrameDrawn = 0;

namespace {

// How long the host waits for another peer to take over after the level.
constexpr uint32_t kHostHandOverMs = 15000;
constexpr int kHostHandOverSeconds = 15000;
// A network level starts this long before the agreed moment, at tick 1.
constexpr uint32_t kNetworkStartLeadMs = 64;

void ReportAllocator(const char* where) {
  const MemStats stats = MemGetStats();
  DebugPrintf("%s Alloc: %d\n", where, int(stats.arenaBytesInUse + stats.heapBytesInUse));
  DebugPrintf("%s Frag: %d\n", where, stats.freeBlocks);
}


// The saved game the shell asked for, opened and positioned at its mission part; null when
// none is pending (or in a network game). *failed is set when one is pending but unusable.
FILE* OpenPendingSave(bool* failed) {
  *failed = false;
  char name[kPendingSaveNameSize];
  std::snprintf(name, sizeof name, "%s", gPendingSaveName);
  gPendingSaveName[0] = '\0';
  if (gNetworkGame || name[0] == '\0') return nullptr;

  FILE* file = fs::Open(name, "rb");
  if (!file) {
    DebugPrintf("Could not open saved game %s\n", name);
    *failed = true;
    return nullptr;
  }
  if (IsCampaignSave(name)) {
    unsigned char word[4];
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    const bool read = std::fseek(file, 0, SEEK_SET) == 0 && std::fread(word, 1, 4, file) == 4;
    const uint32_t offset = read ? uint32_t(word[0]) | uint32_t(word[1]) << 8 | uint32_t(word[2]) << 16 |
                                       uint32_t(word[3]) << 24
                                 : 0;
    if (!read || offset < 4 || size < 0 || offset >= uint64_t(size) || std::fseek(file, long(offset), SEEK_SET) != 0) {
      DebugPrintf("Saved game %s: mission offset %u outside the file (%ld bytes)\n", name, offset, size);
      std::fclose(file);
      *failed = true;
      return nullptr;
    }
  }
  return file;
}

void CountHumanPlayers() {
  gNumHumanPlayers = 0;
  for (int i = 0; i < 8; ++i) {
    if (HumanSlotInUse(i)) ++gNumHumanPlayers;
  }
  if (gNetworkGame && gNumHumanPlayers == 1) {
    // A session with one player left plays as a single-player game.
    gNetworkGame = 0;
    CloseSession();
  }
}

void ActivateLevelPlayers() {
  for (int i = 0; i < 8; ++i) {
    if (HumanSlotInUse(i)) ActivatePlayer(PlayerAt(i));
  }
  if (!gNetworkGame || gMultiplayerSettings[kMpWorldPlayerPlays]) ActivatePlayer(PlayerAt(kWorldStartSlot));
}

// The start time of the game clock. False when a network start handshake fails.
bool StartGameClock() {
  if (gSavedGameFile) {
    if (LoadSaveTick(gSavedGameFile)) return true;
    SetLevelEndMessage("The saved game is damaged.");
    return false;
  }
  if (gNetworkGame) {
    SetSkyDetail(0);
    const int agreed = IsSessionHost() ? HostWaitForClients() : ClientWaitForHost();
    if (!agreed) {
      if (GetLevelEndMessage()[0] == '\0') SetLevelEndMessage("Game aborted.");
      return false;
    }
    SetSkyDetail(GetDetailOption(8));
    const uint32_t delay = gNetworkStartDelay;
    while (os::GetTimeMs() - gLevelStartTime < delay) os::SleepMs(1);
    gLevelStartTime = gLevelStartTime + delay - kNetworkStartLeadMs;
    gGameTick = gEffectTick = 1;
    return true;
  }
  gLevelStartTime = os::GetTimeMs();
  gGameTick = gEffectTick = 0;
  return true;
}

// One message of the level's pump: WM_QUIT ends the loop; mouse moves and left-button clicks
// are the input layer's; everything else goes to the shell's router as well.
void RouteLevelMessage(const os::Msg& msg, bool routeToShell) {
  if (msg.message == os::WM_QUIT) gQuitRequested = 1;
  const bool mouse = msg.message == os::WM_MOUSEMOVE || msg.message == os::WM_LBUTTONDOWN ||
                     msg.message == os::WM_LBUTTONUP;
  if (routeToShell && !mouse) {
    RouteShellInput(msg.hwnd, msg.message, msg.wParam, msg.lParam, msg.time, msg.pt.x, msg.pt.y);
  }
  os::TranslateMessage(&msg);
  os::DispatchMessage(&msg);
}

// Once per pass of the pump, while the force-feedback stick is loaded: its handler of the
// input mode, then its effects. (There is never a plain joystick to poll.)
void PollSticks() {
  if (!gIForceLoaded) return;
  PollJoystickForMode();
  UpdateForceEffects();
}

// Either input device has new records (both events are taken: one poll reads both devices).
bool InputEventSignalled() {
  input::AutoResetEvent* mouse = GetMouseInputEvent();
  input::AutoResetEvent* keyboard = GetKeyboardInputEvent();
  const bool mouseSignalled = mouse && mouse->Poll();
  const bool keyboardSignalled = keyboard && keyboard->Poll();
  return mouseSignalled || keyboardSignalled;
}

void CopyProfileInputSettings() {
  if (!gPlayerProfile) return;
  gMouseSensitivity = gPlayerProfile->mouseScale;
  gMouseAcceleration = gPlayerProfile->mouseAcceleration;
}

}  // namespace

int EnterLevel() {
  ReportAllocator("Top of PlayLevel()");
  SetLevelEndMessage("");
  bool saveFailed = false;
  gSavedGameFile = OpenPendingSave(&saveFailed);
  if (saveFailed) {
    SetLevelEndMessage("Could not load the saved game.");
    return 0;
  }
  CountHumanPlayers();

  gTextureImages = 1;
  LevelStep("SetupLevel");
  // The frag and time limits of a network game are the host's choice in the set-up, which every
  // machine holds by now: the level file's lines gave their first values when the level was
  // chosen there and do not undo the host's choice at the start.
  const int32_t agreedFrags = gMultiplayerSettings[kMpFragLimit];
  const int32_t agreedTime = gMultiplayerSettings[kMpTimeLimit];
  bool ready = SetupLevel() != 0;
  if (gNetworkGame) {
    gMultiplayerSettings[kMpFragLimit] = agreedFrags;
    gMultiplayerSettings[kMpTimeLimit] = agreedTime;
  }
  DebugPrintf("\n\n\n\nSTARTING LEVEL: %s\n\n", gLevelName);
  if (ready && gSavedGameFile && !LoadSaveSettings(gSavedGameFile)) {
    SetLevelEndMessage("The saved game is damaged.");
    ready = false;
  }
  if (ready) {
    CopyProfileInputSettings();
    ActivateLevelPlayers();
    ready = AssignPlayerSlots() != 0;
  }
  if (ready) {
    LevelStep("InitTextureManager");
    InitTextureManager();
    InitSpareBlitTexture();
    InitBlitTexture();
    LevelStep("PlaylevelInit");
    ready = PlaylevelInit() != 0;
  }
  if (ready) {
    gGameState = kGameStateStarting;
    DebugPrintf("About to enter start loop: now: %d start: %d\n", int(os::GetTimeMs()), int(gLevelStartTime));
    ready = StartGameClock();
  }
  if (gSavedGameFile) {
    std::fclose(gSavedGameFile);
    gSavedGameFile = nullptr;
  }
  if (!ready) return 0;
  gFrameTick = gLevelStartTick = gGameTick;
  gFrameDrawn = 0;
  gGameState = kGameStatePlaying;
  gNetworkAtStart = gNetworkGame;
  return 1;
}

void LeaveLevel() {
  LevelStep("FreeWeather");
  FreeWeather();
  LevelStep("FreeTextureManager");
  FreeTextureManager();
  LevelStep("FreeSky");
  FreeSky();
  LevelStep("Close3DDisplay");
  Close3DDisplay(1);
  gGameState = kGameStateTearingDown;
  if (InGameMenuUp()) CloseAllInGameMenus();
  CleanupLevel();
}

int PlayLevel() {
  const int played = EnterLevel();
  if (played) {
    LevelStep("MainLoop");
    MainLoop();
    ReportAllocator("After MainLoop()");
    PopInGameMenus();
    WaitForNewHost();
    LevelEndFade();
    // The end of a played level, for runs that compare two plays.
    if (os::DebugOutputEnabled())
      DebugPrintf("level end tick %d hash %016llx\n", static_cast<int>(gGameTick),
                  static_cast<unsigned long long>(HashSavedWorldState()));
  }
  LeaveLevel();
  return played;
}

uintptr_t MainLoop() {
  os::Msg msg{};
  while (!gLevelExitRequested && !gQuitRequested) {
    if (InputEventSignalled()) {
      PollInput(GetMainWindow());
    } else if (os::MessagePending()) {
      while (os::PeekMessage(&msg, nullptr, 0, 0, os::PM_REMOVE)) RouteLevelMessage(msg, true);
    } else if (gAppActive) {
      if (gFrameCallback) gFrameCallback();
    } else {
      os::WaitMessage();
    }
    PollSticks();
  }
  return msg.wParam;
}

void WaitForNewHost() {
  if (!gNetworkGame || !IsSessionHost() || CountActivePeers() <= 2) return;
  SendHostQuitting();
  ShowStatusMessage(kHostHandOverSeconds, "Waiting to acquire new host");
  const uint32_t start = os::GetTimeMs();
  while (os::GetTimeMs() - start < kHostHandOverMs && !IsClient()) {
    os::Msg msg{};
    if (InputEventSignalled()) {
      PollInput(GetMainWindow());
    } else if (os::PeekMessage(&msg, nullptr, 0, 0, os::PM_REMOVE)) {
      RouteLevelMessage(msg, InGameMenuUp());
      while (os::PeekMessage(&msg, nullptr, 0, 0, os::PM_REMOVE)) RouteLevelMessage(msg, InGameMenuUp());
    } else if (gAppActive) {
      if (gFrameCallback) gFrameCallback();
    } else {
      os::SleepMs(1);
    }
  }
}
