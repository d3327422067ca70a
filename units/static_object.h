#pragma once
// The world objects that never move by themselves: StaticObject (the root of buildings,
// teleporter parts and props) and BasicBuildingObject (BASIC_BLDG), the destructible
// building that blocks its footprint in the path planner while it stands.

#include <cstdint>

#include "world/game_object.h"

class StaticObject : public GameObject {
 public:
  StaticObject() = default;
  StaticObject(const StaticObject& prototype) : GameObject(prototype) {}

  void AddToWorld(int32_t guid, UnitAttrib* attrib, const Placement& placement) override;
  // The model's matrix into every collision shape.
  void UpdateCollisionShapes() override;
  // Draws the model only when the attributes make it visible in the world.
  int UpdateVisual() override;
  bool IsKindOf(const int& id) const override;
  int ClassId() const override;
  // The model's matrix from the placement.
  void BuildMatrix() override;

  int32_t m_visibleInWorld = 0;
};


class BasicBuildingObject : public StaticObject {
 public:
  BasicBuildingObject();
  BasicBuildingObject(const BasicBuildingObject& prototype);

  void AddToWorld(int32_t guid, UnitAttrib* attrib, const Placement& placement) override;
  void RemoveFromWorld() override;
  void Die(GameObject* attacker) override;
  // The GameObject record; the loaded building stamps its footprint again, as a load builds
  // the walkability bitmap afresh from the terrain.
  bool Load(SaveStream& file) override;
  bool IsKindOf(const int& id) const override;
  int ClassId() const override;
  // Enters the world; stamp 0 leaves the walkability bitmap as it is.
  virtual void AddToWorldEx(int32_t guid, UnitAttrib* attrib, const Placement& placement, int stamp);

  // Sets (1) or clears (0) the walkability bit of every cell under the turned rectangle.
  void StampFootprint(int mode);

  static constexpr int kMaxFires = 4;
  // Fires burning on the building; put out when it leaves the world.
  GameObject* m_fires[kMaxFires] = {};
};

// Calls visit (cx, cz) for every cell of the rectangle with half extents a (x) and b (z)
// around (x, z) turned by the yaw, cells with both indices in 0..255 only.
template <class Visit>
void ForEachFootprintCell(float x, float z, float a, float b, int16_t yaw, Visit visit);

// The direction of a falling wreck: the attacker's horizontal velocity at unit length (unless
// its length is 0 or 1) times 5; (5, 5) without an attacker.
void ToppleDirection(GameObject* attacker, float* dx, float* dz);

#include "units/footprint.inl"
