// Particle groups and splashes: the particles a spray gives, their flight out of the unit
// sphere, the group's motion over a frame of several ticks, its end, the shade fade, and the
// spawns that are refused.

#include <cmath>
#include <string>

#include "battle_fx_fixture.h"
#include "tank/particle_group.h"
#include "tank/splash.h"
#include "world/level_file.h"
#include "app/core/object_types.h"

namespace battle_fx_test {
namespace {

// Spawns particle groups and splashes in the flat test battlefield, steps them with Frame and
// checks the state they reach. A spray describes the particles, SpawnParticleGroup or SplashAt
// turns it into an active effect, and LastGroup then fetches that effect from the shared active
// list. LastGroup takes the first particle group it meets, so a test that spawns a second group
// while the first still lives relies on the newer one coming first. It returns null when no group
// is active.
ParticleGroupObject* LastGroup() {
  for (EffectEntity* e = gEffectEntities.NextActive(); e; e = e->NextActive())
    if (e->m_type == kTypeParticleGroup) return static_cast<ParticleGroupObject*>(e);
  return nullptr;
}

// One particle straight ahead at a fixed distance and speed, no motion of the group.
ParticleSpray OneParticle(float start, float speed, int16_t life = 180) {
  // Equal low and high bounds leave no random spread, so the distance after a given number of
  // ticks can be worked out exactly.
  ParticleSpray s;
  s.startLow = s.startHigh = start;
  s.speedLow = s.speedHigh = speed;
  s.count = 1;
  s.life = life;
  return s;
}

class BattleFxParticlesTest : public BattleFxTest {
 protected:
  // The x and z match the camera position set by the fixture, so distance from the camera does not
  // refuse a spawn here.
  const Vector3 here{20000.0f, 100.0f, 20000.0f};
};

struct CountCase {
  int32_t asked;
  int32_t used;
};
class BattleFxParticleCount : public BattleFxParticlesTest, public ::testing::WithParamInterface<CountCase> {};

// A request above the capacity of 100 is cut to it, so 150 gives 100. A request for 0 still makes
// a group, just one without particles.
TEST_P(BattleFxParticleCount, UsesAtMostTheCapacity) {
  ParticleSpray spray = SplashSprayA();
  spray.count = GetParam().asked;
  ASSERT_TRUE(SpawnParticleGroup(here, Vector3{}, 100.0f, spray, 0, 0, 0));
  ParticleGroupObject* group = LastGroup();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->Points()->m_inUse, GetParam().used);
  EXPECT_EQ(group->Points()->LiveCount(), GetParam().used);
}

INSTANTIATE_TEST_SUITE_P(BattleFxParticles, BattleFxParticleCount,
                         ::testing::Values(CountCase{71, 71}, CountCase{150, 100}, CountCase{100, 100},
                                           CountCase{0, 0}),
                         [](const auto& info) { return "Asked" + std::to_string(info.param.asked); });

// The particle starts at 0.1 and gains 0.08 a tick: 0.98 after 11 ticks is still inside the unit
// sphere, 1.06 after 12 is outside.
TEST_F(BattleFxParticlesTest, AParticleLeavesTheUnitSphereAfterTwelveTicks) {
  ASSERT_TRUE(SpawnParticleGroup(here, Vector3{}, 100.0f, OneParticle(0.1f, 0.08f), 0, 0, 0));
  ParticleGroupObject* group = LastGroup();
  for (int t = 1; t <= 11; ++t) {
    Frame(1);
    ASSERT_EQ(group->Points()->LiveCount(), 1) << "tick " << t;
  }
  Frame(1);
  EXPECT_EQ(group->Points()->LiveCount(), 0);
  EXPECT_EQ(group->m_active, 1);  // the group lives on for its life
}

TEST_F(BattleFxParticlesTest, AFrameOfThreeTicksMovesThreeVelocitiesAndLosesGravityThrice) {
  const Vector3 velocity{2.0f, 10.0f, -4.0f};
  ASSERT_TRUE(SpawnParticleGroup(here, velocity, 100.0f, SplashSprayA(), 0, 0, 0));
  ParticleGroupObject* group = LastGroup();
  // One frame of three ticks, not three frames: the whole move uses the velocity from the start of
  // the frame, so y rises by 3 * 10 = 30. Gravity applied between the ticks would give less.
  Frame(3);
  EXPECT_FLOAT_EQ(group->m_position.x, here.x + 6.0f);
  EXPECT_FLOAT_EQ(group->m_position.y, here.y + 30.0f);
  EXPECT_FLOAT_EQ(group->m_position.z, here.z - 12.0f);
  // Gravity takes 0.7 a tick, so 2.1 over the frame.
  EXPECT_NEAR(group->m_velocity.y, 10.0f - 2.1f, 1e-5f);
  // The visual stands at the group, scaled by its size.
  EXPECT_FLOAT_EQ(group->Points()->m_matrix.m[0][3], here.x + 6.0f);
  EXPECT_FLOAT_EQ(group->Points()->m_matrix.m[1][1], 100.0f);
}

TEST_F(BattleFxParticlesTest, TheGroupLeavesAtTheEndOfItsLife) {
  ASSERT_TRUE(SpawnParticleGroup(here, Vector3{}, 100.0f, TeleporterSpray(), 0, 0, 0));
  ParticleGroupObject* group = LastGroup();
  // The spray's life is 12 ticks: the group is still active after 11 and leaves on the twelfth.
  for (int t = 0; t < 11; ++t) Frame(1);
  EXPECT_EQ(group->m_active, 1);
  Frame(1);
  EXPECT_EQ(group->m_active, 0);
  EXPECT_EQ(ActiveEffects(kTypeParticleGroup), 0);
}

TEST_F(BattleFxParticlesTest, TheShadeFadesToItsEndAndStaysWithoutShadeTicks) {
  // 16 to 31 over 12 ticks: 1.25 palette steps a tick, then no further.
  ParticleSpray spray = TeleporterSpray();
  // The spray's own life would end the group after 12 ticks, and the test watches it for 42.
  spray.life = 180;
  ASSERT_TRUE(SpawnParticleGroup(here, Vector3{}, 100.0f, spray, 0, 0, 0));
  ParticleGroupObject* fading = LastGroup();
  EXPECT_EQ(fading->Points()->ShadeIndex(), 16);
  Frame(4);
  // 16 + 4 * 1.25 = 21, and the next 8 ticks add 10 to reach 31.
  EXPECT_EQ(fading->Points()->ShadeIndex(), 21);
  Frame(8);
  EXPECT_EQ(fading->Points()->ShadeIndex(), 31);
  Frame(30);
  EXPECT_EQ(fading->Points()->ShadeIndex(), 31);

  ParticleSpray still = SplashSprayA();
  still.shadeTicks = 0;
  ASSERT_TRUE(SpawnParticleGroup(here, Vector3{}, 100.0f, still, 0, 0, 0));
  // The fading group is still alive here, so this lookup depends on the newer group being found
  // first.
  ParticleGroupObject* steady = LastGroup();
  Frame(20);
  EXPECT_EQ(steady->Points()->ShadeIndex(), 224);
}

TEST_F(BattleFxParticlesTest, TheVisualsOwnTableCursorStaysInsideTheTable) {
  ParticleSpray spray = SplashSprayA();
  spray.count = 5;
  ASSERT_TRUE(SpawnParticleGroup(here, Vector3{}, 100.0f, spray, 0, 0, 0));
  ParticleGroupVisual* v = LastGroup()->Points();
  // Each particle reads four neighbouring entries and moves the cursor on by one. From 1019 the
  // five particles start at 1019, 1020, 0, 1 and 2, which leaves the cursor at 3.
  v->m_tableIndex = 1019;
  v->Init(spray);
  // 1019 and 1020 read up to R[1023]; the third particle starts again at 0.
  EXPECT_EQ(v->m_tableIndex, 3);
}

struct RefusedCase {
  const char* what;
  float x, z;
  float size;
  int particles;
};
class BattleFxParticleRefused : public BattleFxParticlesTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(BattleFxParticleRefused, MakesNoGroup) {
  const RefusedCase& c = GetParam();
  SetDetailOption(13, c.particles);
  // The camera goes to the spawn point, so that a refusal comes from the edge, the world bounds or
  // the option and not from distance.
  slope.camera = Vector3{c.x, 0.0f, c.z};
  EXPECT_FALSE(SpawnParticleGroup(Vector3{c.x, 0.0f, c.z}, Vector3{}, c.size, SplashSprayA(), 0, 0, 0)) << c.what;
  EXPECT_EQ(ActiveEffects(kTypeParticleGroup), 0);
}

// The first two points lie inside the world but closer than 100 to an edge. The last is a valid
// place, refused only because option 13 is off.
INSTANTIATE_TEST_SUITE_P(
    BattleFxParticles, BattleFxParticleRefused,
    ::testing::Values(RefusedCase{"nearer than its size to the west edge", 90.0f, 20000.0f, 100.0f, 1},
                      RefusedCase{"nearer than its size to the north edge", 20000.0f, 131000.0f, 100.0f, 1},
                      RefusedCase{"outside the world", -50.0f, 20000.0f, 10.0f, 1},
                      RefusedCase{"particle effects off", 20000.0f, 20000.0f, 100.0f, 0}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(BattleFxParticlesTest, AGroupFarFromTheCameraIsRefused) {
  // The camera moves instead of the group, which keeps the spawn point valid. A distance of
  // exactly 24576 is already refused.
  slope.camera = Vector3{20000.0f + 24576.0f, 0.0f, 20000.0f};
  EXPECT_FALSE(SpawnParticleGroup(here, Vector3{}, 100.0f, SplashSprayA(), 0, 0, 0));
}

TEST_F(BattleFxParticlesTest, AGroupThatDriftsOutOfTheWorldIsRemoved) {
  const Vector3 edge{150.0f, 100.0f, 20000.0f};
  slope.camera = edge;
  ASSERT_TRUE(SpawnParticleGroup(edge, Vector3{-60.0f, 0.0f, 0.0f}, 100.0f, SplashSprayA(), 0, 0, 0));
  ParticleGroupObject* group = LastGroup();
  // x goes from 150 to 30, nearer to the edge than the size of 100, yet the group stays: that
  // margin counts only at the spawn. The third tick brings x to -30, outside the world, and
  // removes it.
  Frame(2);
  EXPECT_FLOAT_EQ(group->m_position.x, 30.0f);
  EXPECT_EQ(group->m_active, 1);
  Frame(1);
  EXPECT_EQ(group->m_active, 0);
}

struct SplashCase {
  uint8_t flags;
  int environment;
  uint8_t startShade;
  float speed;
};
class BattleFxSplashKind : public BattleFxParticlesTest, public ::testing::WithParamInterface<SplashCase> {};

TEST_P(BattleFxSplashKind, PicksTheSprayByTheSurface) {
  const SplashCase& c = GetParam();
  gLevelVars.environment = c.environment;
  HumanTankObject* tank = MakeTank({"LASER_GUN"});
  tank->m_radius = 40.0f;
  SplashAt(c.flags, tank);
  ParticleGroupObject* group = LastGroup();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->Points()->ShadeIndex(), c.startShade);
  EXPECT_FLOAT_EQ(group->m_velocity.y, c.speed);
  // The group's size is twice the tank's radius of 40.
  EXPECT_FLOAT_EQ(group->m_size, 80.0f);
  EXPECT_FLOAT_EQ(group->m_position.y, 0.0f);  // the raw height of the cell
  gLevelVars.environment = 0;
}

// Flag 0x10 wins when both bits are set, as 0x50 gives the same spray as 0x10. For 0x40 the spray
// is the same in environments 0 and 4.
INSTANTIATE_TEST_SUITE_P(BattleFxSplash, BattleFxSplashKind,
                         ::testing::Values(SplashCase{0x10, 0, 224, 8.0f}, SplashCase{0x40, 4, 241, 11.0f},
                                           SplashCase{0x40, 0, 241, 11.0f}, SplashCase{0x50, 4, 224, 8.0f}),
                         [](const auto& info) {
                           // Flags 0x40 occurs twice, so the environment is needed to keep the
                           // test names unique.
                           return "Flags" + std::to_string(info.param.flags) + "Env" +
                                  std::to_string(info.param.environment);
                         });

// Flag 0x10 does splash in the cases above, so only option 12 can account for the missing group.
TEST_F(BattleFxParticlesTest, NoSplashWithSplashEffectsOff) {
  SetDetailOption(12, 0);
  HumanTankObject* tank = MakeTank({"LASER_GUN"});
  SplashAt(0x10, tank);
  EXPECT_EQ(ActiveEffects(kTypeParticleGroup), 0);
}

}  // namespace
}  // namespace battle_fx_test
