// The unit's side of a network game: who controls it, how control moves to another machine,
// the periodic state and hit-point reports, and the dead reckoning between the controlling
// machine's reports. Outside a network game every unit is controlled here and nothing is sent.

#include "app/core/game_clock.h"
#include "units/ai_object.h"
#include "units/unit_announce.h"
#include "world/human_player.h"
#include "world/net_services.h"
#include "app/core/object_types.h"
#include "world/player.h"
#include "world/player_services.h"
#include "world/sim_ticks.h"

uint32_t gLastHitPointReportMs = 0;
int32_t gHitPointReportSent = 0;

namespace {

constexpr int kControlChangeInterval = 240;
constexpr float kTakeOverShare = 0.66f;
constexpr float kReportReach = 15000.0f;
constexpr uint32_t kSameHitPointsMs = 10000;
constexpr uint32_t kNearHitPointsMs = 500;
constexpr uint32_t kFarHitPointsMs = 2000;

bool IsActiveHuman(int slot) {
  return slot >= 0 && slot < kNumHumanSlots && gPlayerArray[slot] && gPlayerArray[slot]->IsActive();
}

// The five low bits reversed: bit i becomes bit 4 - i.
int Reverse5(uint32_t v) {
  int r = 0;
  for (int i = 0; i < 5; ++i)
    if (v & (1u << i)) r |= 1 << (4 - i);
  return r;
}

}  // namespace

int AIObject::GetControllerSlot() {
  const int owner = m_GUID & 63;
  return owner < kNumHumanSlots ? owner : m_controllerSlot;
}

bool AIObject::IsLocallyControlled() {
  if (!Net().IsNetworkGame()) return true;
  const int slot = GetControllerSlot();
  return slot >= 0 && slot < kNumHumanSlots && gPlayerArray[slot] && gPlayerArray[slot] == gLocalPlayer;
}

void AIObject::UpdateNetControl() {
  SendNetUpdate();
  if (!Net().IsNetworkGame() || !Net().IsHost() || Net().IsHostHandingOver() || m_type == kTypeHumanTank) return;
  int s = GetControllerSlot();
  if (IsActiveHuman(s)) {
    if (m_controllerTick != 0 && gGameTick - m_controllerTick < kControlChangeInterval) return;
    if (OwnerSlot() < kNumHumanSlots) return;
  }
  // A controller slot outside 0..7 counts as a departed controller.
  if (m_orderObject && IsActiveHuman(m_orderObject->OwnerSlot())) {
    s = m_orderObject->OwnerSlot();
  } else {
    if (!IsActiveHuman(s)) s = gLocalPlayer ? gLocalPlayer->Slot() : 0;
    float best = DistanceToPlayer(s) * kTakeOverShare;
    for (int i = 0; i < kNumHumanSlots; ++i) {
      if (!IsActiveHuman(i)) continue;
      const float d = DistanceToPlayer(i);
      if (d < best) {
        s = i;
        best = d;
      }
    }
  }
  if (s == m_controllerSlot) return;
  m_controllerSlot = uint8_t(s);
  m_controllerTick = gGameTick;
  if (UnitsMayAnnounce(m_GUID)) Net().SendUnitOwner(m_GUID, s);
  if (m_type == kTypeAAV) m_moveState = kMoveIdle;
}

// Every distance test against 15000 passes: control never moves away from an active player.
float AIObject::DistanceToPlayer(int) { return 0.0f; }

void AIObject::SendNetUpdate() {
  if (!Net().IsNetworkGame()) return;
  StepDeadReckoning();
  if (!IsInsideWorld()) {
    Vector3& p = m_placement.position;
    if (p.x < 0.0f) p.x = 0.0f;
    if (p.x >= kWorldSize) p.x = 131071.0f;
    if (p.z < 0.0f) p.z = 0.0f;
    if (p.z >= kWorldSize) p.z = 131071.0f;
    return;
  }
  if (!IsLocallyControlled()) return;
  SendHitPointUpdate();
  if (m_type == kTypeHumanTank) return;
  // Real-time ticks in windows of 4; each unit reports in one window of 32, the windows of
  // units made one after the other far apart.
  const int t = int(GameClockMs() / kTickMs);
  if (t / 4 == m_lastSyncTick / 4) return;
  const int k = Reverse5(uint32_t(m_GUID) >> 6);
  if (((t / 4 + k) & 31) != 0) return;
  m_lastSyncTick = t;
  if (!UnitsMayAnnounce(m_GUID)) return;
  for (int i = 0; i < kNumHumanSlots; ++i) {
    if (!IsActiveHuman(i) || gPlayerArray[i] == gLocalPlayer || Net().IsPeerQueueBusy(i)) continue;
    if (DistanceToPlayer(i) >= kReportReach) continue;
    Net().SendUnitState(i, m_GUID, m_destination, m_moveState, m_placement, uint16_t(m_randomIndex));
  }
}

void AIObject::StepDeadReckoning() {
  if (!Net().IsNetworkGame() || m_netStepsLeft <= 0) return;
  if (m_type == kTypeHumanTank) {
    m_netStepsLeft = 0;
    return;
  }
  m_placement.position.x += m_netVelocity.x;
  m_placement.position.y += m_netVelocity.y;
  m_placement.position.z += m_netVelocity.z;
  --m_netStepsLeft;
}

void AIObject::SendHitPointUpdate() {
  if (!Net().IsNetworkGame() || m_type != kTypeHumanTank || !IsLocallyControlled() || m_hitPoints <= 0) return;
  uint32_t interval = kSameHitPointsMs;
  if (m_hitPoints != m_lastSentHitPoints) {
    bool near = false;
    for (int i = 0; i < kNumHumanSlots; ++i)
      near |= IsActiveHuman(i) && gPlayerArray[i] != gLocalPlayer && DistanceToPlayer(i) < kReportReach;
    interval = near ? kNearHitPointsMs : kFarHitPointsMs;
  }
  const uint32_t now = GameClockMs();
  if (gHitPointReportSent && now - gLastHitPointReportMs < interval) return;
  if (!UnitsMayAnnounce(m_GUID)) return;
  gHitPointReportSent = 1;
  gLastHitPointReportMs = now;
  if (m_hitPoints > m_lastSentHitPoints) {
    Net().SendHitPointsUpToAll(m_GUID, m_hitPoints);
  } else {
    Net().SendHitPointsToAll(m_GUID, 0, m_hitPoints);
  }
  m_lastSentHitPoints = m_hitPoints;
}
