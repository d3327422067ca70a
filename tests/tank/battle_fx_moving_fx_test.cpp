// Moving effects: riding on the followed object at an offset, ending when the object is
// recycled, and fading once the alive flag is cleared and the envelope holds its sustain.

#include "battle_fx_fixture.h"
#include "render/flash_def.h"
#include "tank/moving_fx.h"
#include "app/core/object_types.h"

namespace battle_fx_test {
namespace {

class BattleFxMovingFxTest : public BattleFxTest {
 protected:
  void SetUp() override {
    BattleFxTest::SetUp();
    def.m_attack = 3;
    def.m_attackRate = 0.25f;
    def.m_sustain = 100;
    def.m_decay = 4;
    def.m_decayRate = -0.25f;
    unit = Enter(kTypeAITank, 20000.0f, 20000.0f, kWorldPlayerSlot);
    unit->m_placement.yaw = 512;
    unit->BuildMatrix();
  }

  // A moving effect started on the unit (the envelope without a flash visual).
  MovingFxObject* Ride(int32_t* alive) {
    auto* fx = static_cast<MovingFxObject*>(ObBank::CreateEffect(kTypeMovingFx));
    fx->m_def = &def;
    fx->BeginEnvelope(unit->m_placement.position, 0);
    fx->AttachTo(unit);
    fx->SetOffset(Vector3{0.0f, 20.0f, 100.0f});
    fx->SetAliveFlag(alive);
    return fx;
  }

  FlashDef def;
  TestUnit* unit = nullptr;
};

TEST_F(BattleFxMovingFxTest, RidesOnTheObjectAtItsOffset) {
  int32_t alive = 0;
  MovingFxObject* fx = Ride(&alive);
  EXPECT_EQ(alive, 1);
  Frame(1);
  // Yaw 512 turns the offset's forward 100 onto +x.
  EXPECT_NEAR(fx->m_position.x, 20100.0f, 1e-2f);
  EXPECT_NEAR(fx->m_position.y, 20.0f, 1e-3f);
  EXPECT_NEAR(fx->m_position.z, 20000.0f, 1e-2f);
}

TEST_F(BattleFxMovingFxTest, IsGoneAfterItsObjectIsRecycled) {
  int32_t alive = 0;
  MovingFxObject* fx = Ride(&alive);
  Frame(1);
  EXPECT_EQ(fx->m_active, 1);
  unit->m_GUID += 64;  // the object went back to the bank and came out again
  Frame(1);
  EXPECT_EQ(fx->m_active, 0);
  EXPECT_EQ(ActiveEffects(kTypeMovingFx), 0);
}

TEST_F(BattleFxMovingFxTest, ClearingTheFlagFadesItOnlyFromTheSustain) {
  int32_t alive = 0;
  MovingFxObject* fx = Ride(&alive);
  Frame(1);
  ASSERT_EQ(fx->m_state, kEnvelopeAttack);
  alive = 0;
  Frame(1);
  EXPECT_EQ(fx->m_state, kEnvelopeAttack);  // nothing yet
  for (int t = 0; t < 5 && fx->m_state != kEnvelopeSustain; ++t) Frame(1);
  ASSERT_EQ(fx->m_state, kEnvelopeSustain);
  Frame(1);
  EXPECT_EQ(fx->m_state, kEnvelopeDecay);
  for (int t = 0; t < 6; ++t) Frame(1);
  EXPECT_EQ(fx->m_active, 0);
}

TEST_F(BattleFxMovingFxTest, WithTheFlagSetItHoldsOn) {
  int32_t alive = 0;
  MovingFxObject* fx = Ride(&alive);
  for (int t = 0; t < 20; ++t) Frame(1);
  EXPECT_EQ(fx->m_state, kEnvelopeSustain);
  EXPECT_EQ(fx->m_active, 1);
}

}  // namespace
}  // namespace battle_fx_test
