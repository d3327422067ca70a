// The gunship: its legs (the turn-around, the obstacle climb, banking), its reactions to hits,
// its orders (MOVE_TO heights, the escort of the player's target), the attack (accuracy rolls
// with no player near, the return to base for ammunition, the stand-off table, repositioning to
// the flank point most ahead), its announcements, its engine loop near the camera and its save
// record.

#include <unistd.h>

#include <cmath>
#include <fstream>
#include <string>

#include "app/files/cln_archive.h"
#include "app/files/save_stream.h"
#include "app/sound/sound_man.h"
#include "app/sound/sound_manager.h"
#include "app/sound/sound_sample.h"
#include "platform/os/clock.h"
#include "platform/sound/dsound.h"
#include "render/camera.h"
#include "shell/profile.h"
#include "tank/weapon_system.h"
#include "tests/app/sound/level_sound_manager.h"
#include "units/aav.h"
#include "units/ai_geometry.h"
#include "units_air_fixture.h"

namespace {

class AavNet : public RecordingNet {
 public:
  void SendAavOrder(int32_t guid, const Vector3&, int state, int32_t target) override {
    Log("aav %d %d %d", guid, state, target);
  }
};

class UnitsAirAav : public UnitsAirTest {
 protected:
  void SetUp() override {
    UnitsAirTest::SetUp();
    ObBank::SetMakers(kTypeAAV, &MakePrototypeOf<AAVObject>, &MakeCloneOf<AAVObject>);
    SetNetServices(&anet);
  }
  void TearDown() override {
    UnitsAirTest::TearDown();
    SetNetServices(nullptr);
  }
  AAVObject* Aav(float x, float z, const char* record = "GUNSHIP", int16_t yaw = 0, int slot = kWorldPlayerSlot) {
    auto* a = static_cast<AAVObject*>(ObBank::CreateObject(kTypeAAV));
    Placement p = At(x, z);
    p.yaw = yaw;
    a->AddToWorld(slot | (++guidCounter << 6), Attrib(record), p);
    if (slot == kWorldPlayerSlot) world->AddObject(a);
    units.push_back(a);
    return a;
  }
  // Only the flight steps, no orders.
  static void Fly(AIObject* u, int ticks) {
    for (int i = 0; i < ticks; ++i) {
      u->Move();
      ++gGameTick;
    }
  }
  // Puts the gunship on an attack run at the target with its nose on it.
  static void OnRun(AAVObject* a, GameObject* t) {
    a->AttackObject(kDefaultPriority, t);
    a->StartAttackRun();
    a->m_placement.yaw = a->m_yawGoal;
    a->m_placement.pitch = a->m_pitchGoal;
    a->m_moveState = kMoveState4;
  }
  AavNet anet;
};

TEST_F(UnitsAirAav, EntersAtHoverHeightWithItsWeapons) {
  air.height = [](float, float) { return 300.0f; };
  AAVObject* a = Aav(60000, 60000);
  EXPECT_FLOAT_EQ(a->m_placement.position.y, 1800.0f);
  EXPECT_NE(a->m_weapons[0], nullptr);
  EXPECT_EQ(a->m_weapons[1], nullptr);
  EXPECT_GE(a->m_orbitRadius, 5000.0f);
  EXPECT_LT(a->m_orbitRadius, 8000.0f);
  EXPECT_TRUE(a->m_flags & OF_AIR_UNIT);
}

TEST_F(UnitsAirAav, MoreThanThreeWeaponSystemsAreLeftOut) {
  AAVObject* a = Aav(60000, 60000, "FOUR_GUN_SHIP");
  for (WeaponSystem* w : a->m_weapons) EXPECT_NE(w, nullptr);
}

TEST_F(UnitsAirAav, LegBehindItQueuesATurnAroundOutsideANetworkGame) {
  AAVObject* a = Aav(60000, 60000);
  a->SetMoveTarget(60000, 50000);
  ASSERT_NE(a->m_orders, nullptr);
  EXPECT_EQ(a->m_orders->m_kind, kOrderAttackRockHop);
  EXPECT_EQ(a->m_orders->m_priority, kClanPriority);
  EXPECT_EQ(a->m_hopStartYaw, 1024);
  // The turn flies arcs until the heading is within 200 of the one wanted, then ends.
  for (int i = 0; i < 400 && a->m_orders->m_kind == kOrderAttackRockHop; ++i) Run(a, 1);
  EXPECT_NE(a->m_orders->m_kind, kOrderAttackRockHop);
  EXPECT_LT(AngleDifference(a->m_placement.yaw, 1024), 200 + 14);

  // In a network game the leg is flown as it is.
  anet.network = true;
  AAVObject* b = Aav(80000, 60000);
  b->SetMoveTarget(80000, 50000);
  EXPECT_EQ(b->m_orders->m_kind, kOrderGuardActive);
  EXPECT_EQ(b->m_moveState, kMoveToPoint);
}

TEST_F(UnitsAirAav, TurnAbove511ClimbsBy720AndComesBack) {
  AAVObject* a = Aav(60000, 60000);
  const float y0 = a->m_placement.position.y;
  a->SetMoveTarget(70000, 60000);  // 512 to the right
  EXPECT_EQ(a->m_climbing, 1);
  float top = y0;
  for (int i = 0; i < 120; ++i) {
    Fly(a, 1);
    top = std::max(top, a->m_placement.position.y);
  }
  EXPECT_FLOAT_EQ(top, y0 + 720.0f);
  EXPECT_NEAR(a->m_placement.position.y, y0, 21.0f);
  EXPECT_EQ(a->m_climbing, 0);
  EXPECT_FLOAT_EQ(a->m_climbOffset, 0.0f);
  // A smaller turn does not climb.
  AAVObject* b = Aav(60000, 80000);
  b->SetMoveTarget(64000, 90000);
  EXPECT_EQ(b->m_climbing, 0);
}

TEST_F(UnitsAirAav, BanksAtMost256AndLevelsBy8NotWhileHovering) {
  AAVObject* a = Aav(60000, 60000);
  a->m_yawGoal = 700;
  int lowest = 0;
  for (int i = 0; i < 50; ++i) {
    const int16_t roll = a->m_placement.roll;
    a->TurnStep();
    if (a->m_placement.yaw != a->m_yawGoal) {
      EXPECT_EQ(a->m_placement.roll, std::max(roll - 8, -256));
    }
    lowest = std::min<int>(lowest, a->m_placement.roll);
  }
  EXPECT_EQ(lowest, -256);
  ASSERT_EQ(a->m_placement.yaw, 700);
  for (int i = 0; i < 40; ++i) {
    const int16_t roll = a->m_placement.roll;
    a->TurnStep();
    if (roll < -4) {
      EXPECT_EQ(a->m_placement.roll, roll + 8);
    }
  }
  EXPECT_EQ(a->m_placement.roll, 0);
  // A purely vertical leg hovers: the heading may change, the bank does not.
  a->SetMoveTarget3(60000, a->m_placement.position.y + 2000.0f, 60000);
  EXPECT_EQ(a->m_hovering, 1);
  a->m_yawGoal = 1000;
  for (int i = 0; i < 10; ++i) a->TurnStep();
  EXPECT_NE(a->m_placement.yaw, 700);
  EXPECT_EQ(a->m_placement.roll, 0);
}

TEST_F(UnitsAirAav, AWreckDuringRabbleAddKillsAtOnce) {
  AAVObject* a = Aav(60000, 60000);
  a->AddOrder(kDefaultPriority, kOrderRabbleAdd, nullptr, a->m_placement.position, 0, 0, 0);
  TestUnit* wreck = Enter(kTypeWreckage, 60000, 60000);
  Contact c;
  c.m_other = wreck;
  // A plain bump during RABBLE_ADD changes nothing.
  TestUnit* rock = Enter(kTypeWorldObject, 60000, 60000);
  Contact bump;
  bump.m_other = rock;
  a->OnHit(&bump);
  EXPECT_FALSE(a->m_removalQueued);
  EXPECT_EQ(a->m_orders->m_kind, kOrderRabbleAdd);
  a->OnHit(&c);
  EXPECT_TRUE(a->m_removalQueued);
  // Outside RABBLE_ADD a bump makes it evade.
  AAVObject* b = Aav(70000, 60000);
  b->OnHit(&bump);
  EXPECT_EQ(b->m_orders->m_kind, kOrderAvoid);
}

struct RollCase {
  float distance;
  float draw;
  bool hit;
};

class UnitsAirAavRolls : public UnitsAirAav, public ::testing::WithParamInterface<RollCase> {};

TEST_P(UnitsAirAavRolls, WithNoPlayerNearFiringsResolveByAccuracyRolls) {
  const RollCase c = GetParam();
  gGameTick = 1001;  // not a sight test tick
  AAVObject* a = Aav(60000, 60000);
  WalkingUnit* t = Target(60000, 60000 + c.distance, 1);
  OnRun(a, t);
  auto* w0 = static_cast<ProjectileWeaponSystem*>(a->m_weapons[0]);
  w0->m_lastLaunched = nullptr;
  Draws({c.draw, 0.5f, 0.5f, 0.5f});
  a->DoAttack();
  EXPECT_EQ(w0->m_lastFireTick, gGameTick);  // the weapon fired
  EXPECT_EQ(w0->m_lastLaunched != nullptr, c.hit);
  if (w0->m_lastLaunched) {
    EXPECT_FLOAT_EQ(w0->m_lastLaunched->m_placement.position.z, 60000 + c.distance);
  }
}

INSTANTIATE_TEST_SUITE_P(UnitsAirAavRollCases, UnitsAirAavRolls,
                         ::testing::Values(RollCase{5000, 0.74f, true}, RollCase{5000, 0.76f, false},
                                           RollCase{7000, 0.24f, true}, RollCase{7000, 0.26f, false}));

class UnitsAirAavAmmo : public UnitsAirAav, public ::testing::WithParamInterface<int> {};

TEST_P(UnitsAirAavAmmo, OnlyAnEmptyWeaponSendsItBackToBase) {
  gGameTick = 1001;
  AAVObject* a = Aav(60000, 60000);
  WalkingUnit* t = Target(60000, 65000, 1);
  OnRun(a, t);
  a->m_weapons[0]->m_ammo = GetParam();
  a->DoAttack();
  if (GetParam() != 0) {
    EXPECT_EQ(a->m_orders->m_kind, kOrderAttack);
    return;
  }
  ASSERT_EQ(a->m_orders->m_kind, kOrderReturnToBase);
  // 5000 ahead and 15000 up, then out of the world without dying.
  EXPECT_NEAR(a->m_destination.z, 65000.0f, 1.0f);
  EXPECT_NEAR(a->m_destination.y, a->m_placement.position.y + 15000.0f, 1.0f);
  for (int i = 0; i < 2000 && !a->m_removalQueued; ++i) Run(a, 1);
  EXPECT_TRUE(a->m_removalQueued);
  EXPECT_GT(a->m_hitPoints, 0);
}

INSTANTIATE_TEST_SUITE_P(UnitsAirAavAmmoCases, UnitsAirAavAmmo, ::testing::Values(-1, 5, 0));

TEST_F(UnitsAirAav, WithoutWeaponsItsAttackFiresNothingAndStays) {
  gGameTick = 1001;
  AAVObject* a = Aav(60000, 60000, "UNARMED_SHIP");
  WalkingUnit* t = Target(60000, 65000, 1);
  OnRun(a, t);
  a->DoAttack();
  EXPECT_EQ(a->m_orders->m_kind, kOrderAttack);
}

struct HeightCase {
  float given;
  float expected;
};

class UnitsAirAavHeights : public UnitsAirAav, public ::testing::WithParamInterface<HeightCase> {};

TEST_P(UnitsAirAavHeights, MoveToHeights) {
  AAVObject* a = Aav(60000, 60000);
  a->m_lastSearchTick = gGameTick;
  a->AddOrder(kDefaultPriority, kOrderMoveTo, nullptr, Vector3{62000, GetParam().given, 62000}, 0, 0, 0);
  a->DispatchOrder();
  EXPECT_FLOAT_EQ(a->m_destination.y, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(UnitsAirAavHeightCases, UnitsAirAavHeights,
                         ::testing::Values(HeightCase{32768.0f, 1500.0f}, HeightCase{100.0f, 500.0f},
                                           HeightCase{3000.0f, 3000.0f}));

TEST_F(UnitsAirAav, JoinsTheLocalPlayersTargetWithin15000) {
  // The player's own gunships near and far from the player's target, a unit of the world side.
  HumanPlayer* h = Human(0, true);
  AAVObject* near = Aav(60000, 60000, "GUNSHIP", 0, 0);
  AAVObject* far = Aav(60000, 90000, "GUNSHIP", 0, 0);
  WalkingUnit* t = Target(60000, 74000, kWorldPlayerSlot);
  h->m_target = t;
  h->m_targetGUID = t->m_GUID;
  for (AAVObject* a : {near, far}) {
    a->m_lastSearchTick = gGameTick;  // no scan of its own this tick
    a->DispatchOrder();
  }
  EXPECT_EQ(near->m_orders->m_kind, kOrderAttack);
  EXPECT_EQ(near->m_orderObject, t);
  EXPECT_EQ(far->m_orders->m_kind, kOrderGuardActive);
}

struct StandOffCase {
  const char* kind;
  float standOff, orbit;
};

class UnitsAirAavStandOff : public UnitsAirAav, public ::testing::WithParamInterface<StandOffCase> {};

TEST_P(UnitsAirAavStandOff, StandOffByTheTargetsKind) {
  const StandOffCase c = GetParam();
  AAVObject* a = Aav(60000, 60000);
  WalkingUnit* t = Target(60000, 70000, 1);
  const std::string kind = c.kind;
  const uint8_t type = t->m_type;
  if (kind == "air") t->m_flags |= OF_AIR_UNIT;
  if (kind == "tank") t->m_type = kTypeHumanTank;
  if (kind == "structure") t->m_flags |= OF_TARGETABLE_STRUCTURE;
  a->m_orderObject = t;
  a->m_randomIndex = -1;
  Draws({0.5f, 0.25f});
  a->ChooseStandOff();
  t->m_type = type;
  EXPECT_FLOAT_EQ(a->m_standOff, c.standOff);
  EXPECT_FLOAT_EQ(a->m_orbitRadius, c.orbit);
  EXPECT_FLOAT_EQ(a->m_standOffFar, c.standOff + 2000.0f);
}

// The target's radius is 100.
INSTANTIATE_TEST_SUITE_P(UnitsAirAavStandOffCases, UnitsAirAavStandOff,
                         ::testing::Values(StandOffCase{"air", 2375.0f, 6750.0f},
                                           StandOffCase{"tank", 3200.0f, 10250.0f},
                                           StandOffCase{"structure", 2600.0f, 9600.0f},
                                           StandOffCase{"other", 2500.0f, 9250.0f}));

TEST_F(UnitsAirAav, RepositionTakesTheFlankPointMostAhead) {
  // Orbit 8000: the flank points lie 10500 out (the sight test reaches 18000 on each axis).
  AAVObject* a = Aav(60000, 57000);
  WalkingUnit* t = Target(60000, 60000, 1);
  a->m_orderObject = t;
  a->m_orderObjectGUID = t->m_GUID;
  a->m_forward = Vector3{0.0f, 0.0f, 1.0f};
  a->m_randomIndex = -1;
  Draws({0.0f, 0.0f, 0.0f});
  ASSERT_TRUE(a->Reposition());
  EXPECT_EQ(a->m_flankChoice, 8);
  EXPECT_FLOAT_EQ(a->m_orbitRadius, 8000.0f);
  EXPECT_FLOAT_EQ(a->m_destination.x, 60000.0f);
  EXPECT_FLOAT_EQ(a->m_destination.z, 60000.0f + 1.4f * 8000.0f);
  // Facing west the point most ahead lies west of the target.
  a->m_forward = Vector3{-1.0f, 0.0f, 0.0f};
  a->m_placement.position.x = 57000.0f;
  a->m_placement.position.z = 60000.0f;
  a->m_randomIndex = -1;
  ASSERT_TRUE(a->Reposition());
  EXPECT_FLOAT_EQ(a->m_destination.x, 60000.0f - 1.4f * 8000.0f);
  EXPECT_FLOAT_EQ(a->m_destination.z, 60000.0f);
}

TEST_F(UnitsAirAav, AnnouncesAtMostEvery61TicksPerState) {
  Human(0, true);
  anet.network = true;
  anet.manager = true;
  AAVObject* a = Aav(60000, 60000);
  std::vector<int32_t> sent;
  for (int i = 0; i < 130; ++i) {
    const size_t before = anet.sent.size();
    a->SetMoveTarget3(60000.0f + 1000.0f * float(i % 2 + 1), a->m_placement.position.y, 62000.0f);
    if (anet.Count("aav") > 0 && anet.sent.size() > before) sent.push_back(gGameTick);
    ++gGameTick;
  }
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[1] - sent[0], 61);
  EXPECT_EQ(sent[2] - sent[1], 61);
  // Another state is announced at once.
  const int before = anet.Count("aav");
  a->FlyStraightTo(70000, a->m_placement.position.y, 70000);
  EXPECT_EQ(anet.Count("aav"), before + 1);
}

TEST_F(UnitsAirAav, AddToWorldAttackingEntersWithTheAttack) {
  WalkingUnit* t = Target(60000, 70000, 1);
  auto* a = static_cast<AAVObject*>(ObBank::CreateObject(kTypeAAV));
  a->AddToWorldAttacking(kWorldPlayerSlot | (++guidCounter << 6), Attrib("GUNSHIP"), At(60000, 60000), t);
  world->AddObject(a);
  units.push_back(a);
  ASSERT_NE(a->m_orders, nullptr);
  EXPECT_EQ(a->m_orders->m_kind, kOrderAttack);
  EXPECT_EQ(a->m_orders->m_object, t);
  // The strike's way: RETURN_TO_BASE behind the attack.
  auto* b = static_cast<AAVObject*>(ObBank::CreateObject(kTypeAAV));
  b->AddToWorld(kWorldPlayerSlot | (++guidCounter << 6), Attrib("GUNSHIP"), At(70000, 60000));
  world->AddObject(b);
  units.push_back(b);
  b->AddSimpleOrder(kClanPriority, kOrderReturnToBase, nullptr);
  b->AddSimpleOrder(kClanPriority, kOrderAttack, t);
  EXPECT_EQ(Kinds(b->m_orders, 2), (std::vector<int>{kOrderAttack, kOrderReturnToBase}));
}

TEST_F(UnitsAirAav, StrafesAndBobsWithinRangeAndStaysInsideTheWorld) {
  gGameTick = 1001;
  AAVObject* a = Aav(600, 60000, "GUNSHIP", 1536);
  WalkingUnit* t = Target(300, 60000, 1);
  OnRun(a, t);
  a->m_drift = Vector3{-400.0f, 0.0f, 0.0f};
  a->m_strafing = 1;
  for (int i = 0; i < 20; ++i) {
    a->StepMoveState4();
    ++gGameTick;
    ASSERT_GE(a->m_placement.position.x, 0.0f);
  }
}

TEST_F(UnitsAirAav, RecordRoundTripsWithItsWeapons) {
  AAVObject* a = Aav(60000, 60000);
  WalkingUnit* t = Target(60000, 65000, 1);
  OnRun(a, t);
  a->m_weapons[0]->m_lastBurstTick = 777;
  a->m_hopCountdown = 55;
  a->m_bobRate = 3.5f;
  a->m_drift = Vector3{1, 2, 3};
  TempFile file;
  SaveStream out(file.file);
  a->Save(out);
  auto* copy = static_cast<AAVObject*>(ObBank::CreateObject(kTypeAAV));
  copy->m_attrib = a->m_attrib;
  SaveStream in(file.Rewound());
  ASSERT_TRUE(copy->Load(in));
  units.push_back(copy);
  ASSERT_NE(copy->m_weapons[0], nullptr);
  EXPECT_EQ(copy->m_weapons[0]->m_lastBurstTick, 777);
  EXPECT_EQ(copy->m_yawGoal, a->m_yawGoal);
  EXPECT_EQ(copy->m_pitchGoal, a->m_pitchGoal);
  EXPECT_FLOAT_EQ(copy->m_standOff, a->m_standOff);
  EXPECT_FLOAT_EQ(copy->m_orbitRadius, a->m_orbitRadius);
  EXPECT_EQ(copy->m_hopCountdown, 55);
  EXPECT_FLOAT_EQ(copy->m_bobRate, 3.5f);
  EXPECT_FLOAT_EQ(copy->m_drift.y, 2.0f);
  EXPECT_FLOAT_EQ(copy->m_runTargetPos.z, 65000.0f);
  EXPECT_EQ(copy->m_nextRunTick, a->m_nextRunTick);
  // A cut record is refused.
  TempFile cut;
  std::vector<char> bytes(8192);
  std::rewind(file.file);
  const size_t n = std::fread(bytes.data(), 1, bytes.size(), file.file);
  std::fwrite(bytes.data(), 1, n - 6, cut.file);
  auto* broken = static_cast<AAVObject*>(ObBank::CreateObject(kTypeAAV));
  broken->m_attrib = a->m_attrib;
  SaveStream short_(cut.Rewound());
  EXPECT_FALSE(broken->Load(short_));
  units.push_back(broken);
}

// The sound manager of the demo data on the null device, made before the attribute records
// are read so that the gunship's engine sound resolves; the camera (the listener and the
// point the nearness is measured from) stands at (60000, 60000).
class UnitsAirAavSound : public UnitsAirAav {
 protected:
  void SetUp() override {
    // As the demo-level tests, into the game folder (the archives are found there).
    if (!sounds_.Start()) GTEST_SKIP() << "no sound manager of the game folder " << SARNHOLD_GAME_DIR;
    made_ = true;
    UnitsAirAav::SetUp();
    air.camera = Vector3{60000.0f, 0.0f, 60000.0f};
    camera_.m_position = air.camera;
    gCurrentCamera = &camera_;
    engine_ = SoundIdOfName("AAV_ENGINE");
    ASSERT_GE(engine_, 0);
    ASSERT_NE(GetSoundSample(engine_), nullptr);
    // Without a range the sound manager plays the loop at full volume wherever it is started
    // (with the table's range it would refuse a start beyond range / sqrt 2), so that only the
    // gunship's nearness to the camera decides.
    GetSoundSample(engine_)->SetRange(0.0f);
    gGameTick = 1000;  // a tick of the loop's update (every fourth)
  }
  void TearDown() override {
    if (!made_) return;
    UnitsAirAav::TearDown();
    gCurrentCamera = nullptr;
    sounds_.Stop();
  }
  bool Playing(const AAVObject* a) const {
    return a->m_motionVoice != -1 && gSoundMan->IsSoundStillPlaying(engine_, a->m_motionVoice);
  }

  LevelSoundManager sounds_;
  Camera camera_;
  bool made_ = false;
  int engine_ = -1;
};

// Only the horizontal distance counts: strictly within 24576 of the camera the loop plays.
TEST_F(UnitsAirAavSound, EngineLoopStartsWithin24576OfTheCameraAndNotBeyond) {
  struct Case {
    float dx, dz;
    bool plays;
  };
  const Case cases[] = {
      {0, 0, true},
      {24575, 0, true},
      {0, -24575, true},
      {24576, 0, false},
      {0, 24576, false},
      {40000, 0, false},
      {17377, 17377, true},
      {17378, 17378, false},
  };
  for (const Case& c : cases) {
    AAVObject* a = Aav(60000 + c.dx, 60000 + c.dz);
    ASSERT_EQ(a->m_motionSound, engine_);
    EXPECT_EQ(a->m_motionVoice, -1);
    a->UpdateMotionSound();
    EXPECT_EQ(Playing(a), c.plays) << c.dx << ", " << c.dz;
    Remove(a);
    EXPECT_EQ(a->m_motionVoice, -1);
  }
  // Height does not count.
  AAVObject* high = Aav(60000 + 24000, 60000);
  high->m_placement.position.y = 90000.0f;
  high->UpdateMotionSound();
  EXPECT_TRUE(Playing(high));
  // Between the fourth ticks nothing starts.
  AAVObject* late = Aav(60000, 60000);
  gGameTick = 1001;
  late->UpdateMotionSound();
  EXPECT_EQ(late->m_motionVoice, -1);
}

// A gunship flying out past 24576 keeps one voice while within and stops it on the first
// fourth tick beyond; flying back in starts it again.
TEST_F(UnitsAirAavSound, EngineLoopStopsWhenTheGunshipFliesBeyondAndStartsWhenItComesBack) {
  AAVObject* a = Aav(60000, 60000 + 24000);  // nose on +z
  auto near = [&] { return a->m_placement.position.z - 60000.0f < 24576.0f; };
  a->SetMoveTarget(60000, 60000 + 26000);
  ASSERT_EQ(a->m_moveState, kMoveToPoint);
  Fly(a, 1);  // tick 1000 is a fourth tick: the flight step starts the loop
  ASSERT_TRUE(Playing(a));
  const int32_t voice = a->m_motionVoice;
  int32_t stoppedAt = -1;
  for (int i = 0; i < 200 && a->m_moveState != kMoveIdle; ++i) {
    const int32_t tick = gGameTick;
    Fly(a, 1);
    if (tick % 4 != 0) continue;
    ASSERT_EQ(Playing(a), near()) << "tick " << tick << " z " << a->m_placement.position.z;
    if (near()) {
      EXPECT_EQ(a->m_motionVoice, voice);
    }
    if (!near() && stoppedAt < 0) stoppedAt = tick;
  }
  ASSERT_GE(stoppedAt, 0);
  EXPECT_EQ(a->m_motionVoice, -1);
  EXPECT_FALSE(gSoundMan->IsSoundStillPlaying(engine_, voice));
  a->m_placement.yaw = a->m_yawGoal = 1024;  // nose on -z, so the leg back lies ahead
  a->SetMoveTarget(60000, 60000 + 23000);
  ASSERT_EQ(a->m_moveState, kMoveToPoint);
  bool back = false;
  for (int i = 0; i < 400 && !back; ++i) {
    Fly(a, 1);
    back = Playing(a);
  }
  EXPECT_TRUE(back);
  EXPECT_TRUE(near());
}

}  // namespace
