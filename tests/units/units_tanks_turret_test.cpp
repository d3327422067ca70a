// The gun emplacement: standing level on its lowest ground, sinking under IN_ROUTE, turning on
// an attacker without an order, refusing move orders, and resting while no player is near.

#include "tank/weapon_system.h"
#include "units_tanks_fixture.h"

namespace {
constexpr float kX = 20000.0f, kZ = 20000.0f;
}

TEST_F(UnitsTanksTest, TurretStandsLevelAtTheLowestGroundUnderItsHull) {
  // The ground rises with x, so a turret that followed the slope would get a pitch or roll. Both
  // must stay 0 here, and only the height answers to the slope.
  render.slopeX = 0.1f;
  TurretObject* post = Post(kX, kZ);
  // With x = 20000 the height asked for below is 19700 * 0.1 + 100 = 2070. Ground taken under the
  // centre would give 2100.
  EXPECT_EQ(post->m_placement.pitch, 0);
  EXPECT_EQ(post->m_placement.roll, 0);
  // The hull's vertices reach 300 either side: the lowest ground lies at x - 300.
  EXPECT_FLOAT_EQ(post->m_placement.position.y, (kX - 300.0f) * 0.1f + 100.0f);
  // The matrix must be rebuilt from the settled placement: its y translation matches the height,
  // and an up axis of exactly 1 means no tilt.
  EXPECT_FLOAT_EQ(post->m_matrix.m[1][3], post->m_placement.position.y);
  EXPECT_FLOAT_EQ(post->m_matrix.m[1][1], 1.0f);
}

TEST_F(UnitsTanksTest, TurretSinksTwentyPerTickUnderInRoute) {
  // On flat ground the origin stands extents.y above it, so the post starts at 1000 and has room
  // to sink for many ticks.
  render.extents.y = 1000.0f;
  TurretObject* post = Post(kX, kZ);
  ASSERT_FLOAT_EQ(post->m_placement.position.y, 1000.0f);
  post->AddSimpleOrder(0, kOrderInRoute, nullptr);
  Run(post, 1);
  EXPECT_FLOAT_EQ(post->m_placement.position.y, 980.0f);
  // 27 ticks in all: 1000 - 27 * 20 = 460, with the order still running.
  Run(post, 26);
  EXPECT_FLOAT_EQ(post->m_placement.position.y, 460.0f);
  EXPECT_EQ(post->m_orders->m_kind, kOrderInRoute);
  // A full step would reach 440. The sinking stops at 450 instead, and the order ends in the same
  // tick.
  Run(post, 1);
  EXPECT_FLOAT_EQ(post->m_placement.position.y, 450.0f);
  EXPECT_NE(post->m_orders->m_kind, kOrderInRoute);
}

TEST_F(UnitsTanksTest, TurretTurnsToAnAttackerAtOnceWithoutAnOrder) {
  TurretObject* post = Post(kX, kZ);
  WalkingUnit* attacker = Target(kX + 4000.0f, kZ, 0);
  attacker->m_placement.position.y = 300.0f;
  // The order kind is kept from before the hit, since being attacked may change the target but not
  // the current order, queue a second one or send a message.
  const int kind = post->m_orders->m_kind;
  post->OnAttacked(attacker, 10);
  EXPECT_EQ(post->m_target, attacker);
  EXPECT_EQ(post->m_ticksSinceAttacked, 0);
  EXPECT_EQ(post->m_orders->m_kind, kind);
  EXPECT_EQ(post->m_orders->Next(), nullptr);
  EXPECT_EQ(rnet.sent.size(), 0u);
  // Without a player near, the turret would rest and the run below would not set the yaw goal.
  PlayerNear(kX, kZ);
  Run(post, 1);
  // The attacker stands straight along +x, a quarter turn from +z. Angles count 2048 to the
  // circle, so the goal is 512.
  EXPECT_EQ(post->m_turretYawGoal, 512);
  EXPECT_EQ(post->m_turretYaw, 1);  // the rate grows by one a tick
  // An ally is no attacker to turn on.
  AITankObject* ally = Tank(kX, kZ + 4000.0f);
  post->OnAttacked(ally, 10);
  EXPECT_EQ(post->m_target, attacker);
}

TEST_F(UnitsTanksTest, TurretEndsMoveOrders) {
  TurretObject* post = Post(kX, kZ);
  post->AddOrder(1, kOrderMoveTo, nullptr, Vector3{kX + 5000.0f, 0.0f, kZ}, 0, 0, 0);
  ASSERT_EQ(post->m_orders->m_kind, kOrderMoveTo);
  // One tick is enough to drop the order, and the post has not moved towards the goal 5000 away.
  Run(post, 1);
  EXPECT_NE(post->m_orders->m_kind, kOrderMoveTo);
  EXPECT_FLOAT_EQ(post->m_placement.position.x, kX);
}

TEST_F(UnitsTanksTest, TurretDoesNothingWhileNoPlayerIsNear) {
  TurretObject* post = Post(kX, kZ);
  WalkingUnit* attacker = Target(kX + 4000.0f, kZ, 0);
  post->OnAttacked(attacker, 10);
  // A goal that differs from the current yaw gives the turret something to turn to, so a yaw still
  // at 0 after 20 ticks shows that it rested.
  post->m_turretYawGoal = 300;
  gGameTick = 1000;
  Run(post, 20);
  EXPECT_EQ(post->m_turretYaw, 0);
  EXPECT_EQ(post->m_fireRequest[0], 0);
  EXPECT_EQ(post->m_weapons[0]->m_lastBurstTick, 0);
}

TEST_F(UnitsTanksTest, TurretWithoutTurretPartsKeepsItsHullAndNeverAims) {
  // Built with Make instead of Post, so this turret lacks the parts that aiming needs.
  auto* post = Make<TurretObject>(kTypeTurret, "POST", kX, kZ, kWorldPlayerSlot, true);
  WalkingUnit* attacker = Target(kX + 4000.0f, kZ, 0);
  post->OnAttacked(attacker, 10);
  // A player is near, so resting cannot be the reason that the goal stays at 0.
  PlayerNear(kX, kZ);
  Run(post, 5);
  EXPECT_EQ(post->m_turretYawGoal, 0);
  EXPECT_EQ(post->m_fireRequest[0], 0);
}
