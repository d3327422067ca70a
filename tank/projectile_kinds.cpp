/*
 * Gives three kinds of round their own behaviour on top of the common projectile flight. One keeps
 * its launch orientation and spins only in the drawn model, one fixes a marker to what it hits and
 * calls in support strikes, and one turns its velocity towards a target. The homing round takes
 * its launcher's target at spawn, checks it by GUID on each steer and may search the grid ahead
 * for another. Its heading is derived from the velocity before the matrix is built, so the model
 * and the search direction follow the turn.
 */
#include "tank/projectile_kinds.h"

#include <cfloat>
#include <cmath>

#include "app/core/lookup_tables.h"
#include "render/model.h"
#include "world/effects/multi_effect.h"
#include "render/model_node.h"
#include "render/model_template.h"
#include "tank/hmntank.h"
#include "tank/terrain_ray.h"
#include "world/attach_watcher.h"
#include "world/battle_services.h"
#include "app/core/class_ids.h"
#include "world/object_flags.h"
#include "app/core/object_types.h"
#include "world/player.h"
#include "world/player_services.h"
#include "render/render_services.h"
#include "world/sim_ticks.h"
#include "world/unit_attrib.h"
#include "app/core/vec_math.h"
#include "world/weapon_attrib.h"
#include "world/world_grid.h"

namespace {

// While no query is set, launchers other than human tanks supply no target.
LauncherTargetQuery gUnitTargetQuery = nullptr;

}  // namespace

void SetLauncherTargetQuery(LauncherTargetQuery query) { gUnitTargetQuery = query; }

// The GUID is written in every case, so guid must not be null. A null target comes back with a
// GUID of 0, which keeps the pair consistent for the caller.
GameObject* LauncherTarget(GameObject* launcher, int32_t* guid) {
  *guid = 0;
  if (!launcher) return nullptr;
  GameObject* target = nullptr;
  if (launcher->IsKindOf(kClassHumanTank)) {
    auto* tank = static_cast<HumanTankObject*>(launcher);
    target = tank->CurrentTarget();
    *guid = tank->m_targetGUID;
  } else if (gUnitTargetQuery) {
    target = gUnitTargetQuery(launcher, guid);
  }
  if (!target) *guid = 0;
  return target;
}

// Laser.

bool LaserObject::IsKindOf(const int& id) const { return id == kClassLaser || ProjectileObject::IsKindOf(id); }
int LaserObject::ClassId() const { return kClassLaser; }

void LaserObject::Spawn(int32_t guid, const Placement& placement, WeaponAttrib* weapon, GameObject* launcher) {
  // The flag is cleared before the launch so that the first BuildMatrix takes the new orientation;
  // a flag left set by an earlier flight would keep the old one.
  m_matrixBuilt = false;
  LaunchProjectile(guid, placement, weapon, launcher);
}

void LaserObject::BuildMatrix() {
  // The bolt keeps its launch orientation; only its position moves.
  if (!m_matrixBuilt) {
    m_placement.ToMatrix(&m_matrix);
    m_matrixBuilt = true;
    return;
  }
  // Column 3 holds the translation, so the rotation in the other columns stays as it was built.
  m_matrix.m[0][3] = m_placement.position.x;
  m_matrix.m[1][3] = m_placement.position.y;
  m_matrix.m[2][3] = m_placement.position.z;
}

void LaserObject::CopyMatrixToModel() {
  if (!m_rootNode) return;
  // A sixteenth of a turn per 32 ms of frame time.
  Matrix34 m;
  // The spin goes into a local matrix, so m_matrix keeps the unspun orientation. One full turn is
  // 2048 units, so 16 steps of 128 complete it.
  RotationFromAngles(m_placement.yaw, m_placement.pitch, int(gFrameTick) * 128 + m_placement.roll, &m);
  m.m[0][3] = m_placement.position.x;
  m.m[1][3] = m_placement.position.y;
  m.m[2][3] = m_placement.position.z;
  Render().SetNodeMatrix(m_rootNode, m);
}

// Sticky projectile.

bool StickyProjectileObject::IsKindOf(const int& id) const {
  return id == kClassStickyProjectile || ProjectileObject::IsKindOf(id);
}
int StickyProjectileObject::ClassId() const { return kClassStickyProjectile; }

void StickyProjectileObject::OnHit(Contact* contact) {
  GameObject* hit = contact->m_other;
  // Hitting the launcher counts as hitting the ground, so the firing unit is not marked and no
  // strike is called on it.
  if (!hit || hit == m_launcher) {
    HitGround(contact);
    return;
  }
  // A round without hit points left makes no impact and places no marker.
  if (m_hitPoints < 1) return;
  Impact(contact->m_point, hit);
  // The marker needs a model node to hang from. The strikes below are inside the same condition.
  if (hit->m_rootNode && Render().IsModelNode(hit->m_rootNode)) {
    const char* art = m_attrib ? m_attrib->ArtFile(0) : nullptr;
    Model* marker = art ? TakeModelInstance(art) : nullptr;
    ModelNode* node = marker ? marker->GetPart(0) : nullptr;
    if (node) {
      auto* root = static_cast<ModelNode*>(hit->m_rootNode);
      Matrix34 frame;
      hit->m_placement.ToMatrix(&frame);
      const Vector3 d = Sub(m_placement.position, hit->m_placement.position);
      // Multiplying by the transposed rotation turns the world offset into the hit object's own
      // frame, because the transpose of a pure rotation is its inverse.
      const Vector3 local{frame.m[0][0] * d.x + frame.m[1][0] * d.y + frame.m[2][0] * d.z,
                          frame.m[0][1] * d.x + frame.m[1][1] * d.y + frame.m[2][1] * d.z,
                          frame.m[0][2] * d.x + frame.m[1][2] * d.y + frame.m[2][2] * d.z};
      // The local point is the starting value, so it remains in use if NearestVertex does not
      // write a vertex.
      Vector3 vertex = local;
      root->NearestVertex(local, &vertex);
      RotationFromAngles(m_placement.yaw, m_placement.pitch, m_placement.roll, &node->m_matrix);
      node->m_matrix.m[0][3] = vertex.x;
      node->m_matrix.m[1][3] = vertex.y;
      node->m_matrix.m[2][3] = vertex.z;
      // The node is taken out of the marker model's tree before it joins the hit object's, so that
      // it does not hang in two trees.
      node->Unlink();
      root->AddChild(node);
      // The watcher receives the marker, the object and the tick at which the lifespan ends, so
      // the marker is not returned here.
      AddAttachWatcher(new TimedAttachWatcher(gGameTick + UnitInt(kUALifespan), marker, hit));
    } else if (marker) {
      // A marker model without a part 0 cannot be attached and is returned at once.
      ReturnModelInstance(marker);
    }
    // The support strikes of the firing player onto what was marked.
    Player* player = gPlayerArray[OwnerSlot() < kNumPlayerSlots ? OwnerSlot() : kWorldPlayerSlot];
    UnitAttrib* first = m_attrib ? m_attrib->ProductionUnit(0) : nullptr;
    if (player && first) {
      // The first production unit decides the form of support. A bomb calls one strike on the
      // contact point with that unit only; otherwise each production unit present is sent against
      // the hit object.
      if (ReadAttribInt(first, kUAObjectType) == kTypeBomb) {
        Battle().CallFamStrike(player, first, contact->m_point);
      } else {
        for (int i = 0; i < m_attrib->NumProductionUnits(); ++i)
          if (UnitAttrib* unit = m_attrib->ProductionUnit(i)) Battle().CallAirStrike(player, unit, hit);
      }
    }
  }
  QueueForRemoval();
}

// Heat-seeking missile.

bool HeatSeekingMissileObject::IsKindOf(const int& id) const {
  return id == kClassHeatSeekingMissile || id == 31 || ProjectileObject::IsKindOf(id);
}
int HeatSeekingMissileObject::ClassId() const { return kClassHeatSeekingMissile; }

void HeatSeekingMissileObject::Spawn(int32_t guid, const Placement& placement, WeaponAttrib* weapon,
                                     GameObject* launcher) {
  m_searchCellX = m_searchCellZ = -1;
  // The launch must come before the homing setup, which reads the lifetime and the unit's
  // attributes.
  LaunchProjectile(guid, placement, weapon, launcher);
  m_seekingPower = weapon ? *weapon->FloatAttrib(kWAHeatSeekingPower) : 0.0f;
  m_target = LauncherTarget(launcher, &m_targetGUID);
  if (m_target) {
    // Homing lasts about three quarters of the lifetime. The shift rounds down first: 30 ticks
    // give 7 * 3 = 21.
    m_homingTicks = (m_lifetime >> 2) * 3;
    // The launcher cannot be null here, since LauncherTarget returns no target for a null one. The
    // type decides when a missile that loses its target may look for another: at once, not at all,
    // or from 32 ticks after launch.
    switch (launcher->m_type) {
      case kTypeHumanTank:
        m_nextSearchTick = 0;
        break;
      case kTypeAAV:
      case kTypeBomber:
        m_nextSearchTick = kMissileNeverSearches;
        break;
      default:
        m_nextSearchTick = gGameTick + 32;
        break;
    }
    m_targetPosition = m_target->m_placement.position;
  } else {
    m_nextSearchTick = 0;
    m_homingTicks = kMissileHomingUntargeted;
  }
  const int kinds[2] = {UnitInt(kUAEffectGlow), UnitInt(kUAEffectMove)};
  for (int kind : kinds) {
    // An effect with a mover follows the missile, offset behind its centre by the radius; another
    // kind is spawned once at the launch position.
    if (EffectFollows(kind)) {
      SpawnMultiFxFor(kind, 0, m_placement.position, this, Vector3{0.0f, 0.0f, -m_radius}, nullptr);
    } else {
      SpawnMultiFx(kind, 0, m_placement.position);
    }
  }
}

// Air units and all others have separate weapon settings. Without a weapon neither kind suits.
bool HeatSeekingMissileObject::Suits(const GameObject* target) const {
  const int air = m_weapon ? *m_weapon->IntAttrib(kWAHeatSeeksAir) : 0;
  const int ground = m_weapon ? *m_weapon->IntAttrib(kWAHeatSeeksGround) : 0;
  return (target->m_flags & OF_AIR_UNIT) ? air != 0 : ground != 0;
}

void HeatSeekingMissileObject::Steer() {
  const int32_t tick = gGameTick;
  // After the homing time, or without seeking power, the missile flies on like a plain round.
  if (tick - m_launchTick > m_homingTicks || m_seekingPower == 0.0f) {
    m_placement.velocity.y += m_dropPerTick;
    return;
  }
  // The GUID shows whether the pointer still leads to the same object. A changed or dead target is
  // dropped, which lets the search below run.
  if (m_target && (m_target->m_GUID != m_targetGUID || m_target->m_hitPoints <= 0)) {
    m_target = nullptr;
    m_targetGUID = 0;
  }
  // Failed searches are spaced by kMissileSearchTicks. The shift by 12 turns a position into a
  // cell 4096 units wide, so x = 9000 lies in cell 2.
  if (tick >= m_nextSearchTick && !m_target) {
    m_nextSearchTick = tick + kMissileSearchTicks;
    m_searchCellX = int(m_placement.position.x) >> 12;
    m_searchCellZ = int(m_placement.position.z) >> 12;
    if (GameObject* found = Search()) {
      m_target = found;
      m_targetGUID = found->m_GUID;
      m_targetPosition = found->m_placement.position;
    }
  }
  // Without a suitable target the velocity is left as it is.
  if (!m_target || !Suits(m_target)) return;
  m_targetPosition = m_target->m_placement.position;
  const Vector3 d = Sub(m_targetPosition, m_placement.position);
  const float distSq = LengthSquared(d);
  // At zero distance there is no direction to scale, and the division below would fail.
  if (!(distSq > 0.0f)) return;
  const float step = distSq >= kMissileCloseDistanceSq ? m_seekingPower : 2.0f * m_seekingPower;
  const float speed = (m_weapon ? *m_weapon->FloatAttrib(kWASpeed) : 0.0f) + UnitFloat(kUASpeed);
  const Vector3 wanted = Scale(d, speed / std::sqrt(distSq));
  // Each axis moves towards the wanted velocity by at most one step and takes the exact value once
  // within it, so it does not swing around it. With step 5 and wanted 30, 10 becomes 15 and 27
  // becomes 30. The overall speed can therefore vary during a turn.
  auto turn = [step](float& v, float w) {
    if (v > w + step) {
      v -= step;
    } else if (v < w - step) {
      v += step;
    } else {
      v = w;
    }
  };
  turn(m_placement.velocity.x, wanted.x);
  turn(m_placement.velocity.y, wanted.y);
  turn(m_placement.velocity.z, wanted.z);
}

GameObject* HeatSeekingMissileObject::Search() {
  static const int kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
  static const int kDz[8] = {1, 1, 0, -1, -1, -1, 0, 1};
  // Adding 128 rounds the yaw to the nearest eighth of a turn: 300 gives 428 >> 8 = 1, the +x +z
  // diagonal. The mask also wraps negative yaws.
  const int octant = ((m_placement.yaw + 128) >> 8) & 7;
  const int dx = kDx[octant], dz = kDz[octant];
  int x = m_searchCellX, z = m_searchCellZ;
  GameObject* best = nullptr;
  float bestDistance = FLT_MAX;
  // Four rounds of three cells advance along the heading. Odd octants test the cell and its two
  // neighbours towards the diagonal; even ones test a row across the path. The best candidate is
  // carried through all rounds, so the nearest wins, not the first found.
  for (int round = 0; round < 4; ++round) {
    if (octant & 1) {
      FindMissileTarget(x, z, &best, &bestDistance);
      FindMissileTarget(x + dx, z, &best, &bestDistance);
      FindMissileTarget(x, z + dz, &best, &bestDistance);
      x += dx;
      z += dz;
    } else if (dx == 0) {
      FindMissileTarget(x, z, &best, &bestDistance);
      FindMissileTarget(x + 1, z, &best, &bestDistance);
      FindMissileTarget(x - 1, z, &best, &bestDistance);
      z += dz;
    } else {
      FindMissileTarget(x, z, &best, &bestDistance);
      FindMissileTarget(x, z + 1, &best, &bestDistance);
      FindMissileTarget(x, z - 1, &best, &bestDistance);
      x += dx;
    }
  }
  return best;
}

void HeatSeekingMissileObject::FindMissileTarget(int cellX, int cellZ, GameObject** best, float* bestDistance) {
  if (cellX < 0 || cellX >= kGridCellsPerSide || cellZ < 0 || cellZ >= kGridCellsPerSide) return;
  // The cell's centre is used for the lookup: cell 2 gives 2.5 * 4096 = 10240.
  const float cx = (float(cellX) + 0.5f) * 4096.0f, cz = (float(cellZ) + 0.5f) * 4096.0f;
  ListLink** cells = WorldGrid::Neighbourhood(cx, cz);
  if (!cells) return;
  const int own = OwnerSlot() < kNumPlayerSlots ? OwnerSlot() : kWorldPlayerSlot;
  for (ListLink* link = cells[4]->m_next; link; link = link->m_next) {
    GameObject* candidate = GameObject::FromGridLink(link);
    if (!(candidate->m_flags & kMissileCandidateFlags) || candidate == *best || candidate->m_hitPoints <= 0) continue;
    const int other = candidate->OwnerSlot() < kNumPlayerSlots ? candidate->OwnerSlot() : kWorldPlayerSlot;
    // Candidates allied with the missile's owner are passed over.
    if (gAllianceMatrix[own][other]) continue;
    if (!Suits(candidate)) continue;
    const float d = LengthSquared(Sub(candidate->m_placement.position, m_placement.position));
    if (!(d < *bestDistance)) continue;
    Vector3 aim = candidate->m_placement.position;
    // The sight line goes to the top of the candidate's box, so a target partly behind a rise can
    // still be seen. It is tested last, only for a candidate nearer than the best so far.
    aim.y += candidate->m_extents.y;
    if (!projectile_terrain::LineOfSight(m_placement.position, aim)) continue;
    *best = candidate;
    *bestDistance = d;
  }
}

void HeatSeekingMissileObject::Integrate() {
  // The heading must be set before BuildMatrix, and the collision shapes are updated from the
  // finished matrix and position.
  HeadingFromVelocity();
  m_placement.position = Add(m_placement.position, m_placement.velocity);
  BuildMatrix();
  UpdateCollisionShapes();
}

bool HeatSeekingMissileObject::LifeOver() {
  const float flight = (m_weapon ? *m_weapon->FloatAttrib(kWAFlightDistance) : 0.0f) + UnitFloat(kUAFlightDistance);
  const float d = std::sqrt(LengthSquared(Sub(m_placement.position, m_startPosition)));
  // Range is the straight distance from the start, which a circling missile may not reach, so
  // twice the lifetime also ends the flight. Launched at tick 100 with a lifetime of 30, it is
  // over at tick 161 at the latest.
  return d > flight || gGameTick > m_launchTick + 2 * m_lifetime;
}
