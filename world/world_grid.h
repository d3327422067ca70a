#pragma once
// The spatial grid of the world: 32 x 32 cells of 4096 units over the 131072 x 131072 square
// in x and z, with one intrusive list per cell in each layer (ground objects, air objects,
// the second nodes of objects flagged OF_SECOND_NODE, effect entities; the dynamic lights
// stand in the renderer's light grid over the same cells).
// Collision searches walk the 3 x 3 cells around a point, rendering the cells of a view cone.
// Registering a thing outside the world ends the program with code 666.

#include <cstdint>

#include "app/memory/list_link.h"
#include "render/grid_cells.h"

class EffectEntity;
class GameObject;

constexpr int kNeighbourhoodSize = 9;
constexpr int kMaxViewConeCells = 121;
constexpr int kViewConeSectors = 32;

// The cells of the current view cone, rewritten by each WorldGrid::BuildVisibleCells.
struct VisibleCells {
  int16_t cells[kMaxViewConeCells][2];  // (cx, cz)
  int32_t count;
};
extern VisibleCells gVisibleCells;

// One sector of the view-cone table: relative cells (dx, dz).
struct ViewConeSector {
  int16_t count;
  int16_t cells[kMaxViewConeCells][2];
};
extern ViewConeSector gViewCones[kViewConeSectors];

class WorldGrid {
 public:
  WorldGrid();
  // Deletes what is still registered.
  ~WorldGrid();
  WorldGrid(const WorldGrid&) = delete;
  WorldGrid& operator=(const WorldGrid&) = delete;

  // The cell index (cx * 32 + cz) of a point in the world, -1 outside.
  static int CellIndex(float x, float z);

  // Links the object's first link at the head of its cell in the air layer (flagged OF_AIR and
  // not a TELEPORTER) or the ground layer, and with OF_SECOND_NODE its second link in the
  // second-node layer.
  static void Register(GameObject* object);
  // Links the entity at the head of its cell in the effect layer.
  static void Register(EffectEntity* entity);
  static void Unregister(GameObject* object);
  static void Unregister(EffectEntity* entity);

  // The 9 ground-layer list heads around the point's cell, in the order dz = -1, 0, +1 and
  // within each dx = +1, 0, -1 (entry 4 is the cell itself; neighbours outside the grid are
  // an empty list); null outside the world.
  static ListLink** Neighbourhood(float x, float z);

  // Fills gVisibleCells with the cells of the view cone of the sector of heading (2048 steps).
  static void BuildVisibleCells(float x, float z, int heading);
  // Builds the view-cone table (once at start-up).
  static void BuildViewCones();

  // Ground-layer objects of a type and owner slot in the cells of the rectangle.
  static int CountObjects(float x0, float z0, float x1, float z1, int type, int slot);

  // Deletes every object and entity still in the ground, air and effect layers.
  static void Clear();

  ListLink m_ground[kGridCellCount];
  ListLink m_air[kGridCellCount];
  ObjectListLink m_secondNodes[kGridCellCount];
  ListLink m_effects[kGridCellCount];
  ListLink* m_neighbourhoods[kGridCellCount][kNeighbourhoodSize];
  ListLink m_empty;
};

extern WorldGrid gWorldGrid;
