// The human players' support strikes: calling one in on the object under the sight and
// keeping the four pending calls.

#include "world/battle_services.h"
#include "app/core/class_ids.h"
#include "world/human_player.h"
#include "world/level_file.h"
#include "world/net_services.h"
#include "world/sim_ticks.h"
#include "world/unit_attrib.h"
#include "world/unit_services.h"
#include "world/view_services.h"

namespace {

// Turns a request for support into strike objects and remembers which calls are still running.
// CallSupportStrike checks the sight target, settles the kind, has CountSupportCalls drop the
// finished calls, launches the strike and fills the first free entry. The entries are parallel
// arrays sharing one index, so their fields are set and cleared together. Strike and target are
// each kept as a pointer with the GUID it had at the call, which shows when the object is no
// longer the same one.
constexpr int kRefusedSound = 37;
// Strikes of the support weapons hold at most this many units.
constexpr int kMaxStrikeUnits = 16;

// A pending call's entry is free while its call tick is 0, so a call is never stamped 0.
int32_t CallTick() { return gGameTick > 0 ? gGameTick : 1; }

}  // namespace

void HumanPlayer::ClearSupportCall(int i) {
  m_callTicks[i] = 0;
  m_callGUIDs[i] = 0;
  m_callObjects[i] = nullptr;
  m_callTargetGUIDs[i] = 0;
  m_callTargets[i] = nullptr;
  m_callKinds[i] = 0;
}

void HumanPlayer::ClearSupportCalls() {
  for (int i = 0; i < kMaxSupportCalls; ++i) ClearSupportCall(i);
}

int HumanPlayer::CountSupportCalls() {
  int standing = 0;
  for (int i = 0; i < kMaxSupportCalls; ++i) {
    if (m_callTicks[i] <= 0) continue;
    GameObject* strike = m_callObjects[i];
    GameObject* target = m_callTargets[i];
    // A call ends with its target whatever the strike is doing. One that produced no strike object
    // stands on the target alone.
    bool stays = target && target->m_GUID == m_callTargetGUIDs[i];
    if (stays && strike) {
      // A strike that is an AI object must also still hold this target; for other strikes the
      // identity is enough.
      stays = strike->m_GUID == m_callGUIDs[i] &&
              (!strike->IsKindOf(kClassAIObject) || Units().HoldsTarget(strike, target));
    }
    if (stays) {
      ++standing;
    } else {
      ClearSupportCall(i);
    }
  }
  return standing;
}

int HumanPlayer::CallSupportStrike(int kind) {
  GameObject* target = View().SightTarget();
  if (!target || target->IsKindOf(kClassWreckage) || target->OwnerSlot() == Slot()) {
    View().PlayCentredSound(kRefusedSound);
    return 0;
  }
  if (kind == -1) {
    const bool network = Net().IsNetworkGame();
    // A turret counts as fixed even though it is also a mobile object.
    const bool mobile = target->IsKindOf(kClassMobileObject) && !target->IsKindOf(kClassTurret);
    if (gLevelVars.strikeRandomMode == 1) {
      kind = network ? 3 : (mobile ? 1 : 0);
    } else {
      // Mode 0 (and any other mode a level file may give).
      if (!mobile) {
        kind = RandomInt(2) != 0 ? 3 : 2;
      } else {
        // In a network game the kind is 3 and no random number is drawn; otherwise it is 0 or 1.
        kind = network ? 3 : (RandomInt(2) != 0 ? 1 : 0);
      }
    }
  }
  bool targetCalled = false;
  // Counting comes first because it frees the lapsed entries. A result below four also means that
  // the loop at the end finds a free one.
  const int pending = CountSupportCalls();
  for (int i = 0; i < kMaxSupportCalls; ++i) {
    if (m_callTicks[i] > 0 && m_callTargets[i] == target && m_callTargetGUIDs[i] == target->m_GUID)
      targetCalled = true;
  }
  if (pending >= kMaxSupportCalls || targetCalled) {
    View().PlayCentredSound(kRefusedSound);
    return 0;
  }
  UnitAttrib* units[kMaxStrikeUnits] = {};
  int count = m_tank ? Battle().SupportStrikeUnits(m_tank, kind, units, kMaxStrikeUnits) : 0;
  if (count > kMaxStrikeUnits) count = kMaxStrikeUnits;
  // Having no units counts as called: the result is 1, without the refusal sound and without using
  // an entry.
  if (count <= 0 || !units[0]) return 1;

  GameObject* strike = nullptr;
  const int type = ReadAttribInt(units[0], kUAObjectType);
  // The first unit's type decides for the whole strike. The bomb and MLRS branches launch that
  // unit alone at the target's present position, while the last branch sends every unit after the
  // target itself and remembers the first object made.
  if (type == kTypeBomb) {
    strike = Battle().CallFamStrike(this, units[0], target->m_placement.position);
  } else if (type == kTypeMLRS) {
    strike = Battle().CallMlrsStrike(this, units[0], target->m_placement.position);
  } else {
    for (int i = 0; i < count; ++i) {
      GameObject* made = units[i] ? Battle().CallAirStrike(this, units[i], target) : nullptr;
      if (!strike) strike = made;
    }
  }
  for (int i = 0; i < kMaxSupportCalls; ++i) {
    if (m_callTicks[i] > 0) continue;
    m_callTicks[i] = CallTick();
    m_callKinds[i] = kind;
    m_callObjects[i] = strike;
    m_callGUIDs[i] = strike ? strike->m_GUID : 0;
    m_callTargets[i] = target;
    m_callTargetGUIDs[i] = target->m_GUID;
    break;
  }
  return 1;
}
