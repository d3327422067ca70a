#pragma once
// The bombers of a level.

#include <cstdint>

#include "units/ai_object.h"

// Level start: the bombers' shared value back to 4500.
void ResetBomberGlobals();

class BomberObject : public AIObject {
 public:
  BomberObject() = default;
  BomberObject(const BomberObject& prototype);

  bool IsKindOf(const int& id) const override;
  int ClassId() const override;

  // Enters the world at the placement for a bombing run on the target (the run's point x
  // and z, 0 for the target's own).
  virtual void EnterForBombingRun(int32_t guid, UnitAttrib* attrib, const Placement& placement, float x, float z,
                                  GameObject* target);
};
