// The handlers of the received message kinds on a loaded level. A message counts only from a
// sender entitled to it: what the mission script and the host decide only from the current
// host; a unit's state and orders only from the machine that controls the unit; a player's own
// records only from that player. Every index, type and position is checked before it is used,
// and a message naming an unknown object, player or name changes nothing.

#include <cstring>
#include <strings.h>

#include "app/sound/sound_manager.h"
#include "net/game_net.h"
#include "net/message_kinds.h"
#include "net/net_context.h"
#include "net/net_manager.h"
#include "net/roster_panel.h"
#include "platform/os/debug.h"
#include "script/script_exec.h"
#include "script/script_runtime.h"
#include "script/script_units.h"
#include "tank/hmntank.h"
#include "tank/powerup.h"
#include "tank/weapon_refill.h"
#include "ui/nav_points.h"
#include "ui/status_line.h"
#include "units/aav.h"
#include "units/ai_object.h"
#include "units/gate_chain.h"
#include "world/movement_path.h"
#include "units/teleporter.h"
#include "app/core/class_ids.h"
#include "world/game_object.h"
#include "world/human_player.h"
#include "world/obbank.h"
#include "world/object_flags.h"
#include "app/core/object_types.h"
#include "world/player.h"
#include "world/player_services.h"
#include "world/script_services.h"
#include "world/start_file.h"
#include "world/unit_attrib.h"

void ProcessPowerup(int playerIndex, int kind, int amount);

namespace {

using net::KindMessage;

constexpr int kDebriefLines = 7;
constexpr int kSettingsWords = 16;
// The number of steps over which SetReckoning spreads a correction of position. A smaller count
// closes the same gap in larger steps.
constexpr int kNetReckonAav = 10;
constexpr int kNetReckonUnit = 40;
constexpr int kUnitTypeLimit = 10;  // object types up to this one are units
constexpr int kAavTargetOrder = 4;

// Raises gApplyingNetMessage for a scope, so that the effects are not sent again.
struct Applying {
  // A count and not a flag, so that a scope opened inside another does not end the outer one's
  // effect.
  Applying() { ++gApplyingNetMessage; }
  ~Applying() { --gApplyingNetMessage; }
};

net::NetContext* Context() { return GameNetContext(); }

// Without a local player the result is -1, which equals no owner slot taken from a GUID (0 to 63).
int LocalSlot() { return gLocalPlayer ? gLocalPlayer->Slot() : -1; }

// False also when this machine is itself the host: hostSlot then equals LocalSlot(), so a host
// takes no host-only message from anyone. Without a network context nobody counts as the host.
bool FromHost(int sender) {
  net::NetContext* c = Context();
  return c && net::NetContext::ValidSlot(sender) && sender == c->hostSlot && sender != LocalSlot();
}

// The range is checked before the array is read, and it ends below kWorldPlayerSlot, so the world
// player is never returned. An empty slot or a player that is not human gives null, and callers
// must be ready for that.
HumanPlayer* HumanAt(int slot) {
  if (slot < 0 || slot >= kWorldPlayerSlot || !gPlayerArray[slot] || !gPlayerArray[slot]->IsHuman()) return nullptr;
  return static_cast<HumanPlayer*>(gPlayerArray[slot]);
}

// Accepts a null player, so the result of HumanAt can be passed straight in. The class is tested
// before the cast, because m_tank is held as a plain GameObject.
HumanTankObject* LiveTank(HumanPlayer* player) {
  GameObject* tank = player ? player->m_tank : nullptr;
  if (!tank || tank->m_hitPoints <= 0 || !tank->IsKindOf(kClassHumanTank)) return nullptr;
  return static_cast<HumanTankObject*>(tank);
}

// GUID 0 means "no object" in a message and is never looked up.
GameObject* Find(int32_t guid) { return guid == 0 ? nullptr : FindObjectByGUID(guid); }

// Human tanks are turned away even where they count as AI objects, so the unit messages that look
// their unit up here cannot give orders to a player's tank.
AIObject* FindUnit(int32_t guid) {
  GameObject* o = Find(guid);
  return o && o->IsKindOf(kClassAIObject) && !o->IsKindOf(kClassHumanTank) ? static_cast<AIObject*>(o) : nullptr;
}

// The unit's reports and orders count only from the machine that controls it.
AIObject* ControlledBy(int32_t guid, int sender) {
  AIObject* unit = FindUnit(guid);
  if (!unit || unit->GetControllerSlot() != sender) return nullptr;
  return unit;
}

Vector3 Vec(const float* p) { return Vector3{p[0], p[1], p[2]}; }

// Does not move the unit: it leaves a velocity per step and a number of steps that together cover
// the gap between the present and the reported position. A unit at x = 100 reported at x = 180
// gets 2 per step for 40 steps; an AAV gets 8 per step for 10. A later report starts again from
// wherever the unit is by then, so an unfinished correction is replaced and not added to.
void SetReckoning(AIObject* unit, const float* position) {
  const int steps = unit->m_type == kTypeAAV ? kNetReckonAav : kNetReckonUnit;
  const Vector3& at = unit->m_placement.position;
  unit->m_netVelocity = Vector3{(position[0] - at.x) / float(steps), (position[1] - at.y) / float(steps),
                                (position[2] - at.z) / float(steps)};
  unit->m_netStepsLeft = steps;
}

// The object dies by a peer's report: a human tank through its own kill, anything else queued
// for removal.
void Destroy(GameObject* victim, GameObject* attacker) {
  Applying applying;
  if (victim->IsKindOf(kClassHumanTank)) {
    auto* tank = static_cast<HumanTankObject*>(victim);
    tank->Die(attacker);
    tank->Kill();
    return;
  }
  // Die runs before the hit points are cleared. The zero set afterwards makes ObjectDestroyed turn
  // away a second report of the same death. The attacker may be null here, when it is unknown or
  // there was none.
  victim->Die(attacker);
  victim->m_hitPoints = 0;
  victim->QueueForRemoval();
}

// A GUID can still lead to an object that is on its way out. The handlers that change hit points
// or remove objects ask this first, so that a late message does not end the object twice.
bool Gone(const GameObject* o) { return o->m_removalQueued || o->m_type == kTypeLeavingWorld; }

// --- units and objects -----------------------------------------------------------------------

void UnitAttacked(int sender, const KindMessage& m) {
  AIObject* unit = FindUnit(m.guid);
  if (!unit || !unit->IsLocallyControlled()) return;
  (void)sender;
  GameObject* attacker = Find(m.other);
  if (!attacker) return;
  Applying applying;
  unit->OnAttacked(attacker, m.values[0]);
}

// As in UnitAttacked, only the controlling machine acts. The code is the order's priority, where
// AavOrder passes kDefaultPriority, and the first value is the target's GUID.
void UnitAttack(const KindMessage& m) {
  AIObject* unit = FindUnit(m.guid);
  if (!unit || !unit->IsLocallyControlled()) return;
  Applying applying;
  unit->AttackGUID(m.code, m.values[0]);
}

// The position is not set at once but approached through SetReckoning, while the angles take
// effect immediately. That is why kAIRebuildMatrix is raised: the matrix made from the old angles
// no longer fits.
void UnitState(int sender, const KindMessage& m) {
  AIObject* unit = ControlledBy(m.guid, sender);
  if (!unit) return;
  SetReckoning(unit, m.position);
  unit->m_destination = Vec(m.position2);
  unit->m_aiFlags |= kAIRebuildMatrix;
  unit->m_placement.yaw = m.angles[0];
  unit->m_placement.pitch = m.angles[1];
  unit->m_placement.roll = m.angles[2];
  unit->m_randomIndex = m.shortValue;
}

void UnitMovePoint(int sender, const KindMessage& m) {
  AIObject* unit = ControlledBy(m.guid, sender);
  if (!unit) return;
  Applying applying;
  unit->GuardPosition(m.code, Vec(m.position));
}

void UnitTargetObject(int sender, const KindMessage& m) {
  AIObject* unit = ControlledBy(m.guid, sender);
  if (!unit) return;
  Applying applying;
  // The target goes in as a GUID and is not looked up here, unlike the target of UnitOrderItem.
  unit->GuardGUID(m.code, m.other);
}

void UnitOrderItem(int sender, const KindMessage& m) {
  AIObject* unit = ControlledBy(m.guid, sender);
  // The sender also names the unit's type. If the GUID leads to another type of unit here, the
  // order is meant for a different object and is dropped.
  if (!unit || unit->m_type != m.byte2) return;
  if (m.values[0] < 0 || m.values[0] >= kNumOrderKinds) return;
  GameObject* target = Find(m.other);
  Applying applying;
  // The message holds two places: position2 is where the unit is, position is the point of the
  // order. Swapping them would send the unit drifting towards its goal as if that were a
  // correction.
  SetReckoning(unit, m.position2);
  // The running order is finished before the new one is added, and the new one begins only once it
  // is in place. A first parameter of -1 marks an order without point and parameters; its target
  // may be null in both forms.
  unit->FinishOrder();
  if (m.values[1] == -1) {
    unit->AddSimpleOrder(m.code, m.values[0], target);
  } else {
    unit->AddOrder(m.code, m.values[0], target, Vec(m.position), m.values[1], m.values[2], m.values[3]);
  }
  unit->BeginOrder();
}

// The first value chooses the case: kAavTargetOrder names a target by GUID, the others use the
// position as a point. Both the type and the class are checked before the cast to AAVObject.
void AavOrder(int sender, const KindMessage& m) {
  AIObject* unit = ControlledBy(m.guid, sender);
  if (!unit || unit->m_type != kTypeAAV || !unit->IsKindOf(kClassAAV)) return;
  Applying applying;
  if (m.values[0] == kAavTargetOrder) {
    unit->AttackGUID(kDefaultPriority, m.other);
    return;
  }
  // The two legs are flown by the AAV's own steps, as where it took the order, so that its
  // heading, speed and climb come out the same on every machine.
  auto* aav = static_cast<AAVObject*>(unit);
  const Vector3 at = Vec(m.position);
  if (m.values[0] == kMoveToPoint) {
    aav->SetMoveTarget3(at.x, at.y, at.z);
    return;
  }
  if (m.values[0] == kMoveStopped) {
    aav->FlyStraightTo(at.x, at.y, at.z);
    return;
  }
  unit->m_destination = at;
  unit->m_moveState = m.values[0];
}

// Has no sender to check, since HostOnly lets kUnitOwner through only from the host. An AAV is set
// idle with the change, so it does not stay in the move state it had under the earlier controller.
void UnitOwner(const KindMessage& m) {
  AIObject* unit = FindUnit(m.guid);
  if (!unit) return;
  unit->m_controllerSlot = static_cast<uint8_t>(m.slot);
  if (unit->m_type == kTypeAAV) unit->m_moveState = kMoveIdle;
}

void HitPoints(const KindMessage& m) {
  GameObject* o = Find(m.guid);
  // Hit points only go down here. At 50, a report of 30 is taken; a second 30, or a late 40,
  // changes nothing. HitPointsUp takes the opposite direction with an equally strict comparison,
  // so a repeated value passes neither.
  if (!o || Gone(o) || m.shortValue >= o->m_hitPoints) return;
  o->m_hitPoints = m.shortValue;
  if (o->m_hitPoints >= 1) {
    // The machine of the object's owner passes the new value on to all. This does not go round in
    // circles, because a machine already at that value drops it in the comparison above.
    if (IsLocalOwner(o->OwnerSlot())) Net().SendHitPointsToAll(m.guid, m.other, m.shortValue);
    return;
  }
  GameObject* attacker = Find(m.other);
  // The low six bits of a GUID are its owner's slot: 325 is 5 * 64 + 5, so it belongs to slot 5.
  // This is how a player can be found for an attacker whose object no longer exists. A zero means
  // there was no attacker, and none is looked for.
  if (!attacker && m.other != 0) {
    // An attacker that is gone is its player's tank, while that player plays.
    if (HumanPlayer* h = HumanAt(m.other & 63); h && h->IsActive()) attacker = h->m_tank;
  }
  Destroy(o, attacker);
}

void HitPointsUp(const KindMessage& m) {
  GameObject* o = Find(m.guid);
  if (!o || Gone(o) || m.shortValue <= o->m_hitPoints) return;
  o->m_hitPoints = m.shortValue;
  // Here the machine that controls the unit passes the value on, not the owner's as in HitPoints,
  // and it names no attacker. The class is tested before the cast, as the type number alone does
  // not prove it.
  if (o->m_type <= kUnitTypeLimit && o->IsKindOf(kClassAIObject) && static_cast<AIObject*>(o)->IsLocallyControlled())
    Net().SendHitPointsToAll(m.guid, 0, m.shortValue);
}

// Types that ObjectCreate refuses from a peer, in addition to those IsEffectEntityType covers. A
// new type that must not come into being by message belongs in one of the two.
bool NeverCreated(int type) {
  switch (type) {
    // clang-format off
    case kTypeHumanTank: case kTypeExplosion: case kTypeParticleGroup: case kTypeSmoke: case kTypeLatentFire:
    case kTypeTeleporter: case kTypeTeleporterBuilding: case kTypeBomb: case kTypeDebris: case kTypeWreckage:
      return true;
    // clang-format on
    default:
      return false;
  }
}

void ObjectCreate(int sender, const KindMessage& m) {
  // The owner is read from the GUID itself, so a sender cannot name one owner in the message and
  // another in the object's identity. GUID 323 gives 323 - 320 = 3, and only slot 3 may create it.
  const int owner = m.guid & 63;
  // The owner creates its own objects; the world's objects come from the host.
  if (owner < kWorldPlayerSlot ? owner != sender : !FromHost(sender)) return;
  const int type = m.shortValue;
  if (type < 0 || type >= kNumObjectTypes || NeverCreated(type) || IsEffectEntityType(type)) return;
  if (m.values[0] < 0 || m.values[0] >= NumUnitAttribs()) return;
  // Six bits reach up to 63, which is more than the player array holds, so the range is tested
  // before the array is read.
  Player* ownerPlayer = owner < kNumPlayerSlots ? gPlayerArray[owner] : nullptr;
  if (!ownerPlayer) return;
  // Objects of the world player start under slot 0; a player's objects start under that player.
  const uint8_t controller = static_cast<uint8_t>(owner < kWorldPlayerSlot ? owner : 0);
  // A GUID that is already held is not created again. If the type agrees, only the controller is
  // set, so a repeated message does no harm. If it differs, the old object leaves the world first,
  // because two objects must not share one GUID.
  if (GameObject* existing = ownerPlayer->FindObject(m.guid)) {
    if (existing->m_type == type) {
      existing->m_controllerSlot = controller;
      return;
    }
    Applying applying;
    existing->RemoveFromWorld();
  }
  if (!ObBank::HasMakers(type)) return;
  // Holds to the end of the function, so creating the object and adding it to the world are both
  // covered.
  Applying applying;
  GameObject* o = ObBank::CreateObject(type);
  if (!o) return;
  Placement placement;
  placement.position = Vec(m.position);
  placement.yaw = m.angles[0];
  placement.pitch = m.angles[1];
  placement.roll = m.angles[2];
  // The attribute index was checked at the top. The object joins the world under the sender's
  // GUID, so that later messages naming that GUID find it here.
  o->AddToWorld(m.guid, UnitAttribAt(m.values[0]), placement);
  ownerPlayer->AddObject(o);
  o->m_controllerSlot = controller;
  ownerPlayer->NoteIncomingGUID(m.guid);
}

// A message for an owner on another machine is taken with its GUID as it stands. For the local
// player the GUID only says whose powerup it is: a new one is allocated, sent to the others and
// used for the copy made here, so all machines hold the same identity.
void ObjectSpawn(const KindMessage& m) {
  if (m.values[0] < 0 || m.values[0] >= kNumPowerupKinds || m.byte2 >= NumUnitAttribs()) return;
  int32_t guid = m.guid;
  const int owner = guid & 63;
  Player* ownerPlayer = owner < kNumPlayerSlots ? gPlayerArray[owner] : nullptr;
  if (!ownerPlayer) return;
  Placement placement;
  placement.position = Vec(m.position);
  if (owner == LocalSlot()) {
    // A spawn another machine asked for gets its identity from the owner.
    guid = ownerPlayer->AllocGUID();
    Net().SendObjectSpawn(guid, placement, m.byte2, m.values[0], m.values[1], m.code);
  }
  // A spawn that arrives twice finds its GUID already held and makes no second powerup.
  if (ownerPlayer->FindObject(guid) || !ObBank::HasMakers(kTypePowerup)) return;
  Applying applying;
  GameObject* o = ObBank::CreateObject(kTypePowerup);
  if (!o || !o->IsKindOf(kClassPowerup)) return;
  static_cast<PowerupObject*>(o)->Spawn(guid, UnitAttribAt(m.byte2), placement, m.values[0], m.values[1], m.code);
  ownerPlayer->AddObject(o);
  ownerPlayer->NoteIncomingGUID(guid);
}

void ObjectDestroyed(const KindMessage& m) {
  GameObject* victim = Find(m.guid);
  // An object already dead or leaving is passed over before anything is counted, so a repeated
  // report adds no second loss or kill.
  if (!victim || victim->m_hitPoints < 1 || Gone(victim) || (victim->m_flags & OF_NOT_REMOVABLE)) return;
  GameObject* killer = Find(m.other);
  if (m.other != 0 && !killer) {
    // The killer is gone here: its kill and the loss are counted by the machines that run the
    // two owners, and the object dies without a killer.
    const int victimSlot = victim->OwnerSlot(), killerSlot = m.other & 63;
    if (victimSlot < kNumPlayerSlots && IsLocalOwner(victimSlot) && gPlayerArray[victimSlot])
      gPlayerArray[victimSlot]->m_stats.CountLoss(victim->m_type);
    // When both slots are the same, the player destroyed its own object: the loss is counted, the
    // kill is not.
    if (killerSlot != victimSlot && killerSlot < kNumPlayerSlots && IsLocalOwner(killerSlot) && gPlayerArray[killerSlot])
      gPlayerArray[killerSlot]->m_stats.CountKill(victim->m_type);
  }
  Destroy(victim, killer);
}

// Removal without a death: Die is not called and no attacker is named. Objects other than human
// tanks leave the world at once, where Destroy queues them.
void ObjectRemove(const KindMessage& m) {
  GameObject* o = Find(m.guid);
  if (!o || Gone(o)) return;
  Applying applying;
  if (o->IsKindOf(kClassHumanTank)) {
    static_cast<HumanTankObject*>(o)->Kill();
  } else {
    o->RemoveFromWorld();
  }
}

// Finds the tank by GUID, not by player slot as RefreshWeapons does. A destroyed tank gets no
// ammunition.
void TankEffect(const KindMessage& m) {
  GameObject* o = Find(m.guid);
  if (!o || o->m_hitPoints <= 0 || !o->IsKindOf(kClassHumanTank)) return;
  static_cast<HumanTankObject*>(o)->AddAmmo(m.values[0]);
}

// --- players -----------------------------------------------------------------------------------

void EndMission(const KindMessage& m) {
  DebugPrintf("Process endmission %d %d\n", m.slot, m.values[0]);
  // The message names one player, and only the machine where that player is local acts on it.
  if (!gLocalPlayer || m.slot != LocalSlot()) return;
  gLocalPlayer->EndMission(m.values[0], m.text, m.values[1], m.values[2]);
}

void PlayerScore(int sender, const KindMessage& m) {
  Player* p = m.slot < kNumPlayerSlots ? gPlayerArray[m.slot] : nullptr;
  if (!p) return;
  // The whole table is replaced, not added to, so a repeated report leaves the same result. The
  // assertion stops the build if the table and the message block differ in size, as the copy would
  // then run past the end of one or leave part of the other stale.
  static_assert(sizeof p->m_stats.entries == net::kStatsBytes, "the statistics block is the kill and loss table");
  std::memcpy(p->m_stats.entries, m.stats, sizeof p->m_stats.entries);
  (void)sender;
}

void PowerUp(const KindMessage& m) {
  if (m.values[0] < 0 || m.values[0] >= kNumPowerupKinds || !HumanAt(m.slot)) return;
  ProcessPowerup(m.slot, m.values[0], m.values[1]);
}

void Checkpoint(const KindMessage& m) {
  DebugPrintf("Processcheckpoint for pl=%d %x\n", m.slot, static_cast<unsigned>(m.values[0]));
  HumanPlayer* h = HumanAt(m.slot);
  if (!h) return;
  h->m_stats.checkpoint = m.values[0];
  h->m_stats.checkpointTick = m.values[1];
}

void RefreshWeapons(const KindMessage& m) {
  if (HumanTankObject* tank = LiveTank(HumanAt(m.slot))) RefillTankWeapons(tank);
}

// --- the script and the HUD ----------------------------------------------------------------------

void PlaySound(const KindMessage& m) {
  // Nothing is heard while the local player has no living tank.
  if (!LiveTank(gLocalPlayer)) return;
  const float centre = 0.5f;
  PlaySoundPanned(m.values[0], &centre, 0);
}

void SetMovementPath(const KindMessage& m) {
  GameObject* o = ScriptUnitObject(FindScriptUnit(m.text));
  if (!o || !o->IsKindOf(kClassAIObject)) return;
  for (int i = 0; i < gNumMovementPaths; ++i) {
    MovementPath* path = gMovementPaths[i];
    // Entries of the path table may be null. Names are compared without regard to case, and the
    // first match is taken; with no match the unit keeps its route.
    if (!path || strcasecmp(path->m_name, m.text2) != 0) continue;
    Applying applying;
    static_cast<AIObject*>(o)->SetRoute(kDefaultPriority, path);
    return;
  }
}

TeleporterObject* NamedTeleporter(const char* name) {
  GameObject* o = ScriptUnitObject(FindScriptUnit(name));
  return o && o->IsKindOf(kClassTeleporter) ? static_cast<TeleporterObject*>(o) : nullptr;
}

void NavPointChange(const KindMessage& m) {
  Applying applying;
  // A first value of 0 removes the point numbered in the second value. Otherwise a GUID ties the
  // point to an object, and an object unknown here sets nothing; GUID 0 means a fixed place, whose
  // height is set to 0 whatever the message says.
  if (m.values[0] == 0) {
    RemoveNavPoint(m.values[1]);
  } else if (m.guid != 0) {
    if (GameObject* o = Find(m.guid)) SetNavPoint("", m.code, o, m.values[1]);
  } else {
    const float at[3] = {m.position[0], 0.0f, m.position[2]};
    SetNavPointAtLocation("", m.code, at, m.values[1]);
  }
}

void IntVariable(const KindMessage& m) {
  // Taken as unsigned so that the top two bits can be compared. The id 0x80000005 is word 5 and
  // passes; 0x80000010 would be word 16 and is dropped. Ids with other top bits skip this test and
  // are left to ApplyScriptIntVariable.
  const uint32_t id = static_cast<uint32_t>(m.values[0]);
  // A settings word lies inside the settings block.
  if ((id & 0xC0000000u) == 0x80000000u && id - 0x80000000u >= uint32_t(kSettingsWords)) return;
  if (!ApplyScriptIntVariable(m.values[0], m.values[1])) DebugPrintf("Can't find int %d\n", m.values[0]);
}

void Debrief(const KindMessage& m) {
  DebugPrintf("Processdebrief %d\n", m.values[0]);
  const int line = m.values[0];
  if (line == -1) {
    Script().SetDebriefSummary(m.text);
  } else if (line >= 0 && line < kDebriefLines) {
    // A value of -1 means "text only": the line keeps the number it already shows.
    Script().SetDebriefLine(line, m.values[1] != -1 ? m.values[1] : Script().DebriefValue(line), m.text);
  }
}

// Kinds listed here reach their handler only from the host, which is why many handlers take no
// sender. A kind left out is taken from any other valid slot unless its handler or its case below
// checks the sender, so a new kind that the host decides must be added.
bool HostOnly(int kind) {
  switch (kind) {
    // clang-format off
    case net::kEndMission: case net::kUnitOwner: case net::kPlayMessage: case net::kBillboard: case net::kPlaySound:
    case net::kSetMovementPath: case net::kSetGate: case net::kSetTeleporter: case net::kRefreshWeapons:
    case net::kSetTeleporterOwner: case net::kNavPoint: case net::kTextValue: case net::kObjectRemove:
    case net::kObjectPlace: case net::kIntVariable: case net::kLocVariable: case net::kDefaultVictory:
    case net::kNuke: case net::kRosterRow: case net::kDebrief: case net::kTankEffect:
      return true;
    // clang-format on
    default:
      return false;
  }
}

}  // namespace

// The one way in for these messages. A message bearing this machine's own slot is dropped, since
// its effects were made where it was sent. Entitlement is then checked in up to three places:
// HostOnly here, the slot tests in some cases below, and ControlledBy in the unit handlers.
void ApplyGameMessage(int sender, const KindMessage& m) {
  if (!net::NetContext::ValidSlot(sender) || sender == LocalSlot()) return;
  if (HostOnly(m.kind) && !FromHost(sender)) return;
  switch (m.kind) {
    case net::kUnitAttacked: UnitAttacked(sender, m); break;
    case net::kUnitAttack: UnitAttack(m); break;
    case net::kUnitState: UnitState(sender, m); break;
    // The text is passed as an argument and not as the format, so a percent sign in it is shown as
    // it is.
    case net::kBillboard: ShowStatusMessage(m.values[0], "%s", m.text); break;
    case net::kPlaySound: PlaySound(m); break;
    case net::kHitPoints: HitPoints(m); break;
    case net::kEndMission: EndMission(m); break;
    case net::kSetMovementPath: SetMovementPath(m); break;
    case net::kSetGate: {
      GateChain* chain = FindGateChain(m.text);
      if (chain) SetGateChain(chain, m.values[0]);
      break;
    }
    case net::kSetTeleporter:
      if (TeleporterObject* t = NamedTeleporter(m.text)) {
        Applying applying;
        t->SetEnabled(m.values[0]);
      }
      break;
    case net::kRefreshWeapons: RefreshWeapons(m); break;
    case net::kSetTeleporterOwner:
      // A slot without a human player hands a null owner to SetOwner.
      if (TeleporterObject* t = NamedTeleporter(m.text)) t->SetOwner(HumanAt(m.slot));
      break;
    case net::kNavPoint: NavPointChange(m); break;
    case net::kAavOrder: AavOrder(sender, m); break;
    case net::kObjectRemove: ObjectRemove(m); break;
    case net::kPlayerScore:
      // A player reports its own score; the world player's comes from the host.
      if (m.slot == sender || (m.slot == kWorldPlayerSlot && FromHost(sender))) PlayerScore(sender, m);
      break;
    case net::kHitPointsUp: HitPointsUp(m); break;
    case net::kUnitMovePoint: UnitMovePoint(sender, m); break;
    case net::kUnitTargetObject: UnitTargetObject(sender, m); break;
    case net::kObjectCreate: ObjectCreate(sender, m); break;
    case net::kUnitOwner: UnitOwner(m); break;
    case net::kIntVariable: IntVariable(m); break;
    case net::kLocVariable:
      if (!ApplyScriptLocVariable(m.values[0], m.position)) DebugPrintf("Couldnt ref locVbl=%d\n", m.values[0]);
      break;
    case net::kDefaultVictory: gScriptGlobals.defaultVictory = m.values[0]; break;
    case net::kObjectSpawn: ObjectSpawn(m); break;
    case net::kObjectDestroyed: ObjectDestroyed(m); break;
    case net::kUnitOrder: UnitOrderItem(sender, m); break;
    case net::kPowerUp:
      if (m.slot == sender) PowerUp(m);
      break;
    case net::kCheckpoint:
      if (m.slot == sender) Checkpoint(m);
      break;
    case net::kNuke: DebugPrintf("Processnuke %d\n", m.slot); break;
    case net::kRosterRow:
      if (m.code < kRosterRows) {
        Applying applying;
        SetRosterRow(m.code, m.slot, m.text);
      }
      break;
    case net::kDebrief: Debrief(m); break;
    case net::kTankEffect: TankEffect(m); break;
    default: break;
  }
}
