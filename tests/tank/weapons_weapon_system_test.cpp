// Weapon systems: the burst and pulse timing, staggered gunports, rounds and the "empty" cue,
// planting at a target, and what a projectile type the bank cannot make costs.

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/files/save_stream.h"
#include "weapons_fixture.h"

namespace weapons_test {
namespace {

// Drives a weapon system by hand: a test sets gGameTick, calls Aim or PlantAtTarget, and checks
// the answer, the rounds left and the objects launched. Make writes its settings into the ROCKETS
// record before it builds the weapon on the soldier entered in SetUp, and the weapon pointer is
// null until then. A second Make replaces the weapon, so its timing and rounds start afresh. Tests
// that need a tank as owner take the weapon from MakeTank instead.
class WeaponsWeaponSystem : public WeaponsTest {
 protected:
  void SetUp() override {
    WeaponsTest::SetUp();
    owner = Enter(kTypeSoldier, 20000, 20000, 1);
  }
  // A weapon of the given settings on the owner; the attribute record is the ROCKETS one.
  ProjectileWeaponSystem* Make(int pulses, int pulseRate, int burstRate, int ammo = -1, int stagger = 1) {
    WeaponAttrib* w = Weapon("ROCKETS");
    w->SetIntAttrib(kWAPulses, pulses);
    w->SetIntAttrib(kWAPulseRate, pulseRate);
    w->SetIntAttrib(kWABurstRate, burstRate);
    w->SetIntAttrib(kWAAmmo, ammo);
    w->SetIntAttrib(kWAStaggerFire, stagger);
    weapon = std::make_unique<ProjectileWeaponSystem>(owner, w);
    return weapon.get();
  }
  // The ticks of t .. t + span at which a held trigger fires.
  std::vector<int> FiringTicks(int t, int span) {
    std::vector<int> fired;
    Matrix34 aim = IdentityMatrix34();
    aim.m[0][3] = 20000;
    aim.m[1][3] = 100;
    aim.m[2][3] = 20000;
    for (gGameTick = t; gGameTick <= t + span; ++gGameTick)
      if (weapon->Aim(aim) == kFireFired) fired.push_back(gGameTick - t);
    return fired;
  }

  TestUnit* owner = nullptr;
  std::unique_ptr<ProjectileWeaponSystem> weapon;
};

struct TimingCase {
  const char* name;
  int pulses, pulseRate, burstRate, span;
  std::vector<int> fired;
};

class WeaponsFireTiming : public WeaponsWeaponSystem, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(WeaponsFireTiming, AHeldTriggerFiresAtTheseTicks) {
  const TimingCase& c = GetParam();
  Make(c.pulses, c.pulseRate, c.burstRate);
  EXPECT_EQ(FiringTicks(1000, c.span), c.fired);
}

// The burst wait runs from the last pulse and not from the first: in Burst the shots at 0, 2 and 4
// are followed by one at 4 + 10 = 14. In Single, 0 pulses act as one, repeated after 4 ticks. In
// NoSpacing a pulse rate of 0 still gives one shot per tick, as the trigger is tried once per
// tick: 0, 1, then 1 + 5 = 6.
INSTANTIATE_TEST_SUITE_P(WeaponsTiming, WeaponsFireTiming,
                         ::testing::Values(TimingCase{"Burst", 3, 2, 10, 20, {0, 2, 4, 14, 16, 18}},
                                           TimingCase{"Single", 0, 0, 4, 12, {0, 4, 8, 12}},
                                           TimingCase{"NoSpacing", 2, 0, 5, 12, {0, 1, 6, 7, 12}}),
                         [](const ::testing::TestParamInfo<TimingCase>& info) { return std::string(info.param.name); });

TEST_F(WeaponsWeaponSystem, StaggeredGunportsAlternateAndUnstaggeredOnesFireTogether) {
  WeaponAttrib* w = Weapon("ROCKETS");
  ASSERT_EQ(w->NumGunports(), 2);
  w->Gunport(0)->SetOffset({-10, 0, 0});
  w->Gunport(1)->SetOffset({10, 0, 0});
  Make(0, 0, 1);
  Matrix34 aim = IdentityMatrix34();
  aim.m[0][3] = 20000;
  aim.m[2][3] = 20000;
  std::vector<float> xs;
  for (gGameTick = 100; gGameTick < 103; ++gGameTick) {
    ASSERT_EQ(weapon->Aim(aim), kFireFired);
    xs.push_back(weapon->m_lastLaunched->m_placement.position.x);
  }
  EXPECT_EQ(xs, (std::vector<float>{19990, 20010, 19990}));
  // Not staggered: both at once, one firing, a round per gunport; one round still fires both.
  Make(0, 0, 1, 1, 0);
  // The staggered missiles may still be live, so the new ones are counted on top of them.
  const size_t before = Live(kTypeHeatSeekingMissile).size();
  gGameTick = 200;
  EXPECT_EQ(weapon->Aim(aim), kFireFired);
  EXPECT_EQ(Live(kTypeHeatSeekingMissile).size(), before + 2);
  // One round pays for two launches and the count stops at 0; -1 would mean unlimited rounds.
  EXPECT_EQ(weapon->m_ammo, 0);
  EXPECT_EQ(weapon->m_lastFireTick, 200);
}

TEST_F(WeaponsWeaponSystem, TheLastRoundIsAnnouncedOnceAndThenTheWeaponAnswersEmpty) {
  // The cue is the local player's tank's: its owner is one.
  HumanTankObject* tank = MakeTank({"LASER_GUN", "CANNON"});
  WeaponSystem* cannon = tank->WeaponAt(1);
  cannon->m_ammo = 1;
  gGameTick = 5000;
  Matrix34 aim = tank->GunMatrix(0);
  EXPECT_EQ(cannon->Aim(aim), kFireFired);
  EXPECT_EQ(cannon->m_ammo, 0);
  EXPECT_EQ(LastEmptyCueTick(), 5000u);
  // At 100 ticks after the cue it stays silent; at 5126, which is 126 ticks after, it is given
  // again.
  gGameTick = 5100;
  EXPECT_EQ(cannon->Aim(aim), kFireNoAmmo);
  EXPECT_EQ(LastEmptyCueTick(), 5000u) << "within 125 ticks of the last cue";
  gGameTick = 5126;
  EXPECT_EQ(cannon->Aim(aim), kFireNoAmmo);
  EXPECT_EQ(LastEmptyCueTick(), 5126u);
  // A stamp from a later tick (an earlier level) never holds the cue back.
  SetLastEmptyCueTick(900000);
  // Waiting for the stamp plus 125 would keep the cue silent until tick 900125.
  gGameTick = 6000;
  EXPECT_EQ(cannon->Aim(aim), kFireNoAmmo);
  EXPECT_EQ(LastEmptyCueTick(), 6000u);
}

TEST_F(WeaponsWeaponSystem, UnlimitedRoundsNeverChangeAndGiveNoCue) {
  HumanTankObject* tank = MakeTank({"LASER_GUN"});
  WeaponSystem* laser = tank->WeaponAt(0);
  Matrix34 aim = tank->GunMatrix(0);
  for (gGameTick = 100; gGameTick < 140; ++gGameTick) laser->Aim(aim);
  EXPECT_EQ(laser->m_ammo, -1);
  EXPECT_EQ(LastEmptyCueTick(), 0u);
}

TEST_F(WeaponsWeaponSystem, ATypeTheBankCannotMakeLaunchesNothingAndUsesNoRound) {
  // With no maker for the missile the launch fails, and a round may be charged only for an object
  // that exists.
  ObBank::SetMakers(kTypeHeatSeekingMissile, nullptr, nullptr);
  Make(0, 0, 1, 5);
  Matrix34 aim = IdentityMatrix34();
  aim.m[0][3] = aim.m[2][3] = 20000;
  gGameTick = 100;
  weapon->Aim(aim);
  EXPECT_EQ(weapon->m_ammo, 5);
  EXPECT_EQ(weapon->m_lastLaunched, nullptr);
}

TEST_F(WeaponsWeaponSystem, PlantAtTargetPlacesTheObjectAtTheTargetWithoutARound) {
  TestUnit* target = Enter(kTypeAITank, 30000, 30000, 2);
  Make(0, 0, 10, 5, 0);
  // The weapon was built on this same record, so a setting changed after Make still applies.
  Weapon("ROCKETS")->SetIntAttrib(kWAConvergeShots, 1);
  gGameTick = 100;
  EXPECT_EQ(weapon->PlantAtTarget(target, true), kFireFired);
  std::vector<GameObject*> planted = Live(kTypeHeatSeekingMissile);
  ASSERT_EQ(planted.size(), 2u) << "converging, not staggered: a second one";
  EXPECT_EQ(planted[0]->m_placement.position.x, 30000.0f);
  EXPECT_EQ(weapon->m_ammo, 5);
  EXPECT_EQ(weapon->PlantAtTarget(target, true), kFireNotReady);
  gGameTick = 110;
  EXPECT_EQ(weapon->PlantAtTarget(target, false), kFireFired) << "a miss still counts";
  EXPECT_EQ(Live(kTypeHeatSeekingMissile).size(), 2u);
  gGameTick = 120;
  // The miss at 110 started another wait of 10, which is over at 120, so the refusal here comes
  // from the target's position alone.
  target->m_placement.position.x = 0.0f;
  EXPECT_EQ(weapon->PlantAtTarget(target, true), kFireNotReady) << "outside the world";
  // The target is still outside the world, so the rounds have to be checked before the position
  // for this answer.
  weapon->m_ammo = 0;
  EXPECT_EQ(weapon->PlantAtTarget(target, true), kFireNoAmmo);
}

TEST_F(WeaponsWeaponSystem, RoundsAndTheBurstTickAreSavedInOrder) {
  Make(0, 0, 1, 7);
  weapon->m_lastBurstTick = 1234;
  // open_memstream brings the buffer and size up to date only on a flush or close, so they are
  // used after fclose; the buffer is then the caller's to free.
  char* buffer = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&buffer, &size);
  {
    SaveStream s(out);
    weapon->Save(s);
  }
  std::fclose(out);
  ProjectileWeaponSystem copy(owner, Weapon("ROCKETS"));
  // This stream reads the buffer in place, so the buffer is freed only after the stream is closed.
  FILE* in = fmemopen(buffer, size, "rb");
  {
    SaveStream s(in);
    EXPECT_TRUE(copy.Load(s));
  }
  std::fclose(in);
  std::free(buffer);
  EXPECT_EQ(copy.m_ammo, 7);
  EXPECT_EQ(copy.m_lastBurstTick, 1234);
}

}  // namespace
}  // namespace weapons_test
