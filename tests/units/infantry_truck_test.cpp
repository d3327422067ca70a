// The convoy truck: a touch makes it wait, it drops attack orders, it backs up to a near point
// behind it, turns at a fixed rate, follows the ground through the clamped arcsine and keeps
// its heading goal in its save record.

#include "units/convoy_truck.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/core/lookup_tables.h"
#include "app/files/save_stream.h"
#include "units_fixture.h"

namespace {

class UnitsInfantryTruck : public UnitsTest {
 protected:
  void SetUp() override {
    UnitsTest::SetUp();
    ObBank::SetMakers(kTypeConvoyTruck, &MakePrototypeOf<ConvoyTruckObject>, &MakeCloneOf<ConvoyTruckObject>);
  }
  ConvoyTruckObject* Truck(float x, float z, int16_t yaw = 0) {
    auto* t = static_cast<ConvoyTruckObject*>(PlaceUnit(x, z, kWorldPlayerSlot, kTypeConvoyTruck));
    t->m_baseSpeed = 10.0f;
    t->m_placement.yaw = yaw;
    return t;
  }
  static void Touch(ConvoyTruckObject* t, GameObject* other) {
    Contact c;
    c.m_other = other;
    c.m_point = t->m_placement.position;
    t->OnHit(&c);
  }
};

TEST_F(UnitsInfantryTruck, IsItsOwnClass) {
  ConvoyTruckObject* t = Truck(5000, 5000);
  EXPECT_EQ(t->ClassId(), kClassConvoyTruck);
  EXPECT_TRUE(t->IsKindOf(kClassConvoyTruck));
  EXPECT_TRUE(t->IsKindOf(kClassAIObject));
  EXPECT_EQ(t->m_type, kTypeConvoyTruck);
  EXPECT_TRUE(t->m_flags & OF_BOMBER_MARK);
  EXPECT_TRUE(t->m_flags & OF_ORDERED);
}

TEST_F(UnitsInfantryTruck, EachTouchBurstQueuesOneWaitOf96) {
  ConvoyTruckObject* t = Truck(5000, 5000);
  WalkingUnit* other = Unit(5100, 5000);
  Touch(t, other);
  ASSERT_NE(t->m_orders, nullptr);
  EXPECT_EQ(Kinds(t->m_orders, 3), (std::vector<int>{kOrderWait, kOrderGuardActive}));
  EXPECT_EQ(t->m_orders->m_value, kTruckTouchWait);
  // Further touches while waiting add nothing; the ground is no touch at all.
  Touch(t, other);
  Touch(t, nullptr);
  EXPECT_EQ(Kinds(t->m_orders, 3), (std::vector<int>{kOrderWait, kOrderGuardActive}));
  // The wait runs out after 96 ticks; the next touch queues a new one.
  Run(t, kTruckTouchWait + 1);
  EXPECT_EQ(Kinds(t->m_orders, 3), (std::vector<int>{kOrderGuardActive}));
  Touch(t, other);
  EXPECT_EQ(Kinds(t->m_orders, 3), (std::vector<int>{kOrderWait, kOrderGuardActive}));
  // A dead truck takes no touch.
  ConvoyTruckObject* dead = Truck(8000, 5000);
  dead->m_hitPoints = 0;
  Touch(dead, other);
  EXPECT_EQ(Kinds(dead->m_orders, 3), (std::vector<int>{kOrderGuardActive}));
}

TEST_F(UnitsInfantryTruck, AnAttackOrderEndsInItsFirstStep) {
  ConvoyTruckObject* t = Truck(5000, 5000);
  WalkingUnit* target = Unit(6000, 5000);
  t->AddSimpleOrder(1, kOrderAttack, target);
  ASSERT_EQ(t->m_orders->m_kind, kOrderAttack);
  t->DispatchOrder();
  EXPECT_EQ(Kinds(t->m_orders, 3), (std::vector<int>{kOrderGuardActive}));
  // Nor do attack requests or attackers give it orders.
  t->AttackObject(1, target);
  t->AttackGUID(1, target->m_GUID);
  t->OnAttacked(target, 10);
  EXPECT_EQ(Kinds(t->m_orders, 3), (std::vector<int>{kOrderGuardActive}));
}

TEST_F(UnitsInfantryTruck, BacksUpWithoutTurningToANearPointStraightBehind) {
  ConvoyTruckObject* t = Truck(5000, 5000);
  t->SetMoveTarget(5000, 4700);  // 300 behind: within 64 ticks of travel
  EXPECT_EQ(t->m_headingGoal, 0);
  EXPECT_FLOAT_EQ(t->m_stepZ, -10.0f);
  Run(t, 10);
  EXPECT_EQ(t->m_placement.yaw, 0);
  EXPECT_FLOAT_EQ(t->m_placement.position.z, 4900.0f);
  EXPECT_FLOAT_EQ(t->m_placement.velocity.z, -10.0f);
  // Far behind, it turns round at 5 per tick.
  ConvoyTruckObject* far = Truck(20000, 20000);
  far->SetMoveTarget(20000, 10000);
  EXPECT_EQ(far->m_headingGoal, 1024);
  Run(far, 3);
  EXPECT_EQ(far->m_placement.yaw, -15);  // exactly half a turn: the decreasing way
  // The point it stands on: idle at once.
  far->SetMoveTarget(far->m_placement.position.x, far->m_placement.position.z);
  EXPECT_EQ(far->m_moveState, kMoveIdle);
}

struct TurnCase {
  int yaw, goal, next;
};

class UnitsInfantryTruckTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(UnitsInfantryTruckTurn, TurnsFivePerTickAndSnapsWithinSix) {
  const TurnCase& c = GetParam();
  EXPECT_EQ(TurnTowardHeading(int16_t(c.yaw), int16_t(c.goal)), c.next);
}

INSTANTIATE_TEST_SUITE_P(UnitsInfantryTruckTurns, UnitsInfantryTruckTurn,
                         ::testing::Values(TurnCase{0, 100, 5}, TurnCase{0, 2000, -5}, TurnCase{0, 5, 5},
                                           TurnCase{0, 6, 5}, TurnCase{100, 94, 95}, TurnCase{2046, 2, 2},
                                           TurnCase{-5, 2040, 2040}, TurnCase{1000, 2030, 995},
                                           TurnCase{2050, 100, 2055}, TurnCase{-2000, 1000, -1995}));

// Ground whose every normal is the one the test gives.
class TiltedRender : public FakeRender {
 public:
  Vector3 normal{0.0f, 1.0f, 0.0f};
  Vector3 GroundNormal(float, float) override { return normal; }
};

TEST_F(UnitsInfantryTruck, PitchAndRollComeThroughTheClampedArcsine) {
  TiltedRender tilted;
  SetRenderServices(&tilted);
  ConvoyTruckObject* t = Truck(5000, 5000);
  t->SetMoveTarget(5000, 9000);
  // A sideways normal at yaw 0: the roll target is -512, its cosine 0, and the pitch's ratio
  // is 0 / 0: it reads as 0, not as garbage.
  tilted.normal = Vector3{1.0f, 0.0f, 0.0f};
  t->m_placement.pitch = t->m_placement.roll = 0;
  Run(t, 1);
  EXPECT_EQ(t->m_placement.roll, -512 / 6);
  EXPECT_EQ(t->m_placement.pitch, 0);
  // Level ground eases the roll back toward 0 by a sixth of the way each tick.
  tilted.normal = Vector3{0.0f, 1.0f, 0.0f};
  Run(t, 1);
  EXPECT_EQ(t->m_placement.roll, 5 * (-512 / 6) / 6);
  // Steep ground at small sines and cosines: the ratio may leave [-1, 1] by the tables'
  // rounding; the targets stay within a quarter turn.
  for (int16_t yaw : {int16_t(0), int16_t(1), int16_t(511), int16_t(-1), int16_t(1024)}) {
    for (const Vector3& n : {Vector3{0.6f, 0.0f, 0.8f}, Vector3{-0.8f, 0.0f, 0.6f}, Vector3{0.999f, 0.001f, 0.04f}}) {
      tilted.normal = n;
      t->m_placement.yaw = t->m_headingGoal = yaw;
      t->m_placement.pitch = t->m_placement.roll = 0;
      t->m_moveState = kMoveToPoint;
      t->StepMoveToPoint();
      EXPECT_LE(std::abs(t->m_placement.pitch), 512 / 6) << yaw;
      EXPECT_LE(std::abs(t->m_placement.roll), 512 / 6) << yaw;
    }
  }
  SetRenderServices(&render);
}

TEST_F(UnitsInfantryTruck, TheRecordRoundTripsItsHeadingGoal) {
  ConvoyTruckObject* a = Truck(5000, 5000, 300);
  a->SetMoveTarget(30000, 5000);
  ASSERT_NE(a->m_headingGoal, 0);
  TempFile file;
  SaveStream out(file.file);
  a->Save(out);
  auto* b = static_cast<ConvoyTruckObject*>(ObBank::CreateObject(kTypeConvoyTruck));
  SaveStream in(file.Rewound());
  ASSERT_TRUE(b->Load(in));
  units.push_back(b);
  EXPECT_EQ(b->m_headingGoal, a->m_headingGoal);
  EXPECT_EQ(b->m_placement.yaw, 300);
  EXPECT_EQ(b->m_moveState, kMoveToPoint);
  EXPECT_FLOAT_EQ(b->m_stepX, a->m_stepX);
  // A record cut short is refused.
  TempFile shortFile;
  SaveStream cutOut(shortFile.file);
  a->AIObject::Save(cutOut);
  auto* c = static_cast<ConvoyTruckObject*>(ObBank::CreateObject(kTypeConvoyTruck));
  SaveStream cut(shortFile.Rewound());
  EXPECT_FALSE(c->Load(cut));
  delete c;
}

}  // namespace
