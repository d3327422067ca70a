// The computer tank's life cycle and motion: construction, entering and leaving the world, the
// model's turret and barrel, the matrices and shapes, the treads, the drive model over the
// height field, getting out of blocked cells, rising out of the ground and the engine loop.

#include "units/ai_tank.h"

#include <cmath>

#include "app/core/lookup_tables.h"
#include "app/core/transform.h"
#include "app/memory/memory.h"
#include "app/sound/sound_man.h"
#include "app/sound/sound_manager.h"
#include "app/sound/sound_sample.h"
#include "render/camera.h"
#include "render/loaded_textures.h"
#include "render/model.h"
#include "render/model_node.h"
#include "render/model_template.h"
#include "render/terrain_grid.h"
#include "tank/weapon_system.h"
#include "units/ai_geometry.h"
#include "units/engine_loop.h"
#include "units/path_planner.h"
#include "app/core/class_ids.h"
#include "render/collision_shape.h"
#include "world/object_flags.h"
#include "app/core/object_types.h"
#include "world/proximity_grid.h"
#include "render/render_services.h"
#include "world/sim_ticks.h"
#include "world/unit_attrib.h"
#include "world/world_grid.h"

namespace {

// Multiplied by m_baseSpeed in Update, so a speed of 10 shifts the tread coordinates by -0.6 and a
// reversing tank scrolls them the other way.
constexpr float kTreadScroll = -0.06f;
constexpr float kSlowestDrive = 6.0f;
constexpr float kSlowestReverse = -3.0f;
// Both turn windows are in angle units, 2048 to a turn (360 x 5.688889): 100 is about 17.6 degrees
// and 412 about 72.4.
constexpr int kReverseTurnWindow = 100;
constexpr int kForwardTurnWindow = 412;
constexpr float kTurnOverSpeed = 7.0f;
// A squared distance, compared without a root: the tank counts as arrived within about 2.24 world
// units.
constexpr float kUnstickReach2 = 5.0f;
constexpr int kUnstickTurn = 20;
constexpr float kRiseStep = 5.0f;

// A null record and a missing key both read as 0, so callers need no checks of their own.
float AttribFloatOf(UnitAttrib* attrib, int key) {
  if (!attrib) return 0.0f;
  const float* v = attrib->FloatAttrib(key);
  return v ? *v : 0.0f;
}

int16_t WrapSigned(int angle) { return SignedAngle(angle); }

Vector3 Translation(const ModelNode* node) {
  return Vector3{node->m_matrix.m[0][3], node->m_matrix.m[1][3], node->m_matrix.m[2][3]};
}

// Moves v one step toward 0, never past it.
float TowardZero(float v, float step) {
  if (v > 0.0f) return v - step < 0.0f ? 0.0f : v - step;
  if (v < 0.0f) return v + step > 0.0f ? 0.0f : v + step;
  return 0.0f;
}

// An angle attribute in degrees as angle units (not reduced to one turn).
int AttribAngle(float degrees) { return int(degrees * 5.688889f); }

bool CellBlockedAt(float x, float z) { return gPathPlanner.IsCellBlocked(WorldToCell(x), WorldToCell(z)); }

}  // namespace

AITankObject::AITankObject() {
  m_flags |= OF_BOMBER_MARK | OF_ORDERED | OF_AI_TANK_FAMILY;
  m_type = kTypeAITank;
}

// Only the AIObject part comes from the prototype. The weapons and tread lists are owned by
// pointer and freed in the destructor, so two tanks must not share them.
AITankObject::AITankObject(const AITankObject& prototype) : AIObject(prototype) {
  m_flags |= OF_BOMBER_MARK | OF_ORDERED | OF_AI_TANK_FAMILY;
  m_type = kTypeAITank;
}

AITankObject::~AITankObject() {
  DeleteWeapons();
  FreeTreads();
}

bool AITankObject::IsKindOf(const int& id) const { return id == kClassAITank || AIObject::IsKindOf(id); }
int AITankObject::ClassId() const { return kClassAITank; }

// Each slot is nulled after its delete, so RemoveFromWorld and the destructor can both call this.
void AITankObject::DeleteWeapons() {
  for (WeaponSystem*& w : m_weapons) {
    delete w;
    w = nullptr;
  }
}

// Must run before AddToWorld reads the attributes: it clears both attack flags, which are then set
// again from the record.
void AITankObject::ResetMotion() {
  m_fullTurnSpeed = 19.0f;
  m_reverseTurnSpeed = -13.0f;
  m_turnLimit = m_reverseTurnLimit = 8;
  m_turretYaw = m_turretYawGoal = 0;
  m_barrelPitch = m_barrelPitchGoal = 0;
  m_strafeSide = 0;
  m_flags &= ~(OF_ATTACKS_AIR | OF_ATTACKS_GROUND);
  // -1 means no sound and no voice. SetUpFromModel fills in the sound later, and the engine loop
  // helpers take the voice by address.
  m_motionSound = m_motionVoice = -1;
  m_fireRequest[0] = m_fireRequest[1] = 0;
}

void AITankObject::AddToWorld(int32_t guid, UnitAttrib* attrib, const Placement& placement) {
  ResetMotion();
  AIObject::AddToWorld(guid, attrib, placement);
  float height = 0.0f;
  FitToGround(placement.position.x, placement.position.z, placement.yaw, &height, &m_placement.pitch,
              &m_placement.roll);
  m_placement.position.y = height;
  if (ReadAttribInt(attrib, kUATargetsGround)) m_flags |= OF_ATTACKS_GROUND;
  if (ReadAttribInt(attrib, kUATargetsAir)) m_flags |= OF_ATTACKS_AIR;
  BuildWeapons();
  m_driveMode = kDriveDeciding;
  m_brakeStep = 1.2f;
  m_accelStep = 0.8f;
  m_turretYaw = 0;
  m_barrelPitch = 0;

  m_aimTarget = nullptr;
  m_aimTargetGUID = 0;
  ReadTurretLimits(attrib);

  // Truncation and the mask keep the index in 0..255: x = 1300 gives 2. The starting cell is
  // stored without a blocked check, which is why QueueUnstick tests it before use.
  m_lastGoodCellX = int(m_placement.position.x / 512.0f) & 255;
  m_lastGoodCellZ = int(m_placement.position.z / 512.0f) & 255;
  m_lastGoodYaw = 0;
  // The order matters from here on: the matrices are built from the placement, and the collision
  // shapes are then placed from those matrices.
  SetUpFromModel();
  BuildMatrix();
  UpdateCollisionShapes();
}

void AITankObject::SetUpFromModel() {
  const float w = m_extents.x, h = m_extents.y, l = m_extents.z;
  // One probe under the centre and four at the corners, with the front pair drawn in to 0.8 of the
  // length. FitToGround and the slope in StepMoveToPoint average the ground normals at these five
  // points, using x and z alone.
  m_groundProbes[0] = Vector3{0.0f, -h, 0.0f};
  m_groundProbes[1] = Vector3{w, -h, 0.8f * l};
  m_groundProbes[2] = Vector3{-w, -h, 0.8f * l};
  m_groundProbes[3] = Vector3{-w, -h, -l};
  m_groundProbes[4] = Vector3{w, -h, -l};
  m_motionVoice = -1;
  m_motionSound = m_attrib ? ReadAttribInt(m_attrib, kUASoundMoving) : -1;
  SetUpTreads();
}

void AITankObject::ReadTurretLimits(UnitAttrib* attrib) {
  m_turretYawSpeed = int16_t(AttribFloatOf(attrib, kUATurretYawSpeed));
  m_turretYawAccel = 1;
  m_pitchSpeed = int16_t(AttribFloatOf(attrib, kUATurretPitchSpeed));
  // The start angle is not masked but the end is. A minimum of -45 degrees with a range of 90
  // gives a = -256 and b = 256, a plain arc. A minimum of 0 with a range of 360 gives 2048, which
  // masks to 0, equals a and leaves the turret free.
  const int a = AttribAngle(AttribFloatOf(attrib, kUATurretMinYaw));
  const int b = (a + AttribAngle(AttribFloatOf(attrib, kUATurretYawRange))) & kAngleMask;
  if (b == a) {
    m_yawArcMode = kYawArcFree;
    m_yawArcA = int16_t(a);
    m_yawArcB = int16_t(b);
  } else if (a < b) {
    m_yawArcMode = kYawArcPlain;
    m_yawArcA = int16_t(a);
    m_yawArcB = int16_t(b);
  } else {
    // The arc runs through angle 0, so the ends are stored swapped, smaller first. A minimum of
    // 270 degrees with a range of 180 gives a = 1536 and b = 512, stored as A = 512 and B = 1536.
    // The mode tells readers that the permitted side is outside A..B.
    m_yawArcMode = kYawArcAcross;
    m_yawArcA = int16_t(b);
    m_yawArcB = int16_t(a);
  }
  // The pitch limits stay unmasked, so a negative minimum remains below the maximum.
  m_pitchLimitLow = int16_t(AttribAngle(AttribFloatOf(attrib, kUATurretMinPitch)));
  m_pitchLimitHigh = int16_t(AttribAngle(AttribFloatOf(attrib, kUATurretMaxPitch)));
}

// Expects the turret as the root's first child and the barrel as the turret's first child. If
// either is absent, both part pointers stay null and the pivots zero, and CopyMatrixToModel then
// skips the parts.
void AITankObject::OnModelAttached() {
  m_turretPart = m_barrelPart = nullptr;
  m_turretPivot = m_barrelPivot = m_hingeOffset = Vector3{};
  ModelNode* root = m_model ? m_model->GetPart(0) : nullptr;
  ModelNode* turret = root ? root->m_firstChild : nullptr;
  ModelNode* barrel = turret ? turret->m_firstChild : nullptr;
  if (!turret || !barrel) return;
  m_turretPart = turret;
  m_barrelPart = barrel;
  m_turretPivot = Translation(turret);
  m_barrelPivot = Translation(barrel);
  const Vector3* hinge = m_model->FindPoint("Hinge");
  const Vector3 h = hinge ? *hinge : Vector3{};
  // The barrel's pivot is relative to the turret, so both translations are taken off to express
  // the hinge relative to the barrel: hinge z 30, turret z 10 and barrel z 15 leave 5. Without a
  // "Hinge" point the model's origin serves as the hinge.
  m_hingeOffset = Vector3{h.x - (m_turretPivot.x + m_barrelPivot.x), h.y - (m_turretPivot.y + m_barrelPivot.y),
                          h.z - (m_turretPivot.z + m_barrelPivot.z)};
}

void AITankObject::RemoveFromWorld() {
  DeleteWeapons();
  // Puts the barrel's translation back on its plain pivot, dropping the shift that
  // BuildTurretMatrices adds for a pitched barrel.
  m_barrelMatrix.m[0][3] = m_barrelPivot.x;
  m_barrelMatrix.m[1][3] = m_barrelPivot.y;
  m_barrelMatrix.m[2][3] = m_barrelPivot.z;
  FreeTreads();
  AIObject::RemoveFromWorld();
}

// --- matrices, shapes, model ----------------------------------------------------------------

void AITankObject::BuildTurretMatrices() {
  const float c = TableCos(m_turretYaw), s = TableSin(m_turretYaw);
  Matrix34& t = m_turretMatrix;
  t.m[0][0] = c, t.m[0][1] = 0.0f, t.m[0][2] = s, t.m[0][3] = m_turretPivot.x;
  t.m[1][0] = 0.0f, t.m[1][1] = 1.0f, t.m[1][2] = 0.0f, t.m[1][3] = m_turretPivot.y;
  t.m[2][0] = -s, t.m[2][1] = 0.0f, t.m[2][2] = c, t.m[2][3] = m_turretPivot.z;
  // Through the hinge: translate(pivot + hinge) x rotate-x(pitch) x translate(-hinge).
  const float pc = TableCos(m_barrelPitch), ps = TableSin(m_barrelPitch);
  const Vector3& h = m_hingeOffset;
  Matrix34& b = m_barrelMatrix;
  b.m[0][0] = 1.0f, b.m[0][1] = 0.0f, b.m[0][2] = 0.0f;
  b.m[1][0] = 0.0f, b.m[1][1] = pc, b.m[1][2] = -ps;
  b.m[2][0] = 0.0f, b.m[2][1] = ps, b.m[2][2] = pc;
  // Rotation about x leaves x alone, so the hinge term cancels. In y and z the shift holds the
  // hinge still: with a hinge offset of (0, 0, 5) and a quarter turn of pitch, the translation is
  // the pivot plus 5 in y and plus 5 in z. At pitch 0 it is the pivot itself.
  b.m[0][3] = m_barrelPivot.x + h.x - h.x;
  b.m[1][3] = m_barrelPivot.y + h.y - (pc * h.y - ps * h.z);
  b.m[2][3] = m_barrelPivot.z + h.z - (ps * h.y + pc * h.z);
}

// Changes only the object's own matrices. The shapes and model nodes keep their old ones until
// UpdateCollisionShapes and CopyMatrixToModel run.
void AITankObject::BuildMatrix() {
  m_placement.ToMatrix(&m_matrix);
  BuildTurretMatrices();
}

void AITankObject::CopyMatrixToModel() {
  if (m_rootNode) Render().SetNodeMatrix(m_rootNode, m_matrix);
  // The part matrices are relative to the parent node, unlike the hull's, which comes straight
  // from the placement.
  if (m_turretPart) m_turretPart->m_matrix = m_turretMatrix;
  if (m_barrelPart) m_barrelPart->m_matrix = m_barrelMatrix;
}

// Shapes 0, 1 and 2 are hull, turret and barrel, each placed from the one before, so the order of
// the two products is fixed. With placeHull false the hull shape is taken as already current. The
// caller must make sure that all three shapes exist.
void AITankObject::PlaceTurretShapes(bool placeHull) {
  if (placeHull) m_shapes[0]->m_matrix = m_matrix;
  MultiplyTransforms(&m_shapes[1]->m_matrix, m_shapes[0]->m_matrix, m_turretMatrix);
  MultiplyTransforms(&m_shapes[2]->m_matrix, m_shapes[1]->m_matrix, m_barrelMatrix);
  for (int i = placeHull ? 0 : 1; i < 3; ++i) m_shapes[i]->Transform();
}

void AITankObject::UpdateCollisionShapes() {
  if (m_shapeCount == 3 && m_shapes[0] && m_shapes[1] && m_shapes[2]) {
    PlaceTurretShapes(true);
  } else {
    MobileObject::UpdateCollisionShapes();
  }
}

int AITankObject::UpdateVisual() { return MobileObject::UpdateVisual(); }

// --- treads ---------------------------------------------------------------------------------

void AITankObject::SetUpTreads() {
  // Frees any earlier lists first, so that setting up again does not leak them.
  FreeTreads();
  TextureHandle* texture = FindModelTexture("bitmaps\\Tread03.BMP");
  if (!texture) texture = FindModelTexture("bitmaps\\Tread02.BMP");
  if (!texture) texture = FindModelTexture("bitmaps\\Tread.BMP");
  ModelNode* root = m_model ? m_model->GetPart(0) : nullptr;
  if (!texture || !root) return;
  if (ModelNode* source = GetTemplateRootPart(m_model)) root->CopyUVs(*source);
  for (int side = 0; side < 2; ++side) {
    auto* list = static_cast<float**>(MemAlloc(sizeof(float*) * kTankTreadList));
    if (!list) {
      // Treads are all or nothing: if the second list cannot be allocated, the first is released
      // too.
      FreeTreads();
      return;
    }
    // ScrollUVs is given no count, so the list has to mark its own end. A null first entry makes
    // it a valid empty list even if no node adds to it.
    list[0] = nullptr;
    m_treadCoords[side] = list;
    int count = 0;
    // Left: x <= 0 (side 1 of the collector); right: x > 0 (side 0).
    const int collectorSide = side == 0 ? 1 : 0;
    ForEachNode(root, [&](ModelNode* node) {
      const int room = kTankTreadList - count;
      // A room of 1 is not offered to the node, which keeps the last slot for the end mark.
      if (room > 1) count += node->CollectScrollUVs(list + count, room, texture, 0, collectorSide, 0.0f);
    });
  }
}

void AITankObject::FreeTreads() {
  // Iterates by reference so that the members themselves are nulled. Update skips null lists, and
  // a second call finds nothing left to free.
  for (float**& list : m_treadCoords) {
    MemFree(list);
    list = nullptr;
  }
}

void AITankObject::Update() {
  AIObject::Update();
  for (float** list : m_treadCoords)
    if (list) ModelNode::ScrollUVs(list, kTreadScroll * m_baseSpeed);
}

// --- the order step -------------------------------------------------------------------------

Vector3 AITankObject::LastGoodPoint() const {
  const float x = float(m_lastGoodCellX) * 512.0f, z = float(m_lastGoodCellZ) * 512.0f;
  return Vector3{x, CellHeight(x, z) + m_extents.y, z};
}

// Only fills in the point; the caller adds the order. On false the point is left as it was, and
// the tank has no known free cell to go back to.
bool AITankObject::QueueUnstick(Vector3* point) {
  if (m_lastGoodCellX < 0 || m_lastGoodCellX > 255 || m_lastGoodCellZ < 0 || m_lastGoodCellZ > 255) return false;
  if (gPathPlanner.IsCellBlocked(m_lastGoodCellX, m_lastGoodCellZ)) return false;
  *point = LastGoodPoint();
  return true;
}

void AITankObject::DispatchOrder() {
  const Vector3& p = m_placement.position;
  // Queued ahead of the base dispatch and at the current order's priority. The test on the current
  // order stops a tank that is already getting out from adding another unstick order at each step.
  if (CellBlockedAt(p.x, p.z) && !(m_orders && m_orders->m_kind == kOrderUnstick)) {
    Vector3 point;
    if (QueueUnstick(&point)) AddOrder(m_orders ? m_orders->m_priority : 0, kOrderUnstick, nullptr, point, 0, 0, 0);
  }
  // Refreshed before the orders run, because IsDetailed reads it and so decides how FitToGround,
  // the turret and the firing behave for the rest of the step.
  m_playerNear = PlayersNearObject(this, nullptr);
  AIObject::DispatchOrder();
  if (IsDetailed()) {
    AimAndFire();
  } else {
    // A tank that skips aiming must also drop its old requests, or a stale one would still be
    // there when Move calls FireWeapons.
    m_fireRequest[0] = m_fireRequest[1] = 0;
  }
  UpdateMotionSound();
}

bool AITankObject::IsDetailed() {
  // The unit view camera turns on full detail for every tank, however far the players are.
  if (gCurrentCamera && gCurrentCamera->m_mode == kCameraUnitView) return true;
  return m_playerNear != 0;
}

// --- motion ---------------------------------------------------------------------------------

void AITankObject::Move() {
  // DoUnstick writes the placement itself, so normal motion would work against it.
  if (m_orders && m_orders->m_kind == kOrderUnstick) return;
  // Kept for two uses: the velocity and turn rates are differences from it, and a contact puts the
  // tank back to it.
  const Placement before = m_placement;
  switch (m_moveState) {
    case kMoveToPoint: StepMoveToPoint(); break;
    case kMoveStopped: StepStopped(); break;
    case kMoveFollow: StepFollow(); break;
    case kMoveIdle: StepIdle(); break;
    case kMoveState7: StepMoveState7(); break;
    default: break;
  }
  if (IsDetailed()) StepTurret();
  WorldGrid::Unregister(this);
  Placement& pl = m_placement;
  pl.velocity = Vector3{pl.position.x - before.position.x, pl.position.y - before.position.y,
                        pl.position.z - before.position.z};
  // Wrapping matters across angle 0: a yaw going from 2040 to 8 is a turn of +16, not -2032.
  pl.yawRate = WrapSigned(pl.yaw - before.yaw);
  pl.pitchRate = WrapSigned(pl.pitch - before.pitch);
  pl.rollRate = WrapSigned(pl.roll - before.roll);
  BuildMatrix();
  UpdateCollisionShapes();
  // Comes after the matrices are rebuilt and before the contact test, so firing uses the moved
  // placement even if the move is then taken back.
  FireWeapons();
  Contact* contacts = nullptr;
  if (FindContacts(&contacts)) {
    DispatchContacts(contacts);
    // While an avoid state of 1 is running, the contact is still dispatched but the move stands.
    // Otherwise x, z and yaw go back, and height and tilt are fitted anew for that spot. The
    // turret keeps the angles it reached this step.
    if (!(m_avoidState == 1 && int32_t(gGameTick) < m_avoidUntil)) {
      pl.position.x = before.position.x;
      pl.position.z = before.position.z;
      m_moveState = kMoveIdle;
      m_baseSpeed = 0.0f;
      m_driveMode = kDriveDeciding;
      pl.yaw = before.yaw;
      float height = 0.0f;
      FitToGround(pl.position.x, pl.position.z, pl.yaw, &height, &pl.pitch, &pl.roll);
      pl.position.y = height;
      pl.velocity = Vector3{};
      pl.yawRate = pl.pitchRate = pl.rollRate = 0;
      BuildMatrix();
      UpdateCollisionShapes();
    }
  }
  // Registering waits until here so that the grid gets the final position, after any step back. A
  // tank queued for removal is not put back in.
  if (!m_removalQueued) WorldGrid::Register(this);
  // Remembers the latest unblocked cell and heading; QueueUnstick and DoUnstick return the tank to
  // them.
  if (!CellBlockedAt(pl.position.x, pl.position.z)) {
    m_lastGoodCellX = WorldToCell(pl.position.x);
    m_lastGoodCellZ = WorldToCell(pl.position.z);
    m_lastGoodYaw = uint16_t(pl.yaw);
  }
}

// Three times the distance that braking by b per step really covers, plus one step. At speed 6
// with b = 1.2, braking covers 4.8 + 3.6 + 2.4 + 1.2 = 12, and this returns 37.2. Reverse gives
// the same value for -6. At rest it returns b, which must not be 0.
float AITankObject::StoppingDistance() const {
  const float s = m_baseSpeed, b = m_brakeStep;
  return s >= 0.0f ? b + 1.5f * (s * s / b - s) : b + 1.5f * (s * s / b + s);
}

// Arrival widens with speed: the point counts as reached inside the stopping distance or inside
// 2.5 radii, whichever is larger.
bool AITankObject::IsAtPoint(float x, float z) {
  const float dx = x - m_placement.position.x, dz = z - m_placement.position.z;
  const float d2 = dx * dx + dz * dz;
  const float stop = StoppingDistance();
  const float near = 2.5f * GetRadius();
  return d2 < stop * stop || d2 < near * near;
}

// The turn allowed per step rises from 0 at rest to the limit at the full-turn speed, then falls
// to 0 at top speed. With limit 8, full-turn speed 19 and top speed 31, speed 9.5 allows 4, 19
// allows 8 and 25 allows 4. In reverse, -6.5 allows 4 and -13 allows 8.
int AITankObject::MaxTurnAtSpeed(float s) {
  const float top = TopSpeed();
  if (s > 0.0f && s < m_fullTurnSpeed) return int(float(m_turnLimit) * s / m_fullTurnSpeed);
  if (s >= m_fullTurnSpeed) {
    // At or beyond the top speed the hull does not turn (also when the top speed is the
    // full-turn speed itself, which would divide 0 by 0).
    if (top <= m_fullTurnSpeed || s >= top) return 0;
    return int(float(m_turnLimit) + float(m_turnLimit) * (m_fullTurnSpeed - s) / (top - m_fullTurnSpeed));
  }
  if (s >= m_reverseTurnSpeed) return int(float(m_reverseTurnLimit) * s / m_reverseTurnSpeed);
  // Faster in reverse than the full-turn speed: falling linearly to 0 at -SPEED.
  const float floorSpeed = -float(int(top));
  // The second test also guards the division below, for tanks whose top speed does not exceed the
  // reverse full-turn speed.
  if (s <= floorSpeed || floorSpeed >= m_reverseTurnSpeed) return 0;
  return int(float(m_reverseTurnLimit) * (s - floorSpeed) / (m_reverseTurnSpeed - floorSpeed));
}

float AITankObject::TravelDistance(int n) {
  const float v = m_baseSpeed, a = m_accelStep, top = TopSpeed();
  // k is the number of whole steps until top speed. With v = 10, a = 0.8 and top = 20, k is 12, so
  // for n = 20 the last 8 steps count at top speed. The acceleration step must not be 0.
  const int k = int(std::floor((top - v) / a));
  if (k < n) return a * float(k) * float(k) + v * float(k) + top * float(n - k);
  return a * float(n) * float(n) + v * float(n);
}

void AITankObject::FitToGround(float x, float z, int yaw, float* height, int16_t* pitch, int16_t* roll) {
  // Away from the players the tank rides flat on the cell height, which spares the five terrain
  // normal lookups.
  if (!IsDetailed()) {
    *height = CellHeight(x, z) + m_extents.y;
    *pitch = *roll = 0;
    return;
  }
  *height = Render().GroundHeight(x, z) + m_extents.y;
  const float c = TableCos(yaw), s = TableSin(yaw);
  Vector3 sum;
  for (const Vector3& p : m_groundProbes) {
    // Yaw-only matrix at (x, height, z): columns right (c, 0, -s), up, forward (s, 0, c).
    const float wx = x + c * p.x + s * p.z, wz = z - s * p.x + c * p.z;
    const Vector3 n = Render().GroundNormal(wx, wz);
    sum.x += n.x, sum.y += n.y, sum.z += n.z;
  }
  const Vector3 S{sum.x * 0.2f, sum.y * 0.2f, sum.z * 0.2f};
  // Guards the two divisions below.
  if (S.y == 0.0f) {
    *pitch = *roll = 0;
    return;
  }
  // Splits the averaged normal into its part along the heading (s, c) for pitch and its part to
  // the right (c, -s) for roll. At yaw 0 these are simply S.z and S.x over S.y.
  const int p = TableAtan((S.x * s + S.z * c) / S.y) & kAngleMask;
  const int r = (-TableAtan((S.x * c - S.z * s) / S.y)) & kAngleMask;
  *pitch = WrapSigned(p);
  *roll = WrapSigned(r);
}

// Steers by m_destination but judges arrival and braking by m_goal, so the two may differ along a
// path.
void AITankObject::StepMoveToPoint() {
  Placement& pl = m_placement;
  Vector3& pos = pl.position;
  float& speed = m_baseSpeed;
  const float top = TopSpeed();
  const float dx = m_destination.x - pos.x, dz = m_destination.z - pos.z;
  // Closer than 0.1 the direction is meaningless, so the present heading is kept.
  const int wanted = std::sqrt(dx * dx + dz * dz) < 0.1f ? pl.yaw : TableAtan2(dx, dz);
  int turn = WrapSigned(wanted - pl.yaw);
  const float gx = m_goal.x - pos.x, gz = m_goal.z - pos.z;
  const float g = std::sqrt(gx * gx + gz * gz);

  // The ground slope along the heading.
  Vector3 forward;
  GetForwardVector(&forward);
  float slope = 0.0f;
  {
    const float c = TableCos(pl.yaw), s = TableSin(pl.yaw);
    Vector3 n;
    for (const Vector3& p : m_groundProbes) {
      const Vector3 g2 = Render().GroundNormal(pos.x + c * p.x + s * p.z, pos.z - s * p.x + c * p.z);
      n.x += g2.x, n.y += g2.y, n.z += g2.z;
    }
    n.x *= 0.2f, n.y *= 0.2f, n.z *= 0.2f;
    // Positive when the normal leans forward, which is downhill, so adding it speeds the tank up
    // on a descent and slows it on a climb.
    if (n.y != 0.0f) slope = (forward.z * n.z + forward.x * n.x) / n.y;
  }
  const float stop = StoppingDistance();

  switch (m_driveMode) {
    case kDriveDeciding:
      if (IsAtPoint(m_goal.x, m_goal.z)) {
        m_moveState = kMoveIdle;
        // Takes off one brake step and leaves the rest to StepIdle, which runs from the next step
        // on.
        speed = TowardZero(speed, m_brakeStep);
        return;
      }
      {
        // A goal behind the tank is normally reached in reverse, but a tank already doing 7 or
        // more goes ahead and turns instead.
        bool ahead = std::abs(turn) <= kForwardTurnWindow || speed >= kTurnOverSpeed;
        // One-shot: set below when a reversing tank gets blocked near its last good point, and
        // cleared here once it has reversed the choice.
        if (m_aiFlags & kAIFlipDrive) {
          ahead = !ahead;
          m_aiFlags &= uint8_t(~kAIFlipDrive);
        }
        m_driveMode = ahead ? kDriveAhead : kDriveBack;
      }
      break;
    case kDriveAhead:
      if (IsAtPoint(m_goal.x, m_goal.z)) {
        m_driveMode = kDriveDeciding;
        m_moveState = kMoveIdle;
      } else if (stop < g) {
        // The wanted speed drops from top with no turn to the full-turn speed at the turn limit or
        // beyond. With top 31, full-turn speed 19 and limit 8, a turn of 4 asks for 25.
        const int u = std::abs(turn) < m_turnLimit ? std::abs(turn) : m_turnLimit;
        const float x = top + (m_fullTurnSpeed - top) * float(u) / float(m_turnLimit);
        if (speed < x) {
          speed = speed + m_accelStep > x ? x : speed + m_accelStep;
        } else if (speed > x) {
          speed -= m_brakeStep;
          if (speed < m_fullTurnSpeed) speed = m_fullTurnSpeed;
        }
        speed += slope;
        // The clamps follow the slope so that a climb cannot stall the tank. This floor also lifts
        // a tank straight out of reverse, and the top speed, tested last, wins if it is lower.
        if (speed < kSlowestDrive) speed = kSlowestDrive;
        if (speed > top) speed = top;
      } else {
        speed -= m_brakeStep;
        if (speed < 0.0f) speed = 0.0f;
      }
      break;
    case kDriveBack:
      if (IsAtPoint(m_goal.x, m_goal.z)) {
        m_driveMode = kDriveDeciding;
        m_moveState = kMoveIdle;
        break;
      }
      slope = -slope;
      if (stop >= g) {
        speed += m_brakeStep;
        if (speed > 0.0f) speed = 0.0f;
      } else if (turn > -kReverseTurnWindow && turn < kReverseTurnWindow) {
        m_driveMode = kDriveAhead;
      } else {
        // Measures the turn from the edge of the window at which reversing ends. A turn of 104
        // becomes 4, which with limit 8 and reverse speed -13 asks for -6.5; 108 or more asks for
        // the full -13.
        turn += turn > 0 ? -kReverseTurnWindow : kReverseTurnWindow;
        const int u = std::abs(turn) < m_reverseTurnLimit ? std::abs(turn) : m_reverseTurnLimit;
        const float o = m_reverseTurnSpeed * float(u) / float(m_reverseTurnLimit);
        if (o >= speed) {
          speed += m_brakeStep;
          if (speed >= 0.0f) {
            speed = 0.0f;
            m_driveMode = kDriveDeciding;
            m_moveState = kMoveIdle;
          }
        } else {
          speed -= m_accelStep;
          if (speed < o) speed = o;
        }
        speed += slope;
        if (speed > kSlowestReverse) speed = kSlowestReverse;
        if (speed < -top) speed = -top;
      }
      break;
    default:
      break;
  }

  // Uses the speed just worked out, so the turn fits this step's motion.
  const int limit = MaxTurnAtSpeed(speed);
  if (turn > limit) turn = limit;
  if (turn < -limit) turn = -limit;
  const Vector3 old = pos;
  // The forward vector was read before the yaw changes, so the tank moves along its old heading
  // and turns afterwards.
  pos.x += forward.x * speed;
  pos.z += forward.z * speed;
  // Leaving the world's margin counts as a blocked cell: outside it the world grid ends the
  // program.
  if (CellBlockedAt(pos.x, pos.z) || !IsInsideWorld()) {
    pos = old;
    m_moveState = kMoveIdle;
    Vector3 point;
    if (!(m_orders && m_orders->m_kind == kOrderUnstick) && QueueUnstick(&point)) {
      const float ux = point.x - pos.x, uz = point.z - pos.z;
      // Within 50 units (2500 squared) of the last good point, backing up again would probably hit
      // the same cell, so the next decision is flipped. DoUnstick sets the drive mode back to
      // deciding, which is where the flag is used.
      if (m_driveMode == kDriveBack && ux * ux + uz * uz < 2500.0f) m_aiFlags |= kAIFlipDrive;
      AddOrder(m_orders ? m_orders->m_priority : 0, kOrderUnstick, nullptr, point, 0, 0, 0);
    }
    return;
  }
  m_aiFlags |= kAIRebuildMatrix;
  pl.yaw = int16_t((pl.yaw + turn) & kAngleMask);
  float height = 0.0f;
  int16_t pitch = 0, roll = 0;
  FitToGround(pos.x, pos.z, pl.yaw, &height, &pitch, &roll);
  pos.y = height;
  // Tilt closes 30 percent of the gap per step, which smooths bumps: a gap of 10 moves it by 3.
  // Truncation leaves gaps of 3 or less as they are.
  pl.pitch = int16_t(pl.pitch + int(float(int16_t(pitch - pl.pitch)) * 0.3f));
  pl.roll = int16_t(pl.roll + int(float(int16_t(roll - pl.roll)) * 0.3f));
}

// The tank coasts along its heading while braking, and height and tilt are fitted directly,
// without easing.
void AITankObject::StepIdle() {
  m_baseSpeed = std::fabs(m_baseSpeed) <= m_brakeStep ? 0.0f : TowardZero(m_baseSpeed, m_brakeStep);
  Vector3 forward;
  GetForwardVector(&forward);
  Placement& pl = m_placement;
  pl.position.x += forward.x * m_baseSpeed;
  pl.position.z += forward.z * m_baseSpeed;
  float height = 0.0f;
  FitToGround(pl.position.x, pl.position.z, pl.yaw, &height, &pl.pitch, &pl.roll);
  pl.position.y = height;
}

void AITankObject::StepMoveState7() {
  m_aiFlags |= kAIRebuildMatrix;
  Placement& pl = m_placement;
  pl.position.y += kRiseStep;
  // Ends the rise once the tank is at or above its resting height. It may overshoot by less than
  // one rise step, and StepIdle then sets the exact height.
  if (!(Render().GroundHeight(pl.position.x, pl.position.z) + m_extents.y > pl.position.y)) m_moveState = kMoveIdle;
  float height = 0.0f;
  int16_t pitch = 0, roll = 0;
  FitToGround(pl.position.x, pl.position.z, pl.yaw, &height, &pitch, &roll);
  // Keeps five parts of the old tilt to one of the new: from 0 toward 60 it goes to 10, then 18.
  pl.pitch = int16_t((5 * int(pl.pitch) + int(pitch)) / 6);
  pl.roll = int16_t((5 * int(pl.roll) + int(roll)) / 6);
}

// The margin is two radii plus 1: with a radius of 40, a coordinate of 10 becomes 81.
float AITankObject::InsideWorldMargin(float v) {
  const float margin = 2.0f * GetRadius() + 1.0f;
  return v < margin ? margin : (v > kWorldSize - margin ? kWorldSize - margin : v);
}

// Spans several steps. The first call starts the rise if the tank is below the ground, calls
// during the rise return at once, and a later call that finds it high enough finishes the order.
void AITankObject::DoRabbleAdd() {
  if (m_moveState == kMoveState7) return;
  Vector3& p = m_placement.position;
  // A rabble placed at the world's edge rises inside its margin: the tank re-enters the world
  // grid at the end of the tick, which ends the program for a point outside it.
  p.x = InsideWorldMargin(p.x);
  p.z = InsideWorldMargin(p.z);
  if (CellHeight(p.x, p.z) + m_extents.y > p.y) {
    m_moveState = kMoveState7;
  } else {
    FinishOrder();
  }
}

void AITankObject::DoUnstick() {
  const UnitOrder* o = m_orders;
  Placement& pl = m_placement;
  if (o) {
    // The clamped point is used for both the jump and the distance test; with the raw point, an
    // order at the world's edge could not be finished.
    const float x = InsideWorldMargin(o->m_point.x), z = InsideWorldMargin(o->m_point.z);
    const float dx = x - pl.position.x, dz = z - pl.position.z;
    if (dx * dx + dz * dz >= kUnstickReach2) {
      pl.position.x = x;
      pl.position.z = z;
      // One call moves the tank and turns it at most 20 units toward the last good heading. The
      // next finds it within reach and finishes the order.
      int turn = WrapSigned(int(m_lastGoodYaw) - pl.yaw);
      if (turn > kUnstickTurn) turn = kUnstickTurn;
      if (turn < -kUnstickTurn) turn = -kUnstickTurn;
      pl.yaw = int16_t((pl.yaw + turn) & kAngleMask);
      float height = 0.0f;
      FitToGround(x, z, pl.yaw, &height, &pl.pitch, &pl.roll);
      pl.position.y = height;
    } else {
      FinishOrder();
    }
  }
  // Applies on each call, even without an order, so that the tank resumes from rest and picks its
  // drive direction anew.
  m_moveState = kMoveIdle;
  m_baseSpeed = 0.0f;
  m_driveMode = kDriveDeciding;
}

// The barrel's pivot is relative to the turret's, so the sum is the height above the model's
// origin; turret yaw does not change it.
float AITankObject::AimPivotHeight() { return m_turretPivot.y + m_barrelPivot.y; }

bool AITankObject::FindFlankPoint() { return false; }

// --- the engine loop ------------------------------------------------------------------------

void AITankObject::StartMotionSound() { StartEngineLoop(m_motionSound, &m_motionVoice, m_placement.position, this); }

void AITankObject::StopMotionSound() { StopEngineLoop(m_motionSound, &m_motionVoice); }

// Called at the end of each DispatchOrder, with the tank's current position and whether that is
// near the camera.
void AITankObject::UpdateMotionSound() {
  UpdateEngineLoop(m_motionSound, &m_motionVoice, m_placement.position, IsPointNearCamera(m_placement.position), this);
}
