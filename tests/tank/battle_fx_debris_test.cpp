// Debris pieces and latent fires: landing, resting and vanishing, splashing on water,
// bouncing, the world's edges, and a fire's growth, burn and shrink.

#include <string>

#include "battle_fx_fixture.h"
#include "render/visual_sprite.h"
#include "tank/particle_group.h"
#include "app/core/object_types.h"

namespace battle_fx_test {
namespace {

class BattleFxDebrisTest : public BattleFxTest {
 protected:
  // A piece 60 above flat ground falling at 20 (y 40, then 17: it lands on the second tick,
  // the ground lying 30 up).
  DebrisObject* Throw(int bounces, uint8_t mode, float x = 20000.0f, float z = 20000.0f) {
    return ThrowDebris(Vector3{x, 60.0f, z}, 0, nullptr, 0.0f, Vector3{1.0f, -20.0f, 0.0f}, bounces, 77, mode);
  }
};

// The fall takes 20, then 23, so y goes 60, 40, 17. Landing must lift the piece from 17 to the
// ground's 30, and it then lies there until its rest time is over.
TEST_F(BattleFxDebrisTest, APieceWithoutBouncesRestsNinetyTicksAfterLandingWhenAskedTo) {
  DebrisObject* piece = Throw(0, kDebrisRestAfterLast);
  ASSERT_NE(piece, nullptr);
  int landed = -1;
  float restingHeight = 0.0f;
  // The limit of 200 ends the loop even if the piece never vanishes; the landing at 2 and the 90
  // ticks of rest fit well within it.
  for (int t = 1; t <= 200 && piece->m_active; ++t) {
    Frame(1);
    // Only the first resting tick is kept, as the piece stays in that mode on later ticks.
    if (landed < 0 && (piece->m_modeBits & kDebrisResting)) {
      landed = gFrameTick;
      restingHeight = piece->m_position.y;
    }
  }
  ASSERT_EQ(landed, 2);
  EXPECT_FLOAT_EQ(restingHeight, 30.0f);
  // It lies still while the frame tick has not passed the rest start + 90.
  EXPECT_EQ(gFrameTick, landed + kDebrisRestTicks + 1);
}

TEST_F(BattleFxDebrisTest, APieceWithoutBouncesVanishesOnLandingOtherwise) {
  DebrisObject* piece = Throw(0, 0);
  Frame(1);
  EXPECT_EQ(piece->m_active, 1);
  Frame(1);
  EXPECT_EQ(piece->m_active, 0);
  EXPECT_EQ(piece->m_sourceGUID, 0);
}

// Three bounces are left in both throws, yet the water ends each piece on its second tick; the
// mode decides only whether a particle group appears.
TEST_F(BattleFxDebrisTest, APieceOnWaterSplashesWithModeFourWhateverItsBounces) {
  Flood(20000.0f, 20000.0f, 0x10);
  DebrisObject* splashing = Throw(3, kDebrisSplashes);
  Frame(2);
  EXPECT_EQ(splashing->m_active, 0);
  EXPECT_EQ(ActiveEffects(kTypeParticleGroup), 1);

  // The first splash is still active during these two frames, so an unchanged count of 1 shows
  // that this piece added none.
  DebrisObject* sinking = Throw(3, 0);
  Frame(2);
  EXPECT_EQ(sinking->m_active, 0);
  EXPECT_EQ(ActiveEffects(kTypeParticleGroup), 1);  // no second splash
}

TEST_F(BattleFxDebrisTest, ABounceThrowsThePieceUpAgain) {
  // Thrown without sideways speed, unlike Throw, so the x and z speeds read after the bounce come
  // from the bounce alone.
  DebrisObject* piece = ThrowDebris(Vector3{20000.0f, 60.0f, 20000.0f}, 0, nullptr, 0.0f, Vector3{0.0f, -20.0f, 0.0f},
                                    2, 77, 0);
  Frame(2);  // y 40 then 17: below the ground of 30
  ASSERT_EQ(piece->m_active, 1);
  EXPECT_EQ(piece->m_bounces, 1);
  EXPECT_FLOAT_EQ(piece->m_position.y, 30.0f);
  // The fall speed grows by 3 a tick, 20, 23, 26, and the bounce returns a share of the 26. Any of
  // four shares will do: 6.5, 11.7, 7.8 or 10.4.
  const float up = piece->m_velocity.y;
  EXPECT_TRUE(up == 26.0f * 0.25f || up == 26.0f * 0.45f || up == 26.0f * 0.3f || up == 26.0f * 0.4f) << up;
  // The frame tick 2 pushes the piece along +x and +z.
  EXPECT_FLOAT_EQ(piece->m_velocity.x, 2.0f);
  EXPECT_FLOAT_EQ(piece->m_velocity.z, 2.0f);
}

struct EdgeCase {
  float x, z;
  bool thrown;
};
class BattleFxDebrisEdge : public BattleFxDebrisTest, public ::testing::WithParamInterface<EdgeCase> {};

// A refused piece must give a null pointer and also leave the count of active debris at 0.
TEST_P(BattleFxDebrisEdge, PiecesOutsideTheWorldAreNeverRegistered) {
  DebrisObject* piece = Throw(0, 0, GetParam().x, GetParam().z);
  EXPECT_EQ(piece != nullptr, GetParam().thrown);
  EXPECT_EQ(ActiveEffects(kTypeDebris), GetParam().thrown ? 1 : 0);
}

// The cases close in on the limits from both sides: 20 is refused and 21 accepted at the low edge,
// 131052 refused and 131051 accepted at the high one.
INSTANTIATE_TEST_SUITE_P(BattleFxDebris, BattleFxDebrisEdge,
                         ::testing::Values(EdgeCase{20.0f, 500.0f, false}, EdgeCase{-4000.0f, 500.0f, false},
                                           EdgeCase{500.0f, 131052.0f, false}, EdgeCase{21.0f, 131051.0f, true}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// One tick takes x from 40 to 10, below the 20 already refused for a new piece. The height of 600
// keeps a landing from being what removes it.
TEST_F(BattleFxDebrisTest, APieceThatFliesOffTheWorldLeaves) {
  DebrisObject* piece =
      ThrowDebris(Vector3{40.0f, 600.0f, 500.0f}, 0, nullptr, 0.0f, Vector3{-30.0f, 0.0f, 0.0f}, 0, 77, 0);
  ASSERT_NE(piece, nullptr);
  Frame(1);
  EXPECT_EQ(piece->m_active, 0);
}

class BattleFxFireTest : public BattleFxTest {
 protected:
  // The tests read these figures back from the full-grown fire: 210 as the sprite's scale, 420 as
  // its ratio and 300 as the height of its centre. burnTicks is either a number of ticks or
  // kFireBurnsOn, which lasts until the fire is put out.
  LatentFireObject* Light(int32_t burnTicks) {
    auto* fire = static_cast<LatentFireObject*>(ObBank::CreateEffect(kTypeLatentFire));
    EXPECT_TRUE(fire->Ignite(Vector3{20000.0f, 0.0f, 20000.0f}, 210.0f, 420.0f, 300.0f, burnTicks));
    fire->LinkTo(&gEffectEntities);
    return fire;
  }
};

TEST_F(BattleFxFireTest, ABurnOfSixtyOneGrowsBurnsAndShrinksTwentyOneTwentyOneTwenty) {
  LatentFireObject* fire = Light(61);
  // Each loop runs a frame before it looks at the state again, so the frame that changes the state
  // is counted in the phase it ends.
  int ticks = 0;
  while (fire->m_state == kFireGrowing) Frame(1), ++ticks;
  EXPECT_EQ(ticks, 21);
  // 61 less 20, although growing took 21 frames; the 21 burning frames that follow leave 20 for
  // the shrinking.
  EXPECT_EQ(fire->m_burnTicks, 41);
  EXPECT_FLOAT_EQ(fire->Sprite()->m_sprite.scale, 210.0f);
  EXPECT_FLOAT_EQ(fire->m_position.y, 300.0f);
  ticks = 0;
  while (fire->m_state == kFireBurning) Frame(1), ++ticks;
  EXPECT_EQ(ticks, 21);
  // The loop stops at 2/21 of the full size, a scale of 20; the added 0.01 absorbs rounding that
  // could otherwise cost one more frame. The fire is still active at that size and goes on the
  // next frame.
  ticks = 0;
  while (fire->m_active && fire->Sprite()->m_sprite.scale > 210.0f * 2.0f / 21.0f + 0.01f) Frame(1), ++ticks;
  EXPECT_EQ(ticks, 20);
  EXPECT_EQ(fire->m_active, 1);
  EXPECT_NEAR(fire->Sprite()->m_sprite.ratio, 420.0f * 2.0f / 21.0f, 1e-3f);
  Frame(1);
  EXPECT_EQ(fire->m_active, 0);
}

TEST_F(BattleFxFireTest, AFireGrowsFromItsBase) {
  LatentFireObject* fire = Light(kFireBurnsOn);
  Frame(1);
  // Step 0: 1/21 of the size, its centre lowered by the missing half height.
  EXPECT_NEAR(fire->Sprite()->m_sprite.scale, 10.0f, 1e-4f);
  // The height is 420 / 21 = 20, so the centre lies at 300 - 200 = 100 and the base at 90, just
  // where the full-grown fire has it (300 - 210).
  EXPECT_NEAR(fire->m_position.y, 300.0f - (420.0f - 20.0f) / 2.0f, 1e-3f);
  for (int t = 0; t < 200; ++t) Frame(1);
  EXPECT_EQ(fire->m_state, kFireBurning);  // until put out
  EXPECT_EQ(fire->m_active, 1);
}

// Three frames leave the fire still growing, and no frame runs after Extinguish, so the call
// itself must end it and take it out of the active count.
TEST_F(BattleFxFireTest, PuttingItOutRemovesItAtOnce) {
  LatentFireObject* fire = Light(kFireBurnsOn);
  Frame(3);
  TheTankBattleServices().Extinguish(fire);
  EXPECT_EQ(fire->m_active, 0);
  EXPECT_EQ(fire->m_state, kFireEnding);
  EXPECT_EQ(ActiveEffects(kTypeLatentFire), 0);
}

// Extinguish accepts a tank as well as a fire, so it has to tell them apart before it changes
// anything.
TEST_F(BattleFxFireTest, ExtinguishLeavesWhatIsNoFireAlone) {
  HumanTankObject* tank = MakeTank({"LASER_GUN"});
  TheTankBattleServices().Extinguish(tank);
  EXPECT_EQ(tank->m_hitPoints, 1000);
}

}  // namespace
}  // namespace battle_fx_test
