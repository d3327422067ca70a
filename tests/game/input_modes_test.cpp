// Records through PollInput in each input mode, and what reaches the local tank.

#include <SDL.h>

#include <cstring>

#include "app/core/window_proc.h"
#include "app/display/display.h"
#include "game/input_poll.h"
#include "input_fixture.h"
#include "platform/input/dinput_keys.h"
#include "ui/event_manager.h"

namespace input_test {
namespace {

using input::kKeyDown;
using input::kKeyLeft;
using input::kKeyRight;
using input::kKeyUp;

TEST_F(InputTest, ThrottleKeysAndCruise) {
  Key(kKeyUp, true);
  EXPECT_EQ(Q().m_moveY, 1.0f);
  Key(kKeyDown, true);  // both held: the sum
  EXPECT_EQ(Q().m_moveY, 0.0f);
  Key(kKeyUp, false);  // the reverse key still held
  EXPECT_EQ(Q().m_moveY, -1.0f);
  Key(kKeyDown, false);
  EXPECT_EQ(Q().m_moveY, 0.0f);

  gKeyMap[46] = kActionCruise;  // C
  Key(kKeyUp, true);
  Tap(46);
  EXPECT_EQ(gCruiseOn, 1);
  Key(kKeyUp, false);  // cruise keeps the throttle
  EXPECT_EQ(Q().m_moveY, 1.0f);
  Key(kKeyDown, true);  // a throttle key ends cruise and sets the throttle
  EXPECT_EQ(gCruiseOn, 0);
  EXPECT_EQ(Q().m_moveY, -1.0f);
  Key(kKeyDown, false);
  EXPECT_EQ(Q().m_moveY, 0.0f);
}

TEST_F(InputTest, TurnKeys) {
  Key(kKeyLeft, true);
  EXPECT_EQ(Q().m_turnX, -1.0f);
  Key(kKeyRight, true);
  EXPECT_EQ(Q().m_turnX, 0.0f);
  Key(kKeyRight, false);  // left still held
  EXPECT_EQ(Q().m_turnX, -1.0f);
  Key(kKeyRight, true);
  Key(kKeyLeft, false);  // right still held
  EXPECT_EQ(Q().m_turnX, 1.0f);
  Key(kKeyRight, false);
  EXPECT_EQ(Q().m_turnX, 0.0f);
}

// Only the key the reverse map names for the opposite action is looked at.
TEST_F(InputTest, TheReverseMapChoosesTheKeyTested) {
  gKeyMap[30] = kActionTurnLeft;  // A binds turn left too, below Left arrow (203)
  BuildKeyReverseMap();
  Key(30, true);
  Key(kKeyRight, true);
  Key(kKeyRight, false);
  EXPECT_EQ(Q().m_turnX, 0.0f);  // A is down, but the reverse map names 203
}

TEST_F(InputTest, FireAndWeaponKeys) {
  gKeyMap[29] = kActionFireSlot0;  // left Ctrl
  gKeyMap[57] = kActionFireSlot1;  // Space
  gKeyMap[16] = kActionNextWeaponSlot0;
  gKeyMap[17] = kActionPrevWeaponSlot0;
  gKeyMap[210] = kActionPrevWeaponSlot1;
  Key(29, true);
  Key(29, false);
  Key(57, true);
  Key(57, false);
  Tap(16);
  Tap(17);
  Tap(209);  // Page Down: next weapon of the main slot
  Tap(210);
  EXPECT_EQ(tank_.commands, (std::vector<Command>{{kTankFire, 0}, {kTankStopFire, 0}, {kTankFire, 1}, {kTankStopFire, 1}, {kTankNextWeapon, 0}, {kTankPreviousWeapon, 0}, {kTankNextWeapon, 1}, {kTankPreviousWeapon, 1}}));
  Tap(211);  // Delete: the tank's control toggle
  EXPECT_EQ(tank_.commands.back(), (Command{kTankToggleControl, -1}));
}

TEST_F(InputTest, MouseAimsSteersAndFires) {
  struct Case {
    int motion;
    float aimX;
  } cases[] = {{10, -4.0f}, {-30, 21.0f}, {2, 0.0f}, {100, -45.0f - 101.0f}};
  for (const Case& c : cases) {
    Q().SetAimX(99.0f);
    Move(c.motion, 0);
    EXPECT_EQ(Q().m_aimX, c.aimX) << c.motion;
  }
  // The frame spreads the aim over the ticks it covers and clears it after them.
  Move(10, 0);
  Q().AverageAim(2);
  EXPECT_EQ(Q().m_aimX, -2.0f);
  Q().ClearAim();
  EXPECT_EQ(Q().m_aimX, 0.0f);
  const int y = GetSight()->GetAimY();
  Move(0, 10);  // m = 4: the aim point moves by 8
  EXPECT_EQ(GetSight()->GetAimY(), y + 8);
  Wheel(120);
  Wheel(-120);
  Button(0, true);
  Button(0, false);
  Button(1, true);
  Button(1, false);
  Button(2, true);  // no command
  EXPECT_EQ(tank_.commands, (std::vector<Command>{{kTankNextWeapon, 1}, {kTankPreviousWeapon, 1}, {kTankFire, 0}, {kTankStopFire, 0}, {kTankFire, 1}, {kTankStopFire, 1}}));
}

TEST_F(InputTest, KeyAndMouseRecordsAreHandledInTheOrderTheyHappened) {
  gKeyMap[29] = kActionFireSlot0;
  input::InjectKey(29, true);
  input::InjectMouseButton(1, true);
  input::InjectKey(29, false);
  input::InjectMouseWheel(120);
  input::InjectMouseButton(1, false);
  PollInput(window_);
  EXPECT_EQ(tank_.commands, (std::vector<Command>{{kTankFire, 0}, {kTankFire, 1}, {kTankStopFire, 0}, {kTankNextWeapon, 1}, {kTankStopFire, 1}}));
}

// Front end, mission over: the records change nothing of the tank (the keys are still noted).
TEST_F(InputTest, ModesZeroAndThreeLeaveTheTankAlone) {
  for (int mode : {kInputModeShell, kInputModeMissionOver}) {
    gInputMode = mode;
    Key(kKeyUp, true);
    Move(10, 10);
    Button(0, true);
    Wheel(120);
    EXPECT_TRUE(KeyIsDown(kKeyUp)) << mode;
    Key(kKeyUp, false);
    Button(0, false);
  }
  EXPECT_EQ(Q().m_moveY, 0.0f);
  EXPECT_EQ(Q().m_aimX, 0.0f);
  EXPECT_TRUE(tank_.commands.empty());
  EXPECT_TRUE(QueuedCodes().empty());
}

TEST_F(InputTest, ModeTwoSendsOneRespawnRequest) {
  gInputMode = kInputModeDestroyed;
  Key(kKeyUp, true);
  EXPECT_EQ(gRespawnState, kRespawnRequested);
  Key(kKeyUp, false);  // a release asks nothing
  Tap(57);
  Button(0, true);
  EXPECT_EQ(QueuedCodes(), (std::vector<int>{TI_RESPAWN_AT_START}));
  EXPECT_TRUE(tank_.commands.empty());
  EXPECT_EQ(Q().m_moveY, 0.0f);
}

TEST_F(InputTest, ModeTwoAsksToRespawnWhereTheTankWasLostWithTheCameraYaw) {
  gInputMode = kInputModeDestroyed;
  gRespawnState = kRespawnHere;
  camera_->m_yaw = 700;
  Move(5, 0);  // motion is no request
  EXPECT_EQ(gRespawnState, kRespawnHere);
  Wheel(-120);
  ASSERT_EQ(QueuedCodes(), (std::vector<int>{TI_RESPAWN_HERE}));
  TickInstruction32* node = AsMedium(player_->QueueHead());
  ASSERT_TRUE(node);
  EXPECT_EQ(node->m_param, 700);
  EXPECT_EQ(gRespawnState, kRespawnRequested);
}

// The key-binding list's place: object 200 taking message 1006.
struct KeyListCatcher : UiObject {
  KeyListCatcher() : UiObject(200) {}
  int OnKey(int code) {
    keys.push_back(code);
    return 1;
  }
  std::vector<int> keys;
};

TEST_F(InputTest, ModeFourHandsPressedKeysToTheKeyBindingList) {
  CEventManager* saved = gEventManager;
  gEventManager = new CEventManager();
  KeyListCatcher list;
  gEventManager->Register(&list, kMsgKeyPressed, static_cast<UiMessageHandler>(&KeyListCatcher::OnKey));
  gInputMode = kInputModeKeyAssignment;
  gFrameDrawn = 0;  // no level: the keys still go
  Key(30, true);
  Key(30, false);
  Key(kKeyUp, true);
  Button(0, true);
  gEventManager->UnregisterObject(&list, 0);
  delete gEventManager;
  gEventManager = saved;
  EXPECT_EQ(list.keys, (std::vector<int>{30, kKeyUp}));
  EXPECT_TRUE(tank_.commands.empty());
  EXPECT_EQ(Q().m_moveY, 0.0f);
}

TEST_F(InputTest, InputBeforeTheFirstFrameIsDroppedNotDelayed) {
  gFrameDrawn = 0;
  Key(kKeyUp, true);
  gFrameDrawn = 1;
  gGameTick = 1;  // the second tick has not run yet
  Button(0, true);
  gGameTick = 2;
  PollInput(window_);
  EXPECT_EQ(Q().m_moveY, 0.0f);
  EXPECT_TRUE(tank_.commands.empty());
  EXPECT_FALSE(KeyIsDown(kKeyUp));
  Key(kKeyDown, true);
  EXPECT_EQ(Q().m_moveY, -1.0f);
}

TEST_F(InputTest, PausedOnlyThePauseKeyCounts) {
  PauseForTest();
  Key(kKeyUp, true);
  Button(0, true);
  EXPECT_EQ(Q().m_moveY, 0.0f);
  EXPECT_TRUE(tank_.commands.empty());
  Tap(input::kKeyEscape);
  EXPECT_EQ(gGamePaused, 0);
}

TEST_F(InputTest, NetworkMenusTakeTheMouseAndThePauseKeyClosesThem) {
  gNetworkGame = 1;
  gInGameMenuState = 1;
  gGameCursor = {630, 5};
  Move(50, -20);  // clamped to the 640 x 480 screen
  EXPECT_EQ(gGameCursor.x, 639);
  EXPECT_EQ(gGameCursor.y, 0);
  Key(kKeyUp, true);
  EXPECT_EQ(Q().m_moveY, 0.0f);
  EXPECT_TRUE(tank_.commands.empty());
  Tap(input::kKeyEscape);
  EXPECT_EQ(gInGameMenuState, 0);
}

TEST_F(InputTest, ReleasingTheTankControls) {
  Q().SetThrottle(1.0f);
  Q().SetTurn(-1.0f);
  Q().SetAimX(3.0f);
  gInputMode = kInputModeDestroyed;
  ReleaseTankControls();  // only in the game's mode
  EXPECT_EQ(Q().m_moveY, 1.0f);
  gInputMode = kInputModeGame;
  ReleaseTankControls();
  EXPECT_EQ(Q().m_moveY, 0.0f);
  EXPECT_EQ(Q().m_turnX, 0.0f);
  EXPECT_EQ(Q().m_aimX, 0.0f);
  EXPECT_EQ(tank_.commands, (std::vector<Command>{{kTankStopFire, 0}, {kTankStopFire, 1}, {kTankStopFire, kFlareCycleSlot}}));
  EXPECT_EQ(tank_.engineStops, 1);
}

TEST_F(InputTest, ShiftCtrlAndAltFollowEitherKey) {
  Key(54, true);
  EXPECT_EQ(gShiftHeld, 1);
  Key(54, false);
  EXPECT_EQ(gShiftHeld, 0);
  Key(157, true);
  EXPECT_EQ(gCtrlHeld, 1);
  Key(157, false);
  Key(184, true);
  EXPECT_TRUE(IsAltHeld());
  Key(184, false);
  Key(56, true);
  EXPECT_TRUE(IsAltHeld());
  Key(56, false);
  EXPECT_FALSE(IsAltHeld());
}

SDL_Event Focus(uint8_t which) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = which;
  return e;
}

// A device that lost the focus asks for its acquisition again; its records are lost.
TEST_F(InputTest, ALostDeviceIsAcquiredAgainThroughMessage0x408) {
  EXPECT_EQ(kInputReacquireMessage, 0x408u);
  input::InjectKey(kKeyUp, true);
  input::HandleSdlEvent(Focus(SDL_WINDOWEVENT_FOCUS_LOST));
  PollInput(window_);
  std::vector<uintptr_t> asked;
  os::Msg msg;
  while (os::PeekMessage(&msg, nullptr, 0, 0, os::PM_REMOVE))
    if (msg.message == kInputReacquireMessage && msg.hwnd == window_) asked.push_back(msg.wParam);
  EXPECT_EQ(asked, (std::vector<uintptr_t>{0, 1}));
  EXPECT_EQ(Q().m_moveY, 0.0f);

  // The window procedure acquires them again once the window has the focus.
  input::HandleSdlEvent(Focus(SDL_WINDOWEVENT_FOCUS_GAINED));
  WndProc(window_, kInputReacquireMessage, 0, 0);
  WndProc(window_, kInputReacquireMessage, 1, 0);
  Key(kKeyUp, true);
  EXPECT_EQ(Q().m_moveY, 1.0f);
}

}  // namespace
}  // namespace input_test

namespace input_test {
namespace {

// A real key event in SDL's own queue (dummy video driver) reaches the tank through the
// message pump, the device and PollInput.
TEST_F(InputTest, AnSdlKeyEventDrivesTheTank) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.scancode = SDL_SCANCODE_UP;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  os::PumpEvents();
  ASSERT_TRUE(GetKeyboardInputEvent()->Poll());
  PollInput(window_);
  EXPECT_EQ(Q().m_moveY, 1.0f);
  EXPECT_TRUE(KeyIsDown(200));
  os::ResetMessageQueue();
}

}  // namespace
}  // namespace input_test
