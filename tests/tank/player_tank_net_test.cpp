// The tank's replication: the snapshot's coordinates, the smoothed interval and the velocity a
// snapshot sets, the halt of an overdue copy, the short way round in yaw, the reset, a copy
// that follows a local tank's snapshots in one process, and the tank's saved record.

#include <cmath>
#include <cstdio>

#include "app/core/transform.h"
#include "app/files/save_stream.h"
#include "player_tank_fixture.h"
#include "world/effects/effect_instance.h"
#include "render/flash_def.h"
#include "world/effects/multi_effect.h"
#include "world/effect_entity.h"
#include "app/files/settings_parser.h"
#include "world/tick_instruction.h"

int16_t SnapshotCoordinate(float v);
float SnapshotCoordinateValue(int16_t word);

namespace player_tank_test {
namespace {

TEST(PlayerTankSnapshotCoordinates, AreHalvedIntoSixteenBitsAndDoubledBack) {
  EXPECT_EQ(SnapshotCoordinate(1001.4f), 500);
  EXPECT_EQ(SnapshotCoordinateValue(SnapshotCoordinate(1001.4f)), 1000.0f);
  EXPECT_EQ(uint16_t(SnapshotCoordinate(120320.0f)), 60160);
  EXPECT_EQ(SnapshotCoordinateValue(SnapshotCoordinate(120320.0f)), 120320.0f);
  EXPECT_EQ(SnapshotCoordinateValue(SnapshotCoordinate(130999.0f)), 130998.0f);
}

class PlayerTankNet : public PlayerTankTest {
 protected:
  void SetUp() override {
    PlayerTankTest::SetUp();
    recordingNet.network = true;
  }

  // The copy of slot 1's tank on this machine.
  HumanTankObject* Copy(float x = 50000.0f, float z = 50000.0f) {
    auto* copy = static_cast<HumanTankObject*>(ObBank::CreateObject(kTypeHumanTank));
    copy->AddToWorld(1 | (++guidCounter << 6), Unit("TEST_TANK"), At(x, z));
    copy->m_hitPoints = 1000;
    listPlayers.AddObject(1, copy);
    return copy;
  }

  static void Deliver(HumanTankObject* copy, int code, uint8_t flags, std::initializer_list<int16_t> values) {
    auto* node = static_cast<TickInstruction40*>(TakeTickInstruction(kTickLarge));
    node->m_code = uint8_t(code);
    node->m_flags = flags;
    int i = 0;
    for (int16_t v : values) node->m_shorts[i++] = v;
    node->m_tick = gGameTick;
    copy->InsertByTick(node);
  }
};

TEST_F(PlayerTankNet, ASnapshotSmoothsTheIntervalAndSetsTheVelocityToReachIt) {
  HumanTankObject* tank = Driver();
  HumanTankObject* copy = Copy();
  EXPECT_FALSE(copy->IsLocal());
  gGameTick = 1000;
  copy->m_lastSnapshotTick = 990;
  copy->m_snapshotInterval = 25;
  const float x = copy->m_placement.position.x;
  Deliver(copy, kCommandSnapshot, 0x3D, {SnapshotCoordinate(x + 2200.0f), SnapshotCoordinate(50000.0f), 0, 0, 0});
  copy->Update();
  EXPECT_EQ(copy->m_snapshotInterval, 22) << "0.8 x 25 + 0.2 x 10";
  EXPECT_NEAR(copy->m_placement.velocity.x, 100.0f, 1e-3f);
  EXPECT_NEAR(copy->m_placement.position.x, x, 1e-3f) << "the copy travels; it is not moved there";
  (void)tank;
}

TEST_F(PlayerTankNet, TheFirstSnapshotsAtTheLevelStartSetAShortIntervalAndTheCopyCatchesUp) {
  HumanTankObject* copy = Copy();
  gGameTick = 1;
  const float x = copy->m_placement.position.x;
  // The tank the copy stands for is 1000 units ahead and reports so every third tick from
  // tick 1 (a copy moves in the ticks between its snapshots).
  const int16_t there = SnapshotCoordinate(x + 1000.0f), z = SnapshotCoordinate(copy->m_placement.position.z);
  int firstInterval = 0;
  for (int i = 0; i < 36; ++i) {
    if (i % 3 == 0) Deliver(copy, kCommandSnapshot, 0x3D, {there, z, 0, 0, 0});
    Tick();
    if (i == 0) firstInterval = copy->m_snapshotInterval;
  }
  EXPECT_EQ(firstInterval, 20) << "0.8 x 25 + 0.2 x 2: the gap since tick -1";
  EXPECT_LE(copy->m_snapshotInterval, 6) << "the interval follows the arrivals of one in three ticks";
  EXPECT_GT(copy->m_placement.position.x - x, 700.0f) << "the copy does not trail at the level start";
}

TEST_F(PlayerTankNet, AYawFrom2040To8IsTakenTheShortWayRound) {
  HumanTankObject* copy = Copy();
  gGameTick = 500;
  copy->m_placement.yaw = 2040;
  copy->m_onGround = 1;
  copy->m_lastSnapshotTick = 500 - 25;
  copy->m_snapshotInterval = 25;
  const int16_t here = SnapshotCoordinate(copy->m_placement.position.x);
  const int16_t there = SnapshotCoordinate(copy->m_placement.position.z);
  Deliver(copy, kCommandSnapshot, 0x3D, {here, there, 8, 0, 0});
  copy->Update();
  EXPECT_NEAR(copy->m_yawRate * float(copy->m_snapshotInterval), 16.0f, 1e-3f);
}

TEST_F(PlayerTankNet, ACopyWithoutSnapshotsForOneAndAHalfIntervalsStopsOnTheGround) {
  HumanTankObject* copy = Copy();
  gGameTick = 100;
  copy->m_lastSnapshotTick = 75;
  copy->m_snapshotInterval = 25;
  Deliver(copy, kCommandSnapshot, 0x3D,
          {SnapshotCoordinate(copy->m_placement.position.x + 2500.0f), SnapshotCoordinate(50000.0f), 0, 0, 0});
  Tick();
  float last = copy->m_placement.position.x;
  int moving = 0;
  for (int i = 0; i < 45; ++i) {
    Tick();
    if (copy->m_placement.position.x != last) ++moving;
    last = copy->m_placement.position.x;
  }
  EXPECT_EQ(moving, 37) << "37.5 ticks of dead reckoning, then the copy holds";
}

TEST_F(PlayerTankNet, ACopyThrownSidewaysRaisesItsTreadDustBesideIt) {
  // The tank's treads raise a dust puff (a multi-effect of one flash) on each side.
  LoadAttribs(weapons_test::kWeaponText,
              std::string(weapons_test::kUnitText) +
                  "BEGIN UNIT TEST_TANK\r\n OBJECT_TYPE HUMAN_TANK\r\n HIT_POINTS 1000\r\n"
                  " ART_FILE models\\tank.bdm\r\n EFFECT_MOVE FX_DUST\r\nEND\r\n");
  RegisterEffectMakers();
  ObBank::Recycle(ObBank::CreateEffect(kTypeFlash));  // the flash settings' prototype
  const std::string flash =
      "BEGIN SHAPE DOT\n SET NUMPOLYS 2\n SPRITE\nEND\n"
      "BEGIN FLASH PUFF\n STATIC_SHAPE DOT\n SET SUSTAIN 5\nEND\n"
      "BEGIN MULTI FX_DUST 0\n ADD FLASH PUFF 0\nEND\n";
  ReadSettingsText(flash.data(), flash.size(), "flash.stg(TEST)", kSettingsBothPasses);
  HumanTankObject* copy = Copy();
  copy->m_onGround = 1;
  gGameTick = 400;  // the dust rises on every fourth tick
  copy->m_lastSnapshotTick = 399;
  copy->m_snapshotInterval = 1;
  // The next snapshot lies a little ahead and far to the side (a peer that jumped): the copy's
  // velocity is far longer than its forward speed.
  Vector3 forward;
  copy->GetForwardVector(&forward);
  const Vector3 at = copy->m_placement.position;
  const float x = at.x + forward.x * 40.0f + forward.z * 30000.0f;
  const float z = at.z + forward.z * 40.0f - forward.x * 30000.0f;
  Deliver(copy, kCommandSnapshot, 0x3D, {SnapshotCoordinate(x), SnapshotCoordinate(z), 0, 0, 0});
  copy->Update();
  ASSERT_GT(std::fabs(copy->GetForwardSpeed()), 15.0f);
  int puffs = 0;
  for (EffectEntity* e = gEffectEntities.NextActive(); e; e = e->NextActive()) {
    ++puffs;
    EXPECT_LE(std::hypot(e->m_position.x - at.x, e->m_position.z - at.z), 260.5f)
        << "the dust stands beside the tank, not across the world";
  }
  EXPECT_EQ(puffs, 2);
  DestroyAllEffectEntities();
  FreeFlashPools();
  FreeMultiFxTable();
}

TEST_F(PlayerTankNet, AResetPutsTheCopyAtTheReportedPlaceAtOnce) {
  HumanTankObject* copy = Copy();
  gGameTick = 10;
  Deliver(copy, kCommandResetToSnapshot, 0x3D, {SnapshotCoordinate(60000.0f), SnapshotCoordinate(61000.0f), 512, 100, -30});
  copy->Update();
  EXPECT_EQ(copy->m_placement.position.x, 60000.0f);
  EXPECT_EQ(copy->m_placement.position.z, 61000.0f);
  EXPECT_EQ(copy->m_placement.yaw, 512);
  EXPECT_EQ(copy->m_turretYaw, 100);
  EXPECT_EQ(copy->m_placement.velocity.x, 0.0f);
  // A snapshot without values changes nothing.
  Deliver(copy, kCommandSnapshot, 0, {});
  const int interval = copy->m_snapshotInterval;
  copy->Update();
  EXPECT_EQ(copy->m_snapshotInterval, interval);
}

TEST_F(PlayerTankNet, TwoTanksInOneProcessTheCopyFollowsTheLocalTanksSnapshots) {
  HumanTankObject* tank = Driver(40000.0f, 40000.0f);
  HumanTankObject* copy = Copy(40000.0f, 40000.0f);
  tank->SetThrottle(1.0f);
  tank->SetTurn(0.5f);
  tank->PlaceAt(tank->m_hull.position);  // the first snapshot goes out as a reset
  size_t forwarded = 0;
  bool reset = false;
  for (int i = 0; i < 200; ++i) {
    Tick();
    // Every fifth tick the newest snapshot the local tank sent reaches the copy, as the
    // network's packets carry the newest state update.
    if (i % 5 != 4) continue;
    const weapons_test::RecordingNet::Sent* newest = nullptr;
    for (; forwarded < recordingNet.sent.size(); ++forwarded) {
      const auto& s = recordingNet.sent[forwarded];
      if (s.code == kCommandResetToSnapshot) reset = true;
      if (s.code == kCommandSnapshot || s.code == kCommandResetToSnapshot) newest = &s;
    }
    if (newest)
      Deliver(copy, newest->code, uint8_t(newest->param),
              {newest->shorts[0], newest->shorts[1], newest->shorts[2], newest->shorts[3], newest->shorts[4]});
  }
  EXPECT_TRUE(reset);
  EXPECT_GT(std::fabs(tank->m_placement.position.z - 40000.0f) + std::fabs(tank->m_placement.position.x - 40000.0f),
            3000.0f);
  const float apart = std::hypot(tank->m_placement.position.x - copy->m_placement.position.x,
                                 tank->m_placement.position.z - copy->m_placement.position.z);
  EXPECT_LT(apart, 400.0f) << "the copy keeps up with the tank it copies";
  // The copy's heading lags by about one smoothed interval of the tank's turn (5 a tick).
  EXPECT_LE(std::abs(SignedAngle(tank->m_placement.yaw - copy->m_placement.yaw)), 80);
}

using PlayerTankSave = PlayerTankTest;

TEST_F(PlayerTankSave, TheRecordRestoresTheSelectedWeaponsByIndex) {
  HumanTankObject* tank = MakeTank({"LASER_GUN", "CANNON", "ROCKETS", "FLARE_A", "FLARE_B"});
  tank->CycleWeaponNext(1);
  tank->CycleWeaponNext(2);
  tank->WeaponAt(1)->m_ammo = 7;
  FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  SaveStream out(f);
  tank->Save(out);
  const long size = std::ftell(f);
  tank->SelectWeapon(1, 1);
  tank->SelectWeapon(2, 3);
  tank->WeaponAt(1)->m_ammo = 40;
  std::rewind(f);
  SaveStream in(f);
  ASSERT_TRUE(tank->Load(in));
  EXPECT_EQ(tank->CurrentWeaponIndex(1), 2);
  EXPECT_EQ(tank->CurrentWeaponIndex(2), 4);
  EXPECT_EQ(tank->WeaponAt(1)->m_ammo, 7);
  EXPECT_EQ(tank->m_hull.position.x, tank->m_placement.position.x) << "the prediction starts from the saved place";
  // A damaged index restores the slots' defaults.
  std::fseek(f, size - 12, SEEK_SET);
  const int32_t bad[3] = {0, 99, 0};
  std::fwrite(bad, 4, 3, f);
  std::rewind(f);
  SaveStream damaged(f);
  ASSERT_TRUE(tank->Load(damaged));
  EXPECT_EQ(tank->CurrentWeaponIndex(0), 0);
  EXPECT_EQ(tank->CurrentWeaponIndex(1), 1);
  EXPECT_EQ(tank->CurrentWeaponIndex(2), 3);
  // A record of a tank with fewer weapons is refused.
  std::rewind(f);
  HumanTankObject* other = MakeTank({"LASER_GUN", "CANNON"}, 30000.0f, 30000.0f);
  FILE* g = std::tmpfile();
  SaveStream shortOut(g);
  other->Save(shortOut);
  std::rewind(g);
  SaveStream shortIn(g);
  EXPECT_FALSE(tank->Load(shortIn));
  std::fclose(g);
  std::fclose(f);
}

}  // namespace
}  // namespace player_tank_test
