// Power-ups: their spawn (fixed or falling), the hover, spin and bob, the beep and glow, the
// expiry, the contacts and the script's creation of one.

#include "tank/powerup.h"
#include "app/core/app_globals.h"

#include "app/core/lookup_tables.h"
#include "app/sound/sound_manager.h"
#include "world/effects/multi_effect.h"
#include "app/core/class_ids.h"
#include "world/net_services.h"
#include "world/obbank.h"
#include "app/core/object_types.h"
#include "world/player.h"
#include "render/render_services.h"
#include "world/script_services.h"
#include "world/sim_ticks.h"
#include "world/unit_attrib.h"
#include "world/world_grid.h"

namespace {

constexpr uint32_t kPowerupObjectFlag = 0x400;
constexpr int kPowerupBeepSound = 62;
constexpr int kPowerupEffect = 31;
constexpr int kGameStateRunning = 11;

// A draw of 0.5 gives int(15.0) + 20 = 35; the cast drops the fraction before the 20 is added.
int RandomRate() { return int(NextRandom() * 30.0f) + 20; }

}  // namespace

int LimitPowerupAmount(int kind, int amount) {
  switch (kind) {
    case kPowerupHealth:
      return amount < 1 ? 1 : amount > 100 ? 100
                                           : amount;
    case kPowerupLives:
    case kPowerupAmmo:
    case kPowerupStrike:
      return amount < 1 ? 1 : amount;
    // The remaining kinds pass through unchanged, zero and negative amounts included.
    default:
      return amount;
  }
}

PowerupObject::PowerupObject() {
  m_flags |= kPowerupObjectFlag;
  DrawMotion();
}

// Only the base part is copied from the prototype. This class's own fields start at their defaults
// and the motion is drawn again, so a clone does not copy its prototype's bob.
PowerupObject::PowerupObject(const PowerupObject& prototype) : BallisticObject(prototype) {
  m_flags |= kPowerupObjectFlag;
  DrawMotion();
}

// With draws of 0.5 the spin step is 3 + 7 = 10, the amplitude (0.1 + 0.1) * 100 = 20 and the bob
// speed int(0.875 * 25) = 21. The three draws advance the shared random sequence, so their order
// affects the values.
void PowerupObject::DrawMotion() {
  m_spinStep = int16_t(int(NextRandom() * 6.0f) + 7);
  m_bobAmplitude = (NextRandom() * 0.2f + 0.1f) * 100.0f;
  m_bobSpeed = int16_t(int((NextRandom() * 0.25f + 0.75f) * 25.0f));
}

void PowerupObject::AddToWorld(int32_t guid, UnitAttrib* attrib, const Placement& placement) {
  // The amount of 0 is raised to 1 by Spawn for health, lives, ammunition and strikes.
  Spawn(guid, attrib, placement, GetPowerupIndex(attrib ? attrib->Name() : nullptr), 0, 0);
}

void PowerupObject::Spawn(int32_t guid, UnitAttrib* attrib, const Placement& placement, int kind, int amount,
                          uint8_t stateBits) {
  // A kind outside the table becomes kind 0, and the amount is then limited by the corrected kind.
  m_kind = kind >= 0 && kind < kNumPowerupKinds ? kind : 0;
  m_amount = LimitPowerupAmount(m_kind, amount);
  m_stateBits = stateBits;
  const Vector3& at = placement.position;
  const float rest = Render().GroundHeight(at.x, at.z) + kPowerupRestAbove;
  Placement start = placement;
  float height = rest;
  if (m_stateBits & kPowerupFalling) {
    height = kPowerupDropHeight;
  } else if (m_stateBits & kPowerupExpires) {
    // Outside the running state the start tick is 0, so the lifespan counts from tick 0. A falling
    // power-up skips this branch, because its clock waits for the landing.
    m_startTick = gGameState == kGameStateRunning ? gGameTick : 0;
  }
  start.position.y = height;
  start.rollRate = int16_t(RandomRate());
  start.pitchRate = int16_t(RandomRate());
  start.yawRate = int16_t(RandomRate());
  Launch(guid, attrib, start, 0.0f);
  // The object leaves the grid while its height, matrix and collision shapes change, and is
  // registered again with the final ones. The rest height must be set before BuildMatrix, which
  // computes the height of a power-up that is not falling from it.
  WorldGrid::Unregister(this);
  m_placement.position.y = height;
  m_restHeight = rest;
  BuildMatrix();
  UpdateCollisionShapes();
  WorldGrid::Register(this);
  // A spawn made while a network message is being applied is not sent out again, which would echo
  // it back.
  if (Net().IsNetworkGame() && Net().HasNetManager() && !gApplyingNetMessage) {
    const int index = attrib && attrib->Name() ? UnitNameToUnitAttribIndex(attrib->Name()) : 0;
    Net().SendObjectSpawn(guid, m_placement, index, m_kind, m_amount, m_stateBits);
  }
}

void PowerupObject::RemoveFromWorld() { MobileObject::RemoveFromWorld(); }

void PowerupObject::Update() {
  // The GUID shifts the phase so that power-ups need not beep together. A GUID of 0x50 gives 5, so
  // its beep falls on ticks 27, 59 and so on.
  const bool phase0 = (((m_GUID >> 4) + gGameTick) & 31) == 0;
  if (phase0) PlaySoundAt(kPowerupBeepSound, m_placement.position, 2.5f, 6, 0, this);
  if (m_stateBits & kPowerupFalling) {
    Move();
    if (m_removalQueued) return;
    // The descent ends at the rest height computed at spawn. Clamping the position and clearing
    // the velocity, pitch and roll rates stops the tumble, and an expiring power-up starts its
    // lifespan here.
    if (m_placement.position.y <= m_restHeight) {
      m_stateBits &= uint8_t(~kPowerupFalling);
      if (m_stateBits & kPowerupExpires) m_startTick = gGameTick;
      m_placement.position.y = m_restHeight;
      m_placement.velocity = Vector3{};
      m_placement.pitchRate = m_placement.rollRate = 0;
    }
  }
  m_placement.yawRate = m_spinStep;
  const int lifespan = ReadAttribInt(m_attrib, kUALifespan);
  // The test is for equality, so it holds on one tick only: started at tick 100 with a lifespan of
  // 500, it expires at tick 600. The script is told of the GUID before the removal is queued.
  if ((m_stateBits & kPowerupExpires) && !(m_stateBits & kPowerupFalling) && m_startTick + lifespan == gGameTick) {
    Script().FlagScriptUnit(m_GUID, 1);
    QueueForRemoval();
    return;
  }
  Move();
  // The glow comes after the move, so it appears at this tick's position, and is skipped if the
  // move queued the removal.
  if (phase0 && !m_removalQueued) SpawnMultiFx(kPowerupEffect, 0, m_placement.position);
}

void PowerupObject::OnHit(Contact* contact) {
  GameObject* other = contact ? contact->m_other : nullptr;
  if (!other) {
    // A missing contact is treated like a ground contact, and HitGround does nothing, so touching
    // the ground does not consume the power-up.
    HitGround(contact);
  } else if (other->m_type == kTypeHumanTank) {
    QueueForRemoval();  // the tank applies it on its side
  } else {
    GameObject::OnHit(contact);  // weapons can destroy it
  }
}

bool PowerupObject::IsKindOf(const int& id) const { return id == kClassPowerup || BallisticObject::IsKindOf(id); }
int PowerupObject::ClassId() const { return kClassPowerup; }

void PowerupObject::BuildMatrix() {
  // At rest the height is recomputed from the tick and the rest height instead of being
  // accumulated, so the bob cannot drift. The mask wraps the angle to a 2048-step turn: speed 21
  // at tick 100 gives 2100, which becomes 52.
  if (!(m_stateBits & kPowerupFalling))
    m_placement.position.y = TableSin((m_bobSpeed * gGameTick) & 2047) * m_bobAmplitude + m_restHeight;
  MobileObject::BuildMatrix();
}

bool PowerupObject::FindGroundContact(Contact** chain) {
  static const Vector3 kCorners[9] = {{-1, -1, -1}, {-1, -1, 1}, {1, -1, -1}, {1, -1, 1}, {0, -1, 0}, {-1, 1, -1}, {-1, 1, 1}, {1, 1, -1}, {1, 1, 1}};
  // Each box corner, plus the bottom centre, is turned into world space and compared with the
  // ground below it. The first point under the ground ends the search, so at most one ground
  // contact is added. An empty contact pool reports no contact.
  for (const Vector3& c : kCorners) {
    const Vector3 local{c.x * m_extents.x, c.y * m_extents.y, c.z * m_extents.z};
    Vector3 p{m_matrix.m[0][0] * local.x + m_matrix.m[0][1] * local.y + m_matrix.m[0][2] * local.z + m_matrix.m[0][3],
              m_matrix.m[1][0] * local.x + m_matrix.m[1][1] * local.y + m_matrix.m[1][2] * local.z + m_matrix.m[1][3],
              m_matrix.m[2][0] * local.x + m_matrix.m[2][1] * local.y + m_matrix.m[2][2] * local.z + m_matrix.m[2][3]};
    const float ground = Render().GroundHeight(p.x, p.z);
    if (!(p.y < ground)) continue;
    Contact* contact = gContactPool.Take();
    if (!contact) return false;
    contact->m_other = nullptr;
    contact->m_point = Vector3{p.x, ground, p.z};
    contact->m_normal = Render().GroundNormal(p.x, p.z);
    contact->m_next = *chain;
    *chain = contact;
    // Clearing the falling bit hands the height over to the bob in BuildMatrix.
    m_stateBits &= uint8_t(~kPowerupFalling);
    return true;
  }
  return false;
}

void PowerupObject::HitGround(Contact*) {}

// The fall lowers the position directly instead of building up velocity. For a power-up at rest
// the next BuildMatrix overwrites this step.
void PowerupObject::Steer() { m_placement.position.y -= 4.0f; }

UnitAttrib* GetPowerupAttrib(int kind) {
  const char* name = PowerupKindName(kind);
  if (!name) return nullptr;
  const int index = FindUnitAttribIndex(name);
  return index >= 0 ? UnitAttribAt(index) : nullptr;
}

GameObject* CreatePowerup(UnitAttrib* attrib, bool falling, const Vector3& point, int amount) {
  Player* world = gPlayerArray[kWorldPlayerSlot];
  if (!attrib || !world) return nullptr;
  GameObject* object = ObBank::CreateObject(kTypePowerup);
  if (!object) return nullptr;
  // The cast below depends on this check; an object of another class goes back to the bank.
  if (!object->IsKindOf(kClassPowerup)) {
    ObBank::Recycle(object);
    return nullptr;
  }
  // A lifespan of -1 means that the power-up does not expire.
  uint8_t bits = ReadAttribInt(attrib, kUALifespan) != -1 ? kPowerupExpires : 0;
  if (falling) bits |= kPowerupFalling;
  Placement placement;
  placement.position = point;
  auto* powerup = static_cast<PowerupObject*>(object);
  powerup->Spawn(world->AllocGUID(), attrib, placement, GetPowerupIndex(attrib->Name()), amount, bits);
  world->AddObject(powerup);
  return powerup;
}
