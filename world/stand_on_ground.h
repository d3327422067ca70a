#pragma once
// An object of class Base that enters the world set down on the ground under the place it is
// given: what stands in for a class whose own movement does not exist yet.

#include <type_traits>

#include "render/collision_shape.h"
#include "world/game_object.h"
#include "world/mobile_object.h"
#include "render/render_services.h"

// The collision shapes of an object without a matrix of its own, put where its placement is
// (so that shots and blasts meet it where it stands).
inline void PlaceCollisionShapes(GameObject* object) {
  Matrix34 m;
  object->m_placement.ToMatrix(&m);
  for (int i = 0; i < object->m_shapeCount; ++i) {
    if (!object->m_shapes[i]) continue;
    object->m_shapes[i]->m_matrix = m;
    object->m_shapes[i]->Transform();
  }
}

template <class Base>
class StandOnGround : public Base {
 public:
  StandOnGround() = default;
  StandOnGround(const StandOnGround& prototype) : Base(prototype) {}

  void AddToWorld(int32_t guid, UnitAttrib* attrib, const Placement& placement) override {
    Placement standing = placement;
    standing.position.y = Render().GroundHeight(placement.position.x, placement.position.z);
    Base::AddToWorld(guid, attrib, standing);
  }

  void UpdateCollisionShapes() override {
    if constexpr (std::is_base_of_v<MobileObject, Base>) {
      Base::UpdateCollisionShapes();
    } else {
      PlaceCollisionShapes(this);
    }
  }
};
