/*
 * Moves gate segments between a raised and a sunken position and keeps the path planner's cells in
 * step with them. A chain is a linked list: raising or lowering it starts only the first segment,
 * and each moving segment starts its neighbour from its own Update. A cell is blocked as soon as a
 * segment starts to rise, but opened only once it is fully down. Saving and loading walk the same
 * lists, so the chains must be built before their records are read.
 */
#include "units/gate.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <strings.h>

#include "app/core/lookup_tables.h"
#include "app/files/save_stream.h"
#include "platform/os/debug.h"
#include "units/gate_chain.h"
#include "units/path_planner.h"
#include "world/structure_attribs.h"
#include "app/core/class_ids.h"
#include "world/obbank.h"
#include "world/object_flags.h"
#include "app/core/object_types.h"
#include "world/player_services.h"
#include "render/render_services.h"
#include "world/sim_ticks.h"
#include "world/start_file.h"

GateObject::GateObject() {
  m_flags |= OF_NEVER_TARGETED;
  m_type = kTypeGate;
}

GateObject::GateObject(const GateObject& prototype) : MobileObject(prototype) {
  m_flags |= OF_NEVER_TARGETED;
  m_type = kTypeGate;
}

void GateObject::PlaceGate(int32_t guid, UnitAttrib* attrib, const Vector3& position, int16_t yaw, int isFirst) {
  m_isFirst = isFirst;
  m_gateState = kUp;
  m_stateTick = 0;
  // Remembers whether the terrain itself blocks the cell, so that lowering the gate does not open
  // it. This must be read before the gate blocks the cell. Cells are 512 units wide: x = 1300
  // falls in cell 2.
  m_cellWasBlocked =
      gPathPlanner.IsCellBlocked((int(std::lround(position.x)) >> 9) & 255, (int(std::lround(position.z)) >> 9) & 255);
  Placement p;
  p.position = position;
  p.yaw = yaw;
  MobileObject::AddToWorld(guid, attrib, p);
  SettleOnTerrain();
  // The top is the settled height, so it can only be taken after SettleOnTerrain.
  m_topHeight = m_placement.position.y;
  m_bottomHeight = m_topHeight - 3.0f * m_extents.y;
  // The factor is 1/62, which spreads the whole travel over 62 ticks: with an extent of 62 the
  // gate sinks 186 units at 3 per tick.
  m_moveStep = 3.0f * m_extents.y * 0.016129032f;
  m_restYaw = int16_t(yaw & 2047);
}

void GateObject::BlockCell() {
  gPathPlanner.SetWalkableAt(m_placement.position.x, m_placement.position.z, 1);
}

void GateObject::Raise() {
  m_gateState = kRising;
  m_stateTick = gGameTick;
  // Clearing the flag lets the model take new matrices again while the segment moves.
  m_flags &= ~OF_MATRIX_COPIED;
  BlockCell();
}

void GateObject::Lower() {
  m_gateState = kLowering;
  m_stateTick = gGameTick;
  m_flags &= ~OF_MATRIX_COPIED;
}

void GateObject::Update() {
  if (m_gateState == kRising) {
    m_placement.position.y += m_moveStep;
    m_placement.yaw = int16_t((m_placement.yaw + 16) & 2047);
    if (m_placement.position.y > m_topHeight) {
      m_placement.position.y = m_topHeight;
      m_gateState = kUp;
      // The spin of 16 units per tick makes no full turn over the travel, so the resting yaw is
      // put back exactly.
      m_placement.yaw = m_restYaw;
    }
    // The exact tick match starts the neighbour once: a segment started at tick 100 starts the
    // next at 113, and that one the third at 126.
    if (m_nextSegment && gGameTick == m_stateTick + kGateRippleTicks) m_nextSegment->Raise();
  } else if (m_gateState == kLowering) {
    m_placement.position.y -= m_moveStep;
    m_placement.yaw = int16_t((m_placement.yaw - 16) & 2047);
    if (m_placement.position.y < m_bottomHeight) {
      m_placement.position.y = m_bottomHeight;
      m_gateState = kDown;
      if (!m_cellWasBlocked) gPathPlanner.SetWalkableAt(m_placement.position.x, m_placement.position.z, 0);
    }
    if (m_nextSegment && gGameTick == m_stateTick + kGateRippleTicks) m_nextSegment->Lower();
  } else {
    return;
  }
  BuildMatrix();
  UpdateCollisionShapes();
}

void GateObject::OnHit(Contact*) {}

int GateObject::UpdateVisual() {
  if (m_gateState == kDown) return 0;
  CopyMatrixToModel();
  if (m_rootNode) Render().DrawNode(m_rootNode);
  return 1;
}

void GateObject::CopyMatrixToModel() {
  if (m_flags & OF_MATRIX_COPIED) return;
  MobileObject::CopyMatrixToModel();
  // The flag is set only after a copy made at rest, so the final pose reaches the model before
  // copying stops.
  if (m_gateState == kUp || m_gateState == kDown) m_flags |= OF_MATRIX_COPIED;
}

void GateObject::Save(SaveStream& file) {
  MobileObject::Save(file);
  file.WriteInt(m_stateTick).WriteInt(m_gateState);
}

bool GateObject::Load(SaveStream& file) {
  if (!MobileObject::Load(file)) return false;
  int32_t tick = 0, state = 0;
  file.ReadInt(&tick).ReadInt(&state);
  // Both values are checked before they are stored, so a damaged state never reaches Update.
  if (file.Failed() || state < kUp || state > kLowering) {
    DebugPrintf("GateObject::Load: damaged gate record\n");
    return false;
  }
  // The tick matters for a segment saved in motion, which compares it with the game tick to start
  // its neighbour.
  m_stateTick = tick;
  m_gateState = state;
  m_flags &= ~OF_MATRIX_COPIED;
  if (m_gateState == kDown) {
    if (!m_cellWasBlocked) gPathPlanner.SetWalkableAt(m_placement.position.x, m_placement.position.z, 0);
  } else {
    BlockCell();
  }
  return true;
}

bool GateObject::IsKindOf(const int& id) const { return id == kClassGate || MobileObject::IsKindOf(id); }
int GateObject::ClassId() const { return kClassGate; }

// --- chains ------------------------------------------------------------------------------

void BuildGateChain(GateChain* chain, const Vector3* points, int count, const char* name) {
  if (!chain) return;
  std::memset(chain->m_name, 0, sizeof(chain->m_name));
  // Copies at most 31 characters; the cleared buffer supplies the terminating zero.
  if (name) std::strncpy(chain->m_name, name, GateChain::kNameSize - 1);
  chain->m_first = nullptr;
  chain->m_state = 1;
  UnitAttrib* attrib = StructureAttrib(kTypeGate);
  for (int i = 0; points && i + 1 < count; ++i) {
    const Vector3 d{points[i + 1].x - points[i].x, points[i + 1].y - points[i].y, points[i + 1].z - points[i].z};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    Vector3 u = d;
    if (length != 1.0f && length > 0.0f) u = Vector3{d.x / length, d.y / length, d.z / length};
    const int16_t heading = TableAtan2(u.x, u.z);
    // Each leg starts again at its own first point: a leg of 1100 units gets segments at 0, 502
    // and 1004, and a leg of zero length gets none.
    for (float e = 0.0f; e < length; e += kGateSpacing) {
      auto* segment = static_cast<GateObject*>(ObBank::CreateObject(kTypeGate));
      if (!segment || !segment->IsKindOf(kClassGate)) {
        if (segment) ObBank::Recycle(segment);
        return;
      }
      // Segments are pushed at the front, so the movement later begins at the path's end and the
      // segment marked as first is the last in the list.
      segment->m_nextSegment = chain->m_first;
      chain->m_first = segment;
      const Vector3 at{points[i].x + e * u.x, points[i].y + e * u.y, points[i].z + e * u.z};
      // Adding 512, a quarter turn, sets the segment across the path.
      segment->PlaceGate(Players().AllocLocalGUID(0), attrib, at, int16_t(heading + 512), i == 0 && e == 0.0f);
      Players().AddObject(0, segment);
    }
  }
  // Blocking waits until all segments are placed. Segments 502 units apart can share a 512-unit
  // cell, and an earlier block would be taken for blocked terrain by the next one.
  for (GateObject* s = chain->m_first; s; s = s->m_nextSegment)
    gPathPlanner.SetWalkableAt(s->m_placement.position.x, s->m_placement.position.z, 1);
}

GateChain* FindGateChain(const char* name) {
  if (!name) return nullptr;
  for (int i = 0; i < gNumGateChains; ++i) {
    if (gGateChains[i] && strcasecmp(gGateChains[i]->m_name, name) == 0) return gGateChains[i];
  }
  return nullptr;
}

void SetGateChain(GateChain* chain, int value) {
  if (!chain) return;
  const int wanted = value != 0 ? 1 : 0;
  // A repeated request is dropped here, so it cannot restart the ripple.
  if (wanted == chain->m_state) return;
  if (chain->m_first) {
    if (wanted) chain->m_first->Raise();
    else chain->m_first->Lower();
  }
  // The state records the last request and changes at once, while the segments are still moving.
  chain->m_state = wanted;
}

bool SetGateChain(const char* name, int value) {
  GateChain* chain = FindGateChain(name);
  SetGateChain(chain, value);
  return chain != nullptr;
}

void SaveGateChains(SaveStream& file) {
  for (int i = 0; i < gNumGateChains; ++i) {
    for (GateObject* s = gGateChains[i] ? gGateChains[i]->m_first : nullptr; s; s = s->m_nextSegment) s->Save(file);
  }
}

bool LoadGateChains(SaveStream& file) {
  for (int i = 0; i < gNumGateChains; ++i) {
    for (GateObject* s = gGateChains[i] ? gGateChains[i]->m_first : nullptr; s; s = s->m_nextSegment) {
      if (!s->Load(file)) return false;
      // The low six bits must be 0, matching the owner 0 for which the segments were created.
      if ((s->m_GUID & 63) != 0) {
        DebugPrintf("LoadGateChains: a gate segment of chain %s carries another owner's identity\n",
                    gGateChains[i]->m_name);
        return false;
      }
    }
  }
  return true;
}
