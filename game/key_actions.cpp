/*
 * Turns key records into tank commands, view changes and pauses during play. HandleGameKey looks
 * the key's action up in gKeyMap, then passes throttle and turn to the local tank's command queue
 * and other actions to the tank, player, camera or menus. Presses and releases must both arrive,
 * because the steering helpers work out the new value from the queue's current one and from the
 * opposite key's state.
 */
#include "game/key_actions.h"

#include "app/display/display.h"
#include "app/input/input.h"
#include "app/input/keymap.h"
#include "game/local_tank.h"
#include "app/sound/sound_man.h"
#include "app/core/game_clock.h"
#include "game/game_pause.h"
#include "net/session.h"
#include "render/backend.h"
#include "render/camera_unit_view.h"
#include "render/camera.h"
#include "shell/ingame_menus.h"
#include "tank/hmntank.h"
#include "ui/headsup.h"
#include "world/sight.h"
#include "world/human_player.h"

// While set, releasing a throttle key leaves the throttle as it is; the next throttle press clears
// it.
int32_t gCruiseOn = 0;

namespace {

// The key bound to an action is down (the reverse map names the key).
bool ActionKeyDown(int action) { return KeyIsDown(gKeyReverseMap[action]); }

void Throttle(CommandQueue* q, bool pressed, float direction, int otherAction) {
  if (pressed) {
    if (gCruiseOn) {
      gCruiseOn = 0;
      // Set outright, not added: pressing forward while cruising at 1 would otherwise ask for 2.
      q->SetThrottle(direction);
    } else {
      q->SetThrottle(q->m_moveY + direction);
    }
  } else if (!gCruiseOn) {
    // With forward held and reverse let go, the direction of -1 is negated and the throttle
    // returns to 1; with neither held it is 0.
    q->SetThrottle(ActionKeyDown(otherAction) ? -direction : 0.0f);
  }
}

void Turn(CommandQueue* q, bool pressed, float direction, int otherAction) {
  if (pressed) {
    q->SetTurn(q->m_turnX + direction);
  } else {
    q->SetTurn(ActionKeyDown(otherAction) ? -direction : 0.0f);
  }
}

bool CinematicOrUnitView() {
  return gCurrentCamera &&
         (gCurrentCamera->m_mode == kCameraCinematic || gCurrentCamera->m_mode == kCameraUnitView);
}

void BackToChaseView() {
  SelectChaseCamera();
  RestoreFullViewport();
}

void UnitView() {
  if (CinematicOrUnitView()) {
    BackToChaseView();
    return;
  }
  Sight* sight = GetSight();
  GameObject* unit = sight ? sight->GetTarget() : nullptr;
  if (!unit) return;
  auto* view = static_cast<UnitViewCamera*>(GetCamera(kCameraUnitView));
  if (!view) return;
  SwapAndClear();
  // The camera gets its unit before it is selected, so it never becomes current without one.
  view->SetUnit(unit);
  SelectCamera(view);
  SetBottomPanelHeight(0);
}

// In the cinematic view the key only leaves that view. A network game just gets the menu, and
// gGamePaused is not raised here.
void Pause() {
  if (gCurrentCamera && gCurrentCamera->m_mode == kCameraCinematic) {
    BackToChaseView();
  } else if (gNetworkGame) {
    OpenPauseMenu();
    ActivatePauseMenu();
  } else {
    PauseGame();
  }
}

}  // namespace

void HandleGameKey(const input::DeviceEvent& e) {
  if (gInputMode != kInputModeGame) return;
  const uint32_t code = e.offset & 0xFF;
  const int action = gKeyMap[code];
  const bool pressed = (e.data & input::kDownBit) != 0;
  CommandQueue* q = LocalTankCommands();
  switch (action) {
    case kActionForward:
      if (q) Throttle(q, pressed, 1.0f, kActionReverse);
      break;
    case kActionReverse:
      if (q) Throttle(q, pressed, -1.0f, kActionForward);
      break;
    case kActionTurnLeft:
      if (q) Turn(q, pressed, -1.0f, kActionTurnRight);
      break;
    case kActionTurnRight:
      if (q) Turn(q, pressed, 1.0f, kActionTurnLeft);
      break;
    case kActionFireSlot0:
    case kActionFireSlot1:
      IssueTankCommand(pressed ? kTankFire : kTankStopFire, action - kActionFireSlot0);
      break;
    default:
      break;
  }
  // The actions above need the release to stop firing or moving; those below act once per press,
  // so a release ends here.
  if (!pressed) return;
  switch (action) {
    case kActionNextWeaponSlot0: IssueTankCommand(kTankNextWeapon, 0); break;
    case kActionPrevWeaponSlot0: IssueTankCommand(kTankPreviousWeapon, 0); break;
    case kActionNextWeaponSlot1: IssueTankCommand(kTankNextWeapon, kMainWeaponCycleSlot); break;
    case kActionPrevWeaponSlot1: IssueTankCommand(kTankPreviousWeapon, kMainWeaponCycleSlot); break;
    case kActionSupportStrike:
      if (gLocalPlayer) gLocalPlayer->CallSupportStrike(-1);
      break;
    case kActionStrikeKind0:
    case kActionStrikeKind0 + 1:
    case kActionStrikeKind0 + 2:
    case kActionStrikeKind3:
      if (gLocalPlayer && !gNetworkGame) gLocalPlayer->CallSupportStrike(action - kActionStrikeKind0);
      break;
    case kActionOverheadMap:
      gOverheadMapLarge = !gOverheadMapLarge;
      ResizeOverheadMapPanel();
      break;
    case kActionToggleControl:
      if (HumanTankObject* tank = LocalTank()) tank->IssueCommand(kTankToggleControl, nullptr);
      break;
    case kActionCruise:
      gCruiseOn = !gCruiseOn;
      break;
    case kActionUnitView:
      UnitView();
      break;
    case kActionPause:
      Pause();
      break;
    case kActionReplayMessage:
      if (gSoundMan) gSoundMan->ReplayLastMessage();
      break;
    default:
      break;
  }
}

// Needed at a pause because HandleKeyEvent drops key releases while gGamePaused is set: a key let
// go then would leave the tank driving or firing. Outside game mode it does nothing.
void ReleaseTankControls() {
  if (gInputMode != kInputModeGame) return;
  if (CommandQueue* q = LocalTankCommands()) q->ClearControls();
  for (int32_t slot = 0; slot < 3; ++slot) IssueTankCommand(kTankStopFire, slot);
  if (HumanTankObject* tank = LocalTank()) tank->StopEngineSounds();
}
