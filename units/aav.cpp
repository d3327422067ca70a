// The gunship's life cycle and flight: construction, entering and leaving the world, the
// weapons, the legs and their steps (climbs over obstacles and terrain, banked turns), the
// reactions to hits, the crash, the engine loop and the save record.

#include "units/aav.h"

#include <cmath>

#include "platform/os/debug.h"
#include "app/core/lookup_tables.h"
#include "app/files/save_stream.h"
#include "render/model_node.h"
#include "render/terrain_grid.h"
#include "tank/weapon_system.h"
#include "units/ai_geometry.h"
#include "units/engine_loop.h"
#include "units/static_announce.h"
#include "units/unit_announce.h"
#include "units/unit_weapon_records.h"
#include "app/core/class_ids.h"
#include "world/net_services.h"
#include "world/object_flags.h"
#include "app/core/object_types.h"
#include "world/proximity_grid.h"
#include "render/render_services.h"
#include "world/sim_ticks.h"
#include "world/unit_attrib.h"
#include "world/weapon_attrib.h"

namespace {

constexpr float kHeightLimit = 30000.0f;
constexpr int kClimbTurn = 511;
// Added on each climbing step. The offset passes kClimbTop on the thirtieth: 29 steps give 696, 30
// give 720.
constexpr float kClimbStep = 24.0f;
constexpr float kClimbTop = 700.0f;
constexpr int kTurnRate = 14;
constexpr int kBankStep = 8;
constexpr int kBankLimit = 256;
constexpr int kPitchStep = 8;
constexpr int kTurnAround = 768;
constexpr int kAnnounceTicks = 61;
constexpr int kRotorTicks = 30;
constexpr uint32_t kAAVFlags = OF_BOMBER_MARK | OF_ATTACKS_AIR | OF_ATTACKS_GROUND | OF_AIR_UNIT | OF_ORDERED;

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Answers 0 without an attrib or without the value, which leaves the flight steps an arrival
// tolerance of 1.
float AttribSpeed(UnitAttrib* attrib) {
  const float* v = attrib ? attrib->FloatAttrib(kUASpeed) : nullptr;
  return v ? *v : 0.0f;
}

}  // namespace

AAVObject::AAVObject() {
  m_flags |= kAAVFlags;
  m_type = kTypeAAV;
}

// Only the AIObject part is copied. The gunship's own members start from their defaults, so the
// copy does not take over the prototype's weapon systems; AddToWorld builds its own.
AAVObject::AAVObject(const AAVObject& prototype) : AIObject(prototype) {
  m_flags |= kAAVFlags;
  m_type = kTypeAAV;
}

AAVObject::~AAVObject() { DeleteWeapons(); }

bool AAVObject::IsKindOf(const int& id) const { return id == kClassAAV || AIObject::IsKindOf(id); }
int AAVObject::ClassId() const { return kClassAAV; }

// The slots own their systems. Each is nulled after the delete, so RemoveFromWorld followed by the
// destructor does not delete twice.
void AAVObject::DeleteWeapons() {
  for (WeaponSystem*& w : m_weapons) {
    delete w;
    w = nullptr;
  }
}

// May be called again at any time, since the old systems go first; Load relies on this. A weapon
// missing from the attrib leaves its slot null, so slot numbers keep matching the attrib's weapon
// numbers.
void AAVObject::BuildWeapons() {
  DeleteWeapons();
  if (!m_attrib) return;
  int count = m_attrib->NumWeapons();
  if (count > kAAVWeaponSlots) {
    DebugPrintf("AAV %s: %d weapon systems, only the first %d are used\n", m_attrib->Name() ? m_attrib->Name() : "",
                count, kAAVWeaponSlots);
    count = kAAVWeaponSlots;
  }
  for (int i = 0; i < count; ++i) {
    WeaponAttrib* w = m_attrib->Weapon(i);
    if (!w) continue;
    for (int g = 0; g < w->NumGunports(); ++g) {
      GunportSpec* port = w->Gunport(g);
      const Vector3 at = GetGunportPosition(port->Index());
      // The offset is written into the attrib's own gunport, before the weapon system is
      // constructed from that attrib.
      port->SetOffset({at.x, at.y, at.z});
    }
    m_weapons[i] = new ProjectileWeaponSystem(this, w);
  }
}

// Resets the flight and attack state, places the gunship at hover height and then builds what
// hangs on it. BuildWeapons works from m_attrib and does nothing while that is null, so it follows
// the base call.
void AAVObject::AddToWorld(int32_t guid, UnitAttrib* attrib, const Placement& placement) {
  m_randomIndex = guid;
  m_climbOffset = 0.0f;
  m_climbing = 0;
  m_flankChoice = -1;
  m_standOff = 3000.0f;
  m_standOffFar = 4000.0f;
  m_orbitRadius = 5000.0f + RandomFloat(3000.0f);
  m_hovering = 0;
  m_stepY = 0.0f;
  m_drift = Vector3{};
  m_hoverHeight = kAAVHoverHeight;
  Placement p = placement;
  // The caller's height is discarded: the gunship starts m_hoverHeight above the ground at its x
  // and z.
  p.position.y = Render().GroundHeight(p.position.x, p.position.z) + m_hoverHeight;
  AIObject::AddToWorld(guid, attrib, p);
  BuildWeapons();
  if (ModelNode* tree = ModelTreeOf(this)) {
    tree->SetAnimLoop(1);
    tree->SetAnimDuration(kRotorTicks);
    tree->StartAnim();
  }
  m_motionVoice = -1;
  m_motionSound = attrib ? ReadAttribInt(attrib, kUASoundMoving) : -1;
}

void AAVObject::AddToWorldAttacking(int32_t guid, UnitAttrib* attrib, const Placement& placement, GameObject* target) {
  AddToWorld(guid, attrib, placement);
  if (target) AddSimpleOrder(kDefaultPriority, kOrderAttack, target);
}

void AAVObject::RemoveFromWorld() {
  DeleteWeapons();
  StopMotionSound();
  AIObject::RemoveFromWorld();
}

// --- legs -----------------------------------------------------------------------------------

bool AAVObject::TurnAroundCheck() {
  const int kind = m_orders ? m_orders->m_kind : -1;
  if (kind == kOrderAvoid || kind == kOrderAttackRockHop || Net().IsNetworkGame() || gSuppressAnnounce ||
      AngleDifference(m_placement.yaw, m_yawGoal) <= kTurnAround)
    return false;
  AddOrder(kClanPriority, kOrderAttackRockHop, nullptr, m_destination, 0, 0, 0);
  // 1 when the shorter way round is toward increasing yaw, the same test that TurnStep makes.
  m_hopDirection = ((m_yawGoal - m_placement.yaw) & kAngleMask) < 1024 ? 1 : 0;
  return true;
}

// Starts a straight leg in three dimensions. The base speed is shared out along the line: a target
// 300 away in x and 400 in z, at equal height and speed 10, gives steps of 6 and 8. The goals for
// yaw and pitch are set here, and TurnStep brings the gunship round to them while it already
// moves.
void AAVObject::SetMoveTarget3(float x, float y, float z) {
  const float r2 = 2.0f * GetRadius();
  // A target within two radii of the world's edge is ignored and the former leg goes on. Written
  // as a negation, the test also turns away NaN coordinates.
  if (!(x > r2 && x < kWorldSize - r2 && z > r2 && z < kWorldSize - r2)) return;
  m_destination = Vector3{x, y < kHeightLimit ? y : kHeightLimit, z};
  const Vector3& p = m_placement.position;
  const float dx = m_destination.x - p.x, dy = m_destination.y - p.y, dz = m_destination.z - p.z;
  const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
  // Already there: going idle here also avoids dividing by zero below.
  if (length == 0.0f) {
    m_moveState = kMoveIdle;
    return;
  }
  m_moveState = kMoveToPoint;
  m_stepX = dx * m_baseSpeed / length;
  m_stepY = dy * m_baseSpeed / length;
  m_stepZ = dz * m_baseSpeed / length;
  if (m_stepX != 0.0f || m_stepZ != 0.0f) {
    m_hovering = 0;
    int yaw = 0, pitch = 0;
    AimAngles(m_destination, this, &yaw, &pitch);
    m_yawGoal = int16_t(yaw);
    m_pitchGoal = int16_t(pitch < -kBankLimit ? -kBankLimit : (pitch > kBankLimit ? kBankLimit : pitch));
    // The new order now carries the destination, so this leg is neither given a climb nor
    // announced.
    if (TurnAroundCheck()) return;
    // A turn this wide that did not become a hop is flown as a climb: StepMoveToPoint raises the
    // gunship while it comes round.
    if (AngleDifference(m_yawGoal, m_placement.yaw) > kClimbTurn) {
      m_climbOffset = 0.0f;
      m_climbing = 1;
    }
  } else {
    // A purely vertical leg has no direction to face, so heading and pitch are held, and
    // m_hovering keeps TurnStep from banking.
    m_hovering = 1;
    m_yawGoal = m_placement.yaw;
    m_pitchGoal = m_placement.pitch;
  }
  AnnounceOrder();
}

void AAVObject::SetMoveTarget(float x, float z) {
  SetMoveTarget3(x, Render().GroundHeight(x, z) + m_hoverHeight, z);
}

// Flies by heading instead of sharing the speed out: x and z get the full base speed along the
// yaw, and the vertical step comes on top of it. Unlike SetMoveTarget3 it leaves the pitch goal
// unlimited and never starts a climb or a hop.
void AAVObject::FlyStraightTo(float x, float y, float z) {
  const float r2 = 2.0f * GetRadius();
  if (!(x > r2 && x < kWorldSize - r2 && z > r2 && z < kWorldSize - r2)) return;
  m_destination = Vector3{x, y < kHeightLimit ? y : kHeightLimit, z};
  int yaw = 0, pitch = 0;
  AimAngles(m_destination, this, &yaw, &pitch);
  m_yawGoal = int16_t(yaw);
  m_pitchGoal = int16_t(pitch);
  m_stepX = TableSin(m_yawGoal) * m_baseSpeed;
  m_stepY = -TableSin(m_pitchGoal) * m_baseSpeed;
  m_stepZ = TableCos(m_yawGoal) * m_baseSpeed;
  m_hovering = 0;
  m_moveState = kMoveStopped;
  if (!gSuppressAnnounce) AnnounceOrder();
}

// Sends the leg to the other machines of a network game, from the controlling one only. A changed
// state goes out at once, while an unchanged one waits until kAnnounceTicks have passed since the
// last message. Idle is not sent, and kMoveState4 is sent only on entering it with an order
// object.
void AAVObject::AnnounceOrder() {
  if (!Net().IsNetworkGame() || gSuppressAnnounce || !IsLocallyControlled()) return;
  if (gGameTick - m_lastOrderSyncTick < kAnnounceTicks && m_moveState == m_lastSentState) return;
  if (m_moveState == kMoveIdle) return;
  if (m_moveState == kMoveState4 && (m_lastSentState == kMoveState4 || !m_orderObject)) return;
  Net().SendAavOrder(m_GUID, m_destination, m_moveState,
                     m_moveState == kMoveState4 && m_orderObject ? m_orderObject->m_GUID : 0);
  m_lastOrderSyncTick = gGameTick;
  m_lastSentState = m_moveState;
}

// --- flight steps ---------------------------------------------------------------------------

void AAVObject::VerticalStep() {
  const float tol = AttribSpeed(m_attrib) + 1.0f;
  float& y = m_placement.position.y;
  if (m_destination.y >= y + tol) {
    y += std::fabs(m_stepY);
  } else {
    y -= std::fabs(m_stepY);
  }
}

// Lifts the gunship when the ground ahead, plus four times its vertical extent, is above it. It
// never lowers it, and it leaves a kOrderMoveTo leg at its own height.
void AAVObject::ClimbOverTerrain() {
  if (m_orders && m_orders->m_kind == kOrderMoveTo) return;
  Vector3& p = m_placement.position;
  const float v = m_baseSpeed;
  // The small addition keeps the division defined when the base speed is 0.
  const float lx = p.x + TableSin(m_placement.yaw) * 2000.0f * m_stepX / (v + 0.01f);
  const float lz = p.z + TableCos(m_placement.yaw) * 2000.0f * m_stepZ / (v + 0.01f);
  const float f = CellHeight(lx, lz) + 4.0f * m_extents.y - p.y;
  // Closes a share of the gap that grows with speed: 100 too low at speed 20 gives a rise of 1 in
  // this step.
  if (f > 0.0f) p.y += f * v * 0.0005f;
}

// Ends the leg when the gunship has left the allowed area. In a network game it returns to the
// remembered position, or is clamped when there is none; single play always clamps.
void AAVObject::KeepInsideWorld(const Vector3* remembered) {
  Vector3& p = m_placement.position;
  if (Net().IsNetworkGame()) {
    if (IsInsideWorld()) return;
    if (remembered) {
      p = *remembered;
    } else {
      const float r2 = 2.0f * GetRadius();
      // One unit inside the margin, because SetMoveTarget3 accepts only positions strictly beyond
      // two radii. A radius of 100 gives 201 as the lowest coordinate.
      p.x = Clamp(p.x, r2 + 1.0f, kWorldSize - 1.0f - r2);
      p.z = Clamp(p.z, r2 + 1.0f, kWorldSize - 1.0f - r2);
    }
    m_moveState = kMoveIdle;
    return;
  }
  // Single play: strafing drift and climbs can carry the gunship off the world grid, where the
  // grid would end the program; it is pulled back inside the margin.
  if (p.x >= 0.0f && p.x < kWorldSize && p.z >= 0.0f && p.z < kWorldSize) return;
  const float r2 = 2.0f * GetRadius();
  p.x = Clamp(p.x, r2 + 1.0f, kWorldSize - 1.0f - r2);
  p.z = Clamp(p.z, r2 + 1.0f, kWorldSize - 1.0f - r2);
  m_moveState = kMoveIdle;
}

// One step of a leg set by SetMoveTarget3. The climb for a wide turn is laid over the normal
// movement: up until the offset passes kClimbTop, then down by the same amounts until the offset
// is used up or the leg's height is reached.
void AAVObject::StepMoveToPoint() {
  const float tol = AttribSpeed(m_attrib) + 1.0f;
  Vector3& p = m_placement.position;
  if (m_climbing || m_climbOffset != 0.0f) {
    if (m_climbing) {
      m_climbOffset += kClimbStep;
      p.y += kClimbStep;
      if (m_climbOffset > kClimbTop) m_climbing = 0;
    } else {
      m_climbOffset -= kClimbStep;
      p.y -= kClimbStep;
      // Back down at the leg's height: the climb is over.
      if (std::fabs(p.y - m_destination.y) < tol) m_climbOffset = 0.0f;
    }
    int yaw = 0, pitch = 0;
    // The climb shifts the gunship off its line, so the goals are aimed afresh at the point one
    // step ahead.
    AimAngles(Vector3{p.x + m_stepX, p.y + m_stepY, p.z + m_stepZ}, this, &yaw, &pitch);
    m_yawGoal = int16_t(yaw);
    m_pitchGoal = int16_t(pitch);
  }
  // Each axis stops by itself once it is within the tolerance, so a finished axis does not
  // overshoot while the other still moves.
  if (std::fabs(p.x - m_destination.x) >= tol) p.x += m_stepX;
  if (std::fabs(p.z - m_destination.z) >= tol) p.z += m_stepZ;
  VerticalStep();
  KeepInsideWorld(nullptr);
  ClimbOverTerrain();
  EndFlightStep(tol);
}

// Arrival needs all three axes within the tolerance. Turning and the engine sound go on in the
// step that ends the leg.
void AAVObject::EndFlightStep(float tol) {
  const Vector3& p = m_placement.position;
  m_aiFlags |= kAIRebuildMatrix;
  if (std::fabs(p.x - m_destination.x) < tol && std::fabs(p.y - m_destination.y) < tol &&
      std::fabs(p.z - m_destination.z) < tol)
    m_moveState = kMoveIdle;
  TurnStep();
  UpdateMotionSound();
}

void AAVObject::StepStopped() {
  const float tol = AttribSpeed(m_attrib) + 1.0f;
  Vector3& p = m_placement.position;
  // Taken before any movement, so that KeepInsideWorld can undo the whole step in a network game.
  const Vector3 before = p;
  const int16_t yaw = m_placement.yaw;
  if (std::fabs(p.x - m_destination.x) > tol) p.x += m_stepX;
  if (std::fabs(p.z - m_destination.z) > tol) p.z += m_stepZ;
  VerticalStep();
  ClimbOverTerrain();
  KeepInsideWorld(&before);
  m_aiFlags |= kAIRebuildMatrix;
  // Height does not count for arrival here, unlike in EndFlightStep.
  if (std::fabs(p.x - m_destination.x) <= tol && std::fabs(p.z - m_destination.z) <= tol) m_moveState = kMoveIdle;
  TurnStep();
  UpdateMotionSound();
  // Only steps that really turned use up the countdown, each taking kTurnRate. From 100, seven
  // leave 2 and the eighth reverses m_hopDirection; m_hopFlipped then stops the counting, so it
  // reverses once.
  if (m_placement.yaw != yaw && !m_hopFlipped) {
    m_hopCountdown = int16_t(m_hopCountdown - kTurnRate);
    if (m_hopCountdown <= 0) {
      m_hopFlipped = 1;
      m_hopDirection = !m_hopDirection;
    }
  }
}

// Brings yaw, roll and pitch one step nearer their goals. The roll builds up against the turn and
// is taken back only once the yaw has reached its goal, by 8 a step: 256 needs 32 steps to level
// out.
void AAVObject::TurnStep() {
  Placement& pl = m_placement;
  if (pl.yaw == m_yawGoal) {
    if (pl.roll < -4) {
      pl.roll = int16_t(pl.roll + kBankStep);
    } else if (pl.roll > 4) {
      pl.roll = int16_t(pl.roll - kBankStep);
    } else {
      pl.roll = 0;
    }
  }
  // Snapping below 15 keeps a step of 14 from swinging past the goal: a difference of 40 goes to
  // 26, then 12, then 0.
  if (AngleDifference(m_yawGoal, pl.yaw) < 15) {
    pl.yaw = m_yawGoal;
  } else {
    const bool increasing = ((m_yawGoal - pl.yaw) & kAngleMask) < 1024;
    pl.yaw = int16_t((pl.yaw + (increasing ? kTurnRate : -kTurnRate)) & kAngleMask);
    if (!m_hovering) {
      int roll = pl.roll + (increasing ? -kBankStep : kBankStep);
      roll = roll < -kBankLimit ? -kBankLimit : (roll > kBankLimit ? kBankLimit : roll);
      pl.roll = int16_t(roll);
    }
  }
  const int dp = m_pitchGoal - pl.pitch;
  // The same for pitch with its step of 8: 20 goes to 12, then 4, then 0.
  if (std::abs(dp) <= 7) {
    pl.pitch = m_pitchGoal;
  } else {
    pl.pitch = int16_t(pl.pitch + (dp > 0 ? kPitchStep : -kPitchStep));
  }
}

// --- hits -----------------------------------------------------------------------------------

void AAVObject::OnHit(Contact* contact) {
  if (m_hitPoints <= 0 || !contact || !contact->m_other) return;
  GameObject* other = contact->m_other;
  const int kind = m_orders ? m_orders->m_kind : -1;
  const bool damaging = (other->m_flags & OF_WEAPON) || other->m_type == kTypeExplosion ||
                        other->m_type == kTypeWreckage || other->m_type == kTypeKillerSatAttack;
  if (!damaging) {
    if (kind == kOrderAvoid || kind == kOrderRabbleAdd) return;
    if (IsAttacking()) {
      if (ValidOrderObject()) {
        m_climbOffset = 0.0f;
        m_climbing = 0;
        Reposition();
      }
    } else if (IsLocallyControlled()) {
      AddOrder(kDefaultPriority, kOrderAvoid, nullptr, m_placement.position, 0, 0, 0);
    }
    return;
  }
  if (kind == kOrderRabbleAdd && other->m_type == kTypeWreckage) {
    Die(other);
    QueueForRemoval();
    return;
  }
  AIObject::OnHit(contact);
}

// An attacker that is no valid target makes the gunship reposition, provided its own order object
// still lives. A valid one is reported over the network, by the machine whose player owns the
// attacker when the gunship is controlled elsewhere. The attacker is dereferenced only after
// IsValidTarget has accepted it.
void AAVObject::OnAttacked(GameObject* attacker, int damage) {
  if (m_orders && m_orders->m_kind == kOrderRabbleAdd) return;
  const bool valid = IsValidTarget(attacker, this);
  if (!valid) {
    if (m_orderObject && m_orderObject->m_hitPoints > 0) {
      m_climbOffset = 0.0f;
      m_climbing = 0;
      Reposition();
    }
  } else if (!IsLocallyControlled() && attacker->IsOwnedByLocalPlayer()) {
    Net().SendUnitAttacked(m_GUID, attacker->m_GUID, damage, GetControllerSlot());
  }
}

void AAVObject::Die(GameObject* attacker) {
  CreditKill(attacker);
  PlayDeathEffect();
  PlayDeathSound(1);
  StopMotionSound();
  // Credit, effect and sounds do not depend on a model; only the wreck does.
  if (!m_model) return;
  WreckageSpawn spawn = FallingWreck(this, m_placement.pitchRate, 0xF, Vector3{0.0f, 40.0f, 0.0f});
  // The wreck takes over the exact position and attitude of the gunship.
  spawn.placement = m_placement;
  spawn.bounce = 0;
  spawn.lifeTicks = 2;
  StartWreck(this, spawn);
}

// --- the engine loop ------------------------------------------------------------------------

void AAVObject::StartMotionSound() { StartEngineLoop(m_motionSound, &m_motionVoice, m_placement.position, this); }
void AAVObject::StopMotionSound() { StopEngineLoop(m_motionSound, &m_motionVoice); }
void AAVObject::UpdateMotionSound() {
  UpdateEngineLoop(m_motionSound, &m_motionVoice, m_placement.position, IsPointNearCamera(m_placement.position) != 0,
                   this);
}

// --- the save record ------------------------------------------------------------------------

void AAVObject::Save(SaveStream& s) {
  AIObject::Save(s);
  s.WriteFloat(m_stepY).WriteShort(m_yawGoal).WriteShort(m_pitchGoal).WriteFloat(m_repositionHeight);
  const float run[3] = {m_runTargetPos.x, m_runTargetPos.y, m_runTargetPos.z};
  s.WriteFloats(run, 3);
  s.WriteInt(m_hovering).WriteFloat(m_climbOffset).WriteInt(m_climbing).WriteInt(m_flankChoice);
  s.WriteFloat(m_standOff).WriteFloat(m_standOffFar).WriteFloat(m_orbitRadius).WriteFloat(m_hoverHeight);
  s.WriteInt(m_nextRunTick).WriteShort(m_hopStartYaw).WriteShort(m_hopStep).WriteInt(m_hopFlipped);
  s.WriteShort(m_hopCountdown).WriteInt(m_hopDirection).WriteInt(m_strafing);
  const float drift[3] = {m_drift.x, m_drift.y, m_drift.z};
  s.WriteFloats(drift, 3);
  s.WriteInt(m_bobUp).WriteInt(m_bobPeriod).WriteInt(m_nextBobFlip).WriteFloat(m_bobStep).WriteFloat(m_bobRate);
  SaveWeaponSlots(s, m_weapons, kAAVWeaponSlots);
}

bool AAVObject::Load(SaveStream& s) {
  if (!AIObject::Load(s)) return false;
  s.ReadFloat(&m_stepY).ReadShort(&m_yawGoal).ReadShort(&m_pitchGoal).ReadFloat(&m_repositionHeight);
  float run[3] = {};
  s.ReadFloats(run, 3);
  m_runTargetPos = Vector3{run[0], run[1], run[2]};
  s.ReadInt(&m_hovering).ReadFloat(&m_climbOffset).ReadInt(&m_climbing).ReadInt(&m_flankChoice);
  s.ReadFloat(&m_standOff).ReadFloat(&m_standOffFar).ReadFloat(&m_orbitRadius).ReadFloat(&m_hoverHeight);
  s.ReadInt(&m_nextRunTick).ReadShort(&m_hopStartYaw).ReadShort(&m_hopStep).ReadInt(&m_hopFlipped);
  s.ReadShort(&m_hopCountdown).ReadInt(&m_hopDirection).ReadInt(&m_strafing);
  float drift[3] = {};
  s.ReadFloats(drift, 3);
  m_drift = Vector3{drift[0], drift[1], drift[2]};
  s.ReadInt(&m_bobUp).ReadInt(&m_bobPeriod).ReadInt(&m_nextBobFlip).ReadFloat(&m_bobStep).ReadFloat(&m_bobRate);
  // Checked before BuildWeapons, so a record that broke off builds no weapons. Fields read up to
  // then may already be overwritten when false is returned.
  if (s.Failed()) return false;
  // The slots must hold systems built from m_attrib before LoadWeaponSlots reads their part of the
  // record.
  BuildWeapons();
  if (!LoadWeaponSlots(s, this, m_weapons, kAAVWeaponSlots)) return false;
  // The voice is not in the record, so the gunship starts without one and takes its sound from the
  // attrib again.
  m_motionVoice = -1;
  m_motionSound = m_attrib ? ReadAttribInt(m_attrib, kUASoundMoving) : -1;
  return !s.Failed();
}
