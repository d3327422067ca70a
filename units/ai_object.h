#pragma once
// The computer-controlled units: the AI unit base with its current speed, the AI tank with
// its turret part, and the AAV gunship.

#include <cstdint>

#include "world/mobile_object.h"

class ModelNode;

class AIObject : public MobileObject {
 public:
  AIObject() = default;
  AIObject(const AIObject& prototype);

  bool IsKindOf(const int& id) const override;
  int ClassId() const override;

  float m_currentSpeed = 0.0f;
};

class AITankObject : public AIObject {
 public:
  AITankObject() = default;
  AITankObject(const AITankObject& prototype);

  bool IsKindOf(const int& id) const override;
  int ClassId() const override;

  ModelNode* m_turretPart = nullptr;  // null when the tank has no turret
  int16_t m_turretYaw = 0;            // relative to the body
};

class AAVObject : public AIObject {
 public:
  AAVObject() = default;
  AAVObject(const AAVObject& prototype);

  bool IsKindOf(const int& id) const override;
  int ClassId() const override;
};
