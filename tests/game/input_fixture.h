#pragma once
// A level as the input layer sees it: the main window, the two devices, the default key map,
// a local player whose tank records the control actions it is given, a sight and a camera,
// the first frame drawn and the game in input mode 1. Records are injected into the devices
// and read by PollInput as the play loop would.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game/chat_line.h"
#include "app/input/input.h"
#include "app/input/keymap.h"
#include "game/key_actions.h"
#include "app/memory/node_pool.h"
#include "game/typed_codes.h"
#include "app/core/game_clock.h"
#include "game/game_services.h"
#include "game/input_poll.h"
#include "game/play_level.h"
#include "net/net_manager.h"
#include "net/session.h"
#include "platform/input/device.h"
#include "platform/os/messages.h"
#include "platform/os/window.h"
#include "render/camera.h"
#include "shell/ingame_menus.h"
#include "shell/profile.h"
#include "tank/hmntank.h"
#include "ui/hud_input_mode.h"
#include "ui/message_lines.h"
#include "world/sight.h"
#include "world/human_player.h"
#include "world/sim_ticks.h"
#include "world/tick_instruction.h"

// A network manager that keeps the chat lines it is given.
class ChatRecordingNetManager : public NetManager {
 public:
  struct Line {
    std::string text;
    int32_t networkId;
  };
  void SendChat(const char* text, int32_t networkId) override { lines.push_back({text ? text : "", networkId}); }
  std::vector<Line> lines;
};

namespace input_test {

struct Command {
  int kind;
  int32_t slot;  // -1 for none
  bool operator==(const Command& o) const { return kind == o.kind && slot == o.slot; }
};

inline std::ostream& operator<<(std::ostream& out, const Command& c) {
  return out << "{" << c.kind << ", " << c.slot << "}";
}

// The local tank: keeps its control actions instead of acting on weapons.
class RecordingTank : public HumanTankObject {
 public:
  void IssueCommand(int kind, int32_t* cycleSlot) override {
    commands.push_back({kind, cycleSlot ? *cycleSlot : -1});
  }
  void StopEngineSounds() override { ++engineStops; }
  std::vector<Command> commands;
  int engineStops = 0;
};

inline intptr_t TestWindowProc(void* hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return os::DefWindowProc(hwnd, message, wParam, lParam);
}

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = os::MainWindowHandle();
    if (!window_) window_ = os::CreateMainWindow("Sarnhold", "Sarnhold", TestWindowProc);
    ASSERT_TRUE(window_);
    ASSERT_EQ(InitDirectInput(window_, nullptr), 1);
    os::ResetMessageQueue();
    gPlayerProfile = &profile_;
    SetDefaultKeyMap();
    BuildKeyReverseMap();
    // The game's services as its start-up installs them (the key state's reset closes the
    // chat line).
    InstallGameServices();
    ResetKeyState();
    InstallTickInstructionMakers();
    InitNodePools();
    gLocalPlayer = nullptr;
    player_ = new HumanPlayer(0);
    gLocalPlayer = player_;
    std::snprintf(player_->m_name, sizeof player_->m_name, "%s", "Ann");
    player_->m_inUse = 1;
    tank_.m_hitPoints = 100;
    player_->m_tank = &tank_;
    CreateSight();
    camera_ = new Camera(kCameraChase);
    gCurrentCamera = camera_;
    gNetworkGame = 0;
    gGamePaused = 0;
    gInGameMenuState = 0;
    gFrameDrawn = 1;
    gGameTick = 5;
    gCruiseOn = 0;
    gRespawnState = kRespawnAtStart;
    gInputMode = kInputModeGame;
    InstallHudInputModeServices();
  }

  void TearDown() override {
    SetInputModeServices(nullptr);
    ShutdownDirectInput();
    gCurrentCamera = nullptr;
    delete camera_;
    DestroySight();
    player_->m_tank = nullptr;
    delete player_;
    gLocalPlayer = nullptr;
    tank_.Clear();
    PurgeNodePools();
    gPlayerProfile = nullptr;
    gInputMode = kInputModeShell;
    gNetworkGame = 0;
    gInGameMenuState = 0;
    os::ResetMessageQueue();
  }

  // A key pressed or released, read at once.
  void Key(uint32_t code, bool down) {
    input::InjectKey(code, down);
    PollInput(window_);
  }
  void Tap(uint32_t code) {
    Key(code, true);
    Key(code, false);
  }
  void Type(const char* keys) {
    for (const char* p = keys; *p; ++p) Tap(CodeOf(*p));
  }
  static uint32_t CodeOf(char c) {
    const char* row1 = "QWERTYUIOP";
    const char* row2 = "ASDFGHJKL";
    const char* row3 = "ZXCVBNM";
    if (const char* at = std::strchr(row1, c)) return 16 + static_cast<uint32_t>(at - row1);
    if (const char* at = std::strchr(row2, c)) return 30 + static_cast<uint32_t>(at - row2);
    if (const char* at = std::strchr(row3, c)) return 44 + static_cast<uint32_t>(at - row3);
    if (c >= '1' && c <= '9') return 2 + static_cast<uint32_t>(c - '1');
    if (c == '0') return 11;
    if (c == ' ') return 57;
    return 0;
  }
  void Move(int dx, int dy) {
    input::InjectMouseMotion(dx, dy);
    PollInput(window_);
  }
  void Button(int button, bool down) {
    input::InjectMouseButton(button, down);
    PollInput(window_);
  }
  void Wheel(int delta) {
    input::InjectMouseWheel(delta);
    PollInput(window_);
  }

  CommandQueue& Q() { return tank_; }

  // Paused as the play loop pauses: the first paused frame notes the clock.
  static void PauseForTest() {
    gGamePaused = 1;
    TrackPausedTime();
  }

  // The codes of the local player's queued tick instructions.
  std::vector<int> QueuedCodes() const {
    std::vector<int> codes;
    for (TickInstruction* n = player_->QueueHead(); n; n = n->Next()) codes.push_back(n->m_code);
    return codes;
  }

  void* window_ = nullptr;
  PlayerProfile profile_;
  HumanPlayer* player_ = nullptr;
  RecordingTank tank_;
  Camera* camera_ = nullptr;
};

}  // namespace input_test
