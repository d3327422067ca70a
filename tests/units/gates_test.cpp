// Gates: the segments of a chain along its path, the ripple of a movement along the chain, the
// cells they block in the path planner, and their save records.

#include <cstring>

#include "app/files/save_stream.h"
#include "app/memory/memory.h"
#include "structures_fixture.h"
#include "units/gate.h"
#include "units/gate_chain.h"
#include "world/start_file.h"

namespace {

class UnitsStructuresGates : public UnitsStructuresTest {
 protected:
  void SetUp() override {
    UnitsStructuresTest::SetUp();
    ObBank::SetMakers(kTypeGate, &MakePrototypeOf<GateObject>, &MakeCloneOf<GateObject>);
    gPlayerArray[0] = zero = new Player(0);
    // The travel is three times the height extent of 62, so a full movement takes 186 / 3 = 62
    // ticks. The ripple test's arrival ticks depend on this.
    model.extents = Vector3{100.0f, 62.0f, 20.0f};  // a travel of 186: 3 a tick
  }
  // Segments leave the world while player 0 still exists, and each link is read before its segment
  // goes. The table and count are then cleared so no later lookup reaches a deleted chain.
  void TearDown() override {
    for (GateChain* c : chains) {
      for (GateObject* s = c->m_first; s;) {
        GateObject* next = s->m_nextSegment;
        s->RemoveFromWorld();
        s = next;
      }
      delete c;
    }
    MemFree(gGateChains);
    gGateChains = nullptr;
    gNumGateChains = 0;
    gPlayerArray[0] = nullptr;
    delete zero;
    UnitsStructuresTest::TearDown();
  }
  // The table must list the chain before a test can name it to SetGateChain or save it; `chains`
  // keeps the pointers for TearDown to delete.
  GateChain* Chain(std::vector<Vector3> points, const char* name = "gate_test") {
    auto* chain = new GateChain;
    BuildGateChain(chain, points.data(), int(points.size()), name);
    chains.push_back(chain);
    gGateChains = static_cast<GateChain**>(MemAlloc(sizeof(GateChain*) * chains.size()));
    for (size_t i = 0; i < chains.size(); ++i) gGateChains[i] = chains[i];
    gNumGateChains = int(chains.size());
    return chain;
  }
  static std::vector<GateObject*> Segments(GateChain* c) {
    std::vector<GateObject*> all;
    for (GateObject* s = c->m_first; s; s = s->m_nextSegment) all.push_back(s);
    return all;
  }
  // Every segment is updated on the same tick before the clock moves on, so the delays between
  // segments can be counted exactly.
  static void Tick(GateChain* c) {
    for (GateObject* s : Segments(c)) s->Update();
    ++gGameTick;
  }
  Player* zero = nullptr;
  std::vector<GateChain*> chains;
};

struct LegCase {
  float length;
  size_t segments;
};

class UnitsStructuresGateLeg : public UnitsStructuresGates, public ::testing::WithParamInterface<LegCase> {};

// A segment starts at each multiple of 502 short of the leg's end: 502 gives one, 503 gives two,
// and 1506 gives three, at 0, 502 and 1004, because a fourth would start on the end itself.
TEST_P(UnitsStructuresGateLeg, PutsASegmentEvery502Units) {
  GateChain* c = Chain({{5000, 0, 5000}, {5000 + GetParam().length, 0, 5000}});
  EXPECT_EQ(Segments(c).size(), GetParam().segments);
  EXPECT_EQ(Segments(c).back()->m_isFirst, 1);  // the path's first point comes last in the chain
}

INSTANTIATE_TEST_SUITE_P(UnitsStructures, UnitsStructuresGateLeg,
                         ::testing::Values(LegCase{502, 1}, LegCase{503, 2}, LegCase{1506, 3}));

TEST_F(UnitsStructuresGates, LoweringRipplesAlongTheChainAndFreesTheCells) {
  // A leg of 1600 holds four segments, at x 5000, 5502, 6004 and 6506. Shifting right by 9 divides
  // by the cell size of 512, which gives cells 9 to 12.
  GateChain* c = Chain({{5000, 0, 5000}, {6600, 0, 5000}});
  const std::vector<GateObject*> s = Segments(c);  // cells 12 (far end) down to 9
  ASSERT_EQ(s.size(), 4u);
  for (GateObject* g : s) EXPECT_TRUE(gPathPlanner.IsCellBlocked(int(g->m_placement.position.x) >> 9, 9));
  gGameTick = 100;
  // The name is given in capitals although the chain was built in small letters: the lookup
  // ignores case.
  SetGateChain("GATE_TEST", 0);
  EXPECT_EQ(c->m_state, 0);
  std::vector<int> started(4, -1), arrived(4, -1);
  for (int t = 0; t < 200; ++t) {
    // Read before Tick advances the clock, so a change is dated by the tick on which it happened.
    const int32_t now = gGameTick;
    Tick(c);
    for (size_t i = 0; i < 4; ++i) {
      if (started[i] < 0 && s[i]->m_gateState == GateObject::kLowering) started[i] = now - 100;
      if (arrived[i] < 0 && s[i]->m_gateState == GateObject::kDown) arrived[i] = now - 100;
    }
  }
  EXPECT_EQ(started, (std::vector<int>{0, 13, 26, 39}));
  // Each arrival is its segment's start plus 62 ticks of travel; the last is 39 + 62 = 101.
  EXPECT_EQ(arrived, (std::vector<int>{62, 75, 88, 101}));
  for (GateObject* g : s) {
    EXPECT_FALSE(gPathPlanner.IsCellBlocked(int(g->m_placement.position.x) >> 9, 9));
    EXPECT_FLOAT_EQ(g->m_placement.position.y, g->m_bottomHeight);
    EXPECT_EQ(g->UpdateVisual(), 0);  // not drawn while down
  }
  // Raising blocks every cell again as its segment starts.
  SetGateChain("gate_test", 1);
  // No tick has run since the call, so the first segment starts to rise, and blocks its cell,
  // inside SetGateChain itself.
  EXPECT_TRUE(gPathPlanner.IsCellBlocked(int(s[0]->m_placement.position.x) >> 9, 9));
  for (int t = 0; t < 200; ++t) Tick(c);
  for (GateObject* g : s) {
    EXPECT_EQ(g->m_gateState, GateObject::kUp);
    EXPECT_EQ(g->m_placement.yaw, g->m_restYaw);
    EXPECT_TRUE(gPathPlanner.IsCellBlocked(int(g->m_placement.position.x) >> 9, 9));
  }
}

TEST_F(UnitsStructuresGates, TheSameStateAgainDoesNothing) {
  GateChain* c = Chain({{5000, 0, 5000}, {5400, 0, 5000}});
  // The chain is already up and 7 leaves it so, just as 1 would. The call still returns true
  // because the name was found; an unknown name returns false.
  EXPECT_TRUE(SetGateChain("gate_test", 7));
  EXPECT_EQ(c->m_first->m_gateState, GateObject::kUp);
  EXPECT_FALSE(SetGateChain("no_such_gate", 0));
}

TEST_F(UnitsStructuresGates, ACellTheTerrainBlockedStaysBlocked) {
  // In spite of the name, the value 1 blocks the cell. It is set before the chain is built, so the
  // block is the terrain's and lowering the gate must not lift it.
  gPathPlanner.SetWalkableCell(9, 9, 1);
  GateChain* c = Chain({{5000, 0, 5000}, {5400, 0, 5000}});
  SetGateChain(c, 0);
  for (int t = 0; t < 100; ++t) Tick(c);
  EXPECT_EQ(c->m_first->m_gateState, GateObject::kDown);
  EXPECT_TRUE(gPathPlanner.IsCellBlocked(9, 9));
}

// The flag marks a matrix that need not be copied again. Lower clears it, and UpdateVisual leaves
// it clear while the segment moves, or the gate would be drawn where it stood before.
TEST_F(UnitsStructuresGates, AtRestTheModelMatrixIsCopiedOnce) {
  GateChain* c = Chain({{5000, 0, 5000}, {5400, 0, 5000}});
  GateObject* g = c->m_first;
  g->UpdateVisual();
  EXPECT_NE(g->m_flags & OF_MATRIX_COPIED, 0u);
  g->Lower();
  EXPECT_EQ(g->m_flags & OF_MATRIX_COPIED, 0u);
  g->Update();
  g->UpdateVisual();
  EXPECT_EQ(g->m_flags & OF_MATRIX_COPIED, 0u);  // moving: copied every time
}

TEST_F(UnitsStructuresGates, AWeaponHitDoesNothing) {
  GateChain* c = Chain({{5000, 0, 5000}, {5400, 0, 5000}});
  // Set to a known value, so that any damage from the weapon's contact would show.
  c->m_first->m_hitPoints = 10;
  WalkingUnit* shot = Unit(5000, 5000);
  shot->m_flags |= OF_WEAPON;
  Contact contact;
  contact.m_other = shot;
  c->m_first->OnHit(&contact);
  EXPECT_EQ(c->m_first->m_hitPoints, 10);
  EXPECT_EQ(c->m_first->m_removalQueued, 0);
}

TEST_F(UnitsStructuresGates, SaveAndLoadRestoreTheCells) {
  GateChain* c = Chain({{5000, 0, 5000}, {6000, 0, 5000}});
  SetGateChain(c, 0);
  // The second segment starts at 13 and is down by 75, so 100 ticks bring both to rest before the
  // save.
  for (int t = 0; t < 100; ++t) Tick(c);
  TempFile file;
  SaveStream out(file.file);
  SaveGateChains(out);
  // A load builds the chains again from the start file: up, cells blocked.
  for (GateObject* g : Segments(c)) {
    // State and cell are put back by hand on the same objects, so only the load can make the gates
    // down and the cells free again.
    g->m_gateState = GateObject::kUp;
    gPathPlanner.SetWalkableAt(g->m_placement.position.x, g->m_placement.position.z, 1);
  }
  SaveStream in(file.Rewound());
  ASSERT_TRUE(LoadGateChains(in));
  for (GateObject* g : Segments(c)) {
    EXPECT_EQ(g->m_gateState, GateObject::kDown);
    EXPECT_FALSE(gPathPlanner.IsCellBlocked(int(g->m_placement.position.x) >> 9, 9));
  }
  // A record that stops short fails the load.
  TempFile shortFile;
  std::fwrite("x", 1, 1, shortFile.file);
  SaveStream cut(shortFile.Rewound());
  EXPECT_FALSE(LoadGateChains(cut));
}

// The 39 characters given are cut to 31. A single point makes no leg, so the chain has no segments
// and m_first is null.
TEST_F(UnitsStructuresGates, ALongNameIsCutTo31Characters) {
  GateChain* c = Chain({{5000, 0, 5000}}, "gate_with_a_name_longer_than_thirty_one");
  EXPECT_EQ(std::strlen(c->m_name), 31u);
  EXPECT_EQ(c->m_first, nullptr);
}

}  // namespace
