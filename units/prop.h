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

// The burst of a prop or building that goes to pieces where it stands.
constexpr uint32_t kPropBurstFlags = uint32_t(int32_t(-32752));
