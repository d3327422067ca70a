#pragma once
// MOVING_FX (object type 26): a flash effect that rides on an object at a fixed offset in the
// object's frame, so that a gun's fire effect stays on the gun and a missile's glow and trail
// stay on the missile. It ends when the object is recycled (its identity changes) and fades
// out once its creator clears the alive flag it holds.

#include <cstdint>

#include "world/effects/effect_instance.h"

class GameObject;

class MovingFxObject : public FlashEffect {
 public:
  MovingFxObject();
  MovingFxObject(const MovingFxObject& prototype);

  void Step() override;
  bool Update(int32_t lastTick, int32_t elapsed) override;
  // Follows nothing until attached, then the flash effect's start.
  bool Start(const Vector3& position, int delay, int row) override;
  void AttachTo(GameObject* followed) override;
  void SetOffset(const Vector3& offset) override;
  // A flag of the creator (set to 1 at once); cleared, it makes the effect fade.
  void SetAliveFlag(int32_t* aliveFlag) override;
  // Onto the followed object's matrix; out of the world once the object was recycled.
  virtual void Follow();

  GameObject* m_followed = nullptr;
  int32_t m_followedGUID = 0;
  Vector3 m_offset;
  int32_t* m_aliveFlag = nullptr;
};
