// Checkpoint routes: the markers along a route, the route numbers, and the touch that records
// the route and the tick in the player's record.

#include "app/files/save_stream.h"
#include "app/memory/memory.h"
#include "structures_fixture.h"
#include "units/checkpoint_route.h"
#include "world/start_file.h"

namespace {

// Keeps each sent checkpoint as a {slot, route, tick} row in sending order, so a test can check
// both how many went out and what they held.
class RecordingNet : public FakeNet {
 public:
  std::vector<std::vector<int32_t>> checkpoints;
  void SendCheckpoint(int slot, int route, int32_t tick) override { checkpoints.push_back({slot, route, tick}); }
};

class UnitsStructuresCheckpoints : public UnitsStructuresTest {
 protected:
  void SetUp() override {
    UnitsStructuresTest::SetUp();
    ObBank::SetMakers(kTypeCheckpoint, &MakePrototypeOf<CheckpointObject>, &MakeCloneOf<CheckpointObject>);
    SetNetServices(&recording);
    for (int i = 0; i < 3; ++i) gPlayerArray[i] = humans[i] = new Player(i);
    SetPlayerServices(&players);  // a new Player installs the records' services
  }
  // Each marker's link is read before RemoveFromWorld, so the walk does not depend on a marker
  // that has left. The table pointer and count are reset so the next test starts with no routes,
  // and the fixture's own net goes back in because `recording` dies with this object.
  void TearDown() override {
    for (CheckpointRoute* r : routes) {
      for (CheckpointObject* m = r->m_markers; m;) {
        CheckpointObject* next = m->m_nextMarker;
        m->RemoveFromWorld();
        m = next;
      }
      delete r;
    }
    MemFree(gCheckpointRoutes);
    gCheckpointRoutes = nullptr;
    gNumCheckpointRoutes = 0;
    for (int i = 0; i < 3; ++i) {
      gPlayerArray[i] = nullptr;
      delete humans[i];
    }
    SetNetServices(&net);
    UnitsStructuresTest::TearDown();
  }
  // The `routes` vector owns the routes; the global table only holds pointers and is rebuilt one
  // entry longer on each call. Markers taken from an earlier route therefore stay valid after a
  // later call.
  CheckpointRoute* Route(std::vector<Vector3> points, const char* name = "cp_3") {
    auto* r = new CheckpointRoute;
    CreateCheckpointRoute(r, points.data(), int(points.size()), name);
    routes.push_back(r);
    MemFree(gCheckpointRoutes);  // the table of the routes before this one
    gCheckpointRoutes = static_cast<CheckpointRoute**>(MemAlloc(sizeof(CheckpointRoute*) * routes.size()));
    for (size_t i = 0; i < routes.size(); ++i) gCheckpointRoutes[i] = routes[i];
    gNumCheckpointRoutes = int(routes.size());
    return r;
  }
  // The list starts at the marker placed last, so each x goes in at the front to give route order:
  // 5824, 5412, 5000 comes back as 5000, 5412, 5824.
  static std::vector<float> MarkerXs(CheckpointRoute* r) {
    std::vector<float> xs;
    for (CheckpointObject* m = r->m_markers; m; m = m->m_nextMarker) xs.insert(xs.begin(), m->m_placement.position.x);
    return xs;
  }
  // The tank lives only for this call and is never entered in the world. The low six bits of its
  // GUID name the player: slot 1 gives 1 | 6336 = 6337.
  void TouchBy(CheckpointObject* marker, int slot) {
    GameObject tank;
    tank.m_type = kTypeHumanTank;
    tank.m_GUID = slot | (99 << 6);
    Contact c;
    c.m_other = &tank;
    marker->OnHit(&c);
  }
  RecordingNet recording;
  Player* humans[3] = {};
  std::vector<CheckpointRoute*> routes;
};

struct RouteCase {
  float length;
  std::vector<float> markers;
};

class UnitsStructuresCheckpointRoute : public UnitsStructuresCheckpoints,
                                       public ::testing::WithParamInterface<RouteCase> {};

TEST_P(UnitsStructuresCheckpointRoute, PutsAMarkerEvery412Units) {
  CheckpointRoute* r = Route({{5000, 0, 5000}, {5000 + GetParam().length, 0, 5000}});
  EXPECT_EQ(MarkerXs(r), GetParam().markers);
}

// A marker stands at each multiple of 412 short of the route's end. Length 412 gives only the
// start, since the next would fall on the end itself; 413 just makes room for a second.
INSTANTIATE_TEST_SUITE_P(UnitsStructures, UnitsStructuresCheckpointRoute,
                         ::testing::Values(RouteCase{1000, {5000, 5412, 5824}}, RouteCase{412, {5000}},
                                           RouteCase{413, {5000, 5412}}));

TEST_F(UnitsStructuresCheckpoints, MarkersFaceAcrossTheRouteAndTakeTheMarkerRecord) {
  CheckpointRoute* r = Route({{5000, 0, 5000}, {5000, 0, 6000}});
  std::vector<CheckpointObject*> m;
  // Inserting at the front undoes the list's order, so m[0] is the route's start and m[2] the last
  // marker of its only segment.
  for (CheckpointObject* o = r->m_markers; o; o = o->m_nextMarker) m.insert(m.begin(), o);
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[0]->m_isFirst, 1);
  EXPECT_EQ(m[1]->m_isFirst, 0);
  EXPECT_EQ(m[0]->m_placement.yaw, 512);
  EXPECT_EQ(m[2]->m_placement.yaw, 512 + 1024);  // the segment's last marker turned round
  EXPECT_EQ(m[0]->m_hitPoints, 1);               // so that the tank's pair rule meets it
  EXPECT_EQ(m[0]->m_GUID & 63, 0);
}

// The prefix matches in either case. Missing digits, a letter in their place and a number too
// large all give 0.
TEST_F(UnitsStructuresCheckpoints, TheRouteNumberFollowsThePrefix) {
  EXPECT_EQ(Route({}, "CP_7")->m_number, 7);
  EXPECT_EQ(CheckpointRouteNumber("cp_12"), 12);
  EXPECT_EQ(CheckpointRouteNumber("cp_"), 0);
  EXPECT_EQ(CheckpointRouteNumber("cp_x9"), 0);
  EXPECT_EQ(CheckpointRouteNumber("cp_99999999999"), 0);  // would not fit
}

// The second touch, at tick 60, is on route 3 again, so tick 50 stays; route 4 at tick 70 replaces
// both values. Slot 2 keeps -1, the value of a player who has touched nothing.
TEST_F(UnitsStructuresCheckpoints, ATouchRecordsTheFirstTouchOfARouteAndAnotherRouteReplacesIt) {
  CheckpointObject* a = Route({{5000, 0, 5000}, {6000, 0, 5000}}, "cp_3")->m_markers;
  CheckpointObject* b = Route({{7000, 0, 5000}, {7400, 0, 5000}}, "cp_4")->m_markers;
  gGameTick = 50;
  TouchBy(a, 1);
  gGameTick = 60;
  TouchBy(a->m_nextMarker, 1);
  EXPECT_EQ(humans[1]->m_stats.checkpoint, 3);
  EXPECT_EQ(humans[1]->m_stats.checkpointTick, 50);
  gGameTick = 70;
  TouchBy(b, 1);
  EXPECT_EQ(humans[1]->m_stats.checkpoint, 4);
  EXPECT_EQ(humans[1]->m_stats.checkpointTick, 70);
  EXPECT_EQ(humans[2]->m_stats.checkpoint, -1);
  // Only a player's tank counts.
  Contact c;
  c.m_other = Unit(5000, 5000);
  a->OnHit(&c);
  // Marker `a` belongs to route 3, so a counted touch would have changed the 4.
  EXPECT_EQ(humans[1]->m_stats.checkpoint, 4);
}

// Both tanks touch the same marker, but only slot 2 is local, so the one row is slot 2, route 3
// from the default name, tick 9.
TEST_F(UnitsStructuresCheckpoints, OnlyTheLocalTanksTouchIsSent) {
  recording.network = recording.manager = true;
  players.localSlot = 2;
  CheckpointObject* a = Route({{5000, 0, 5000}, {6000, 0, 5000}})->m_markers;
  gGameTick = 9;
  TouchBy(a, 1);
  TouchBy(a, 2);
  ASSERT_EQ(recording.checkpoints.size(), 1u);
  EXPECT_EQ(recording.checkpoints[0], (std::vector<int32_t>{2, 3, 9}));
}

TEST_F(UnitsStructuresCheckpoints, SaveAndLoadKeepTheMarkersAndRefuseAShortRecord) {
  CheckpointRoute* r = Route({{5000, 0, 5000}, {6000, 0, 5000}});
  r->m_markers->m_cpSaved1 = 5;
  TempFile file;
  SaveStream out(file.file);
  SaveCheckpointRoutes(out);
  // Cleared after the save, so the 5 can only come back from the file. The load fills the markers
  // that already exist, which is why `r` is still good afterwards.
  r->m_markers->m_cpSaved1 = 0;
  SaveStream in(file.Rewound());
  ASSERT_TRUE(LoadCheckpointRoutes(in));
  EXPECT_EQ(r->m_markers->m_cpSaved1, 5);
  TempFile shortFile;
  SaveStream cut(shortFile.Rewound());
  EXPECT_FALSE(LoadCheckpointRoutes(cut));
}

}  // namespace
