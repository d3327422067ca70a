// The player tank's weapon list and cycle slots, its fire step with recoil, the regeneration of
// rounds and the aimed fire commands of a remote tank.

#include "app/core/lookup_tables.h"
#include "app/core/transform.h"
#include "weapons_fixture.h"

namespace weapons_test {
namespace {

using WeaponsTankSlots = WeaponsTest;

// Steps a slot forward the given number of times and returns the index seen after each step; the
// index held at entry is not in the list. The tests here build a tank from a weapon list, where a
// weapon's index is its place in the list, and drive it by slot: 0 holds the laser, 1 the main
// weapon, 2 the flares. Firing takes two steps: a request is raised on a slot, and
// FireRequestedSlots acts on it at the current gGameTick, which the tests set by hand.
std::vector<int> CycleNext(HumanTankObject* tank, int slot, int times) {
  std::vector<int> seen;
  for (int i = 0; i < times; ++i) {
    tank->CycleWeaponNext(slot);
    seen.push_back(tank->CurrentWeaponIndex(slot));
  }
  return seen;
}

TEST_F(WeaponsTankSlots, CyclingJumpsTheFlareBlockAndWrapsPastTheLaser) {
  HumanTankObject* tank = MakeTank({"LASER_GUN", "CANNON", "ROCKETS", "FLARE_A", "FLARE_B"});
  EXPECT_EQ(tank->m_minFlareSlot, 3);
  EXPECT_EQ(tank->m_maxFlareSlot, 4);
  EXPECT_EQ(tank->m_currentFlareSlot, 3);
  EXPECT_EQ(tank->CurrentWeaponIndex(0), 0);
  EXPECT_EQ(tank->CurrentWeaponIndex(1), 1);
  EXPECT_EQ(tank->CurrentWeaponIndex(2), 3);
  // Slot 1 starts on the cannon. It goes from 1 to 2; the next step passes flares 3 and 4, wraps,
  // passes the laser at 0 and lands on 1.
  EXPECT_EQ(CycleNext(tank, 1, 3), (std::vector<int>{2, 1, 2}));
  EXPECT_EQ(CycleNext(tank, 2, 3), (std::vector<int>{4, 3, 4}));
  EXPECT_EQ(CycleNext(tank, 0, 2), (std::vector<int>{0, 0}));
  tank->SelectWeapon(1, 1);
  tank->CycleWeaponPrev(1);
  EXPECT_EQ(tank->CurrentWeaponIndex(1), 2) << "from the cannon back to the last weapon before the flares";
  tank->CycleWeaponPrev(1);
  EXPECT_EQ(tank->CurrentWeaponIndex(1), 1);
  tank->CycleWeaponPrev(2);
  EXPECT_EQ(tank->CurrentWeaponIndex(2), 3);
  tank->CycleWeaponPrev(2);
  EXPECT_EQ(tank->CurrentWeaponIndex(2), 4) << "below the first flare it wraps to the last";
}

struct ListCase {
  const char* name;
  std::vector<std::string> weapons;
  // Without a flare the range covers the whole list and the current flare is -1: three weapons
  // give 0, 2, -1.
  int minFlare, maxFlare, currentFlare;
  int slot2;                   // the weapon index slot 2 holds at entry
  std::vector<int> slot1Next;  // slot 1 after three CycleWeaponNext
  std::vector<int> slot2Next;  // slot 2 after two CycleWeaponNext
};

class WeaponsWeaponLists : public WeaponsTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(WeaponsWeaponLists, BuildTheFlareBlockAndCycle) {
  const ListCase& c = GetParam();
  HumanTankObject* tank = MakeTank(c.weapons);
  EXPECT_EQ(tank->m_minFlareSlot, c.minFlare);
  EXPECT_EQ(tank->m_maxFlareSlot, c.maxFlare);
  EXPECT_EQ(tank->m_currentFlareSlot, c.currentFlare);
  EXPECT_EQ(tank->CurrentWeaponIndex(2), c.slot2);
  EXPECT_EQ(CycleNext(tank, 1, 3), c.slot1Next);
  EXPECT_EQ(CycleNext(tank, 2, 2), c.slot2Next);
}

INSTANTIATE_TEST_SUITE_P(
    WeaponsLists, WeaponsWeaponLists,
    ::testing::Values(ListCase{"NoFlare", {"LASER_GUN", "CANNON", "ROCKETS"}, 0, 2, -1, 0, {2, 1, 2}, {0, 0}},
                      ListCase{"OneFlare", {"LASER_GUN", "CANNON", "ROCKETS", "FLARE_A"}, 3, 3, 3, 3, {2, 1, 2}, {3, 3}},
                      // The plow fires nothing: its entry stays empty and cycling passes it.
                      ListCase{"NonWeapon", {"LASER_GUN", "CANNON", "PLOW", "ROCKETS", "FLARE_A", "FLARE_B"}, 4, 5, 4, 4, {3, 1, 3}, {5, 4}}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

TEST_F(WeaponsTankSlots, ANonWeaponEntryIsEmptyAndSelectingItOrAnIndexOutsideGivesWeaponZero) {
  HumanTankObject* tank = MakeTank({"LASER_GUN", "CANNON", "PLOW"});
  EXPECT_EQ(tank->WeaponAt(2), nullptr);
  // Index 2 is in range but its entry is null, so it falls back in the same way as an index past
  // the end.
  tank->SelectWeapon(1, 2);
  EXPECT_EQ(tank->CurrentWeaponIndex(1), 0);
  // Moves the slot off weapon 0 first, so that index 77 has to change it for the check to pass.
  tank->SelectWeapon(1, 1);
  tank->SelectWeapon(1, 77);
  EXPECT_EQ(tank->m_slotWeapons[1], tank->WeaponAt(0));
  tank->SelectWeapon(1, -3);
  EXPECT_EQ(tank->m_slotWeapons[1], tank->WeaponAt(0));
}

TEST_F(WeaponsTankSlots, GunportOffsetsComeFromTheModelAndAMissingGunportReadsAsGunportZero) {
  FakeModel model;
  model.gunports = {{1, 2, 3}, {4, 5, 6}};
  // The model goes in before MakeTank so that its gunports are there when the tank is set up.
  render.model = &model;
  HumanTankObject* tank = MakeTank({"LASER_GUN", "ROCKETS"});
  EXPECT_TRUE(tank->IsKindOf(kClassCommandQueue) && tank->IsKindOf(kClassHumanTank));
  ASSERT_EQ(tank->m_numGunportParts, 2);
  EXPECT_EQ(tank->m_gunportParts[0], 0);
  EXPECT_EQ(tank->m_gunportParts[1], 1);
  // The rockets name gunports 1 and 2; the model has no gunport 2.
  WeaponAttrib* rockets = Weapon("ROCKETS");
  // The first gunport of the rockets is the model's 1, offset (4, 5, 6); the second falls back to
  // the model's 0, offset (1, 2, 3).
  EXPECT_EQ(rockets->Gunport(0)->Offset().x, 4.0f);
  EXPECT_EQ(rockets->Gunport(1)->Offset().x, 1.0f);
  EXPECT_EQ(rockets->Gunport(1)->Offset().z, 3.0f);
  // The model is a local, so the tank must be gone and render.model cleared before it leaves
  // scope.
  tank->QueueForRemoval();
  FlushDeferredRemovals();
  render.model = nullptr;
}

TEST_F(WeaponsTankSlots, RechargeStopsAtTheFullCount) {
  HumanTankObject* tank = MakeTank({"LASER_GUN", "CANNON"});
  WeaponAttrib* cannon = Weapon("CANNON");
  // These settings change after the tank is made and still govern it, so they have to be read from
  // the weapon's record when needed.
  cannon->SetIntAttrib(kWARechargeRate, 15);
  cannon->SetIntAttrib(kWARechargeAmount, 2);
  cannon->SetIntAttrib(kWAAmmo, 10);
  WeaponSystem* w = tank->WeaponAt(1);
  w->m_ammo = 9;
  // Tick 30 is a multiple of the rate 15 and still adds nothing. Rounds come at 32, a multiple of
  // 16, where 9 + 2 is held at 10.
  for (gGameTick = 17; gGameTick < 32; ++gGameTick) tank->RegenerateAmmo();
  EXPECT_EQ(w->m_ammo, 9);
  gGameTick = 32;
  tank->RegenerateAmmo();
  EXPECT_EQ(w->m_ammo, 10);
  gGameTick = 48;
  tank->RegenerateAmmo();
  EXPECT_EQ(w->m_ammo, 10);
  tank->AddAmmo(5);
  EXPECT_EQ(w->m_ammo, 10);
  w->m_ammo = 2;
  tank->AddAmmo(5);
  EXPECT_EQ(w->m_ammo, 7);
}

TEST_F(WeaponsTankSlots, EachCannonShotKicksTheBodyBack) {
  HumanTankObject* tank = MakeTank({"LASER_GUN", "CANNON"});
  gGameTick = 1000;
  // One request serves both shots: it still stands 24 ticks later, when the cannon is ready again.
  tank->RequestFire(1);
  tank->FireRequestedSlots();
  EXPECT_EQ(tank->m_body.pitch, -40);
  tank->FireRequestedSlots();  // not ready: no kick
  EXPECT_EQ(tank->m_body.pitch, -40);
  gGameTick += 24;
  tank->FireRequestedSlots();
  EXPECT_EQ(tank->m_body.pitch, -80);
  EXPECT_EQ(tank->WeaponAt(1)->m_ammo, 38);
}

TEST_F(WeaponsTankSlots, TheFlareSlotIsNeverFired) {
  HumanTankObject* tank = MakeTank({"LASER_GUN", "CANNON", "FLARE_A"});
  gGameTick = 1000;
  // The request is raised as for any other slot, so it is the fire step that has to pass over slot
  // 2.
  tank->RequestFire(2);
  tank->FireRequestedSlots();
  EXPECT_EQ(tank->WeaponAt(2)->m_ammo, 3);
  EXPECT_TRUE(Live(kTypeStickyProjectile).empty());
}

TEST_F(WeaponsTankSlots, ALocalShotInANetworkGameSendsTheGunsAimAndTheRemoteTankTakesItUp) {
  HumanTankObject* tank = MakeTank({"LASER_GUN", "CANNON"});
  tank->m_placement.yaw = 300;
  // The gun's matrix follows from the placement, so the matrices are rebuilt after the yaw is set
  // by hand.
  tank->BuildMatrix();
  recordingNet.network = true;
  gGameTick = 1000;
  int32_t slot = 1;
  tank->IssueCommand(kTankFire, &slot);
  tank->FireRequestedSlots();
  ASSERT_EQ(recordingNet.sent.size(), 2u);
  EXPECT_EQ(recordingNet.sent[1].code, kCommandFireSlot0 + 1);
  EXPECT_EQ(recordingNet.sent[1].sizeKind, kTickMedium);
  // The expected angles are read from the gun's own matrix, so the message has to carry a
  // direction in the world and not one relative to the hull.
  int16_t yaw = 0, pitch = 0;
  MatrixToYawPitch(tank->GunMatrix(0), &yaw, &pitch);
  EXPECT_EQ(recordingNet.sent[1].shorts[0], yaw);
  EXPECT_EQ(recordingNet.sent[1].shorts[1], pitch);

  // The peer's copy of the tank, hull turned the other way: the turret turns to the gun's yaw.
  auto* copy = static_cast<HumanTankObject*>(ObBank::CreateObject(kTypeHumanTank));
  copy->AddToWorld(1 | (77 << 6), Unit("TEST_TANK"), At(30000, 30000, 100));
  copy->m_hitPoints = 100;
  copy->m_placement.yaw = 100;
  copy->BuildMatrix();
  TimedCommand* received = TakeTickInstruction(kTickMedium);
  received->m_code = uint8_t(kCommandFireSlot0 + 1);
  // The yaw sent is a world angle: with the hull at 100, the turret has to turn 300 - 100 = 200.
  AsMedium(received)->m_shorts[0] = int16_t(300);
  AsMedium(received)->m_shorts[1] = int16_t(-30);
  copy->ExecuteCommand(received);
  ReleaseTickInstruction(received);
  EXPECT_NEAR(copy->m_turretYaw, 200, 2);
  EXPECT_NEAR(copy->m_parts[0].angles[kGunPitch], -30, 2);
  EXPECT_EQ(copy->m_gunPitchLimits[1], 60);
  EXPECT_EQ(copy->m_fireRequests[1], 1);
  // A pitch beyond the gun's limits is held at them.
  received = TakeTickInstruction(kTickMedium);
  received->m_code = uint8_t(kCommandFireSlot0);
  AsMedium(received)->m_shorts[0] = int16_t(100);
  AsMedium(received)->m_shorts[1] = int16_t(-500);
  copy->ExecuteCommand(received);
  ReleaseTickInstruction(received);
  // The lower limit is -400, so -500 stops there.
  EXPECT_EQ(copy->m_parts[0].angles[kGunPitch], -400);
  copy->QueueForRemoval();
}

}  // namespace
}  // namespace weapons_test
