/*
 * Checks the table that turns one effect type and tech level into a group of effects. MULTI blocks
 * are parsed into entries stored by type and level; a spawn call picks the block that applies,
 * walks its entries and starts an effect for each with that entry's delay. The FLASH definitions
 * named by the entries must be read before the blocks that refer to them. The started flashes are
 * then found through the global list of active effects, and errors through the captured log.
 */
#include "world/effects/multi_effect.h"

#include <gtest/gtest.h>

#include <vector>

#include "world/effects/flash_fixture.h"

namespace {

// Type numbers of the multi-effect list.
constexpr int kFxNone = 0;
constexpr int kFxMtrail = 4;
constexpr int kFxExplMid = 11;
constexpr int kFxSparks = 14;
constexpr int kFxDust = 15;

class MultiEffectTest : public FlashFixture {
 protected:
  void SetUp() override {
    FlashFixture::SetUp();
    // The number behind a MULTI name is its tech level and the one behind an ADD line its delay in
    // ticks. The three types sit at levels 1, 0 and 2, so that the search through the levels can
    // be told apart.
    Define(
        "BEGIN SHAPE DOT\n SET NUMPOLYS 2\n SPRITE\nEND\n"
        "BEGIN FLASH QUICK\n STATIC_SHAPE DOT\n SET SUSTAIN 5\nEND\n"
        "BEGIN FLASH SLOW\n STATIC_SHAPE DOT\n SET STARTSIZE 50\n SET SUSTAIN 50\nEND\n"
        "BEGIN MULTI FX_EXPL_MID 1\n ADD FLASH QUICK 0\n ADD DISRUPTOR QUICK 0\n ADD FLASH SLOW 7\nEND\n"
        "BEGIN MULTI FX_SPARKS 0\n ADD FLASH QUICK 2\nEND\n"
        "BEGIN MULTI FX_MTRAIL 2\n ADD MOVER SLOW 0\n ADD FLASH QUICK 0\nEND\n");
  }
  std::vector<FlashEffect*> Flashes() const {
    std::vector<FlashEffect*> out;
    // The cast is unchecked and holds only as long as nothing but flashes is active, which is the
    // case for the blocks used here.
    for (EffectEntity* e = gEffectEntities.NextActive(); e; e = e->NextActive())
      out.push_back(static_cast<FlashEffect*>(e));
    return out;
  }
};

TEST_F(MultiEffectTest, BlocksParseIntoTheTable) {
  EXPECT_EQ(log_, "");
  MultiFxBlock* b = GetMultiFxBlock(kFxExplMid, 1);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->m_defined, 1);
  ASSERT_EQ(b->m_entries.Count(), 3);
  // Entries keep the order of their ADD lines. The list stores untyped pointers, so the reader has
  // to know the entry type.
  const auto* second = static_cast<MultiFxEntry*>(b->m_entries.Begin()->next->value);
  EXPECT_EQ(second->kind, kMultiFxDisruptor);
  EXPECT_EQ(GetMultiFxBlock(kFxExplMid, 0)->m_defined, 0);
}

TEST_F(MultiEffectTest, LowerLevelsServeHigherOnesAndNotTheOtherWay) {
  // Only level 1 is defined. A request for 0 finds nothing at or below it, while a request for 3
  // goes down to 1.
  EXPECT_EQ(SpawnMultiFx(kFxExplMid, 0, Vector3{5000, 0, 5000}), 0);
  EXPECT_EQ(ActiveEffects(), 0);
  EXPECT_EQ(SpawnMultiFx(kFxExplMid, 3, Vector3{5000, 0, 5000}), 3);
  // FLASH, DISRUPTOR, FLASH: two flashes, each with its own delay.
  const std::vector<FlashEffect*> flashes = Flashes();
  ASSERT_EQ(flashes.size(), 2u);
  // The delays are 0 and 7. Their sum is compared, so the order of the active list does not
  // matter. The spawn result of 3 counts entries and not flashes, as the disruptor is included.
  EXPECT_EQ(flashes[0]->m_countdown + flashes[1]->m_countdown, 7);
  EXPECT_EQ(log_, "");
}

TEST_F(MultiEffectTest, TechLevelsAboveThreeAreReportedAndTakenAsThree) {
  // Level 7 is cut to 3 and then falls to the block at level 0, so the effect still starts. A type
  // out of range, in contrast, starts nothing and returns 0.
  EXPECT_EQ(SpawnMultiFx(kFxSparks, 7, Vector3{5000, 0, 5000}), 1);
  EXPECT_EQ(Count("Tech Level too high (7) for multifx type 14 \n"), 1);
  EXPECT_EQ(ActiveEffects(), 1);
  EXPECT_EQ(SpawnMultiFx(99, 0, Vector3{5000, 0, 5000}), 0);
  EXPECT_EQ(Count("multifx type 99 outside"), 1);
}

TEST_F(MultiEffectTest, MoversAreFoundAtTheLevelThatApplies) {
  // The search follows the same rule as spawning: level 3 finds the block at 2 with its mover,
  // level 1 finds no block at all.
  EXPECT_EQ(MultiFxHasMover(kFxMtrail, 3), 1);
  EXPECT_EQ(MultiFxHasMover(kFxMtrail, 1), 0);
  EXPECT_EQ(MultiFxHasMover(kFxExplMid, 2), 0);
  EXPECT_EQ(MultiFxHasMover(kFxNone, 3), 0);
}

TEST_F(MultiEffectTest, FollowedEffectsMayEndAndMissingMoversAreReported) {
  // No moving-effect class is registered here: the bank gives no MOVER object.
  EXPECT_EQ(SpawnMultiFxFor(kFxMtrail, 2, Vector3{5000, 0, 5000}, nullptr, Vector3{}, nullptr), 2);
  EXPECT_EQ(Count("Error: An effect that isn't a Mover is being attached to\n"), 1);
  const std::vector<FlashEffect*> flashes = Flashes();
  ASSERT_EQ(flashes.size(), 1u);
  // A flash that is not held runs out by itself instead of waiting for Release.
  EXPECT_EQ(flashes[0]->m_hold, 0);
  EXPECT_EQ(SpawnMultiFxFor(kFxNone, 0, Vector3{5000, 0, 5000}, nullptr, Vector3{}, nullptr), 0);
}

TEST_F(MultiEffectTest, BadBlocksAreReportedAndNotStored) {
  log_.clear();
  Define(
      "BEGIN MULTI FX_DUST 4\n ADD FLASH QUICK 0\nEND\n"
      "BEGIN MULTI FX_NOTHING 0\n ADD FLASH QUICK 0\nEND\n"
      "BEGIN MULTI FX_SPARKS 0\n ADD FLASH SLOW 1\n ADD FLASH NOSUCH 1\n ADD FLASH QUICK 2\nEND\n");
  EXPECT_EQ(Count("Invalid tech level '4' in settings file flash.stg(TEST) line"), 1);
  EXPECT_EQ(Count("Unknown multifx type (FX_NOTHING)"), 1);
  EXPECT_EQ(Count("Duplicate block name in settings file flash.stg(TEST) line"), 1);
  EXPECT_EQ(Count("'NOSUCH'"), 1);
  EXPECT_EQ(GetMultiFxBlock(kFxDust, 0)->m_defined, 0);
  // The block replaces the one from SetUp instead of adding to it: three new entries less the
  // unknown name leave 2, where merging would give 3.
  EXPECT_EQ(GetMultiFxBlock(kFxSparks, 0)->m_entries.Count(), 2);  // replaced, without the unknown
}

}  // namespace
