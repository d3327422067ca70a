/*
 * Advances a flying object by one step per Move call and gathers what it touched in a linked chain
 * of contacts. The chain starts empty, goes through the two contact searches in turn, and is
 * dispatched once, only if it holds something. Steer and HitGround are empty here, as hooks for
 * derived classes.
 */
#include "world/ballistic_object.h"

#include "app/core/class_ids.h"
#include "world/object_flags.h"
#include "render/render_services.h"
#include "world/world_grid.h"

namespace {

// Pitch and roll wrap into -1023 ... 1024.
int16_t WrapSigned(int angle, int rate) { return int16_t(((angle + rate + 1023) & 2047) - 1023); }

}  // namespace

BallisticObject::BallisticObject() { m_flags |= OF_BALLISTIC; }

BallisticObject::BallisticObject(const BallisticObject& prototype) : MobileObject(prototype) {
  m_flags |= OF_BALLISTIC;
}

void BallisticObject::AddToWorld(int32_t guid, UnitAttrib* attrib, const Placement& placement) {
  Launch(guid, attrib, placement, 0.0f);
}

bool BallisticObject::IsKindOf(const int& id) const {
  return id == kClassBallisticObject || MobileObject::IsKindOf(id);
}
int BallisticObject::ClassId() const { return kClassBallisticObject; }

void BallisticObject::Launch(int32_t guid, UnitAttrib* attrib, const Placement& placement, float speed) {
  MobileObject::AddToWorld(guid, attrib, placement);
  // Zero leaves the velocity untouched; a negative speed flies backwards along the axis.
  if (speed != 0.0f) {
    // The forward axis is the matrix's third column.
    m_placement.velocity = Vector3{speed * m_matrix.m[0][2], speed * m_matrix.m[1][2], speed * m_matrix.m[2][2]};
  }
}

void BallisticObject::Move() {
  Steer();
  Integrate();
  if (!IsInsideWorld()) {
    QueueForRemoval();
    return;
  }
  // The object is off the grid during search and dispatch, and stays off if it is queued for
  // removal by then.
  WorldGrid::Unregister(this);
  Contact* chain = nullptr;
  FindContacts(&chain);
  FindGroundContact(&chain);
  if (chain) DispatchContacts(chain);
  if (!m_removalQueued) WorldGrid::Register(this);
}

bool BallisticObject::FindGroundContact(Contact** chain) {
  const Vector3& p = m_placement.position;
  const float h = Render().GroundHeight(p.x, p.z);
  // A position exactly at terrain height counts as contact.
  if (p.y > h) return false;
  Contact* contact = gContactPool.Take();
  contact->m_other = nullptr;
  contact->m_point = Vector3{p.x, h, p.z};
  contact->m_normal = Render().GroundNormal(p.x, p.z);
  // The ground contact goes in front of the contacts already found.
  contact->m_next = *chain;
  *chain = contact;
  return true;
}

void BallisticObject::HitGround(Contact*) {}

void BallisticObject::Integrate() {
  Placement& pl = m_placement;
  pl.position.x += pl.velocity.x;
  pl.position.y += pl.velocity.y;
  pl.position.z += pl.velocity.z;
  // Yaw wraps into 0 ... 2047: 5 with rate -10 gives 2043. Pitch 1020 with rate 10 wraps to -1018.
  pl.yaw = int16_t((pl.yaw + pl.yawRate) & 2047);
  pl.pitch = WrapSigned(pl.pitch, pl.pitchRate);
  pl.roll = WrapSigned(pl.roll, pl.rollRate);
  BuildMatrix();
  UpdateCollisionShapes();
}

void BallisticObject::Steer() {}
