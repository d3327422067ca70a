// Wreckage and the wreck mesh banks: the size classes, a bank that runs out, wrecks that go
// when no player is near, come to rest, hop, get shoved by the tank, topple and blow apart.

#include <cmath>
#include <string>

#include "app/core/lookup_tables.h"
#include "app/input/input.h"
#include "battle_fx_fixture.h"
#include "render/otf_char_mesh.h"
#include "app/core/class_ids.h"
#include "world/collision_tests.h"
#include "app/core/object_types.h"

namespace battle_fx_test {
namespace {

struct ClassCase {
  int32_t vertices, faces;
  int sizeClass;
};
class BattleFxWreckClass : public ::testing::TestWithParam<ClassCase> {};

// Both counts must fit the same class: 20 vertices with 21 faces already moves up to class 1. The
// cases put the limits at 20 and 20, 55 and 55, then 150 and 250; beyond those the answer is -1.
TEST_P(BattleFxWreckClass, IsTheFirstClassThatHoldsBothCounts) {
  EXPECT_EQ(WreckSizeClass(GetParam().vertices, GetParam().faces), GetParam().sizeClass);
}

INSTANTIATE_TEST_SUITE_P(BattleFxWreck, BattleFxWreckClass,
                         ::testing::Values(ClassCase{20, 20, 0}, ClassCase{21, 20, 1}, ClassCase{20, 21, 1},
                                           ClassCase{55, 55, 1}, ClassCase{56, 10, 2}, ClassCase{150, 250, 2},
                                           ClassCase{151, 1, -1}, ClassCase{10, 251, -1}),
                         [](const auto& info) {
                           // Builds names such as V20F21, because a test name may hold only
                           // letters, digits and underscores and must differ from case to case.
                           return "V" + std::to_string(info.param.vertices) + "F" + std::to_string(info.param.faces);
                         });

class BattleFxWreckTest : public BattleFxTest {
 protected:
  void SetUp() override {
    BattleFxTest::SetUp();
    LoadAttribs(weapons_test::kWeaponText,
                std::string(weapons_test::kUnitText) +
                    "BEGIN UNIT BASIC_WRECKAGE\r\n OBJECT_TYPE WRECKAGE\r\n HIT_POINTS 60\r\n"
                    " EFFECT_DEATH FX_EXPL_SML\r\nEND\r\n");
    // The tests count on full banks at their start, such as 75 free meshes in bank 0.
    InitWreckageBanks();
  }

  // A wreck of the part at (x, y, z) with the bits, in the world player's objects.
  Wreckage* Wreck(uint32_t bits, int16_t counter = 0, int32_t lifetime = kWreckNoLifetime, float y = 50.0f,
                  ModelNode* part = nullptr, float x = 20000.0f, float z = 20000.0f) {
    // Without a part of its own a wreck gets one of 12 vertices and 10 faces, which fits class 0,
    // so its mesh comes from bank 0.
    auto* wreck = static_cast<Wreckage*>(ObBank::CreateObject(kTypeWreckage));
    EXPECT_NE(wreck, nullptr);
    Placement at = At(x, z, y);
    const bool spawned = wreck->Spawn(kWorldPlayerSlot | (++guidCounter << 6), at, counter, lifetime, bits, 99,
                                      part ? part : Part(12, 10), nullptr, 0);
    EXPECT_TRUE(spawned);
    listPlayers.AddObject(kWorldPlayerSlot, wreck);
    return wreck;
  }
  // Removal sets the GUID to 0 while the object can still be read. A set m_removalQueued alone
  // means the removal is still to come.
  static bool Gone(Wreckage* w) { return w->m_GUID == 0; }
};

TEST_F(BattleFxWreckTest, ABankOfSeventyFiveThatRunsOutGrowsToOneHundredFifty) {
  ASSERT_EQ(WreckageBankSize(0), 75);
  std::vector<OtfCharMesh*> taken;
  for (int i = 0; i < 75; ++i) taken.push_back(TakeFromWreckageBank(0));
  EXPECT_EQ(WreckageBankFree(0), 0);
  // The 76th take finds the bank empty and doubles it instead of failing.
  OtfCharMesh* next = TakeFromWreckageBank(0);
  EXPECT_EQ(WreckageBankSize(0), 150);
  EXPECT_NE(log.find("BLOWOUT Wreckage's OTFcharBank.  bank:0, newsize:150"), std::string::npos);
  // The next 75 come from the new half; the old slots stay empty.
  for (int i = 0; i < 74; ++i) taken.push_back(TakeFromWreckageBank(0));
  EXPECT_EQ(WreckageBankFree(0), 0);
  EXPECT_EQ(WreckageBankSize(0), 150);
  // A returned mesh goes into the first empty slot, not the one it came from. Slot 0 has been
  // empty since the first 75 were taken.
  ReturnToWreckageBank(next);
  EXPECT_EQ(WreckageBankSlotOf(0, next), 0);  // the first empty slot
  // The list holds 75 + 74 = 149 meshes; with the one returned above that makes the full 150.
  for (OtfCharMesh* v : taken) ReturnToWreckageBank(v);
  EXPECT_EQ(WreckageBankFree(0), 150);
}

TEST_F(BattleFxWreckTest, APartLargerThanEveryClassMakesNoWreck) {
  auto* wreck = static_cast<Wreckage*>(ObBank::CreateObject(kTypeWreckage));
  const int freeBefore = WreckageBankFree(2);
  // 151 vertices is one more than the largest class takes. Spawn then returns false, leaves the
  // wreck without hit points and queues its removal, and no mesh leaves the bank.
  EXPECT_FALSE(wreck->Spawn(kWorldPlayerSlot | (1 << 6), At(20000.0f, 20000.0f, 50.0f), 0, -1, kWreckMoving, 9,
                            Part(151, 100), nullptr, 0));
  EXPECT_EQ(wreck->m_hitPoints, 0);
  EXPECT_EQ(wreck->m_removalQueued, 1);
  EXPECT_EQ(WreckageBankFree(2), freeBefore);
  EXPECT_NE(log.find("larger than every wreck mesh"), std::string::npos);
  // Carries out the removal that the failed Spawn queued, so it does not wait beyond this test.
  FlushDeferredRemovals();
}

TEST_F(BattleFxWreckTest, AWreckAtRestWithNoPlayerNearIsGoneTheNextTick) {
  // No bits means the wreck is not moving, so only a player nearby can keep it.
  Wreckage* resting = Wreck(0);
  EXPECT_EQ(WreckageBankFree(0), 74);
  Tick();
  EXPECT_TRUE(Gone(resting));
  EXPECT_EQ(WreckageBankFree(0), 75);  // its mesh is back in the bank

  // Same place and same bits as before; the player is the one difference, so it must be what saves
  // this wreck.
  PlayerNear(20000.0f, 20000.0f);
  Wreckage* watched = Wreck(0);
  Tick();
  EXPECT_FALSE(Gone(watched));
}

TEST_F(BattleFxWreckTest, ComingToRestOnASteepSlopeEndsTheWreckOnTheNextTick) {
  PlayerNear(20000.0f, 20000.0f);
  slope.normal = Vector3{0.6f, 0.8f, 0.0f};
  Wreckage* wreck = Wreck(kWreckMoving, 0, 500, 60.0f);
  // The limit of ten ticks turns a wreck that never lands into a failed check instead of an
  // endless loop.
  for (int t = 0; t < 10 && (wreck->m_bits & kWreckMoving); ++t) Tick();
  ASSERT_FALSE(wreck->m_bits & kWreckMoving);
  // Landing on this slope cuts the lifetime from 500 to 1, which runs out on the following tick.
  EXPECT_EQ(wreck->m_lifetime, 1);
  Tick();
  EXPECT_TRUE(Gone(wreck));
}

TEST_F(BattleFxWreckTest, ALandingOnLevelGroundKeepsItsLifetime) {
  PlayerNear(20000.0f, 20000.0f);
  Wreckage* wreck = Wreck(kWreckMoving | kWreckLifeFromLanding, 0, 500, 60.0f);
  for (int t = 0; t < 10 && (wreck->m_bits & kWreckMoving); ++t) Tick();
  ASSERT_FALSE(wreck->m_bits & kWreckMoving);
  EXPECT_EQ(wreck->m_lifetime, 500);
  // The game tick has already moved on when Tick returns, so the tick of the landing is one less
  // than its present value.
  EXPECT_EQ(wreck->m_startTick, gGameTick - 1);  // counts from the landing
  EXPECT_TRUE(wreck->m_bits & kWreckLanded);
}

TEST_F(BattleFxWreckTest, ACounterOfMinusOneHopsThirtyThenRollsOnHalving) {
  PlayerNear(20000.0f, 20000.0f);
  Wreckage* wreck = Wreck(kWreckMoving, -1, kWreckNoLifetime, 55.0f);
  // The tick adds a gravity of 4 to the fall before moving: -10 becomes -14, and 55 - 14 = 41.
  wreck->m_placement.velocity = Vector3{8.0f, -10.0f, 4.0f};
  Tick();  // down to 41 (below its bottom of 50): the first ground contact
  EXPECT_EQ(wreck->m_bounceCounter, -2);
  EXPECT_FLOAT_EQ(wreck->m_placement.velocity.y, 30.0f);
  EXPECT_FLOAT_EQ(wreck->m_placement.velocity.x, 8.0f);
  // Up and down again to the next contact: the counter drops on, vy = |vx vz| and the
  // horizontal speed halves.
  for (int t = 0; t < 100 && wreck->m_bounceCounter == -2; ++t) Tick();
  EXPECT_EQ(wreck->m_bounceCounter, -3);
  EXPECT_FLOAT_EQ(wreck->m_placement.velocity.x, 4.0f);
  EXPECT_FLOAT_EQ(wreck->m_placement.velocity.z, 2.0f);
  // The bounce uses the speeds from before the halving: 8 times 4 is 32, whereas the halved 4 and
  // 2 would give 8.
  EXPECT_FLOAT_EQ(wreck->m_placement.velocity.y, 32.0f);
}

// A pushable wreck lands tilted to the ground's normal, its pitch and roll from the shared
// arcsine tables (which fall a step below the library's arcsine for these sines).
TEST_F(BattleFxWreckTest, APushableWreckRestsTiltedByTheArcsineTables) {
  PlayerNear(20000.0f, 20000.0f);
  const float along = 0.3288f, across = -0.2192f;
  // Chooses the vertical part, about 0.919, so that the normal has length 1.
  slope.normal = Vector3{across, std::sqrt(1.0f - along * along - across * across), along};
  Wreckage* wreck = Wreck(kWreckMoving | kWreckPushable);
  for (int i = 0; i < 10 && (wreck->m_bits & kWreckMoving); ++i) Tick();
  ASSERT_FALSE(wreck->m_bits & kWreckMoving);
  EXPECT_EQ(wreck->m_placement.pitch, TableAsin(along));
  EXPECT_EQ(wreck->m_placement.roll, TableAsin(-across));
  // With 2048 units to a turn the exact arcsines are about 109.2 and 72.03. The fixed numbers 108
  // and 71 therefore catch a switch from the tables to the library's function, which the
  // comparisons with TableAsin alone might not.
  EXPECT_EQ(wreck->m_placement.pitch, 108);
  EXPECT_EQ(wreck->m_placement.roll, 71);
}

struct PushCase {
  const char* what;
  float tankX, tankVx;
  bool ctrl;
  float expectVx;
};
class BattleFxWreckPush : public BattleFxWreckTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(BattleFxWreckPush, ShovesAlongTheLineFromTheTank) {
  const PushCase& c = GetParam();
  PlayerNear(20000.0f, 20000.0f);
  HumanTankObject* tank = MakeTank({"LASER_GUN", "CANNON"}, c.tankX, 20000.0f);
  // Tank and wreck share height 50 and z 20000, so the line between them runs purely along x and
  // the z speed must stay 0.
  tank->m_placement.position.y = 50.0f;
  tank->m_placement.velocity = Vector3{c.tankVx, 0.0f, 0.0f};
  Wreckage* wreck = Wreck(kWreckPushable);
  // The key state is global: it is set just for the hit and cleared before the checks, so later
  // tests do not inherit it.
  gCtrlHeld = c.ctrl ? 1 : 0;
  Contact contact;
  contact.m_other = tank;
  wreck->OnHit(&contact);
  gCtrlHeld = 0;
  EXPECT_FLOAT_EQ(wreck->m_placement.velocity.x, c.expectVx) << c.what;
  EXPECT_FLOAT_EQ(wreck->m_placement.velocity.z, 0.0f);
  EXPECT_TRUE(wreck->m_bits & kWreckMoving);
  EXPECT_FALSE(wreck->m_removalQueued);
}

// A tank speed of 10 towards the wreck gives 15, one and a half times as much. Driving away would
// give a negative push, which is held at 0. With Ctrl held the result is 82.5, which is 5.5 times
// the plain shove.
INSTANTIATE_TEST_SUITE_P(BattleFxWreck, BattleFxWreckPush,
                         ::testing::Values(PushCase{"towards it", 19000.0f, 10.0f, false, 15.0f},
                                           PushCase{"away from it: clamped at 0", 19000.0f, -10.0f, false, 0.0f},
                                           PushCase{"Ctrl held, a main weapon", 19000.0f, 10.0f, true, 82.5f}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(BattleFxWreckTest, AnyOtherHitEndsTheWreck) {
  PlayerNear(20000.0f, 20000.0f);
  HumanTankObject* tank = MakeTank({"LASER_GUN"}, 19000.0f, 20000.0f);
  // The wreck lacks kWreckPushable, so the same kind of tank contact that shoves a pushable one
  // queues its removal.
  Wreckage* wreck = Wreck(kWreckMoving);
  Contact contact;
  contact.m_other = tank;
  wreck->OnHit(&contact);
  EXPECT_TRUE(wreck->m_removalQueued);
}

TEST_F(BattleFxWreckTest, AToppledWreckEndsWhenItsTopReachesTheGroundAndBlowsApart) {
  PlayerNear(20000.0f, 20000.0f);
  FakeModel source;
  DebrisPieceInfo piece;
  piece.wreckModel = RegisterWreckageModel(new ModelNode("piece"));
  // Three entries share one registered model; each must become a wreck of its own, hence the count
  // of 3 at the end.
  source.debris = {piece, piece, piece};
  Wreckage* wreck = Wreck(kWreckMoving | kWreckToppling, 0, kWreckNoLifetime, 50.0f, Part(12, 10, 50.0f));
  // The wreck is given pointers to the source and its pieces, so both must outlive the burst; here
  // they last until the test ends. The 55 is the sound expected when it blows apart.
  wreck->SetBurst(3, source.debris.data(), reinterpret_cast<Model*>(&source), 55, Vector3{0.0f, 100.0f, 0.0f});
  wreck->m_placement.pitchRate = 5;
  EXPECT_FLOAT_EQ(wreck->m_top.y, 100.0f);
  // At a steady 5 units per tick a quarter turn of 512 takes 103 ticks, so the limit of 200 leaves
  // room.
  int ticks = 0;
  while (!Gone(wreck) && ticks < 200) Tick(), ++ticks;
  ASSERT_TRUE(Gone(wreck));
  // It fell past the ground (pitch beyond a quarter turn less the top's rise) and burst.
  EXPECT_GT(ticks, 5);
  EXPECT_EQ(Live(kTypeWreckage).size(), 3u);
  EXPECT_EQ(view.sounds, std::vector<int>{55});
}

}  // namespace
}  // namespace battle_fx_test
