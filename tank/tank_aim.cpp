// The tank's articulated model: the binding of the turret and gun nodes, the matrices built
// for drawing, firing and collisions, the turret traverse and the guns' aim at whatever lies
// under the sight (a pick ray from the camera through the sight's screen point).

#include <cmath>

#include "app/core/lookup_tables.h"
#include "app/core/transform.h"
#include "render/camera.h"
#include "render/loaded_textures.h"
#include "render/model.h"
#include "render/model_node.h"
#include "render/model_template.h"
#include "render/view_projection.h"
#include "tank/hmntank.h"
#include "world/sight.h"
#include "units/ai_geometry.h"
#include "render/collision_shape.h"
#include "app/core/object_types.h"
#include "app/core/vec_math.h"
#include "world/world_grid.h"

namespace {

// The end of the sight ray when it meets no terrain, and so also the limit for picking objects.
constexpr float kAimReach = 100000.0f;

int Limit(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi
                                                               : v; }
// Columns 0 to 2 are the rotated axes; column 2 serves as a gun's forward direction.
Vector3 Column(const Matrix34& m, int c) { return Vector3{m.m[0][c], m.m[1][c], m.m[2][c]}; }
float Length(const Vector3& v) { return std::sqrt(LengthSquared(v)); }

// Forward (0, 0, 1) turns to (s, 0, c), so a small positive yaw swings towards +x.
Matrix34 TurretRotation(int yaw, const Vector3& offset) {
  const float c = TableCos(yaw), s = TableSin(yaw);
  Matrix34 m;
  m.m[0][0] = c, m.m[0][1] = 0, m.m[0][2] = s, m.m[0][3] = offset.x;
  m.m[1][0] = 0, m.m[1][1] = 1, m.m[1][2] = 0, m.m[1][3] = offset.y;
  m.m[2][0] = -s, m.m[2][1] = 0, m.m[2][2] = c, m.m[2][3] = offset.z;
  return m;
}

// Rotation by the pitch about x, then the yaw about y, about the hinge, placed at the pivot.
Matrix34 GunRotation(int yaw, int pitch, const Vector3& pivot, const Vector3& hinge) {
  const float cy = TableCos(yaw), sy = TableSin(yaw), cp = TableCos(pitch), sp = TableSin(pitch);
  const float hy = hinge.y, hz = hinge.z;
  Matrix34 m;
  m.m[0][0] = cy, m.m[0][1] = sy * sp, m.m[0][2] = sy * cp;
  m.m[1][0] = 0, m.m[1][1] = cp, m.m[1][2] = -sp;
  m.m[2][0] = -sy, m.m[2][1] = cy * sp, m.m[2][2] = cy * cp;
  // The translation is pivot + hinge - R * hinge, which keeps the hinge point fixed while the gun
  // turns. The hinge's x is taken as 0. With both angles 0 the result is just the pivot.
  m.m[0][3] = -(sy * sp) * hy - (sy * cp) * hz + pivot.x;
  m.m[1][3] = (1.0f - cp) * hy + sp * hz + pivot.y;
  m.m[2][3] = -(cy * sp) * hy + (1.0f - cy * cp) * hz + pivot.z;
  return m;
}

// The inverse of a rigid transform (rotation transposed).
Matrix34 InverseRigid(const Matrix34& m) {
  Matrix34 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = m.m[j][i];
  // Reads the transposed rotation, so the loops above must have filled it first.
  for (int i = 0; i < 3; ++i) r.m[i][3] = -(r.m[i][0] * m.m[0][3] + r.m[i][1] * m.m[1][3] + r.m[i][2] * m.m[2][3]);
  return r;
}

Vector3 Translation(const ModelNode* node) {
  return node ? Vector3{node->m_matrix.m[0][3], node->m_matrix.m[1][3], node->m_matrix.m[2][3]} : Vector3{};
}

// The model's root part when the tank carries a model of the rendering core (a stand-in
// model of a test has none).
ModelNode* RootPart(const GameObject* tank) {
  if (!tank->m_model || !tank->m_rootNode || !Render().IsModelNode(tank->m_rootNode)) return nullptr;
  return static_cast<ModelNode*>(tank->m_rootNode);
}

}  // namespace

Matrix34 TankTurretMatrix(int yaw, const Vector3& offset) { return TurretRotation(yaw, offset); }
Matrix34 TankGunMatrix(int yaw, int pitch, const Vector3& pivot, const Vector3& hinge) {
  return GunRotation(yaw, pitch, pivot, hinge);
}

void HumanTankObject::OnModelAttached() {
  // Cleared before the model is examined, so a model without two children under its root leaves
  // null nodes and zero offsets instead of those of an earlier model.
  m_turretNode = m_bodyNode = m_gunNode = nullptr;
  m_tankRootNode = RootPart(this);
  for (ArticulatedPart& part : m_parts) {
    part.node = nullptr;
    part.pivot = part.hinge = Vector3{};
    part.matrix = IdentityMatrix34();
  }
  m_turretPivot = m_turretOffset = Vector3{};
  ModelNode* root = m_tankRootNode;
  ModelNode* a = root ? root->m_firstChild : nullptr;
  ModelNode* b = a ? a->m_next : nullptr;
  if (!a || !b) return;
  // The hull body B becomes the root's child and carries the turret A.
  a->Unlink();
  b->Unlink();
  root->AddChildFront(b);
  b->AddChildFront(a);
  m_bodyNode = b;
  m_turretNode = a;
  // The turret's first child is part 1 and the next one part 0, the reverse of the index order.
  m_parts[1].node = a->m_firstChild;
  m_parts[0].node = m_parts[1].node ? m_parts[1].node->m_next : nullptr;
  m_gunNode = m_parts[1].node;
  m_turretPivot = Translation(b);
  // The turret now hangs under the body, so its offset is measured from the body: turret y 50 and
  // body y 20 give 30.
  m_turretOffset = Sub(Translation(a), Translation(b));
  const Vector3* hinge = m_model->FindPoint("Hinge");
  for (ArticulatedPart& part : m_parts) {
    part.pivot = Translation(part.node);
    if (hinge) {
      // Takes the hinge from model space into the gun's own frame by removing the body, turret and
      // gun offsets in turn: y 100 with 20, 30 and 40 leaves 10. x is 0 because GunRotation does
      // not use it.
      part.hinge = Vector3{0.0f, hinge->y - m_turretPivot.y - m_turretOffset.y - part.pivot.y,
                           hinge->z - m_turretPivot.z - m_turretOffset.z - part.pivot.z};
    }
  }
}

// Undoes the re-parenting of OnModelAttached. The parent test turns a repeated call into a no-op,
// since the turret is then no longer under the body.
void HumanTankObject::RestoreModelTree() {
  ModelNode* root = m_tankRootNode;
  ModelNode* a = m_turretNode;
  ModelNode* b = m_bodyNode;
  if (!root || !a || !b || a->m_parent != b) return;
  // Back to the order the model came in: the turret first, the body its next sibling.
  a->Unlink();
  b->Unlink();
  root->AddChildFront(b);
  root->AddChildFront(a);
}

// Works from the current angles, while CopyMatrixToModel and PredictedTurretMatrix use the next
// ones. Keep the two sets apart when changing either.
void HumanTankObject::BuildMatrix() {
  m_placement.ToMatrix(&m_matrix);
  m_body.ToMatrix(&m_bodyMatrix);
  m_turretMatrix = TurretRotation(m_turretYaw, m_turretOffset);
  for (ArticulatedPart& part : m_parts)
    part.matrix = GunRotation(part.angles[kGunYaw], part.angles[kGunPitch], part.pivot, part.hinge);
}

// Chains hull, body, turret and gun, each relative to the one before. It reads the matrices stored
// by BuildMatrix, so later angle changes do not show until that runs again. Any part other than 1
// means part 0.
Matrix34 HumanTankObject::GunMatrix(int part) const {
  Matrix34 m;
  MultiplyTransforms(&m, m_matrix, m_bodyMatrix);
  MultiplyTransforms(&m, m, m_turretMatrix);
  MultiplyTransforms(&m, m, m_parts[part == 1 ? 1 : 0].matrix);
  return m;
}

// Writes the next pose into the nodes. The matrices are relative to the parent node, so they fit
// the tree as OnModelAttached arranged it.
void HumanTankObject::CopyMatrixToModel() {
  Matrix34 root;
  m_hull.ToMatrix(&root);
  if (m_rootNode) Render().SetNodeMatrix(m_rootNode, root);
  if (m_bodyNode) m_nextBody.ToMatrix(&m_bodyNode->m_matrix);
  if (m_turretNode) m_turretNode->m_matrix = TurretRotation(m_nextTurretYaw, m_turretOffset);
  // The guns are drawn with yaw 0; just their pitch shows on the model, although GunMatrix
  // includes the yaw.
  for (ArticulatedPart& part : m_parts)
    if (part.node) part.node->m_matrix = GunRotation(0, part.angles[kGunNextPitch], part.pivot, part.hinge);
}

void HumanTankObject::UpdateCollisionShapes() {
  // The special chain needs exactly three shapes, in the order hull, turret, gun part 0; other
  // sets go to the base class.
  if (m_shapeCount != 3 || !m_shapes[0] || !m_shapes[1] || !m_shapes[2]) {
    AIObject::UpdateCollisionShapes();
    return;
  }
  m_shapes[0]->m_matrix = m_matrix;
  // Each matrix builds on the previous shape's, so this order must stay.
  MultiplyTransforms(&m_shapes[1]->m_matrix, m_shapes[0]->m_matrix, m_turretMatrix);
  MultiplyTransforms(&m_shapes[2]->m_matrix, m_shapes[1]->m_matrix, m_parts[0].matrix);
  for (int i = 0; i < 3; ++i) m_shapes[i]->Transform();
}

void HumanTankObject::TurretYawRate() {
  // Takes the hull's own turn out of the aim input: input 0 with a hull rate of 10 gives -10,
  // which holds the turret's heading while the hull turns.
  m_turretYawRate = SignedAngle(int(m_aimX) - m_hull.yawRate);
}

void HumanTankObject::TurretStep() { m_nextTurretYaw = int16_t((m_nextTurretYaw + m_turretYawRate) & kAngleMask); }

// Applies the rates set by AimGuns. The sums are not masked as the turret's is, so angles below
// zero stay negative.
void HumanTankObject::GunStep() {
  for (ArticulatedPart& part : m_parts) {
    part.angles[kGunNextPitch] = int16_t(part.angles[kGunNextPitch] + part.angles[kGunPitchRate]);
    part.angles[kGunNextYaw] = int16_t(part.angles[kGunNextYaw] + part.angles[kGunYawRate]);
  }
}

// Builds hull, body and turret afresh from the next values, so that AimGuns solves for the pose
// the guns are moving into.
Matrix34 HumanTankObject::PredictedTurretMatrix() const {
  Matrix34 hull, body, m;
  m_hull.ToMatrix(&hull);
  m_nextBody.ToMatrix(&body);
  MultiplyTransforms(&m, hull, body);
  MultiplyTransforms(&m, m, TurretRotation(m_nextTurretYaw, m_turretOffset));
  return m;
}

// Sets the rates that GunStep applies. Part 1 leads: its distance decides whether to aim at all,
// and the height that gives it a clear shot is used for both guns.
void HumanTankObject::AimGuns() {
  Sight* sight = GetSight();
  // Yaw returns to 0 in one step, pitch by a fraction: -60 at gain 0.06 gives 3.6, cut to 3. A
  // pitch of 16 gives 0.96, cut to 0, so the return ends there.
  auto rest = [&](float gain) {
    for (ArticulatedPart& part : m_parts) {
      part.angles[kGunYawRate] = int16_t(-part.angles[kGunNextYaw]);
      part.angles[kGunPitchRate] = int16_t(float(0 - part.angles[kGunNextPitch]) * gain);
    }
    if (sight) sight->SetTarget(nullptr, 0);
  };
  if (!gCurrentCamera || gCurrentCamera->m_mode != kCameraChase) {
    rest(0.06f);
    return;
  }
  // Reset before any solving, because SolveGunAngles clamps the pitch against these limits.
  m_gunPitchLimits[0] = m_gunPitchLimits[1] = kGunPitchMax;
  Ray ray;
  GameObject* object = nullptr;
  float distance = 0.0f;
  Vector3 aim;
  CastAimRay(&ray, &object, &distance, &aim);
  const Matrix34 turret = PredictedTurretMatrix();
  auto hingeOf = [&](int i) { return Apply(turret, Add(m_parts[i].pivot, m_parts[i].hinge)); };
  Matrix34 gun1;
  MultiplyTransforms(&gun1, turret, GunRotation(m_parts[1].angles[kGunNextYaw], m_parts[1].angles[kGunNextPitch], m_parts[1].pivot, m_parts[1].hinge));
  const Vector3 hinge1 = hingeOf(1);
  // How far the aim point lies ahead of gun 1's hinge along its barrel, negative when behind. At
  // 250 or less the guns go to rest instead of following the point.
  const float d = Dot(Sub(aim, hinge1), Column(gun1, 2));
  if (d <= 250.0f) {
    rest(0.03f);
    return;
  }
  auto aimWithGain = [&](int i, const Vector3& point, int yawLimit, float gain) {
    int16_t yaw = 0, pitch = 0;
    // The null object skips the line-of-fire check, so this aims even where the shot would be
    // blocked. A gain of 0.3 then closes 30 of a remaining 100 units.
    SolveGunAngles(i, point, nullptr, hingeOf(i), turret, &yaw, &pitch);
    yaw = int16_t(Limit(yaw, -yawLimit, yawLimit));
    ArticulatedPart& part = m_parts[i];
    part.angles[kGunYawRate] = int16_t(float(yaw - part.angles[kGunNextYaw]) * gain);
    part.angles[kGunPitchRate] = int16_t(float(pitch - part.angles[kGunNextPitch]) * gain);
  };
  if (object) {
    // Tries the picked height first, then quarter steps towards the object's top: from 100 to 180
    // that is 100, 120, 140 and 160.
    const float y0 = aim.y, y1 = object->m_placement.position.y + object->m_extents.y;
    Vector3 point = aim;
    int16_t yaw = 0, pitch = 0;
    bool solved = false;
    float last = y0;
    for (int k = 0; k < 4 && !solved; ++k) {
      last = y0 + float(k) * (y1 - y0) / 4.0f;
      point = Vector3{aim.x, last, aim.z};
      solved = SolveGunAngles(1, point, object, hinge1, turret, &yaw, &pitch);
    }
    const float bottom = object->m_placement.position.y - object->m_extents.y;
    // If those fail, goes down from the last height to the object's bottom: 160 to 20 gives steps
    // of -35, so 125, 90, 55 and 20.
    const float step = (bottom - last) / 4.0f;
    for (int k = 1; k <= 4 && !solved; ++k) {
      point = Vector3{aim.x, last + float(k) * step, aim.z};
      solved = SolveGunAngles(1, point, object, hinge1, turret, &yaw, &pitch);
    }
    if (solved) {
      ArticulatedPart& one = m_parts[1];
      // A clear shot gets the whole difference as its rate, so one GunStep brings the gun onto it.
      one.angles[kGunYawRate] = int16_t(yaw - one.angles[kGunNextYaw]);
      one.angles[kGunPitchRate] = int16_t(pitch - one.angles[kGunNextPitch]);
      int16_t yaw0 = 0, pitch0 = 0;
      // Part 0 takes the point found for part 1 and its own result is ignored, so its shot may
      // still be blocked.
      SolveGunAngles(0, point, object, hingeOf(0), turret, &yaw0, &pitch0);
      ArticulatedPart& zero = m_parts[0];
      zero.angles[kGunYawRate] = int16_t(yaw0 - zero.angles[kGunNextYaw]);
      zero.angles[kGunPitchRate] = int16_t(pitch0 - zero.angles[kGunNextPitch]);
    } else {
      aimWithGain(1, aim, kGunYawLimit, 0.3f);
      aimWithGain(0, aim, kGunYawLimit, 0.3f);
    }
    if (sight) sight->SetTarget(object, solved ? 1 : 0);
    return;
  }
  // Near points allow less sideways swing: d = 1050 gives 10 units to either side, unless
  // kGunYawLimit is smaller.
  const int yawLimit = int(std::fmin(float(kGunYawLimit), d * 0.01f));
  aimWithGain(1, aim, yawLimit, 0.3f);
  aimWithGain(0, aim, yawLimit, 0.3f);
  if (sight) sight->SetTarget(nullptr, 0);
}

// Turns the point into the gun's frame, reads the angles off by arctangent and clamps them. With
// an object it then tests the clamped aim: terrain before the point fails it, and otherwise the
// ray must hit a shape, or the sphere if there are none. The angles are written even when the
// answer is false.
bool HumanTankObject::SolveGunAngles(int part, const Vector3& point, GameObject* object, const Vector3& hinge,
                                     const Matrix34& hullAndTurret, int16_t* yaw, int16_t* pitch) {
  const ArticulatedPart& p = m_parts[part == 1 ? 1 : 0];
  Vector3 local = Apply(InverseRigid(hullAndTurret), point);
  // Angles are measured from the hinge. Pitch is negated below because GunRotation's forward axis
  // has y = -sin(pitch).
  local = Sub(Sub(local, p.pivot), p.hinge);
  *yaw = int16_t(Limit(SignedAngle(TableAtan2(local.x, local.z)), -kGunYawLimit, kGunYawLimit));
  *pitch = int16_t(Limit(SignedAngle(-TableAtan2(local.y, local.z)), kGunPitchMin, m_gunPitchLimits[part == 1 ? 1 : 0]));
  if (!object) return true;
  Matrix34 gun;
  MultiplyTransforms(&gun, hullAndTurret, GunRotation(*yaw, *pitch, p.pivot, p.hinge));
  const Vector3 direction = Column(gun, 2);
  // Terrain is tested just up to the point, so ground behind it does not block the shot.
  const float reach = Length(Sub(point, hinge));
  Vector3 hit;
  if (RayHitsTerrain(hinge, direction, reach, &hit)) return false;
  const Ray ray{hinge, direction};
  if (object->m_shapeCount == 0) return RayHitsSphere(ray, object->GetRadius(), object->m_placement.position) != 0;
  for (int i = 0; i < object->m_shapeCount; ++i)
    if (object->m_shapes[i] && RayHitsShape(ray, object->m_shapes[i])) return true;
  return false;
}

void HumanTankObject::BuildAimRay(Ray* ray) {
  int x = 320, y = 205;
  if (Sight* sight = GetSight()) sight->GetAimPoint(&x, &y);
  // A scale or aspect of zero is replaced by 1, as both are divisors below.
  const float f = gViewProjection.scale != 0.0f ? gViewProjection.scale : 1.0f;
  const float a = gViewProjection.aspect != 0.0f ? gViewProjection.aspect : 1.0f;
  // Undoes the projection at depth 1. A point right of the centre gives a negative x: centre 320,
  // x 420 and scale 200 give -0.5.
  Vector3 d{(gViewProjection.centreX - float(x)) / f, (gViewProjection.centreY - float(y)) / (f * a), 1.0f};
  const float length = Length(d);
  if (length != 1.0f && length != 0.0f) d = Scale(d, 1.0f / length);
  Matrix34 rotation = IdentityMatrix34();
  Vector3 origin{};
  if (gCurrentCamera) {
    origin = gCurrentCamera->m_position;
    RotationFromAngles(gCurrentCamera->m_yaw, gCurrentCamera->m_pitch, gCurrentCamera->m_roll, &rotation);
  }
  ray->origin = origin;
  ray->direction = Rotate(rotation, d);
  m_aimRay = *ray;
}

// The terrain hit, or kAimReach without one, sets the first bound, and an object must be strictly
// nearer to replace it, so one behind a hill is not picked. On false, distance and point still
// hold that terrain or end point.
bool HumanTankObject::CastAimRay(Ray* ray, GameObject** object, float* distance, Vector3* point) {
  BuildAimRay(ray);
  *object = nullptr;
  Vector3 hit;
  if (RayHitsTerrain(ray->origin, ray->direction, kAimReach, &hit)) {
    *distance = Length(Sub(hit, ray->origin));
    *point = hit;
  } else {
    *distance = kAimReach;
    *point = Add(ray->origin, Scale(ray->direction, kAimReach));
  }
  GameObject* best = nullptr;
  for (int i = 0; i < gVisibleCells.count; ++i) {
    const int cx = gVisibleCells.cells[i][0], cz = gVisibleCells.cells[i][1];
    // Visible cells can lie off the grid, where the index would leave the array.
    if (cx < 0 || cx >= kGridCellsPerSide || cz < 0 || cz >= kGridCellsPerSide) continue;
    for (ListLink* link = gWorldGrid.m_ground[cx * kGridCellsPerSide + cz].m_next; link; link = link->m_next) {
      GameObject* o = GameObject::FromGridLink(link);
      // The own tank and the power-ups are never what the sight picks.
      if (o == this || o->m_type == kTypePowerup) continue;
      float along = 0.0f;
      // The sphere is a quick rejection; an object with shapes must also be hit on one, and that
      // distance then replaces the sphere's.
      if (!RayHitSphereDistance(*ray, o->GetRadius(), o->m_placement.position, &along)) continue;
      if (o->m_shapeCount > 0) {
        bool any = false;
        float nearest = 0.0f;
        for (int s = 0; s < o->m_shapeCount; ++s) {
          float t = 0.0f;
          if (o->m_shapes[s] && RayHitShapeDistance(*ray, o->m_shapes[s], &t) && (!any || t < nearest)) {
            nearest = t;
            any = true;
          }
        }
        if (!any) continue;
        along = nearest;
      }
      if (along < *distance) {
        *distance = along;
        best = o;
      }
    }
  }
  if (!best) return false;
  *point = Add(ray->origin, Scale(ray->direction, *distance));
  *object = best;
  return true;
}

void HumanTankObject::CollectTreads() {
  // Drops the lists of an earlier call, so a missing texture or root leaves them null.
  FreeTreads();
  TextureHandle* texture = FindModelTexture("bitmaps\\Tread03.BMP");
  if (!texture) texture = FindModelTexture("bitmaps\\Tread02.BMP");
  if (!texture) texture = FindModelTexture("bitmaps\\Tread.BMP");
  ModelNode* root = RootPart(this);
  if (!texture || !root) return;
  for (float**& list : m_treadLists) {
    list = static_cast<float**>(MemAlloc(sizeof(float*) * kTreadListSize));
    // If one allocation fails, both sides are released, so there are never lists for one side
    // alone.
    if (!list) {
      FreeTreads();
      return;
    }
    list[0] = nullptr;
  }
  // The template's texture coordinates are copied in before pointers to the tank's own are
  // gathered.
  if (ModelNode* source = GetTemplateRootPart(m_model)) root->CopyUVs(*source);
  int counts[2] = {0, 0};
  ForEachNode(root, [&](ModelNode* node) {
    for (int side = 0; side < 2; ++side) {
      // Each node appends behind the earlier ones on its side; a side with a single slot left
      // takes no more.
      const int room = kTreadListSize - counts[side];
      if (room <= 1) continue;
      counts[side] += node->CollectScrollUVs(m_treadLists[side] + counts[side], room, texture, 0, side, 0.0f);
    }
  });
}

void HumanTankObject::FreeTreads() {
  for (float**& list : m_treadLists) {
    // Cleared so that a later call does not free the same list twice.
    MemFree(list);
    list = nullptr;
  }
}
