// GameObject: the object record of a saved game.

#include <cmath>

#include "app/files/save_stream.h"
#include "platform/os/debug.h"
#include "world/game_object.h"
#include "world/object_flags.h"
#include "app/core/object_types.h"
#include "world/player_services.h"
#include "render/render_services.h"
#include "world/world_grid.h"

// Load reads the same fields in the same order and widths, so the two must change together.
// Velocity is not part of the record.
void GameObject::Save(SaveStream& file) {
  const float position[3] = {m_placement.position.x, m_placement.position.y, m_placement.position.z};
  file.WriteLong(m_GUID);
  file.WriteFloats(position, 3);
  file.WriteShort(m_placement.roll).WriteShort(m_placement.pitch).WriteShort(m_placement.yaw);
  file.WriteInt(m_hitPoints).WriteInt(m_armor).WriteInt(m_armorType);
}

bool GameObject::Load(SaveStream& file) {
  // Read into locals first, so that a truncated record leaves the object's fields as they were.
  int32_t guid = 0;
  float position[3] = {};
  int16_t roll = 0, pitch = 0, yaw = 0;
  int32_t hitPoints = 0, armor = 0, armorType = 0;
  file.ReadLong(&guid).ReadFloats(position, 3);
  file.ReadShort(&roll).ReadShort(&pitch).ReadShort(&yaw);
  file.ReadInt(&hitPoints).ReadInt(&armor).ReadInt(&armorType);
  if (file.Failed()) {
    DebugPrintf("GameObject::Load: damaged object record of type %d\n", m_type);
    return false;
  }
  m_GUID = guid;
  m_placement.position = Vector3{position[0], position[1], position[2]};
  m_placement.roll = roll;
  m_placement.pitch = pitch;
  m_placement.yaw = yaw;
  m_hitPoints = hitPoints;
  m_armor = armor;
  m_armorType = armorType;

  // The record holds no owner, so the colours come from the owner the object has at this moment.
  if (m_rootNode) Render().SetColourTables(m_rootNode, Players().TeamColours(OwnerSlot()));
  // The matrix must follow the new placement before the collision shapes are updated from it.
  BuildMatrix();
  UpdateCollisionShapes();
  // Objects that stay out of the grid here also skip the position check below.
  if (m_removalQueued || (m_flags & OF_NO_GRID_ON_LOAD) || m_type == kTypeGate || m_type == kTypeCheckpoint) {
    return true;
  }
  // A saved position outside the world is damaged data: the object is refused rather than
  // ending the program as a live object leaving the world does.
  if (WorldGrid::CellIndex(position[0], position[2]) < 0 || !std::isfinite(position[1])) {
    DebugPrintf("GameObject::Load: object %d of type %d lies outside the world (%f, %f)\n", guid, m_type,
                double(position[0]), double(position[2]));
    // Unlike the failure above, the object already carries the loaded values here.
    return false;
  }
  WorldGrid::Register(this);
  return true;
}
