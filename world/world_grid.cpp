/*
 * Sorts game objects and effect entities into per-cell intrusive lists, so a search near a point
 * walks a few short lists instead of the whole world. A position becomes a cell index, and that
 * index picks the matching slot in each layer and in the neighbourhood table. Registration,
 * searches and clearing work on the shared gWorldGrid. Clear deletes what is still linked, so a
 * registered thing must be unregistered first if it is to outlive the grid's contents.
 */
#include "world/world_grid.h"

#include "platform/os/debug.h"
#include "platform/os/fatal.h"
#include "world/effect_entity.h"
#include "world/game_object.h"
#include "world/object_flags.h"
#include "app/core/object_types.h"

WorldGrid gWorldGrid;
VisibleCells gVisibleCells = {};

namespace {

// Cell coordinate of a world coordinate, -1 outside 0 <= v < 131072 (also for NaN).
int CellCoord(float v) {
  // The range test precedes the cast because converting NaN or a float too large for int is
  // undefined.
  if (!(v >= 0.0f && v < kWorldSize)) return -1;
  return static_cast<int>(v) >> kGridCellShift;
}

int ClampCell(int c) { return c < 0 ? 0 : (c >= kGridCellsPerSide ? kGridCellsPerSide - 1 : c); }

// Empties one list head, deleting each thing through its virtual destructor.
void DeleteAll(ListLink& head) {
  // The head is read again on each pass, so no pointer into the list is held while a destructor
  // runs; the loop ends because Unlink takes the link off the head.
  while (ListLink* link = head.m_next) {
    link->Unlink();
    delete GridEntry::FromLink(link);
  }
}

}  // namespace

WorldGrid::WorldGrid() {
  for (int cx = 0; cx < kGridCellsPerSide; ++cx) {
    for (int cz = 0; cz < kGridCellsPerSide; ++cz) {
      ListLink** entry = m_neighbourhoods[cx * kGridCellsPerSide + cz];
      int n = 0;
      for (int dz = -1; dz <= 1; ++dz) {
        for (int dx = 1; dx >= -1; --dx) {
          const int nx = cx + dx;
          const int nz = cz + dz;
          const bool inside = nx >= 0 && nx < kGridCellsPerSide && nz >= 0 && nz < kGridCellsPerSide;
          // For corner cell 0, entries 3, 4, 6 and 7 point to cells 32, 0, 33 and 1; the other
          // five share m_empty, so nothing may ever be linked there.
          entry[n++] = inside ? &m_ground[nx * kGridCellsPerSide + nz] : &m_empty;
        }
      }
    }
  }
}

WorldGrid::~WorldGrid() { Clear(); }

int WorldGrid::CellIndex(float x, float z) {
  const int cx = CellCoord(x);
  const int cz = CellCoord(z);
  if (cx < 0 || cz < 0) return -1;
  // With cells of 4096 units, x = 5000 and z = 9000 give cx 1, cz 2 and index 34.
  return cx * kGridCellsPerSide + cz;
}

void WorldGrid::Register(GameObject* object) {
  const Vector3& p = object->m_placement.position;
  const int cell = CellIndex(p.x, p.z);
  // Must stay ahead of the linking, since -1 would address memory before the arrays.
  if (cell < 0) {
    DebugPrintf("FatalError in Register: Object %d of type %d stepped out of the world with x-z coords %f, %f",
                object->m_GUID, object->m_type, double(p.x), double(p.z));
    FatalExit(kOutsideWorldExitCode,
              "FatalError in Register: Object %d of type %d stepped out of the world with x-z coords %f, %f",
              object->m_GUID, object->m_type, double(p.x), double(p.z));
  }
  const bool air = (object->m_flags & OF_AIR) && object->m_type != kTypeTeleporter;
  object->ListLink::LinkFirst(air ? &gWorldGrid.m_air[cell] : &gWorldGrid.m_ground[cell]);
  if (object->m_flags & OF_SECOND_NODE) object->ObjectListLink::LinkFirst(&gWorldGrid.m_secondNodes[cell]);
}

void WorldGrid::Register(EffectEntity* entity) {
  const Vector3& p = entity->m_position;
  const int cell = CellIndex(p.x, p.z);
  if (cell < 0) {
    DebugPrintf("FatalError in Register: Object of type %d stepped out of the world with x-z coords %f, %f",
                entity->m_type, double(p.x), double(p.z));
    FatalExit(kOutsideWorldExitCode,
              "FatalError in Register: Object of type %d stepped out of the world with x-z coords %f, %f",
              entity->m_type, double(p.x), double(p.z));
  }
  entity->LinkFirst(&gWorldGrid.m_effects[cell]);
}

// Unlinks both nodes without testing OF_SECOND_NODE, so a flag changed since Register cannot leave
// the second node behind.
void WorldGrid::Unregister(GameObject* object) {
  object->ListLink::Unlink();
  object->ObjectListLink::Unlink();
}

void WorldGrid::Unregister(EffectEntity* entity) { entity->Unlink(); }

ListLink** WorldGrid::Neighbourhood(float x, float z) {
  const int cell = CellIndex(x, z);
  return cell < 0 ? nullptr : gWorldGrid.m_neighbourhoods[cell];
}

// Tests whole cells, not exact positions, so an object outside the rectangle but in a touched cell
// counts too. The owner slot is the low six bits of the GUID.
int WorldGrid::CountObjects(float x0, float z0, float x1, float z1, int type, int slot) {
  // Callers keep the rectangle inside the world; cells outside are clamped all the same.
  const int cx0 = ClampCell(static_cast<int>(x0) >> kGridCellShift);
  const int cx1 = ClampCell(static_cast<int>(x1) >> kGridCellShift);
  const int cz0 = ClampCell(static_cast<int>(z0) >> kGridCellShift);
  const int cz1 = ClampCell(static_cast<int>(z1) >> kGridCellShift);
  int count = 0;
  for (int cx = cx0; cx <= cx1; ++cx) {
    for (int cz = cz0; cz <= cz1; ++cz) {
      for (ListLink* l = gWorldGrid.m_ground[cx * kGridCellsPerSide + cz].m_next; l; l = l->m_next) {
        const GameObject* o = GameObject::FromGridLink(l);
        if (o->m_type == type && (o->m_GUID & 0x3F) == slot) ++count;
      }
    }
  }
  return count;
}

// Second nodes are not walked: they belong to objects already linked in the ground or air layer,
// which would otherwise be deleted twice.
void WorldGrid::Clear() {
  for (int i = 0; i < kGridCellCount; ++i) {
    DeleteAll(gWorldGrid.m_ground[i]);
    DeleteAll(gWorldGrid.m_air[i]);
    DeleteAll(gWorldGrid.m_effects[i]);
  }
}
