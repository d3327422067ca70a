/*
 * Runs flashes defined by small settings blocks through their life, tick by tick, and checks
 * parsing, envelope, size, rotation, movement and the limits of the pools. The settings text is
 * parsed into definition rows, StartFlash looks a row up by name and ties an effect to a pooled
 * visual, and Update then advances the effect and copies its state to that visual. Bank, pools,
 * definitions and captured log are shared state that the fixture sets up before each test and
 * frees after it, so blocks must be defined before a flash is started from them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "world/effects/flash_fixture.h"
#include "render/flash_visual.h"
#include "render/flash_visual_pool.h"

namespace {

class FlashEffectTest : public FlashFixture {
 protected:
  void SetUp() override {
    FlashFixture::SetUp();
    // Each block isolates one feature, and two are wrong on purpose: STILL asks for rotation on a
    // static shape and NOSHAPE names a shape that is not defined. What a block leaves out takes
    // its default, such as an alpha of 1.
    Define(
        "BEGIN SHAPE DOT\n SET NUMPOLYS 2\n SPRITE\nEND\n"
        "BEGIN FLASH ENVELOPE\n STATIC_SHAPE DOT\n SET ATTACK 0\n SET SUSTAIN 10\n SET DECAY 5\n SET ALPHA 0.5\nEND\n"
        "BEGIN FLASH RISE\n STATIC_SHAPE DOT\n SET ATTACK 4\n SET SUSTAIN 3\n SET DECAY 2\nEND\n"
        "BEGIN FLASH SHRINK\n STATIC_SHAPE DOT\n SET STARTSIZE 20\n SET DELTASIZE -3\n SET SUSTAIN 100\nEND\n"
        "BEGIN FLASH SPIN\n ROTATING_SHAPE DOT\n SET ROTATIONSPEED 1\n SET SUSTAIN 100\nEND\n"
        "BEGIN FLASH STILL\n STATIC_SHAPE DOT\n SET ROTATIONSPEED 1\n PULSE_SIZE 10 1.5\nEND\n"
        "BEGIN FLASH DRIFT\n STATIC_SHAPE DOT\n MOVE 0 10 0\n GRAVITY 0 -2 0\n POSITION 0 100 0\n"
        " SET SUSTAIN 100\nEND\n"
        "BEGIN FLASH NOSHAPE\n STATIC_SHAPE MISSING\n SET SUSTAIN 3\nEND\n");
  }
  // The envelope value after each of n one-tick updates (-1 once the flash has ended).
  static std::vector<float> Values(FlashEffect* f, int n) {
    std::vector<float> out;
    // An ended flash is marked by -1 since 0 is a valid last value of the decay. Updates go on
    // after the end, so n may exceed the flash's life.
    for (int i = 0; i < n; ++i) {
      f->Update(0, 1);
      out.push_back(f->m_active ? f->m_value : -1.0f);
    }
    return out;
  }
};

TEST_F(FlashEffectTest, DefinitionsParseWithTheirWarnings) {
  EXPECT_EQ(Count("Warning: Rotation speed specified for nonrotating object\n"), 1);
  EXPECT_EQ(Count("in setting file flash.stg(TEST), line"), 1);
  EXPECT_EQ(Count("'MISSING'"), 1);
  const FlashDef* still = GetFlashDef(FindFlashDef("STILL"));
  ASSERT_NE(still, nullptr);
  EXPECT_EQ(still->m_frameModifiers.Count(), 1);  // PULSE_SIZE only, no rotation
  EXPECT_EQ(still->m_sizePulseRate, 65);          // 1.5 cycles taken as 1 per second
  const FlashDef* envelope = GetFlashDef(FindFlashDef("ENVELOPE"));
  // Rates are per tick: an attack of 0 ticks reaches the full 0.5 in one step, and the decay
  // spreads it over 5 ticks, -0.5 / 5 = -0.1.
  EXPECT_FLOAT_EQ(envelope->m_attackRate, 0.5f);
  EXPECT_FLOAT_EQ(envelope->m_decayRate, -0.1f);
  EXPECT_EQ(envelope->m_startHeight, 800.0f);
  const FlashDef* drift = GetFlashDef(FindFlashDef("DRIFT"));
  EXPECT_EQ(drift->m_startModifiers.Count(), 2);  // random heading, then the offset
}

TEST_F(FlashEffectTest, EnvelopeJumpsHoldsAndFallsToTheEnd) {
  FlashEffect* f = StartFlash("ENVELOPE");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->m_state, kEnvelopeDelay);
  // The jump to 0.5 counts towards the sustain, so nine values are held and the tenth update
  // already falls to 0.4. The fourteenth reaches 0 with the flash still active; the fifteenth ends
  // it.
  const std::vector<float> v = Values(f, 15);
  for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(v[i], 0.5f) << i;
  const float decay[] = {0.4f, 0.3f, 0.2f, 0.1f, 0.0f};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(v[9 + i], decay[i], 1e-6f) << i;
  EXPECT_EQ(v[14], -1.0f);
  EXPECT_EQ(ActiveEffects(), 0);
  EXPECT_EQ(FreeStaticFlashVisuals(), kStaticFlashVisuals);  // the visual is back
}

TEST_F(FlashEffectTest, DelayFreezesThenAttackRises) {
  FlashEffect* f = StartFlash("RISE", 3);
  ASSERT_NE(f, nullptr);
  // A delay of 3 gives two updates at 0, and the third already makes the first attack step. With
  // 1.0 / 4 = 0.25 a tick the values run 0, 0, 0.25, 0.5, 0.75, 1.
  const std::vector<float> v = Values(f, 9);
  EXPECT_EQ(v[0], 0.0f);
  EXPECT_EQ(f->Flash()->m_alpha, v[8]);
  EXPECT_EQ(v[1], 0.0f);
  EXPECT_FLOAT_EQ(v[2], 0.25f);  // attack: 4 ticks to 1.0
  EXPECT_FLOAT_EQ(v[4], 0.75f);
  EXPECT_FLOAT_EQ(v[6], 1.0f);
}

TEST_F(FlashEffectTest, HoldKeepsTheSustainUntilReleased) {
  FlashEffect* f = StartFlash("ENVELOPE");
  f->m_hold = 1;
  // Forty updates are far more than the sustain of 10, so only the hold can keep the flash going.
  // After Release the next update decays at once, without a fresh sustain.
  const std::vector<float> held = Values(f, 40);
  EXPECT_FLOAT_EQ(held.back(), 0.5f);
  EXPECT_EQ(f->m_state, kEnvelopeSustain);
  f->Release();
  const std::vector<float> after = Values(f, 6);
  EXPECT_NEAR(after[0], 0.4f, 1e-6f);
  EXPECT_EQ(after[5], -1.0f);
}

TEST_F(FlashEffectTest, ShrinkingFlashStopsAtOne) {
  FlashEffect* f = StartFlash("SHRINK");
  // The size runs 20, 17, 14, 11, 8, 5, 2, and the seventh step would give -1. It is held at 1
  // instead, so the visual never gets a zero or negative scale.
  Values(f, 12);
  EXPECT_EQ(f->m_height, 1.0f);
  EXPECT_EQ(f->m_width, 1.0f);
  EXPECT_EQ(f->Flash()->m_heightScale, 1.0f);
}

TEST_F(FlashEffectTest, RotationOnlyForRotatingShapes) {
  FlashEffect* spin = StartFlash("SPIN");
  auto* rotating = dynamic_cast<RotatingFlashVisual*>(spin->Flash());
  ASSERT_NE(rotating, nullptr);
  const int16_t before = rotating->m_angle;
  // The second argument is the number of ticks to advance, here two steps of 65 at once. The angle
  // is compared with its earlier value and wraps at 2048, so the test holds for any start angle.
  spin->Update(0, 2);
  EXPECT_EQ(rotating->m_angle, (before + 2 * 65) % 2048);
  FlashEffect* still = StartFlash("STILL");
  EXPECT_EQ(dynamic_cast<RotatingFlashVisual*>(still->Flash()), nullptr);
}

TEST_F(FlashEffectTest, DriftMovesUnderGravityAndStaysInTheWorld) {
  FlashEffect* f = StartFlash("DRIFT", 0, Vector3{5000, 0, 5000});
  EXPECT_FLOAT_EQ(f->m_position.y, 100.0f);  // the start offset
  // Gravity acts before the move: velocity goes from 10 to 8 and then height from 100 to 108. In
  // the other order the height would be 110.
  f->Update(0, 1);
  EXPECT_FLOAT_EQ(f->m_velocity.y, 8.0f);
  EXPECT_FLOAT_EQ(f->m_position.y, 108.0f);
  FlashEffect* edge = StartFlash("DRIFT", 0, Vector3{1, 0, 131071});
  // The velocity is replaced after the start to push the flash over two edges in one tick, below
  // the minimum in x and above the maximum in z. Each coordinate is clamped by itself and the
  // flash goes on.
  edge->m_velocity = Vector3{-500, 0, 500};
  edge->Update(0, 1);
  EXPECT_EQ(edge->m_position.x, kEffectWorldMin);
  EXPECT_EQ(edge->m_position.z, kEffectWorldMax);
}

TEST_F(FlashEffectTest, AShapeThatIsNotThereDrawsNothingButTheFlashRuns) {
  FlashEffect* f = StartFlash("NOSHAPE");
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->Flash()->m_triangles.Empty());
  const std::vector<float> v = Values(f, 2);
  EXPECT_FLOAT_EQ(v[1], 1.0f);
}

TEST_F(FlashEffectTest, AnEmptyPoolOrAnUnknownRowRefusesTheStart) {
  std::vector<FlashEffect*> started;
  for (int i = 0; i < kRotatingFlashVisuals; ++i) {
    FlashEffect* f = StartFlash("SPIN");
    ASSERT_NE(f, nullptr) << i;
    started.push_back(f);
  }
  const int recycled = ObBank::RecycledCount(kTypeFlash);
  EXPECT_EQ(StartFlash("SPIN"), nullptr);  // the 801st
  // The helper only returns null on a refusal, so the extra recycled object shows that Start
  // itself hands the flash back to the bank. A caller must not use the object after a false
  // result.
  EXPECT_EQ(ObBank::RecycledCount(kTypeFlash), recycled + 1);
  EXPECT_EQ(ActiveEffects(), kRotatingFlashVisuals);
  FlashEffect* f = static_cast<FlashEffect*>(ObBank::CreateEffect(kTypeFlash));
  EXPECT_FALSE(f->Start(Vector3{5000, 0, 5000}, 0, 999));
  EXPECT_EQ(Count("Error: flash definition 999 outside"), 1);
}

TEST_F(FlashEffectTest, ModifierListsHoldElevenEntries) {
  std::string block = "BEGIN FLASH MANY\n STATIC_SHAPE DOT\n";
  // Twelve entries for eleven places: the list takes one more than the constant says, and only the
  // twelfth is dropped, with a single message.
  for (int i = 0; i < 12; ++i) block += " PULSE_ALPHA 0.1 1\n";
  Define(block + "END\n");
  EXPECT_EQ(Count("modifiers; PULSE_ALPHA dropped"), 1);
  EXPECT_EQ(GetFlashDef(FindFlashDef("MANY"))->m_frameModifiers.Count(), kFlashModifierCapacity + 1);
}

TEST_F(FlashEffectTest, UnknownWordsAndDuplicatesAreReported) {
  Define(
      "BEGIN FLASH TWICE\n SET ALPHA 0.3\nEND\nBEGIN FLASH TWICE\n SET ALPHA 0.1\nEND\n"
      "BEGIN FLASH ODD\n WOBBLE\n GROUND_ALIGNED\nEND\n");
  EXPECT_EQ(Count("Duplicate FLASH declaration (TWICE) in setting file flash.stg(TEST), line"), 1);
  // The first definition of a name wins and the repeated block is ignored, unlike MULTI blocks,
  // where the later one replaces the earlier.
  EXPECT_FLOAT_EQ(GetFlashDef(FindFlashDef("TWICE"))->m_alpha, 0.3f);
  EXPECT_EQ(Count("Unknown token WOBBLE in settings file flash.stg(TEST) line"), 1);
  // This warning comes from the line after the unknown word, so a bad word costs only itself and
  // the rest of the block is still read.
  EXPECT_EQ(Count("Warning: GROUND_ALIGNED specified for non-SHOCKWAVE_SHAPE\n"), 1);
}

}  // namespace
