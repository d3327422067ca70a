#pragma once
// A small world for the units' tests: the world objects' fakes, a walkability grid the test
// sets cell by cell (or builds from a terrain of its own), the world player owning the test
// units, and checks that every pooled order and path went back.

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "render/terrain_grid.h"
#include "units/ai_object.h"
#include "units/path.h"
#include "units/path_planner.h"
#include "units/unit_order.h"
#include "world/player.h"
#include "world/world_fixture.h"

// An AI unit that walks its MOVE_TO orders and finishes each one where it arrives or stops;
// the order points it reaches are kept.
class WalkingUnit : public AIObject {
 public:
  WalkingUnit() = default;
  WalkingUnit(const WalkingUnit& p) : AIObject(p) {}
  void DoMoveTo() override {
    if (m_moveState != kMoveIdle) return;
    if (walking && IsAtPoint(m_goal.x, m_goal.z)) {
      visited.push_back(m_goal);
      walking = false;
      FinishOrder();
      return;
    }
    walking = true;
    const float dx = m_goal.x - m_placement.position.x, dz = m_goal.z - m_placement.position.z;
    m_stepX = dx > 0 ? m_speed : (dx < 0 ? -m_speed : 0.0f);
    m_stepZ = dz > 0 ? m_speed : (dz < 0 ? -m_speed : 0.0f);
    SetMoveTarget(m_goal.x, m_goal.z);
  }
  std::vector<Vector3> visited;
  bool walking = false;
};

class UnitsTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    for (int t : {int(kTypeSoldier), int(kTypeAITank), int(kTypeAAV)})
      ObBank::SetMakers(t, &MakePrototypeOf<WalkingUnit>, &MakeCloneOf<WalkingUnit>);
    gPathPlanner.Reset();
    for (int i = 0; i < kNumPlayerSlots; ++i) saved[i] = gPlayerArray[i];
    for (int i = 0; i < kNumPlayerSlots; ++i) gPlayerArray[i] = nullptr;
    gPlayerArray[kWorldPlayerSlot] = world = new WorldPlayer(kWorldPlayerSlot);
    orders = GetOrderPoolCounts();
  }
  void TearDown() override {
    for (AIObject* u : units) u->RemoveFromWorld();
    units.clear();
    WorldTest::TearDown();
    delete world;
    for (int i = 0; i < kNumPlayerSlots; ++i) gPlayerArray[i] = saved[i];
    gPathPlanner.Reset();
    // Every order record went back to the pool.
    const OrderPoolCounts now = GetOrderPoolCounts();
    EXPECT_EQ(now.made - now.free, orders.made - orders.free);
  }

  // A walking unit of the slot at (x, z), speed 10.
  WalkingUnit* Unit(float x, float z, int slot = kWorldPlayerSlot, int type = kTypeSoldier) {
    return static_cast<WalkingUnit*>(PlaceUnit(x, z, slot, type));
  }
  // A unit of whatever class the type's makers make, placed as Unit places its walkers.
  AIObject* PlaceUnit(float x, float z, int slot, int type) {
    auto* u = static_cast<AIObject*>(ObBank::CreateObject(type));
    u->AddToWorld(slot | (++guidCounter << 6), nullptr, At(x, z));
    u->m_hitPoints = 100;
    u->m_speed = 10.0f;
    if (slot == kWorldPlayerSlot) world->AddObject(u);
    units.push_back(u);
    return u;
  }

  // Runs the unit's order step and movement for a number of ticks.
  static void Run(AIObject* u, int ticks) {
    for (int i = 0; i < ticks; ++i) {
      u->DispatchOrder();
      u->Move();
      ++gGameTick;
    }
  }

  // The kinds of a list from the head, n orders.
  static std::vector<int> Kinds(const UnitOrder* o, int n) {
    std::vector<int> kinds;
    for (int i = 0; i < n && o; ++i, o = o->Next()) kinds.push_back(o->m_kind);
    return kinds;
  }

  Player* saved[kNumPlayerSlots] = {};
  WorldPlayer* world = nullptr;
  std::vector<AIObject*> units;
  OrderPoolCounts orders;
};

// A terrain of the test's own: flat, dry, every cell at height 0.
class TestTerrain {
 public:
  TestTerrain() : cells(kTerrainCellCount) {
    for (TerrainCell& c : cells) c = TerrainCell{};
    previous = gTerrainGrid;
    gTerrainGrid = cells.data();
  }
  ~TestTerrain() { gTerrainGrid = previous; }
  TerrainCell& At(int x, int z) { return cells[size_t(TerrainCellIndex(x, z))]; }

  std::vector<TerrainCell> cells;
  TerrainCell* previous = nullptr;
};

// A temporary file for save records.
class TempFile {
 public:
  TempFile() : file(std::tmpfile()) {}
  ~TempFile() {
    if (file) std::fclose(file);
  }
  FILE* Rewound() {
    std::rewind(file);
    return file;
  }
  FILE* file;
};
