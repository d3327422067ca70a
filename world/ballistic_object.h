#pragma once
// BallisticObject: the MobileObject that flies. Each tick it moves by its velocity and turns
// by its angular rates, then finds what it touches, the ground included. Base of bombs, MLRS
// rockets, power-ups, projectiles and wreckage, which add their steering and their reaction
// to the ground.

#include "world/mobile_object.h"

class BallisticObject : public MobileObject {
 public:
  BallisticObject();
  BallisticObject(const BallisticObject& prototype);
  ~BallisticObject() override = default;

  // Launch with speed 0: the placement's own velocity.
  void AddToWorld(int32_t guid, UnitAttrib* attrib, const Placement& placement) override;
  bool IsKindOf(const int& id) const override;
  int ClassId() const override;
  // Steer, integrate, then (inside the world) the contact search with the ground.
  void Move() override;

  // MobileObject::AddToWorld; a speed other than 0 becomes the velocity along the forward axis.
  virtual void Launch(int32_t guid, UnitAttrib* attrib, const Placement& placement, float speed);
  // A ground contact when the object is at or below the terrain.
  virtual bool FindGroundContact(Contact** chain);
  virtual void HitGround(Contact* contact);
  // position += velocity, angles += rates, then the matrix and the shapes.
  virtual void Integrate();
  virtual void Steer();
};
