// Two world rules mended against what they are meant to do: the state a "respawn here" leaves,
// and the visible cells of a camera outside the world.

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "app/input/input.h"
#include "player_fixture.h"
#include "world/tick_instruction.h"
#include "world/world_grid.h"
#include "world_fixture.h"

namespace {

using FirstRunRespawn = PlayersTest;

TEST_F(FirstRunRespawn, RespawnHereLeavesState45AndAtStartLeaves0) {
  for (const auto& [code, after] : {std::pair{TI_RESPAWN_HERE, 45}, std::pair{TI_RESPAWN_AT_START, 0}}) {
    HumanPlayer* p = Human(0);
    p->m_tank->m_hitPoints = 0;
    p->m_respawns = -1;
    world.view.respawnState = kRespawnRequested;
    TickInstruction* n = TakeTickInstruction(kTickMedium);
    n->m_code = uint8_t(code);
    n->m_target = p->Slot();
    AsMedium(n)->m_param = 300;
    p->ExecuteTickInstruction(n);
    ReleaseTickInstruction(n);
    EXPECT_EQ(world.view.respawnState, after) << int(code);
  }
}

using FirstRunVisibleCells = WorldTest;

// The cone's cells from a cell that may lie outside the grid, kept to the grid, in cone order.
std::vector<std::pair<int, int>> ConeCellsInGrid(int cx, int cz, int heading) {
  std::vector<std::pair<int, int>> cells;
  const ViewConeSector& sector = gViewCones[(heading & 2047) >> 6];
  for (int i = 0; i < sector.count; ++i) {
    const int x = cx + sector.cells[i][0], z = cz + sector.cells[i][1];
    if (x >= 0 && x < kGridCellsPerSide && z >= 0 && z < kGridCellsPerSide) cells.emplace_back(x, z);
  }
  return cells;
}

std::vector<std::pair<int, int>> VisibleCells() {
  std::vector<std::pair<int, int>> cells;
  for (int i = 0; i < gVisibleCells.count; ++i) cells.emplace_back(gVisibleCells.cells[i][0], gVisibleCells.cells[i][1]);
  return cells;
}

TEST_F(FirstRunVisibleCells, ACameraOutsideTheWorldSeesTheConesCellsInsideIt) {
  WorldGrid::BuildViewCones();
  struct Case {
    float x, z;
    int heading;
    int cx, cz;  // the camera's cell, outside the grid
  };
  const Case cases[] = {
      {-3000.0f, 50000.0f, 512, -1, 12},              // west of the world
      {-9000.0f, -100.0f, 256, -3, -1},               // off the south-west corner
      {131072.0f + 5000.0f, 70000.0f, 1536, 33, 17},  // east of the world
      {60000.0f, 131072.0f + 100.0f, 1024, 14, 32},   // north of the world
  };
  for (const Case& c : cases) {
    WorldGrid::BuildVisibleCells(c.x, c.z, c.heading);
    const auto want = ConeCellsInGrid(c.cx, c.cz, c.heading);
    EXPECT_FALSE(want.empty()) << c.x << " " << c.z;
    EXPECT_EQ(VisibleCells(), want) << c.x << " " << c.z;
  }
}

TEST_F(FirstRunVisibleCells, AFarOrUndefinedCameraSeesNothing) {
  WorldGrid::BuildViewCones();
  for (float x : {-1.0e9f, 1.0e9f, std::nanf(""), -7.0f * 4096.0f}) {
    WorldGrid::BuildVisibleCells(x, 1000.0f, 512);
    EXPECT_EQ(gVisibleCells.count, 0) << x;
  }
}

}  // namespace
