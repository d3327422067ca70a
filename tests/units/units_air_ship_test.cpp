// The transport ship: entering and leaving, the approach curve with its rocking and pitch, the
// curve's bounds and the save record.

#include <cmath>

#include "app/files/save_stream.h"
#include "units/transport_ship.h"
#include "units_air_fixture.h"

namespace {

// Steps a transport ship by calling Move directly and checks its descent, its curve and its
// record. The path depends on m_holdObject: without one the ship sinks a single step, is marked as
// leaving and is queued for removal by the next Move; with one it keeps to its curve. Tests that
// need the approach therefore set the hold object between Ship and the first Move. Draws are fixed
// before Ship, because entering the world uses them.
class UnitsAirShip : public UnitsAirTest {
 protected:
  void SetUp() override {
    UnitsAirTest::SetUp();
    ObBank::SetMakers(kTypeTransportShip, &MakePrototypeOf<TransportShipObject>,
                      &MakeCloneOf<TransportShipObject>);
  }
  void TearDown() override {
    // Ships are no AI units: the ones still in the world leave here, before the units' clean-up.
    for (TransportShipObject* s : ships)
      if (!s->m_removalQueued) s->RemoveFromWorld();
    // Deals with the removals that Move queued and the loop above skipped, while the fixture's
    // world and services are still in place.
    FlushDeferredRemovals();
    UnitsAirTest::TearDown();
  }
  TransportShipObject* Ship(float x, float y, float z, int16_t yaw = 0) {
    auto* s = static_cast<TransportShipObject*>(ObBank::CreateObject(kTypeTransportShip));
    // At takes the height last, after x and z. The yaw is set after the entry, so AddToWorld does
    // not see it.
    s->AddToWorld(kWorldPlayerSlot | (++guidCounter << 6), Attrib("SHIP"), At(x, z, y));
    s->m_placement.yaw = yaw;
    ships.push_back(s);
    return s;
  }
  std::vector<TransportShipObject*> ships;
};

TEST_F(UnitsAirShip, EnteredInPlayTakesOneStepThenLeavesAndIsRemoved) {
  Draws({0.5f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.5f, 0.5f});
  TransportShipObject* s = Ship(60000, 20000, 60000);
  EXPECT_FLOAT_EQ(s->GetRadius(), 2048.0f);
  // An even tick gives 2 swings and an odd one 3; at the fixture's tick 1000 it is 2.
  EXPECT_EQ(s->m_rollSwings, int(gGameTick & 1) + 2);
  EXPECT_EQ(std::abs(s->m_rollAmplitude), 57);
  // The second draw sets x of curve point 1 and the fifth sets z of point 2. Draws from 0 to 1 map
  // to -7500 up to 22500, so 0.1 gives -4500 and 0.4 gives 4500.
  EXPECT_FLOAT_EQ(s->m_curve[1].x, 0.1f * 30000.0f - 7500.0f);
  EXPECT_FLOAT_EQ(s->m_curve[2].z, 0.4f * 30000.0f - 7500.0f);
  s->Move();
  EXPECT_FLOAT_EQ(s->m_placement.position.y, 19550.0f);
  EXPECT_EQ(s->m_leaving, 1);
  EXPECT_FALSE(s->m_removalQueued);
  s->Move();
  EXPECT_TRUE(s->m_removalQueued);
}

TEST_F(UnitsAirShip, LeavingAtOrBelowTheGroundIsRemoved) {
  TransportShipObject* s = Ship(60000, 300, 60000);
  s->m_leaving = 1;
  s->m_placement.position.y = -10.0f;
  s->Move();
  EXPECT_TRUE(s->m_removalQueued);
}

// A ship held in its approach (as a load with its hold object sets it up).
TEST_F(UnitsAirShip, HeldShipSinksAlongItsCurveRocksAndPitches) {
  WalkingUnit* hold = Target(10000, 10000, 1);
  Draws({0.9f, 0.3f, 0.8f, 0.6f, 0.2f});
  TransportShipObject* s = Ship(60000, 70000, 60000);
  s->m_holdObject = hold;
  // Read before the first Move, because the ship counts m_rollSwings down to 0 as it rocks.
  const int swings = s->m_rollSwings;
  float lastY = s->m_placement.position.y;
  Vector3 last = s->m_placement.position;
  int reversals = 0;
  int16_t lastRoll = 0;
  int lastDir = 0;
  bool rockedEarly = false;
  for (int i = 0; i < 4000; ++i) {
    s->Move();
    const Vector3& p = s->m_placement.position;
    const float drop = lastY - p.y;
    if (i == 0) {
      EXPECT_FLOAT_EQ(drop, 450.0f);
    }
    EXPECT_GE(drop, 20.0f - 0.01f);
    EXPECT_LE(drop, 450.0f + 0.01f);
    // The curve is smooth: no jumps on x and z.
    EXPECT_LT(std::fabs(p.x - last.x) + std::fabs(p.z - last.z), 1000.0f) << i;
    // The ship must stay level while it sinks at 200 a tick or faster; a roll during that phase
    // sets the flag.
    if (s->m_placement.velocity.y <= -200.0f && s->m_placement.roll != 0) rockedEarly = true;
    const int dir = s->m_placement.roll > lastRoll ? 1 : (s->m_placement.roll < lastRoll ? -1 : 0);
    // Ticks without a change of roll leave lastDir alone, so a pause between swings is not counted
    // as a reversal.
    if (dir != 0 && lastDir != 0 && dir != lastDir) ++reversals;
    if (dir != 0) lastDir = dir;
    lastRoll = s->m_placement.roll;
    lastY = p.y;
    last = p;
  }
  EXPECT_FALSE(rockedEarly);
  EXPECT_EQ(s->m_rollSwings, 0);
  EXPECT_EQ(s->m_placement.roll, 0);
  // Each swing ends in a turn of the roll; the last one turns back to level.
  EXPECT_EQ(reversals, swings);
  EXPECT_LE(s->m_placement.pitch, -425);
  EXPECT_GE(s->m_placement.pitch, -428);
  EXPECT_EQ(s->m_leaving, 0);
}

TEST_F(UnitsAirShip, CurveStaysWithinTheWorldMargin) {
  WalkingUnit* hold = Target(10000, 10000, 1);
  for (float x : {1200.0f, 129800.0f}) {
    // Draws of 1 and 0 are the ends of the range, 22500 and -7500. Both starts lie within 300 of
    // the bounds on each axis, so such offsets would lead outside if the curve were not held in.
    Draws({0.5f, 1.0f, 1.0f, 0.0f, 0.0f});
    TransportShipObject* s = Ship(x, 70000, 131000.0f - x);
    s->m_holdObject = hold;
    for (int i = 0; i < 400; ++i) {
      s->Move();
      const Vector3& p = s->m_placement.position;
      ASSERT_GE(p.x, 1000.0f);
      ASSERT_LE(p.x, 130072.0f);
      ASSERT_GE(p.z, 1000.0f);
      ASSERT_LE(p.z, 130072.0f);
    }
  }
}

class UnitsAirShipRecord : public UnitsAirShip, public ::testing::WithParamInterface<int32_t> {};

TEST_F(UnitsAirShip, RecordRoundTripsAndTheHoldResolves) {
  WalkingUnit* hold = Target(10000, 10000, kWorldPlayerSlot);
  TransportShipObject* s = Ship(60000, 70000, 60000);
  s->m_holdObject = hold;
  for (int i = 0; i < 20; ++i) s->Move();
  TempFile file;
  SaveStream out(file.file);
  s->Save(out);
  auto* copy = static_cast<TransportShipObject*>(ObBank::CreateObject(kTypeTransportShip));
  copy->m_attrib = s->m_attrib;
  SaveStream in(file.Rewound());
  ASSERT_TRUE(copy->Load(in));
  ships.push_back(copy);
  // Load brings back the hold's identity; the pointer is looked up here, so the hold must already
  // exist.
  copy->ResolveGUIDs();
  EXPECT_EQ(copy->m_holdObject, hold);
  EXPECT_FLOAT_EQ(copy->m_placement.velocity.y, s->m_placement.velocity.y);
  // This is the height at entry, not the current one, which is lower after 20 steps.
  EXPECT_FLOAT_EQ(copy->m_entryHeight, 70000.0f);
  EXPECT_EQ(copy->m_rollAmplitude, s->m_rollAmplitude);
  EXPECT_EQ(copy->m_rollSwings, s->m_rollSwings);
  EXPECT_EQ(copy->m_entryTick, s->m_entryTick);
  for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(copy->m_curve[k].x, s->m_curve[k].x);
  // Both go on along the same curve.
  s->Move();
  copy->Move();
  EXPECT_NEAR(copy->m_placement.position.x, s->m_placement.position.x, 0.5f);
  EXPECT_NEAR(copy->m_placement.position.z, s->m_placement.position.z, 0.5f);
  EXPECT_FLOAT_EQ(copy->m_placement.position.y, s->m_placement.position.y);
}

TEST_P(UnitsAirShipRecord, SavedIdentityOfNoneHoldsNothing) {
  TransportShipObject* s = Ship(60000, 70000, 60000);
  TempFile file;
  SaveStream out(file.file);
  s->Save(out);
  // The identity is the record's last item: overwrite it.
  std::fseek(file.file, -4, SEEK_END);
  const int32_t id = GetParam();
  std::fwrite(&id, 4, 1, file.file);
  std::fflush(file.file);
  auto* copy = static_cast<TransportShipObject*>(ObBank::CreateObject(kTypeTransportShip));
  copy->m_attrib = s->m_attrib;
  SaveStream in(file.Rewound());
  ASSERT_TRUE(copy->Load(in));
  ships.push_back(copy);
  copy->ResolveGUIDs();
  EXPECT_EQ(copy->m_holdObject, nullptr);
  copy->Move();
  // With no hold resolved, the loaded ship leaves after one step, just like a newly entered one.
  EXPECT_EQ(copy->m_leaving, 1);
}

INSTANTIATE_TEST_SUITE_P(UnitsAirShipNoHold, UnitsAirShipRecord, ::testing::Values(-1, 0, 0x0FFFFFFF));

}  // namespace
