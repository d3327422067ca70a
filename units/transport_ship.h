#pragma once
// TransportShipObject: the large scripted air vehicle. It enters high above the battlefield,
// sinks along a randomly bent cubic curve while it rocks from side to side and, once it has
// nothing to stay for, turns onto a random heading and climbs away until it is gone.

#include <cstdint>

#include "world/mobile_object.h"

// The saved identity of no hold object.
constexpr int32_t kShipNoHold = 0x0FFFFFFF;

class TransportShipObject : public MobileObject {
 public:
  TransportShipObject();
  TransportShipObject(const TransportShipObject& prototype);

  void AddToWorld(int32_t guid, UnitAttrib* attrib, const Placement& placement) override;
  void Save(SaveStream& file) override;
  bool Load(SaveStream& file) override;
  bool IsKindOf(const int& id) const override;
  int ClassId() const override;
  void ResolveGUIDs() override;
  void Move() override;

  float m_entryHeight = 0.0f;
  int16_t m_targetYaw = 0;
  int16_t m_turnRate = 0;
  int16_t m_rollAmplitude = 0;
  int32_t m_rollSwings = 0;
  int32_t m_leaving = 0;
  int32_t m_entryTick = 0;
  GameObject* m_holdObject = nullptr;
  Vector3 m_curve[4];
  Vector3 m_entryPoint;

 private:
  void Approach();
  // False when the ship has climbed back out of the world (queued for removal).
  bool Leave();
  void Rock();
  // The curve's offset from the entry point at t (0..1) on x and z.
  void CurveOffset(float t, float* x, float* z) const;
  int32_t m_holdGUID = kShipNoHold;
};
