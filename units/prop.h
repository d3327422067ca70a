#pragma once
// PropObject (WORLD_OBJECT): a piece of scenery that the first contact destroys; the words of
// its EXTRA_INFO decide whether it explodes, falls over, is shoved along or bursts.

#include "units/static_object.h"

class PropObject : public StaticObject {
 public:
  PropObject();
  PropObject(const PropObject& prototype);

  void AddToWorld(int32_t guid, UnitAttrib* attrib, const Placement& placement) override;
  void OnHit(Contact* contact) override;
  void Die(GameObject* attacker) override;
  bool IsKindOf(const int& id) const override;
  int ClassId() const override;
};

// The burst of a prop that goes to pieces where it stands: its pieces start 30 units up.
constexpr uint32_t kPropBurstFlags = uint32_t(int32_t(-32752));
constexpr Vector3 kPropBurstOffset{0.0f, 30.0f, 0.0f};
