#pragma once
// An object of class Base that enters the world set down on the ground under the place it is
// given: what stands in for a class whose own movement does not exist yet.

#include "world/game_object.h"
#include "world/render_services.h"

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
};
