// HumanPlayer: seats, the per-tick update, views, the mission end and the unit selection.

#include "world/human_player.h"
#include "app/core/app_globals.h"

#include <cstdio>

#include "platform/os/debug.h"
#include "world/battle_services.h"
#include "app/core/class_ids.h"
#include "world/mission_report.h"
#include "world/net_services.h"
#include "world/sim_ticks.h"
#include "world/tick_instruction.h"
#include "world/unit_services.h"
#include "world/view_services.h"

// Carries a player through its slot's life: seated by Occupy, driven by Update each tick, taken
// out by LeaveGame. Update first looks after the view and the end countdown, then runs the queued
// instructions that are due, and only after that updates the tank, the selection and the Player
// base. A mission end passes through the same queue: EndMission or Update posts PLAYER_QUIT, and
// its execution reaches LeaveGame, which exits the level for the local player or announces the
// departure of another. Comparisons with gLocalPlayer keep camera targets and control changes of
// other players off this machine's screen.
HumanPlayer* gLocalPlayer = nullptr;
int32_t gExecutingReceivedInstruction = 0;

namespace {

// A view turned to another object comes back to the player's own after this many ticks.
constexpr int32_t kViewReturnTicks = 218;
// A selected unit drops out of the selection after this many ticks.
constexpr int32_t kSelectionLifeTicks = 640;

// Copies a text into a field, cut to the field's size, always terminated.
void CopyBounded(char* out, int size, const char* text) { std::snprintf(out, size_t(size), "%s", text ? text : ""); }

}  // namespace

HumanPlayer::HumanPlayer(int slot) : Player(slot) {
  if (slot == 0 && !gLocalPlayer) gLocalPlayer = this;
}

HumanPlayer::~HumanPlayer() {
  // The nodes still waiting belong to this player, so they are released with it.
  ReleaseQueue();
  if (gLocalPlayer == this) gLocalPlayer = nullptr;
}

void HumanPlayer::Occupy(int32_t netId, const char* name, const char* addressText) {
  // Seating the same id again changes nothing, not even the name. A different id overwrites
  // whoever held the slot.
  if (m_inUse && m_networkId == netId) return;
  CopyBounded(m_name, kPlayerNameChars, name);
  CopyBounded(m_addressText, kPlayerAddressChars, addressText);
  m_networkId = netId;
  m_inUse = 1;
}

// The name stays in its field; only the id, the address text and the two seat marks are cleared.
void HumanPlayer::Vacate() {
  m_networkId = -1;
  m_addressText[0] = '\0';
  m_inUse = 0;
  m_ready = 0;
}

// A set pointer is not enough: an object whose identity has changed since it was chosen no longer
// counts as the target.
bool HumanPlayer::IsTargetValid() const { return m_target && m_target->m_GUID == m_targetGUID; }

bool HumanPlayer::TankAlive() const { return m_tank && m_tank->m_hitPoints > 0; }

GameObject* HumanPlayer::FindObject(int32_t guid) {
  if (m_tank && m_tank->m_GUID == guid) return m_tank;
  return Player::FindObject(guid);
}

void HumanPlayer::ResetGUIDCounter() {
  // An empty seat forgets its network id here, while an occupied one keeps it.
  if (!m_inUse) m_networkId = -1;
  Player::ResetGUIDCounter();
}

// Drops the queue and the references to world objects, but leaves the seat alone: name, network id
// and m_inUse keep their values for the next level.
void HumanPlayer::Reset() {
  ReleaseQueue();
  m_target = nullptr;
  m_targetGUID = 0;
  for (int i = 0; i < kMaxSelectedUnits; ++i) {
    m_selected[i] = nullptr;
    m_selectedGUIDs[i] = 0;
    m_selectedTicks[i] = 0;
  }
  m_selectionCount = 0;
  m_viewSubject = nullptr;
  m_viewTarget = nullptr;
  if (m_tank) m_tank->QueueForRemoval();
  m_tank = nullptr;
  Player::Reset();
}

void HumanPlayer::ResetMissionState() {
  m_missionEndTick = -1;
  m_quitting = 0;
  m_dropped = 0;
  m_missionEnding = 0;
  // In single play m_respawns keeps the value it already has. The -1 of a network game passes the
  // test for 0 in ExecuteRespawn and is not counted down there.
  if (Net().IsNetworkGame()) m_respawns = -1;
}

bool HumanPlayer::HasLiveAssets() { return m_inUse != 0; }

void HumanPlayer::ResolveGUIDs() {
  if (m_tank) m_tank->ResolveGUIDs();
  Player::ResolveGUIDs();
}

bool HumanPlayer::IsKindOf(int id) const { return id == kClassHumanPlayer; }
int HumanPlayer::ClassId() const { return kClassHumanPlayer; }

bool HumanPlayer::IsLocallyControlled() { return !(Net().IsNetworkGame() && this != gLocalPlayer); }

void HumanPlayer::OrderAllTanks(int value) {
  // The walk begins after the node that OrderedList returns, so that node itself gets no order.
  for (GameObject* o = OrderedList()->NextLive(); o; o = o->NextLive()) {
    if (o->IsKindOf(kClassAITank)) Units().OrderTank(o, value);
  }
}

void HumanPlayer::Update() {
  // With m_viewTick at 1000 the view returns at tick 1219, the first with a difference above 218.
  if (m_viewSubject != m_viewTarget && gGameTick - m_viewTick > kViewReturnTicks) {
    SetViewTarget(m_viewSubject);
    m_viewTick = gGameTick;
  }
  View().AdvanceMessageSounds();
  // The tick is a lower bound: the quit also waits until the camera is ready, so it can come later
  // than m_missionEndTick.
  if (this == gLocalPlayer && m_missionEnding && gGameTick >= m_missionEndTick && !m_quitting && View().CameraReady())
    SendTickInstruction(PLAYER_QUIT);

  while (m_queueHead && m_queueHead->m_tick <= gGameTick) {
    TickInstruction* node = m_queueHead;
    // The node is unlinked before it runs, so both ends of the queue are already right if the
    // execution adds to the queue or empties it.
    m_queueHead = node->Next();
    if (!m_queueHead) m_queueTail = nullptr;
    node->m_next = nullptr;
    ExecuteTickInstruction(node);
    ReleaseTickInstruction(node);
  }

  // The tank follows the instructions, so a respawn or a new target due on this tick is already in
  // force when it updates.
  if (m_tank) m_tank->Update();

  // Every entry is checked each tick: the one that moves down into a dropped entry's place
  // is checked next.
  for (int i = 0; i < m_selectionCount;) {
    // An entry stamped 1000 drops out at tick 1640 even when its unit is still valid.
    if (!SelectionEntryValid(i) || gGameTick - m_selectedTicks[i] == kSelectionLifeTicks) {
      RemoveSelection(i);
    } else {
      ++i;
    }
  }

  Player::Update();
}

bool HumanPlayer::SelectionEntryValid(int index) const {
  const GameObject* unit = m_selected[index];
  return unit && unit->m_GUID == m_selectedGUIDs[index];
}

// Closes the gap so that the entries in use stay contiguous and in order: with four entries,
// removing index 1 moves 2 and 3 down and clears 3. The index must be below m_selectionCount, as
// nothing here checks it.
void HumanPlayer::RemoveSelection(int index) {
  for (int j = index; j + 1 < m_selectionCount; ++j) {
    m_selected[j] = m_selected[j + 1];
    m_selectedGUIDs[j] = m_selectedGUIDs[j + 1];
    m_selectedTicks[j] = m_selectedTicks[j + 1];
  }
  --m_selectionCount;
  m_selected[m_selectionCount] = nullptr;
  m_selectedGUIDs[m_selectionCount] = 0;
  m_selectedTicks[m_selectionCount] = 0;
}

void HumanPlayer::SetViewTarget(GameObject* object) {
  m_viewTarget = object;
  if (this == gLocalPlayer) View().SetOrbitTarget(object);
}

void HumanPlayer::TrackTank() {
  // When the tank is already the subject, a view turned to something else is left as it is.
  if (m_tank != m_viewSubject) {
    m_viewSubject = m_tank;
    SetViewTarget(m_tank);
  }
  if (this == gLocalPlayer) {
    View().SelectChaseCamera();
    View().SetInputMode(1);
    View().SetHudCameraMode(0);
  }
}

void HumanPlayer::CheckSightTarget() {
  GameObject* seen = View().SightTarget();
  // 0 stands for nothing under the sight and equals the m_targetGUID of a cleared target. That
  // field changes only when the instruction executes, so a request can be repeated until then.
  const int32_t seenGUID = seen ? seen->m_GUID : 0;
  if (seenGUID != m_targetGUID) {
    if (seenGUID != 0) {
      SendTickLong(TI_SET_TARGET, seenGUID);
    } else {
      SendTickInstruction(TI_CLEAR_TARGET);
    }
  } else if (Net().IsNetworkGame()) {
    SendTickInstruction(TI_KEEP_ALIVE);
  }
}

void HumanPlayer::AbortMission() {
  SetLevelEndMessage("Mission Aborted.");
  if (m_tank) Battle().ResetPrediction(m_tank);
  SendTickInstruction(PLAYER_QUIT);
}

void HumanPlayer::EndMission(int objective, const char* text, int delayTicks, int left) {
  // A player whose tank is lost ends too (the mission script's out-of-lives rule); only a
  // live tank gets the death view.
  if (m_missionEnding) return;
  // The first end wins, as later calls return above. Called at tick 5000 with a delay of 100, it
  // falls due at 5100.
  m_missionEnding = 1;
  m_missionEndTick = gGameTick + delayTicks;
  m_stats.objective = objective;
  m_stats.left = left;
  if (TankAlive()) Battle().BeginDeathView(m_tank);
  if (this == gLocalPlayer) {
    SetLevelEndMessage(text);
    // The game's debug output reports the end as the headless runs print it.
    if (os::DebugOutputEnabled()) DebugPrintf("%s", MissionEndReport(*this, gGameTick).c_str());
    // Without a delay the quit is posted at once and does not wait for the camera; otherwise
    // Update posts it.
    if (delayTicks <= 0) {
      SendTickInstruction(PLAYER_QUIT);
    } else {
      if (objective) View().StartFlybyCamera();
      View().ReleaseTankControls();
    }
  } else if (Net().IsNetworkGame() && Net().IsHost()) {
    Net().SendEndMission(Slot(), objective, text, delayTicks, left);
  }
}

void HumanPlayer::ClearNetworkId() {
  m_networkId = -1;
  Net().ClearPlayerNetId(Slot());
}

void HumanPlayer::Downaplayer() { LeaveGame(false); }

void HumanPlayer::LeaveGame(bool quitInstruction) {
  // A slot that has already left is not announced or counted a second time.
  if (!m_inUse) return;
  // The quit instruction forgets any player's network id; taking a player out of the game
  // only the local one's.
  if (Net().HasNetManager() && (quitInstruction || this == gLocalPlayer)) ClearNetworkId();
  m_inUse = 0;
  m_missionEnding = 0;
  if (this == gLocalPlayer) {
    RequestLevelExit();
  } else {
    OtherPlayerLeft();
  }
}

void HumanPlayer::OtherPlayerLeft() {
  char text[kPlayerNameChars + 64];
  // The order matters: a left value above 0 wins even when the objective was met.
  if (m_stats.left > 0) {
    std::snprintf(text, sizeof text, "Player \"%s\" left the game", m_name);
  } else if (m_stats.objective) {
    std::snprintf(text, sizeof text, "Player \"%s\" accomplished objective", m_name);
  } else {
    std::snprintf(text, sizeof text, "Player \"%s\" was defeated", m_name);
  }
  View().ShowStatusMessage(5, text);
  // A tank that already has a death tick does not get a second death view.
  if (TankAlive() && Battle().TankDeathTick(m_tank) == 0) Battle().BeginDeathView(m_tank);
  Net().FreePeerState(Slot());
  const int players = Net().PlayerLeft();
  DebugPrintf("Downaplayer numplay=%d\n", players);
  if (players == 1) {
    View().PopInGameMenus();
    View().DisablePauseButtons();
    Net().EndNetworkGame();
    RequestLevelExit();
  }
}
