/*
 * Flies, bounces, topples, burns and removes pieces of broken objects. StartWreckage turns a
 * request into Spawn, which fills a mesh from a shared bank with the part, sets up the collision
 * shapes and enters the wreck into the world. Update then checks delay, lifetime and toppling,
 * gives off sparks, smoke and fire, and moves the wreck, while OnHit answers contacts by bouncing,
 * resting, pushing or ending it. The flags in m_bits choose among these behaviours. Where a wreck
 * ends with effects, Die runs before the removal is queued; RemoveFromWorld hands the mesh back to
 * the bank.
 */
#include "tank/wreckage.h"

#include <cmath>

#include "app/core/lookup_tables.h"
#include "app/core/transform.h"
#include "app/input/input.h"
#include "platform/os/debug.h"
#include "render/model.h"
#include "render/model_mesh_data.h"
#include "render/model_node.h"
#include "render/model_template.h"
#include "world/effects/multi_effect.h"
#include "render/otf_char_mesh.h"
#include "render/pockmarks.h"
#include "render/water_depth.h"
#include "tank/explosion_flash.h"
#include "tank/hmntank.h"
#include "tank/smoke_launch.h"
#include "tank/splash.h"
#include "render/wreckage_models.h"
#include "app/core/class_ids.h"
#include "render/collision_shape.h"
#include "world/collision_tests.h"
#include "world/object_flags.h"
#include "world/player_services.h"
#include "world/proximity_grid.h"
#include "render/render_services.h"
#include "world/sim_ticks.h"
#include "world/unit_attrib.h"
#include "world/view_services.h"

namespace {

constexpr float kWreckGravity = 4.0f;
constexpr float kSteepSlope = 0.85f;
constexpr float kScorchSize = 1024.0f;

// The rate a pair of spin bits gives: (set, set) 0, (set, clear) a, (clear, set) 7,
// (clear, clear) -7.
int16_t SpinRate(int k, int lowBit, int16_t setClear) {
  const bool low = (k >> lowBit) & 1;
  const bool high = (k >> (lowBit + 1)) & 1;
  if (low && high) return 0;
  if (low) return setClear;
  if (high) return 7;
  return -7;
}

// Zero stays zero, so an axis that does not turn never starts to through this.
int16_t GrowMagnitude(int16_t rate) {
  if (rate > 0) return int16_t(rate + 1);
  if (rate < 0) return int16_t(rate - 1);
  return rate;
}

// A class-less part is reported once per part.
void ReportClassless(const ModelNode* part) {
  static const ModelNode* reported = nullptr;
  // Only the latest part is remembered, which silences repeats in a row.
  if (reported == part) return;
  reported = part;
  DebugPrintf("Wreckage: a part of %d vertices and %d polygons is larger than every wreck mesh; no wreck\n",
              part && part->m_mesh ? part->m_mesh->m_vertexCount : 0, part && part->m_mesh ? part->m_mesh->m_faceCount : 0);
}

UnitAttrib* BasicWreckage() {
  const int index = FindUnitAttribIndex("BASIC_WRECKAGE");
  return index >= 0 ? UnitAttribAt(index) : nullptr;
}

}  // namespace

Wreckage::Wreckage() { m_flags |= OF_NEVER_TARGETED; }

Wreckage::Wreckage(const Wreckage& prototype) : BallisticObject(prototype) { m_flags |= OF_NEVER_TARGETED; }

// RemoveFromWorld nulls the mesh and the cloned shape after giving them up, so neither is released
// twice here. The top sphere survives that call and is freed only in this destructor.
Wreckage::~Wreckage() {
  delete m_clonedShape;
  delete m_topShape;
  if (m_mesh) {
    m_mesh->Clear();
    ReturnToWreckageBank(m_mesh);
  }
}

bool Wreckage::IsKindOf(const int& id) const { return id == kClassWreckage || BallisticObject::IsKindOf(id); }
int Wreckage::ClassId() const { return kClassWreckage; }

void Wreckage::OnModelAttached() { m_attrib = BasicWreckage(); }

// Wrecks are not kept in a saved game: nothing is written, so Load reads nothing and reports
// success, which keeps the two in step.
void Wreckage::Save(SaveStream&) {}
bool Wreckage::Load(SaveStream&) { return true; }

// Needs m_placement set beforehand, since the top of a toppling wreck is worked out from it.
// Returns false, holding no bank mesh, when the part is null or fits no size class, or when the
// bank gives none.
bool Wreckage::SetPart(ModelNode* part, CollisionShape* shape) {
  const int sizeClass = WreckSizeClassOf(part);
  if (!part || sizeClass < 0) {
    if (part) ReportClassless(part);
    return false;
  }
  OtfCharMesh* visual = TakeFromWreckageBank(sizeClass);
  if (!visual) return false;
  if (part->m_mesh) visual->CopyFrom(*part->m_mesh);
  m_mesh = visual;
  m_rootNode = visual;
  const MeshData* mesh = visual->m_mesh;
  const float radius = mesh ? mesh->m_radius : 0.0f;
  const Vector3 extents = mesh ? mesh->m_halfExtents : Vector3{};
  m_shapeCount = 0;
  if (shape) {
    m_clonedShape = shape->Clone();
    // The wreck owns the clone; m_shapes only points at it.
    if (m_clonedShape) m_shapes[m_shapeCount++] = m_clonedShape;
  }
  if (m_bits & kWreckToppling) {
    // A sphere left from an earlier use of this object is taken again.
    if (!m_topShape) {
      // Centred on the origin, because BuildMatrix moves it to the top through the shape's own
      // matrix.
      const CollisionSphere sphere{kWreckTopSphereRadius, Vector3{}};
      m_topShape = new SphereSetShape(&sphere, 1);
    }
    m_top = Vector3{m_placement.position.x, m_placement.position.y + extents.y, m_placement.position.z};
    if (m_topShape && m_shapeCount < kMaxObjectShapes) m_shapes[m_shapeCount++] = m_topShape;
  }
  SetRadius(radius * 0.8f);
  m_extents = Vector3{std::fabs(extents.x), std::fabs(extents.y), std::fabs(extents.z)};
  return true;
}

bool Wreckage::Spawn(int32_t guid, const Placement& placement, int16_t bounceCounter, int32_t lifetime, uint32_t bits,
                     int32_t sourceGUID, ModelNode* part, CollisionShape* shape, int32_t delay) {
  m_bounceCounter = bounceCounter;
  m_lifetime = lifetime;
  m_bits = bits & 0xFFFF;
  m_sourceGUID = sourceGUID;
  m_delay = delay;
  m_startTick = m_fireTick = gGameTick;
  m_fireInterval = kWreckFireInterval;
  m_blowApartSound = -1;
  m_burstOwner = nullptr;
  m_debrisCount = 0;
  m_debrisPieces = nullptr;
  m_matrixBuilt = false;
  Placement start = placement;
  // SetPart reads the position, so it goes in now; the random spin follows with start afterwards.
  m_placement = placement;
  if (!(m_bits & (kWreckFlying | kWreckToppling)) && (m_bits & kWreckRandomSpin)) {
    // The low six bits of k are used in pairs, one pair for each axis. For k = 6 (binary 000110)
    // the yaw pair is clear, set and gives 7, the roll pair is set, clear and gives 3, and the
    // pitch pair is clear and gives -7.
    const int k = int(NextRandom() * 64.0f);
    start.yawRate = SpinRate(k, 0, 3);
    start.rollRate = SpinRate(k, 2, 3);
    start.pitchRate = SpinRate(k, 4, -3);
  }
  const bool placed = SetPart(part, shape);
  m_scale = 1.0f;
  m_placement = start;
  if (!placed || !IsInsideWorld()) {
    // Nothing enters the world; the caller adds the wreck to its player's objects all the
    // same, so it leaves with the tick's removals.
    m_hitPoints = 0;
    m_bits = 0;
    QueueForRemoval();
    return false;
  }
  BallisticObject::AddToWorld(guid, nullptr, start);
  m_visible = 1;
  if (!(m_bits & kWreckKeepFlags)) m_flags |= OF_TANK_PASSES;
  return true;
}

// Call it after Spawn, which clears these fields. Without both the pieces and their owner the
// count becomes 0, and Die then bursts nothing. The owner is only pointed at, not owned.
void Wreckage::SetBurst(int32_t pieceCount, const void* pieces, Model* owner, int16_t sound, const Vector3& offset) {
  m_debrisCount = pieces && owner ? pieceCount : 0;
  m_debrisPieces = pieces;
  m_burstOwner = owner;
  m_blowApartSound = sound;
  m_burstOffset = offset;
}

void Wreckage::Update() {
  const bool near = PlayersNearObject(this, nullptr) != 0;
  // A wreck that is not moving goes without Die, so without effects or burst, once no player is
  // near.
  if (!(m_bits & kWreckMoving) && !near) {
    QueueForRemoval();
    return;
  }
  // The lifetime is not tested while the delay runs. With a start at tick 100 and a delay of 30
  // the wreck begins to move at 130, and its lifetime counts from there.
  if (m_bits & kWreckDelayed) {
    if (gGameTick >= m_startTick + m_delay) {
      m_bits &= ~(kWreckDelayed | kWreckSparks);
      m_bits |= kWreckMoving;
      m_startTick = gGameTick;
      m_matrixBuilt = false;
      PlayDeathEffect();
    }
  } else if (!((m_bits & kWreckMoving) && (m_bits & kWreckLifeFromLanding)) && m_lifetime != kWreckNoLifetime &&
             gGameTick >= m_startTick + m_lifetime) {
    Die(nullptr);
    QueueForRemoval();
    return;
  }
  // A toppling wreck has finished its fall when its top goes under the terrain.
  if ((m_bits & kWreckToppling) && Render().GroundHeight(m_top.x, m_top.z) > m_top.y) {
    Die(nullptr);
    QueueForRemoval();
    return;
  }
  if ((m_bits & kWreckSparks) && near) Sparks();
  // One puff in four ticks, shifted by the GUID so that wrecks do not all puff together: GUID 5
  // puffs at ticks 3, 7 and 11. A bounce counter of 0 ends the smoke.
  if (!(m_bits & kWreckNoSmoke) && near && m_bounceCounter != 0 && ((m_GUID + gGameTick) & 3) == 0)
    SpawnSmokePuff(m_placement.position, kWreckSmokeType);
  if (m_bits & kWreckFire) Fire();
  if (m_bits & kWreckMoving) Move();
}

void Wreckage::Sparks() {
  if (int(NextRandom() * 10.0f) != 0) return;
  const float r = NextRandom();
  const MeshData* mesh = m_mesh ? m_mesh->m_mesh : nullptr;
  if (!mesh || !mesh->m_vertices || mesh->m_vertexCount <= 0) return;
  int index = int(float(mesh->m_vertexCount) * r);
  // A random value of 1, or rounding up to it, would index one past the last vertex.
  if (index >= mesh->m_vertexCount) index = mesh->m_vertexCount - 1;
  Vector3 p;
  TransformPoint(&p, m_matrix, mesh->m_vertices[index]);
  SpawnEffectAndFlashAt(kWreckSparkEffect, p);
}

void Wreckage::Fire() {
  // Starts as the wreck's own position, so the angle has defined input even if the call writes
  // nothing.
  Vector3 tank = m_placement.position;
  Players().TankPosition(Players().LocalSlot(), &tank);
  const int16_t angle = TableAtan2(tank.x - m_placement.position.x, tank.z - m_placement.position.z);
  // The flame stands at the wreck's radius on the side facing the local player's tank, where the
  // wreck does not hide it.
  Vector3 p{m_placement.position.x + TableSin(angle) * m_radius, m_placement.position.y,
            m_placement.position.z + TableCos(angle) * m_radius};
  // Drawn before the interval test, so a burning wreck uses up a random number on each call, flame
  // or not.
  p.y -= float(int(float(int(m_extents.y)) * NextRandom()));
  if (gGameTick > m_fireTick + m_fireInterval) {
    SpawnMultiFx(kWreckFireEffect, 0, p);
    m_fireTick = gGameTick;
    m_fireInterval = kWreckFireInterval;
  }
}

void Wreckage::Steer() {
  Placement& pl = m_placement;
  if (m_bits & kWreckFlying) {
    pl.velocity.y -= 1.0f;
    const float h = std::sqrt(pl.velocity.x * pl.velocity.x + pl.velocity.z * pl.velocity.z);
    // Adds one unit of speed along the horizontal heading: (3, 4) with h = 5 becomes (3.6, 4.8),
    // speed 6. At a standstill there is no heading and the division is skipped.
    if (h > 0.0f) {
      pl.velocity.x += pl.velocity.x / h;
      pl.velocity.z += pl.velocity.z / h;
    }
    if ((gGameTick & 7) == 0) {
      pl.yawRate = GrowMagnitude(pl.yawRate);
      pl.pitchRate = GrowMagnitude(pl.pitchRate);
      pl.rollRate = GrowMagnitude(pl.rollRate);
    }
  } else if (m_bits & kWreckToppling) {
    // Zero counts as positive here, unlike in GrowMagnitude, so an upright wreck starts to tip by
    // itself and falls faster each tick.
    pl.pitchRate = pl.pitchRate < 0 ? int16_t(pl.pitchRate - 1) : int16_t(pl.pitchRate + 1);
  } else {
    pl.velocity.y -= kWreckGravity;
  }
}

bool Wreckage::FindGroundContact(Contact** chain) {
  const Vector3& p = m_placement.position;
  const float h = Render().GroundHeight(p.x, p.z);
  if (p.y - m_extents.y > h) return false;
  Contact* contact = gContactPool.Take();
  // A null m_other marks the ground; OnHit passes such a contact to HitGround.
  contact->m_other = nullptr;
  contact->m_point = Vector3{p.x, h, p.z};
  contact->m_normal = Render().GroundNormal(p.x, p.z);
  contact->m_next = *chain;
  *chain = contact;
  return true;
}

void Wreckage::Stop() {
  m_bits &= ~kWreckMoving;
  m_placement.velocity = Vector3{};
  m_placement.yawRate = m_placement.pitchRate = m_placement.rollRate = 0;
  // Makes the next BuildMatrix run instead of returning early.
  m_matrixBuilt = false;
}

void Wreckage::RestOnTerrain(float ground, const Vector3& normal) {
  // The position is the centre, so it lies half the height above the ground.
  m_placement.position.y = ground + m_extents.y;
  Stop();
  // The normal in the wreck's own frame gives its pitch along the heading and its roll across.
  const float s = TableSin(m_placement.yaw), c = TableCos(m_placement.yaw);
  // At yaw 0, along is normal.z and across is normal.x. On level ground both are 0 and the wreck
  // lies flat.
  const float along = normal.x * s + normal.z * c;
  const float across = normal.x * c - normal.z * s;
  // The shared arcsine tables, so that every machine tilts the wreck alike.
  m_placement.pitch = TableAsin(along);
  m_placement.roll = TableAsin(-across);
  // In this order, so that the shapes are placed from the new matrix.
  BuildMatrix();
  UpdateCollisionShapes();
}

void Wreckage::HitGround(Contact* contact) {
  Placement& pl = m_placement;
  // A wreck already on its way up has had its bounce; handling the contact again would turn it
  // back down.
  if (!(pl.velocity.y < 0.0f)) return;
  const uint8_t surface = TerrainFlagsAt(pl.position.x, pl.position.z);
  const bool splash = (surface & kSplashSurfaceFlags) != 0;
  // A positive counter is the number of bounces left: 2 bounces twice, then the wreck may settle.
  // A negative one counts further down: -1 becomes -2 and throws the wreck up at 30, and later
  // hits halve its sideways speed until the squared speed is under 0.5, which sets 0. A splash
  // surface skips all bouncing.
  if (m_bounceCounter != 0 && !splash) {
    --m_bounceCounter;
    if (m_bounceCounter >= 0) {
      // A quarter of the fall speed comes back upwards: -20 becomes 5.
      pl.velocity.y *= -0.25f;
      pl.velocity.x += NextRandom() * 10.0f - 5.0f;
      pl.velocity.z += NextRandom() * 10.0f - 5.0f;
    } else if (m_bounceCounter == -2) {
      pl.velocity.y = 30.0f;
    } else if (pl.velocity.x * pl.velocity.x + pl.velocity.y * pl.velocity.y + pl.velocity.z * pl.velocity.z < 0.5f) {
      m_bounceCounter = 0;
    } else {
      pl.velocity.y = std::fabs(pl.velocity.x * pl.velocity.z);
      pl.velocity.x *= 0.5f;
      pl.velocity.z *= 0.5f;
    }
    return;
  }
  const float ground = contact ? contact->m_point.y : Render().GroundHeight(pl.position.x, pl.position.z);
  const Vector3 normal = contact ? contact->m_normal : Render().GroundNormal(pl.position.x, pl.position.z);
  if (pl.position.y - m_extents.y > ground) return;
  if (m_bits & kWreckPushable) {
    RestOnTerrain(ground, normal);
    return;
  }
  // Set at the first landing, so the splash comes once.
  if (!(m_bits & kWreckLanded)) {
    m_bits |= kWreckLanded;
    if (splash) SplashAt(surface, this);
  }
  // Water holds the wreck up by its depth. With a half height of 10 on dry ground at 0, the wreck
  // stops once its centre is at 9 or lower.
  if (pl.position.y - 0.9f * m_extents.y <= ground + WaterDepthAt(pl.position.x, pl.position.z)) {
    Stop();
    if (m_bits & kWreckLifeFromLanding) m_startTick = gGameTick;
    // For a unit normal this is a slope steeper than about 32 degrees. A lifetime of 1 makes the
    // wreck expire almost at once there, even one that had no time limit.
    if (normal.y < kSteepSlope) m_lifetime = 1;
  }
}

void Wreckage::OnHit(Contact* contact) {
  // Several contacts can arrive before the removal takes place; without this Die could run again.
  if (m_removalQueued) return;
  GameObject* other = contact ? contact->m_other : nullptr;
  if (!other) {
    HitGround(contact);
    return;
  }
  if ((m_bits & kWreckPushable) && other->IsKindOf(kClassHumanTank)) {
    Vector3 d{m_placement.position.x - other->m_placement.position.x,
              m_placement.position.y - other->m_placement.position.y,
              m_placement.position.z - other->m_placement.position.z};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (length != 0.0f && length != 1.0f) d = Vector3{d.x / length, d.y / length, d.z / length};
    const Vector3& v = other->m_placement.velocity;
    // The tank's velocity along the line from tank to wreck, times 1.5: 10 straight at the wreck
    // pushes it at 15. The clamp below keeps a tank that drives away from dragging the wreck
    // along.
    float a = 1.5f * (d.x * v.x + d.y * v.y + d.z * v.z);
    if (a < 0.0f) a = 0.0f;
    Vector3 push{d.x * a, d.y * a, d.z * a};
    auto* tank = static_cast<HumanTankObject*>(other);
    if (other->OwnerSlot() < kNumHumanSlots && tank->m_slotWeapons[kMainWeaponCycleSlot] && gCtrlHeld) {
      push.x *= 5.5f;
      push.z *= 5.5f;
      // The lift points up whatever the sign: -2 becomes 33.
      push.y = std::fabs(push.y * 5.5f) * 3.0f;
    }
    m_placement.velocity = push;
    m_bits |= kWreckMoving;
    m_matrixBuilt = false;
    BuildMatrix();
    return;
  }
  Die(other);
  QueueForRemoval();
}

void Wreckage::Die(GameObject*) {
  // A flying wreck has its own end effect and scorch mark, which take the place of the death
  // effect even when both flags are set.
  if (m_bits & kWreckFlying) {
    SpawnEffectAndFlashAt(kWreckFlyingEndEffect, m_placement.position);
    AddPockmark(m_placement.position.x, m_placement.position.z, int32_t(kScorchSize));
  } else if (m_bits & kWreckDeathEffect) {
    PlayDeathEffect();
  }
  if (m_debrisCount > 0 && m_burstOwner) {
    // The burst reads the pieces from the model that owns them; the wreck keeps no model.
    Model* kept = m_model;
    m_model = m_burstOwner;
    const int32_t count = m_debrisCount;
    BurstIntoWreckage(m_burstOffset, m_bits & kWreckBuilding);
    m_model = kept;
    // Cleared so that a second Die cannot burst the same pieces again; the copy in count still
    // decides the sound.
    m_debrisCount = 0;
    m_debrisPieces = nullptr;
    m_burstOwner = nullptr;
    if (count > 0 && m_blowApartSound != -1) View().PlayCentredSound(m_blowApartSound);
  }
}

void Wreckage::BuildMatrix() {
  if (AtRest() && m_matrixBuilt) return;
  if (m_bits & kWreckToppling) {
    Matrix34 rotation;
    RotationFromAngles(m_placement.yaw, m_placement.pitch, m_placement.roll, &rotation);
    // A toppling wreck turns about the middle of its base, not its centre. The centre and the top
    // are offsets of half and full height, rotated and added to that point, so after a quarter
    // turn both lie level with the base. The placement itself keeps the upright centre.
    const Vector3 base{m_placement.position.x, m_placement.position.y - m_extents.y, m_placement.position.z};
    Vector3 centre, top;
    TransformPoint(&centre, rotation, Vector3{0.0f, m_extents.y, 0.0f});
    TransformPoint(&top, rotation, Vector3{0.0f, 2.0f * m_extents.y, 0.0f});
    m_matrix = rotation;
    m_matrix.m[0][3] = base.x + centre.x;
    m_matrix.m[1][3] = base.y + centre.y;
    m_matrix.m[2][3] = base.z + centre.z;
    m_top = Vector3{base.x + top.x, base.y + top.y, base.z + top.z};
    if (m_topShape) {
      Matrix34 at = IdentityMatrix34();
      at.m[0][3] = m_top.x;
      at.m[1][3] = m_top.y;
      at.m[2][3] = m_top.z;
      m_topShape->m_matrix = at;
      m_topShape->Transform();
    }
  } else {
    m_placement.ToMatrix(&m_matrix);
  }
  // Only a matrix built at rest is kept; a moving wreck gets a new one on each call.
  m_matrixBuilt = AtRest();
}

void Wreckage::CopyMatrixToModel() {
  if (m_mesh) m_mesh->m_matrix = m_matrix;
}

int Wreckage::UpdateVisual() {
  // Before the base class's step, so that this works with the current matrix on the mesh.
  CopyMatrixToModel();
  return BallisticObject::UpdateVisual();
}

void Wreckage::RemoveFromWorld() {
  m_startTick = 0;
  m_lifetime = 0;
  m_bounceCounter = 0;
  m_sourceGUID = 0;
  if (m_mesh) {
    m_mesh->Clear();
    ReturnToWreckageBank(m_mesh);
    m_mesh = nullptr;
  }
  // Pointed at the mesh just returned to the bank, which another wreck may now take.
  m_rootNode = nullptr;
  m_extents = Vector3{};
  m_scale = 1.0f;
  delete m_clonedShape;
  m_clonedShape = nullptr;
  m_bits = 0;
  m_burstOwner = nullptr;
  m_matrixBuilt = false;
  BallisticObject::RemoveFromWorld();
  SetRadius(1.0f);
}

void StartWreckage(GameObject* object, const WreckageSpawn& spawn) {
  // The type test must come before the static_cast, as the caller hands over a plain GameObject.
  if (!object || !object->IsKindOf(kClassWreckage)) return;
  auto* wreck = static_cast<Wreckage*>(object);
  if (spawn.model) {
    // A whole object: its model's root part, its first collision shape, and no time limit.
    ModelNode* part = GetTemplateRootPart(spawn.model);
    CollisionShape* shape = spawn.model->GetCollisionShape(0);
    // A lifeTicks of 0 means no limit here; the two cases below pass it on unchanged.
    const int32_t lifetime = spawn.lifeTicks != 0 ? spawn.lifeTicks : kWreckNoLifetime;
    // The burst is set only on a wreck that entered the world.
    if (wreck->Spawn(spawn.guid, spawn.placement, int16_t(spawn.bounce), lifetime, spawn.flags, spawn.sourceGUID, part,
                     shape, 0))
      wreck->SetBurst(spawn.burstCount, spawn.burstPieces, spawn.model, int16_t(spawn.burstSound), spawn.burstOffset);
    return;
  }
  if (spawn.part) {
    // A part of a live model (a tank's turret or barrel) thrown with its own bounce counter.
    wreck->Spawn(spawn.guid, spawn.placement, int16_t(spawn.bounce), spawn.lifeTicks, spawn.flags, spawn.sourceGUID,
                 dynamic_cast<ModelNode*>(spawn.part), nullptr, 0);
    return;
  }
  // The bounce counter comes from variant here, not from bounce as in the cases above.
  wreck->Spawn(spawn.guid, spawn.placement, int16_t(spawn.variant), spawn.lifeTicks, spawn.flags, spawn.sourceGUID,
               GetWreckageModel(spawn.wreckModel), nullptr, 0);
}
