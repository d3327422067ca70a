// The gun emplacement: settling on the ground, the hull placed once, the order step that only
// aims, turning and firing while a player is near, sinking under IN_ROUTE, answering an
// attacker and throwing its turret and barrel when destroyed.

#include "units/turret.h"

#include "app/core/lookup_tables.h"
#include "render/model.h"
#include "render/model_mesh_data.h"
#include "render/model_node.h"
#include "render/pockmarks.h"
#include "units/ai_geometry.h"
#include "app/core/class_ids.h"
#include "render/collision_shape.h"
#include "world/object_flags.h"
#include "app/core/object_types.h"
#include "world/proximity_grid.h"
#include "render/render_services.h"
#include "world/world_grid.h"

namespace {

constexpr float kSinkStep = 20.0f;
constexpr float kSunkenHeight = 0.45f;
// The hull's one-off work: matrix built, matrix copied to the model, shape 0 placed.
constexpr uint32_t kHullOnce = OF_MATRIX_BUILT | OF_MATRIX_COPIED | OF_FIXED_HULL;

}  // namespace

TurretObject::TurretObject() { m_type = kTypeTurret; }

TurretObject::TurretObject(const TurretObject& prototype) : AITankObject(prototype) { m_type = kTypeTurret; }

bool TurretObject::IsKindOf(const int& id) const { return id == kClassTurret || AITankObject::IsKindOf(id); }
int TurretObject::ClassId() const { return kClassTurret; }

// Settling reads the placement and the model, so it comes after the base has entered the unit.
void TurretObject::AddToWorld(int32_t guid, UnitAttrib* attrib, const Placement& placement) {
  AITankObject::AddToWorld(guid, attrib, placement);
  SettleOnTerrain();
  m_baseSpeed = 0.0f;
}

void TurretObject::SettleOnTerrain() {
  Placement& pl = m_placement;
  pl.pitch = pl.roll = 0;
  float h = Render().GroundHeight(pl.position.x, pl.position.z);
  // Without a model only pitch and roll are levelled; the height stays as it was given.
  if (!m_model) return;
  const ModelNode* hull = m_model->GetPart(0);
  const MeshData* mesh = hull ? hull->m_mesh : nullptr;
  if (mesh && mesh->m_vertices) {
    const float c = TableCos(pl.yaw), s = TableSin(pl.yaw);
    bool first = true;
    for (int i = 0; i < mesh->m_vertexCount; ++i) {
      const Vector3& v = mesh->m_vertices[i];
      // The vertex is turned by the yaw with the same terms as the hull matrix in BuildMatrix, so
      // the ground is sampled where the vertex will stand.
      const float g = Render().GroundHeight(pl.position.x + v.x * c + v.z * s, pl.position.z + v.z * c - v.x * s);
      // The first vertex replaces the height under the centre even when that is lower: centre 90
      // and vertices over 100 and 120 give 100. The centre's height counts only when the mesh has
      // no vertices.
      if (first || g < h) h = g;
      first = false;
    }
  }
  WorldGrid::Unregister(this);
  pl.position.y = h + m_extents.y;
  // Without clearing these bits the two calls below would leave the hull's matrix and shape at the
  // old place.
  m_flags &= ~kHullOnce;
  BuildMatrix();
  UpdateCollisionShapes();
  WorldGrid::Register(this);
}

void TurretObject::QueryPosition(Vector3* out) const { GetPosition(out); }

// The hull's part is skipped while its bit is set, so whoever changes the position or yaw must
// clear kHullOnce first. The turret's matrices are rebuilt on each call.
void TurretObject::BuildMatrix() {
  if (!(m_flags & OF_MATRIX_BUILT)) {
    const float c = TableCos(m_placement.yaw), s = TableSin(m_placement.yaw);
    const Vector3& p = m_placement.position;
    Matrix34& m = m_matrix;
    m.m[0][0] = c, m.m[0][1] = 0.0f, m.m[0][2] = s, m.m[0][3] = p.x;
    m.m[1][0] = 0.0f, m.m[1][1] = 1.0f, m.m[1][2] = 0.0f, m.m[1][3] = p.y;
    m.m[2][0] = -s, m.m[2][1] = 0.0f, m.m[2][2] = c, m.m[2][3] = p.z;
    m_flags |= OF_MATRIX_BUILT;
  }
  BuildTurretMatrices();
}

void TurretObject::CopyMatrixToModel() {
  if (!(m_flags & OF_MATRIX_COPIED)) {
    if (m_rootNode) Render().SetNodeMatrix(m_rootNode, m_matrix);
    m_flags |= OF_MATRIX_COPIED;
  }
  // A model without its turret and barrel keeps only the hull's matrix.
  if (!HasTurret()) return;
  m_turretPart->m_matrix = m_turretMatrix;
  m_barrelPart->m_matrix = m_barrelMatrix;
}

void TurretObject::UpdateCollisionShapes() {
  if (!(m_shapeCount == 3 && m_shapes[0] && m_shapes[1] && m_shapes[2])) {
    MobileObject::UpdateCollisionShapes();
    return;
  }
  const bool placeHull = !(m_flags & OF_FIXED_HULL);
  PlaceTurretShapes(placeHull);
  // The hull shape counts as fixed only if the hull matrix was built; otherwise the next call
  // places it again.
  if (placeHull && (m_flags & OF_MATRIX_BUILT)) m_flags |= OF_FIXED_HULL;
}

void TurretObject::DispatchOrder() {
  m_turretPlayerNear = PlayersNearObject(this, nullptr);
  ++m_ticksSinceAttacked;
  // A target whose identity no longer matches the one noted with it is another unit by now and is
  // dropped; one with identity 0 is left alone.
  if (m_target && m_target->m_GUID != 0 && m_target->m_GUID != m_targetGUID) m_target = nullptr;
  if (m_orderObject && m_orderObject->m_GUID != 0 && m_orderObject->m_GUID != m_orderObjectGUID)
    m_orderObject = nullptr;
  if (m_orders && (m_orders->m_kind == kOrderMoveTo || m_orders->m_kind == kOrderMoveAt)) {
    // Move orders are finished at once, since the emplacement cannot drive, and the gun does not
    // aim on that step. IN_ROUTE is left for Move to carry out.
    FinishOrder();
  } else if (m_turretPlayerNear) {
    AimAndFire();
  }
}

void TurretObject::Move() {
  const int16_t yaw = m_turretYaw, pitch = m_barrelPitch;
  Vector3& p = m_placement.position;
  if (m_orders && m_orders->m_kind == kOrderInRoute) {
    m_aiFlags |= kAIRebuildMatrix;
    // The hull goes down with the turret.
    m_flags &= ~kHullOnce;
    p.y -= kSinkStep;
    // On flat ground at 100 with a vertical extent of 100 the hull sinks from 200 through 180 and
    // 160, then stops at 145 and the order is finished.
    const float floor = Render().GroundHeight(p.x, p.z) + kSunkenHeight * m_extents.y;
    if (!(p.y > floor)) {
      p.y = floor;
      FinishOrder();
    }
  } else if (m_turretPlayerNear) {
    StepTurret();
  }
  // Sinking goes on with no player near, but matrices and shapes then wait; the cleared hull bits
  // make them catch up when a player returns.
  if (!m_turretPlayerNear) return;
  BuildMatrix();
  UpdateCollisionShapes();
  FireWeapons();
  if (m_aiFlags & kAIRebuildMatrix) {
    m_aiFlags &= uint8_t(~kAIRebuildMatrix);
    Contact* contacts = nullptr;
    if (FindContacts(&contacts)) {
      DispatchContacts(contacts);
      // A contact undoes this step's turning and pitching, but not the sinking, and the weapons
      // have already fired with the new aim.
      m_turretYaw = yaw;
      m_barrelPitch = pitch;
      BuildMatrix();
      UpdateCollisionShapes();
    }
  }
}

void TurretObject::OnAttacked(GameObject* attacker, int) {
  if (!IsValidTarget(attacker, this)) return;
  m_target = attacker;
  // The identity is kept beside the pointer so that DispatchOrder can tell when the pointer no
  // longer means this attacker.
  m_targetGUID = attacker->m_GUID;
  m_ticksSinceAttacked = 0;
}

void TurretObject::Die(GameObject* attacker) {
  CreditKill(attacker);
  PlayDeathEffect();
  BurstIntoWreckage(0);
  ThrowTurretWreckage(0, 0, false);
  AddPockmark(m_placement.position.x, m_placement.position.z, 1024);
}
