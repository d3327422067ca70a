// The unit's side of a network game: who controls it, and the dead reckoning between the
// controlling machine's reports. Outside a network game every unit is controlled here and
// nothing is sent.

#include "units/ai_object.h"
#include "world/human_player.h"
#include "world/net_services.h"
#include "world/object_types.h"
#include "world/player.h"
#include "world/player_services.h"

int AIObject::GetControllerSlot() {
  const int owner = m_GUID & 63;
  return owner < kNumHumanSlots ? owner : m_controllerSlot;
}

bool AIObject::IsLocallyControlled() {
  if (!Net().IsNetworkGame()) return true;
  const int slot = GetControllerSlot();
  return slot >= 0 && slot < kNumPlayerSlots && gPlayerArray[slot] && gPlayerArray[slot] == gLocalPlayer;
}

void AIObject::UpdateNetControl() { SendNetUpdate(); }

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
  if (IsLocallyControlled()) SendHitPointUpdate();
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

void AIObject::SendHitPointUpdate() {}
