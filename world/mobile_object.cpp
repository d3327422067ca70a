/*
 * Keeps an object's model node and collision shapes in step with its matrix, and finds what it
 * touches. BuildMatrix derives the matrix from the placement; the update methods then pass it to
 * the shapes and the model, so it must be rebuilt after a placement change. Update only calls
 * Move, which derived classes fill in.
 */
#include "world/mobile_object.h"

#include "app/core/class_ids.h"
#include "render/collision_shape.h"
#include "world/object_flags.h"
#include "world/pair_rules.h"
#include "render/render_services.h"
#include "world/unit_attrib.h"
#include "app/core/vec_math.h"
#include "world/world_grid.h"

MobileObject::MobileObject() { m_flags |= OF_MOBILE; }

// Of this class's own fields only the speed is taken over; the matrix and visibility are not.
MobileObject::MobileObject(const MobileObject& prototype) : GameObject(prototype), m_speed(prototype.m_speed) {
  m_flags |= OF_MOBILE;
}

void MobileObject::AddToWorld(int32_t guid, UnitAttrib* attrib, const Placement& placement) {
  GameObject::AddToWorld(guid, attrib, placement);
  CopyMatrixToModel();
  // Without attributes, speed and visibility keep their earlier values.
  if (m_attrib) {
    const float* speed = m_attrib->FloatAttrib(kUASpeed);
    m_visible = ReadAttribInt(m_attrib, kUAVisibleInWorld);
    m_speed = speed ? *speed : 0.0f;
  }
}

void MobileObject::Update() { Move(); }

void MobileObject::UpdateCollisionShapes() {
  if (m_flags & OF_SHAPES_DONE) return;
  for (int i = 0; i < m_shapeCount; ++i) {
    if (!m_shapes[i]) continue;
    m_shapes[i]->m_matrix = m_matrix;
    m_shapes[i]->Transform();
  }
  // Shapes marked for a single update are placed on the first pass and skipped from then on.
  if (m_flags & OF_SHAPES_ONCE) m_flags |= OF_SHAPES_DONE;
}

int MobileObject::UpdateVisual() {
  if (!m_visible) return 0;
  CopyMatrixToModel();
  if (m_rootNode) Render().DrawNode(m_rootNode);
  return 1;
}

bool MobileObject::Load(SaveStream& file) {
  const bool loaded = GameObject::Load(file);
  CopyMatrixToModel();
  return loaded;
}

bool MobileObject::IsKindOf(const int& id) const { return id == kClassMobileObject || GameObject::IsKindOf(id); }
int MobileObject::ClassId() const { return kClassMobileObject; }

void MobileObject::BuildMatrix() { m_placement.ToMatrix(&m_matrix); }

const Matrix34* MobileObject::ObjectMatrix() { return &m_matrix; }

bool MobileObject::FindContacts(Contact** chain) {
  ListLink** cells = WorldGrid::Neighbourhood(m_placement.position.x, m_placement.position.z);
  // No cells means no contacts, and *chain is left alone.
  if (!cells) return false;
  bool added = false;
  for (int i = 0; i < kNeighbourhoodSize; ++i) {
    for (ListLink* link = cells[i]->m_next; link; link = link->m_next) {
      GameObject* other = GameObject::FromGridLink(link);
      if (other == this || !CanCollide(this, other)) continue;
      Vector3 point, normal;
      if (!CollidesWith(other, &point, &normal)) continue;
      if (!IsContactUnconditional(this, other)) {
        Vector3 v1, v2;
        GetPointVelocity(point, &v1);
        other->GetPointVelocity(point, &v2);
        // The normal has to point towards this object: approaching at 2 along it gives -2 and is
        // kept, while 0 is dropped.
        if (!(Dot(Sub(v1, v2), normal) < 0.0f)) continue;  // moving apart or not closing
      }
      // Taken only after all tests pass, so rejected pairs use no pool entry.
      Contact* contact = gContactPool.Take();
      contact->m_other = other;
      contact->m_point = point;
      contact->m_normal = normal;
      // Links in front, so contacts already in the caller's chain are kept.
      contact->m_next = *chain;
      *chain = contact;
      added = true;
    }
  }
  return added;
}

void MobileObject::Move() {}

void MobileObject::CopyMatrixToModel() {
  if (m_rootNode) Render().SetNodeMatrix(m_rootNode, m_matrix);
}
