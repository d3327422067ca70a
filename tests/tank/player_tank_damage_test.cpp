// The tank's damage and death: the warning sounds, the copies that never die here, deep water,
// the destruction and its views, the respawn out of the water with a new identity; and the
// power-ups: their amounts, hover, fall and expiry, each kind picked up, and weapons that
// destroy them.

#include <cmath>

#include "app/core/lookup_tables.h"
#include "app/files/save_stream.h"
#include "app/input/input.h"
#include "app/core/app_globals.h"
#include "player_tank_fixture.h"
#include "ui/hud_flashes.h"
#include "world/script_services.h"

// Puts a local tank into the fixture's world, selects a branch through a few fields or globals,
// then calls the damage, death and pickup functions directly or runs ticks, and reads the result
// back. The warning sounds and amount limits are checked from tables without a world. Power-up
// tests call DriverWith first, because it is given the unit texts whose names Spawn looks up. Tick
// counter, game state, input mode and script services are globals and must be set before the call
// that reads them.
void ProcessPowerup(int playerIndex, int kind, int amount);

namespace player_tank_test {
namespace {

struct WarningCase {
  int from, to, sound;
};

class PlayerTankWarnings : public ::testing::TestWithParam<WarningCase> {};

// With 1000 hit points the marks lie at 750, 500 and 50. A hit warns when it starts above a mark
// and ends below it: 1000 to 700 passes 750 and gives 57. A hit across several marks gives the
// sound of the lowest, so 1000 to 10 gives 55, and one that crosses none gives -1, as 760 to 751
// does.
TEST_P(PlayerTankWarnings, AHitAcrossThreeQuartersHalfOrOneTwentiethOfTheHitPointsWarns) {
  const WarningCase& c = GetParam();
  EXPECT_EQ(TankWarningSound(c.from, c.to, 1000), c.sound);
}

INSTANTIATE_TEST_SUITE_P(PlayerTankWarningTable, PlayerTankWarnings,
                         ::testing::Values(WarningCase{1000, 700, 57}, WarningCase{700, 400, 56},
                                           WarningCase{400, 40, 55}, WarningCase{40, 30, -1},
                                           WarningCase{1000, 10, 55}, WarningCase{760, 751, -1}));

using PlayerTankDamage = PlayerTankTest;

TEST_F(PlayerTankDamage, SmallHitsAnAccomplishedPlayerAndAnotherMachinesCopyAreSpared) {
  HumanTankObject* tank = Driver();
  EXPECT_EQ(tank->TakeDamage(0, nullptr), 0);
  EXPECT_EQ(tank->m_hitPoints, 1000);
  EXPECT_EQ(tank->TakeDamage(300, nullptr), 300);
  EXPECT_EQ(tank->m_hitPoints, 700);
  gPlayerArray[0]->m_stats.objective = 1;
  EXPECT_EQ(tank->TakeDamage(300, nullptr), 0);
  EXPECT_EQ(tank->m_hitPoints, 700);
  gPlayerArray[0]->m_stats.objective = 0;
  // The copy of slot 1's tank in a network game keeps at least 1: its own machine decides.
  recordingNet.network = true;
  auto* copy = static_cast<HumanTankObject*>(ObBank::CreateObject(kTypeHumanTank));
  // The low six bits of the identity hold the owner's slot, here 1, and the number 90 sits above
  // them. The tank under test belongs to slot 0, so this one is not local.
  copy->AddToWorld(1 | (90 << 6), Unit("TEST_TANK"), At(50000, 50000));
  copy->m_hitPoints = 100;
  EXPECT_FALSE(copy->IsLocal());
  copy->TakeDamage(5000, nullptr);
  EXPECT_EQ(copy->m_hitPoints, 1);
  copy->QueueForRemoval();
}

struct WaterCase {
  const char* name;
  float hullBottom;  // above the ground
  float heightOffset;
  bool hurts;
};

class PlayerTankWater : public PlayerTankTest, public ::testing::WithParamInterface<WaterCase> {};

// Damage needs a swell cell under the tank, a low hull and a tick divisible by 16. Starting at
// tick 32, the 48 ticks cover 32 to 79, so a low hull loses hit points on 32, 48 and 64: three
// times.
TEST_P(PlayerTankWater, DeepWaterHurtsEverySixteenTicksOnlyNearTheBottom) {
  const WaterCase& c = GetParam();
  model.extents.y = c.heightOffset;
  UseTerrainGrid();
  HumanTankObject* tank = Driver();
  const Vector3 land = tank->m_lastLandPosition;
  MarkCell(40000.0f, 40000.0f, kCellSwell);
  tank->m_stateFlags |= kTankControlsHeld;  // the hull stays where the test puts it
  tank->m_hull.position.y = c.heightOffset + c.hullBottom;
  gGameTick = 32;
  int losses = 0, before = tank->m_hitPoints;
  for (int i = 0; i < 48; ++i) {
    Tick();
    if (tank->m_hitPoints < before) {
      ++losses;
      // Tick has already moved the counter on, so the tick that did the damage is gGameTick - 1.
      EXPECT_EQ((gGameTick - 1) & 15, 0) << "only on ticks that are multiples of 16";
    }
    before = tank->m_hitPoints;
  }
  EXPECT_EQ(losses, c.hurts ? 3 : 0);
  EXPECT_EQ(tank->m_lastLandPosition.z, land.z) << "over water the last position on land stays";
}

INSTANTIATE_TEST_SUITE_P(PlayerTankWaterCases, PlayerTankWater,
                         ::testing::Values(WaterCase{"HighAbove", 100.0f, 50.0f, false},
                                           WaterCase{"NearTheBottom", 50.0f, 50.0f, true},
                                           // A hull without height takes the least damage.
                                           WaterCase{"NoHeight", 10.0f, 0.0f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTankDamage, TheDestroyedTankLosesItsWeaponsAndObjectNumberAndTheKillerIsShown) {
  HumanTankObject* tank = Driver();
  TestUnit* killer = Enter(kTypeAITank, 45000.0f, 45000.0f);
  TestUnit* shell = Enter(kTypeAAV, 40000.0f, 40100.0f);  // a test unit standing in for the shell
  shell->classId = kClassProjectile;
  // The projectile carries its launcher, and the death must credit that unit: m_killer is expected
  // to be the launcher, not the shell passed to Die.
  shell->launcher = killer;
  const int32_t guid = tank->m_GUID;
  SetInputMode(kInputModeGame);
  tank->m_hitPoints = 0;
  tank->Die(shell);
  tank->Kill();
  EXPECT_EQ(tank->m_killer, killer);
  EXPECT_EQ(tank->m_killerId, killer->m_GUID);
  EXPECT_EQ(tank->m_hitPoints, 0);
  EXPECT_EQ(tank->m_GUID, guid & 63) << "only the owner's slot is left";
  EXPECT_EQ(tank->NumWeapons(), 0);
  EXPECT_EQ(tank->m_slotWeapons[1], nullptr);
  EXPECT_EQ(GetInputMode(), kInputModeDestroyed);
  EXPECT_FALSE(tank->m_removalQueued) << "the player still holds its tank";
  // A destroyed tank's tick does nothing.
  const Vector3 at = tank->m_placement.position;
  // Full throttle would move a working tank, so an unchanged z shows that the tick did nothing.
  tank->SetThrottle(1.0f);
  Tick();
  EXPECT_EQ(tank->m_placement.position.z, at.z);
  // The input mode is global and outlives the test, so it is put back to the shell's.
  SetInputMode(kInputModeShell);
}

TEST_F(PlayerTankDamage, ARespawnInTheWaterTakesTheFirstPointOnLandOfTheRingsAndANewIdentity) {
  UseTerrainGrid();
  HumanTankObject* tank = Driver();
  const int32_t before = tank->m_GUID;
  gPlayerArray[0]->m_guidCounter = 50;  // the player has handed out identities since
  tank->m_hitPoints = 0;
  tank->Kill();
  // Deep water everywhere within 600 of the point.
  const float px = 60000.0f, pz = 60000.0f;
  // Walks a 9 by 9 grid of points 256 apart and floods those nearer than 600: offset (512, 256) is
  // 572 away and becomes water, (512, 512) is 724 away and does not.
  for (float x = px - 1024; x <= px + 1024; x += 256)
    for (float z = pz - 1024; z <= pz + 1024; z += 256)
      if (std::hypot(x - px, z - pz) < 600.0f) MarkCell(x, z, kCellSwell);
  // Clears the cell 1000 away along z, the first point tried on the first ring, so the search must
  // stop there and answer (60000, 61000).
  MarkCell(px, pz + 1000.0f, 0);
  tank->RespawnAt(Vector3{px, 0.0f, pz}, 300);
  EXPECT_NEAR(tank->m_placement.position.x, px, 1.0f);
  EXPECT_NEAR(tank->m_placement.position.z, pz + 1000.0f, 1.0f) << "ring 1, angle 0";
  EXPECT_EQ(tank->m_placement.yaw, 300);
  EXPECT_NE(tank->m_GUID, before);
  EXPECT_EQ(tank->m_GUID & 63, 0);
  EXPECT_EQ(tank->m_hitPoints, tank->AttribHitPoints());
  EXPECT_EQ(tank->NumWeapons(), 2);
  EXPECT_EQ(GetInputMode(), kInputModeGame);
  SetInputMode(kInputModeShell);
}

TEST_F(PlayerTankDamage, WithNoLandInReachTheRespawnTakesTheGivenPoint) {
  // Every cell is water here, so the search runs out of points and falls back to the one passed
  // in, unchanged.
  UseTerrainGrid(kCellSwell);
  HumanTankObject* tank = Driver();
  tank->m_hitPoints = 0;
  tank->Kill();
  tank->RespawnAt(Vector3{30000.0f, 0.0f, 70000.0f}, 0);
  EXPECT_EQ(tank->m_placement.position.x, 30000.0f);
  EXPECT_EQ(tank->m_placement.position.z, 70000.0f);
  SetInputMode(kInputModeShell);
}

// Power-ups.

const char* kPowerupUnits =
    "BEGIN UNIT PU_LIVES\r\n OBJECT_TYPE POWERUP\r\n HIT_POINTS 10\r\n ART_FILE models\\pu.bdm\r\nEND\r\n"
    "BEGIN UNIT PU_HEALTH\r\n OBJECT_TYPE POWERUP\r\n HIT_POINTS 10\r\n ART_FILE models\\pu.bdm\r\n LIFESPAN 50\r\nEND\r\n"
    "BEGIN UNIT PU_AMMO\r\n OBJECT_TYPE POWERUP\r\n HIT_POINTS 10\r\n ART_FILE models\\pu.bdm\r\nEND\r\n"
    "BEGIN UNIT PU_STRIKE\r\n OBJECT_TYPE POWERUP\r\n HIT_POINTS 10\r\n ART_FILE models\\pu.bdm\r\nEND\r\n";

struct AmountCase {
  int kind, amount, limited;
};

class PlayerTankPowerupAmounts : public ::testing::TestWithParam<AmountCase> {};

// Health is held between 1 and 100, ammo and lives to at least 1. A strike amount of 5 passes
// unchanged, and kPowerupNone has no limit: -7 stays -7.
TEST_P(PlayerTankPowerupAmounts, AreLimitedByKind) {
  EXPECT_EQ(LimitPowerupAmount(GetParam().kind, GetParam().amount), GetParam().limited);
}

INSTANTIATE_TEST_SUITE_P(PlayerTankPowerupAmountTable, PlayerTankPowerupAmounts,
                         ::testing::Values(AmountCase{kPowerupHealth, 250, 100}, AmountCase{kPowerupHealth, 0, 1},
                                           AmountCase{kPowerupAmmo, 0, 1}, AmountCase{kPowerupLives, -3, 1},
                                           AmountCase{kPowerupStrike, 5, 5}, AmountCase{kPowerupNone, -7, -7}));

class PlayerTankPowerups : public PlayerTankTest {
 protected:
  // Takes position and falling in the opposite order to CreatePowerup. The check is an EXPECT
  // because a googletest ASSERT cannot stand in a function that returns a value.
  PowerupObject* Spawn(const char* name, const Vector3& at, bool falling, int amount) {
    auto* p = static_cast<PowerupObject*>(CreatePowerup(Unit(name), falling, at, amount));
    EXPECT_NE(p, nullptr);
    return p;
  }
};

TEST_F(PlayerTankPowerups, AFixedOneHoversSpinsAndBobsAboveTheGround) {
  terrain.height = [](float, float) { return 300.0f; };
  DriverWith(kPowerupUnits);
  PowerupObject* p = Spawn("PU_AMMO", Vector3{50000, 0, 50000}, false, 0);
  EXPECT_EQ(p->m_kind, kPowerupAmmo);
  EXPECT_EQ(p->m_amount, 1);
  EXPECT_EQ(p->m_stateBits, 0);
  // The rest height is the ground's 300 plus 200; the 0 passed as y plays no part in it.
  EXPECT_FLOAT_EQ(p->m_restHeight, 500.0f);
  EXPECT_GE(p->m_spinStep, 7);
  EXPECT_LE(p->m_spinStep, 12);
  EXPECT_GE(p->m_bobAmplitude, 10.0f);
  EXPECT_LE(p->m_bobAmplitude, 30.0f);
  EXPECT_GE(p->m_bobSpeed, 18);
  EXPECT_LE(p->m_bobSpeed, 25);
  for (int i = 0; i < 5; ++i) {
    const int16_t yaw = p->m_placement.yaw;
    Tick();
    // Angles have 2048 steps a turn and wrap: 2045 plus a spin step of 7 gives 4.
    EXPECT_EQ(p->m_placement.yaw, int16_t((yaw + p->m_spinStep) & 2047));
    // Tick has moved gGameTick on, so this phase can lie one step after the one used: at most 25
    // of 2048, about 2.3 units at amplitude 30, well inside the margin of 8.
    EXPECT_NEAR(p->m_placement.position.y,
                TableSin((p->m_bobSpeed * gGameTick) & 2047) * p->m_bobAmplitude + 500.0f, 8.0f);
  }
  EXPECT_NE(p->m_placement.pitchRate, 0) << "a fixed one keeps tumbling";
}

TEST_F(PlayerTankPowerups, AFallingOneLandsTwoHundredAboveTheGroundAndThenOnlySpins) {
  DriverWith(kPowerupUnits);
  model.extents = Vector3{20.0f, 20.0f, 20.0f};  // a small one, clear of the ground until it lands
  PowerupObject* p = Spawn("PU_STRIKE", Vector3{50000, 0, 50000}, true, 2);
  EXPECT_EQ(p->m_stateBits, kPowerupFalling);
  EXPECT_FLOAT_EQ(p->m_placement.position.y, kPowerupDropHeight);
  // The cap ends the loop if the power-up does not land; the ASSERT below then fails instead of
  // the test hanging.
  for (int i = 0; i < 2000 && (p->m_stateBits & kPowerupFalling); ++i) Tick();
  ASSERT_EQ(p->m_stateBits & kPowerupFalling, 0);
  EXPECT_EQ(p->m_placement.pitchRate, 0);
  EXPECT_EQ(p->m_placement.rollRate, 0);
  EXPECT_FLOAT_EQ(p->m_restHeight, 200.0f);
  Tick();
  // The bob is still added to the rest height, and its amplitude is at most 30, hence the margin
  // of 31.
  EXPECT_NEAR(p->m_placement.position.y, 200.0f, 31.0f);
}

// Keeps the identity and bits of each call in order, so the test can tell one call from several.
class FlagRecordingScript : public ScriptServices {
 public:
  void FlagScriptUnit(int32_t guid, uint8_t bits) override { flagged.push_back({guid, bits}); }
  std::vector<std::pair<int32_t, uint8_t>> flagged;
};

TEST_F(PlayerTankPowerups, OneWithALifespanExpiresOnTheTickItsLifeEndsAndFlagsItsScriptUnit) {
  FlagRecordingScript script;
  SetScriptServices(&script);
  DriverWith(kPowerupUnits);
  // With state 11 set before the spawn, the life starts at the current tick, 100, and ends at 100
  // + 50 = 150. With state 0, as further down, it starts at tick 0.
  gGameState = 11;
  gGameTick = 100;
  PowerupObject* p = Spawn("PU_HEALTH", Vector3{50000, 0, 50000}, false, 250);
  EXPECT_EQ(p->m_amount, 100);
  EXPECT_EQ(p->m_stateBits, kPowerupExpires);
  EXPECT_EQ(p->m_startTick, 100);
  const int32_t guid = p->m_GUID;
  while (gGameTick < 150) {
    Tick();
    ASSERT_FALSE(p->m_removalQueued && gGameTick < 150);
  }
  Tick();  // tick 150 = start + LIFESPAN
  EXPECT_TRUE(Live(kTypePowerup).empty());
  ASSERT_EQ(script.flagged.size(), 1u);
  EXPECT_EQ(script.flagged[0].first, guid);
  EXPECT_EQ(script.flagged[0].second, 1);
  // Spawned outside the running game, its life counts from tick 0: long past, never equal.
  gGameState = 0;
  // Its life would end at tick 0 + 50 = 50, but the counter already stands at 151, so a test for
  // equality cannot succeed in the 100 ticks that follow.
  PowerupObject* late = Spawn("PU_HEALTH", Vector3{50000, 0, 52000}, false, 10);
  EXPECT_EQ(late->m_startTick, 0);
  for (int i = 0; i < 100; ++i) Tick();
  EXPECT_FALSE(late->m_removalQueued);
  // The script object is local to this test, so the services must let go of it before the test
  // returns.
  SetScriptServices(nullptr);
}

struct PickupCase {
  const char* unit;
  int amount;
};

class PlayerTankPickup : public PlayerTankPowerups, public ::testing::WithParamInterface<PickupCase> {};

TEST_P(PlayerTankPickup, TheTankConsumesAPowerUpItTouchesAndApplies) {
  const PickupCase& c = GetParam();
  HumanTankObject* tank = DriverWith(kPowerupUnits);
  auto* owner = static_cast<HumanPlayer*>(gPlayerArray[0]);
  owner->m_respawns = 0;
  // A strike raises m_lives, while PU_LIVES raises m_respawns; the field names do not follow the
  // kinds.
  const int strikes = owner->m_lives;
  tank->m_hitPoints = 100;
  tank->WeaponAt(1)->m_ammo = 5;
  PowerupObject* p = Spawn(c.unit, Vector3{40000.0f, 0.0f, 40900.0f}, false, c.amount);
  const int kind = p->m_kind;
  tank->SetThrottle(1.0f);  // drives into it
  for (int i = 0; i < 60 && !Live(kTypePowerup).empty(); ++i) Tick();
  EXPECT_TRUE(Live(kTypePowerup).empty()) << "consumed";
  EXPECT_EQ(owner->PowerupsCollected(), 1);
  EXPECT_GT(PowerUpFlashFramesLeft(kind), 0);
  // Each of these checks expects a change for one kind and the old value for the others, so an
  // effect applied for the wrong kind fails too. Health of 150 is held to 100 percent and fills
  // 100 up to 1000; ammo goes from 5 to 40.
  EXPECT_EQ(owner->m_respawns, kind == kPowerupLives ? 2 : 0);
  EXPECT_EQ(tank->m_hitPoints, kind == kPowerupHealth ? 1000 : 100);
  EXPECT_EQ(tank->WeaponAt(1)->m_ammo, kind == kPowerupAmmo ? 40 : 5);
  EXPECT_EQ(owner->m_lives, kind == kPowerupStrike ? strikes + 1 : strikes);
  if (kind == kPowerupHealth) {
    EXPECT_EQ(p->m_amount, 100);
  }
}

INSTANTIATE_TEST_SUITE_P(PlayerTankPickupKinds, PlayerTankPickup,
                         ::testing::Values(PickupCase{"PU_LIVES", 2}, PickupCase{"PU_HEALTH", 150},
                                           PickupCase{"PU_AMMO", 1}, PickupCase{"PU_STRIKE", 1}),
                         [](const auto& info) { return std::string(info.param.unit); });

TEST_F(PlayerTankPowerups, APowerUpPickedUpOnAnotherMachineIsAppliedToThatPlayersTank) {
  HumanTankObject* tank = DriverWith(kPowerupUnits);
  tank->m_hitPoints = 100;
  ProcessPowerup(0, kPowerupHealth, 50);
  // The amount is a percentage of the full 1000: 50 adds 500 to the 100.
  EXPECT_EQ(tank->m_hitPoints, 600);
  ProcessPowerup(0, kPowerupHealth, 500);  // limited to 100 %
  EXPECT_EQ(tank->m_hitPoints, 1000);
  ProcessPowerup(7, kPowerupHealth, 50);  // a slot without a tank
  ProcessPowerup(-1, kPowerupHealth, 50);
  tank->m_hitPoints = 0;
  ProcessPowerup(0, kPowerupHealth, 50);
  EXPECT_EQ(tank->m_hitPoints, 0) << "a destroyed tank takes nothing";
}

TEST_F(PlayerTankPowerups, WeaponsDestroyAPowerUp) {
  HumanTankObject* tank = DriverWith(kPowerupUnits);
  PowerupObject* p = Spawn("PU_AMMO", Vector3{40000, 0, 42500}, false, 1);
  p->m_hitPoints = 10;
  // The tank must stay where it is, or it could collect the power-up by touch before a shot
  // destroys it.
  tank->m_stateFlags |= kTankControlsHeld;
  tank->RequestFire(0);
  int shots = 0;
  for (int i = 0; i < 60 && !Live(kTypePowerup).empty(); ++i) {
    Tick();
    // Holds the largest number of shots in flight at one time, not their total; above 0 it proves
    // that the weapon fired.
    shots = std::max(shots, int(Live(kTypeLaser).size()));
  }
  EXPECT_GT(shots, 0);
  EXPECT_TRUE(Live(kTypePowerup).empty()) << p->m_hitPoints << " hit points left";
  EXPECT_EQ(static_cast<HumanPlayer*>(gPlayerArray[0])->PowerupsCollected(), 0) << "shot, not picked up";
}

TEST(PlayerTankPowerupSettings, KeepTheirDefaultsAndSaveAndLoadInOrder) {
  ResetPowerupSettings();
  EXPECT_EQ(GetPowerupSetting(kPowerupAmmo, 0), 100);
  EXPECT_EQ(GetPowerupSetting(kPowerupHealth, 0), 1);
  EXPECT_EQ(GetPowerupSetting(kPowerupHealth, 1), 100);
  EXPECT_EQ(GetPowerupSetting(kPowerupNone, 1), 1);
  SetPowerupSetting(kPowerupStrike, 1, 7);
  FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  SaveStream out(f);
  SavePowerupSettings(out);
  // Puts the defaults back, so the 7 read after loading can only have come from the file.
  ResetPowerupSettings();
  std::rewind(f);
  SaveStream in(f);
  EXPECT_TRUE(LoadPowerupSettings(in));
  EXPECT_EQ(GetPowerupSetting(kPowerupStrike, 1), 7);
  // A short record changes nothing.
  std::rewind(f);
  // Overwrites just the first byte; the rest of the saved record is still in the file. The 100
  // after the refused load shows that nothing of it was applied.
  std::fputc(0, f);
  std::fflush(f);
  ResetPowerupSettings();
  std::rewind(f);
  SaveStream bad(f);
  EXPECT_FALSE(LoadPowerupSettings(bad));
  EXPECT_EQ(GetPowerupSetting(kPowerupStrike, 1), 100);
  std::fclose(f);
}

}  // namespace
}  // namespace player_tank_test
