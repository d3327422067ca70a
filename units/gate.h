#pragma once
// GateObject (GATE): one segment of a gate chain, a barrier that sinks into the ground in 62
// ticks and rises again, blocking its cell in the path planner while it is not down.

#include <cstdint>

#include "world/mobile_object.h"

class GateObject : public MobileObject {
 public:
  enum State : int32_t { kUp = 0,
                         kDown = 1,
                         kRising = 2,
                         kLowering = 3 };

  GateObject();
  GateObject(const GateObject& prototype);

  void Update() override;
  void OnHit(Contact* contact) override;
  int UpdateVisual() override;
  void Save(SaveStream& file) override;
  // The object record and the movement; the cell is then blocked, or walkable for a segment
  // that is down on a cell the terrain left walkable.
  bool Load(SaveStream& file) override;
  bool IsKindOf(const int& id) const override;
  int ClassId() const override;
  int GateState() const override { return m_gateState; }
  // Once at rest the model keeps the copied matrix until the segment moves again.
  void CopyMatrixToModel() override;

  void PlaceGate(int32_t guid, UnitAttrib* attrib, const Vector3& position, int16_t yaw, int isFirst);
  void Raise();
  void Lower();

  int32_t m_stateTick = 0;
  int32_t m_gateState = kUp;
  float m_topHeight = 0.0f;
  float m_bottomHeight = 0.0f;
  float m_moveStep = 0.0f;
  int16_t m_restYaw = 0;
  GateObject* m_nextSegment = nullptr;
  int32_t m_cellWasBlocked = 0;
  int32_t m_isFirst = 0;

 private:
  void BlockCell();
};

// Ticks between the start of one segment's movement and the next one's.
constexpr int kGateRippleTicks = 13;
// Units of path between two segments.
constexpr float kGateSpacing = 502.0f;
