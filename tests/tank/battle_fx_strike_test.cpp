// Support strikes, bombs and the MLRS carrier: the strike stock, the map edges, where bombers
// and gunships start, bombs passing allies, and the carrier's burst into 17 missiles.

#include <string>

#include "battle_fx_fixture.h"
#include "tank/bomb.h"
#include "units/aav.h"
#include "units/bomber.h"
#include "units/unit_order.h"
#include "app/core/class_ids.h"
#include "app/core/object_types.h"

namespace battle_fx_test {
namespace {

// A bomber and a gunship that record how they were called in.
class TestBomber : public BomberObject {
 public:
  TestBomber() = default;
  // Copies the base part alone, so a clone starts with its run fields at their initial -1 and
  // null, whatever the copied object had recorded.
  TestBomber(const TestBomber& p) : BomberObject(p) {}
  void EnterForBombingRun(int32_t guid, UnitAttrib*, const Placement& placement, float x, float z,
                          GameObject* target) override {
    // Takes over the whole entry: the object gets a GUID, one hit point and the placement it was
    // handed, and the rest is kept for the test to read.
    m_GUID = guid;
    m_hitPoints = 1;
    m_placement = placement;
    runX = x;
    runZ = z;
    runTarget = target;
  }
  // Starting at -1 keeps the edge test honest: it expects a run x of 0, which a bomber that was
  // never called in would not show.
  float runX = -1.0f, runZ = -1.0f;
  GameObject* runTarget = nullptr;
};

class TestGunship : public AAVObject {
 public:
  TestGunship() = default;
  TestGunship(const TestGunship& p) : AAVObject(p) {}
  void AddToWorld(int32_t guid, UnitAttrib*, const Placement& placement) override {
    m_GUID = guid;
    m_hitPoints = 1;
    m_placement = placement;
  }
  // Returns null, so an order lives on only as an entry in the list, in the order in which the
  // calls came.
  UnitOrder* AddSimpleOrder(int priority, int kind, GameObject* target) override {
    orders.push_back({priority, kind, target});
    return nullptr;
  }
  struct Order {
    int priority, kind;
    GameObject* target;
  };
  std::vector<Order> orders;
};

// The test units share the five-character prefix TEST_, which the stock suite cuts off to name its
// cases. TEST_DUD differs from TEST_BOMB by having neither an explosion unit nor a death effect.
const char* kStrikeUnits =
    "BEGIN UNIT TEST_BOMBER\r\n OBJECT_TYPE BOMBER\r\n HIT_POINTS 100\r\nEND\r\n"
    "BEGIN UNIT TEST_GUNSHIP\r\n OBJECT_TYPE AAV\r\n HIT_POINTS 100\r\nEND\r\n"
    "BEGIN UNIT TEST_BOMB\r\n OBJECT_TYPE BOMB\r\n HIT_POINTS 10\r\n UNIT_FOR_EXPLOSION BLAST\r\n"
    " EFFECT_DEATH FX_EXPL_MID\r\nEND\r\n"
    "BEGIN UNIT TEST_DUD\r\n OBJECT_TYPE BOMB\r\n HIT_POINTS 10\r\nEND\r\n"
    "BEGIN UNIT TEST_MLRS\r\n OBJECT_TYPE MLRS\r\n HIT_POINTS 10\r\n UNIT_FOR_EXPLOSION BLAST\r\nEND\r\n"
    "BEGIN UNIT ALLY\r\n OBJECT_TYPE AI_TANK\r\n HIT_POINTS 500\r\nEND\r\n";
// The inner ring's weapon names the outer one in EXPANDS and states only its own flight distance,
// 9000 against 14000.
const char* kStrikeWeapons =
    "BEGIN WEAPON STRIKE_MLRS_OUTER_RING_PROJL_SYSTEM\r\n UNIT_NAME ROCKET\r\n DAMAGE 90\r\n AMMO -1\r\n"
    " SPEED 40\r\n FLIGHT_DISTANCE 14000\r\nEND\r\n"
    "BEGIN WEAPON STRIKE_MLRS_INNER_RING_PROJL_SYSTEM\r\n EXPANDS STRIKE_MLRS_OUTER_RING_PROJL_SYSTEM\r\n"
    " FLIGHT_DISTANCE 9000\r\nEND\r\n";

class BattleFxStrikeTest : public BattleFxTest {
 protected:
  void SetUp() override {
    BattleFxTest::SetUp();
    LoadAttribs(std::string(weapons_test::kWeaponText) + kStrikeWeapons,
                std::string(weapons_test::kUnitText) + kStrikeUnits);
    // From here on CreateObject yields the recording classes for these two types. The tests cast
    // the result of CallAirStrike to them, so without these makers the casts would be wrong.
    ObBank::SetMakers(kTypeBomber, &MakePrototypeOf<TestBomber>, &MakeCloneOf<TestBomber>);
    ObBank::SetMakers(kTypeAAV, &MakePrototypeOf<TestGunship>, &MakeCloneOf<TestGunship>);
    player = gPlayerArray[0];
    player->m_lives = 5;
    target = Enter(kTypeAITank, 30000.0f, 40000.0f, kWorldPlayerSlot, 500);
  }

  // A tank of slot 0 at (x, z), the strike units kept.
  HumanTankObject* StrikeTank(float x, float z) {
    // The texts are loaded anew with the tank's text added, so the tests fetch their units with
    // Unit after this call and not before it.
    LoadAttribs(std::string(weapons_test::kWeaponText) + kStrikeWeapons,
                std::string(weapons_test::kUnitText) + kStrikeUnits + TankText({"LASER_GUN"}));
    auto* tank = static_cast<HumanTankObject*>(ObBank::CreateObject(kTypeHumanTank));
    // The low six bits of a GUID hold the owner's slot and the rest a running number: slot 0 with
    // number 3 gives 192. The number is raised before use, because a GUID of 0 is what the tests
    // read as a removed object.
    tank->AddToWorld(0 | (++guidCounter << 6), Unit("TEST_TANK"), At(x, z, 100.0f));
    tank->m_hitPoints = 1000;
    listPlayers.AddObject(0, tank);
    // The gunship's start depends on this pointer: with a tank it starts behind it, without one at
    // the map edge point.
    static_cast<HumanPlayer*>(gPlayerArray[0])->m_tank = tank;
    return tank;
  }

  Player* player = nullptr;
  TestUnit* target = nullptr;
};

struct CallCase {
  const char* unit;
  int kind;  // 0 air, 1 high-altitude drop, 2 MLRS
};
class BattleFxStrikeStock : public BattleFxStrikeTest, public ::testing::WithParamInterface<CallCase> {};

TEST_P(BattleFxStrikeStock, AStockOfOneServesOneStrikeThenRefusesWithTheCue) {
  player->m_lives = 1;
  // Makes the same call each time it is run: first with a stock of one, then with none, then with
  // none but free support.
  auto call = [&]() -> GameObject* {
    UnitAttrib* unit = Unit(GetParam().unit);
    switch (GetParam().kind) {
      case 0: return CallAirStrike(player, unit, target);
      case 1: return CallFamStrike(player, unit, target->m_placement.position);
      default: return CallMlrsStrike(player, unit, target->m_placement.position);
    }
  };
  EXPECT_NE(call(), nullptr);
  EXPECT_EQ(player->m_lives, 0);
  // Drops the cue of the successful strike, so the list compared below holds the refusal's sound
  // alone.
  view.sounds.clear();
  // The count of objects added so far; if it is the same after the refusal, nothing was created
  // and listed on the way to returning null.
  const int madeBefore = int(listPlayers.added.size());
  EXPECT_EQ(call(), nullptr);
  EXPECT_EQ(view.sounds, std::vector<int>{kSoundNoStrike});
  EXPECT_EQ(int(listPlayers.added.size()), madeBefore);
  // With free support the stock is not touched.
  gFreeSupport = 1;
  EXPECT_NE(call(), nullptr);
  EXPECT_EQ(player->m_lives, 0);
}

// Bomber and gunship both go through CallAirStrike, which tells them apart by their unit.
INSTANTIATE_TEST_SUITE_P(BattleFxStrike, BattleFxStrikeStock,
                         ::testing::Values(CallCase{"TEST_BOMBER", 0}, CallCase{"TEST_GUNSHIP", 0},
                                           CallCase{"TEST_BOMB", 1}, CallCase{"TEST_MLRS", 2}),
                         [](const auto& info) { return std::string(info.param.unit + 5); });

TEST_F(BattleFxStrikeTest, ABombHandedToTheAirStrikeCostsTwo) {
  player->m_lives = 2;
  GameObject* bomb = CallAirStrike(player, Unit("TEST_BOMB"), target);
  ASSERT_NE(bomb, nullptr);
  EXPECT_EQ(bomb->m_type, kTypeBomb);
  EXPECT_EQ(player->m_lives, 0);
  EXPECT_FLOAT_EQ(bomb->m_placement.position.y, kFamDropHeight);
  EXPECT_FLOAT_EQ(bomb->m_placement.position.x, 30000.0f);

  // With one strike left the bomb is refused, yet the stock still drops from 1 to 0: the call
  // spends the strike it finds before the second one turns out to be lacking.
  player->m_lives = 1;
  view.sounds.clear();
  EXPECT_EQ(CallAirStrike(player, Unit("TEST_BOMB"), target), nullptr);
  EXPECT_EQ(player->m_lives, 0);
  EXPECT_EQ(view.sounds, std::vector<int>{kSoundNoStrike});
}

struct EdgeCase {
  const char* name;
  float x, z;
};
class BattleFxStrikeEdge : public BattleFxStrikeTest, public ::testing::WithParamInterface<EdgeCase> {};

// The expected points show the axes: x grows towards the west and z towards the north. 4001 is the
// low side and 127071, which is 131072 less 4001, the high side; a plain compass edge takes 65535,
// about midway, on its other axis.
TEST_P(BattleFxStrikeEdge, TheBomberStartsFourThousandInFromTheEdge) {
  SetStrikeMapEdgeByName(GetParam().name);
  // A yaw other than 0 makes it visible that the bomber copies the target's angles instead of
  // keeping a default.
  target->m_placement.yaw = 300;
  auto* bomber = static_cast<TestBomber*>(CallAirStrike(player, Unit("TEST_BOMBER"), target));
  ASSERT_NE(bomber, nullptr);
  EXPECT_FLOAT_EQ(bomber->m_placement.position.x, GetParam().x);
  EXPECT_FLOAT_EQ(bomber->m_placement.position.y, 140.0f);
  EXPECT_FLOAT_EQ(bomber->m_placement.position.z, GetParam().z);
  EXPECT_EQ(bomber->m_placement.yaw, 300);  // the target's angles
  EXPECT_EQ(bomber->runTarget, target);
  // The run's x is 0, not the target's 30000; the aim is handed over through the target pointer.
  EXPECT_FLOAT_EQ(bomber->runX, 0.0f);
  EXPECT_EQ(view.sounds, std::vector<int>{kSoundFighterDeployed});
}

INSTANTIATE_TEST_SUITE_P(BattleFxStrike, BattleFxStrikeEdge,
                         ::testing::Values(EdgeCase{"SOUTH", 65535.0f, 4001.0f}, EdgeCase{"NORTH", 65535.0f, 127071.0f},
                                           EdgeCase{"NORTHEAST", 4001.0f, 127071.0f}, EdgeCase{"EAST", 4001.0f, 65535.0f},
                                           EdgeCase{"SOUTHEAST", 4001.0f, 4001.0f},
                                           EdgeCase{"SOUTHWEST", 127071.0f, 4001.0f},
                                           EdgeCase{"WEST", 127071.0f, 65535.0f},
                                           EdgeCase{"NORTHWEST", 127071.0f, 127071.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BattleFxStrikeTest, EdgeNamesMatchExactlyAndABadEdgeKeepsThePreviousOne) {
  EXPECT_EQ(StrikeMapEdgeToIndex("NORTHWEST"), 7);
  EXPECT_EQ(StrikeMapEdgeToIndex("north"), -1);
  EXPECT_EQ(StrikeMapEdgeToIndex("NORTH "), -1);
  // Index 6 is set first so that the three bad settings after it have a known value to leave
  // alone.
  SetStrikeMapEdgeByName("WEST");
  SetStrikeMapEdgeByName("north");
  EXPECT_EQ(StrikeMapEdge(), 6);
  // The valid indices end at 7, so 8 is the first one past them; -1 is also what the name lookup
  // returns for an unknown name.
  SetStrikeMapEdge(8);
  SetStrikeMapEdge(-1);
  EXPECT_EQ(StrikeMapEdge(), 6);
  EXPECT_NE(log.find("Strike Map Edge"), std::string::npos);
}

TEST_F(BattleFxStrikeTest, TheGunshipStartsBehindTheTankAlongItsAimWithTwoOrders) {
  HumanTankObject* tank = StrikeTank(60000.0f, 60000.0f);
  tank->m_placement.yaw = 256;
  // A full turn is 2048 units and the aim is hull plus turret, 256 + 256 = 512, a quarter turn.
  // The gunship therefore starts 16384 lower in x, at 43616, with z unchanged.
  tank->m_turretYaw = 256;  // aim 512: along +x
  auto* gunship = static_cast<TestGunship*>(CallAirStrike(player, Unit("TEST_GUNSHIP"), target));
  ASSERT_NE(gunship, nullptr);
  EXPECT_NEAR(gunship->m_placement.position.x, 60000.0f - 16384.0f, 0.01f);
  EXPECT_NEAR(gunship->m_placement.position.z, 60000.0f, 0.01f);
  EXPECT_EQ(gunship->m_placement.yaw, 512);
  EXPECT_EQ(view.sounds, std::vector<int>{kSoundChopperDeployed});
  // The order of the calls matters here: return to base is given first, the attack on the target
  // second.
  ASSERT_EQ(gunship->orders.size(), 2u);
  EXPECT_EQ(gunship->orders[0].kind, kOrderReturnToBase);
  EXPECT_EQ(gunship->orders[1].kind, kOrderAttack);
  EXPECT_EQ(gunship->orders[1].target, target);
  EXPECT_EQ(gunship->orders[1].priority, kClanPriority);
}

// Neither a tank nor an edge is set here, and the expected point is the one the edge cases list
// for SOUTH.
TEST_F(BattleFxStrikeTest, AGunshipForAPlayerWithoutATankStartsAtTheEdgePoint) {
  auto* gunship = static_cast<TestGunship*>(CallAirStrike(player, Unit("TEST_GUNSHIP"), target));
  ASSERT_NE(gunship, nullptr);
  EXPECT_FLOAT_EQ(gunship->m_placement.position.x, 65535.0f);
  EXPECT_FLOAT_EQ(gunship->m_placement.position.z, 4001.0f);
}

TEST_F(BattleFxStrikeTest, AGunshipBehindATankNearTheEdgeStaysInsideTheWorld) {
  HumanTankObject* tank = StrikeTank(3000.0f, 60000.0f);
  // Facing along +x from x 3000, the start would be 3000 - 16384 = -13384, outside the map, so it
  // is held at 4001.
  tank->m_placement.yaw = 512;
  auto* gunship = static_cast<TestGunship*>(CallAirStrike(player, Unit("TEST_GUNSHIP"), target));
  ASSERT_NE(gunship, nullptr);
  EXPECT_FLOAT_EQ(gunship->m_placement.position.x, 4001.0f);
}

TEST_F(BattleFxStrikeTest, OnlyTheLocalPlayerHearsTheCues) {
  // The caller owns slot 0, so with the local slot at 1 both the successful strike and the refusal
  // must stay silent.
  listPlayers.localSlot = 1;
  ASSERT_NE(CallMlrsStrike(player, Unit("TEST_MLRS"), target->m_placement.position), nullptr);
  player->m_lives = 0;
  EXPECT_EQ(CallMlrsStrike(player, Unit("TEST_MLRS"), target->m_placement.position), nullptr);
  EXPECT_TRUE(view.sounds.empty());
}

class BattleFxBombTest : public BattleFxStrikeTest {
 protected:
  BombObject* Drop(const char* unit, float y = 2000.0f) {
    auto* bomb = static_cast<BombObject*>(ObBank::CreateObject(kTypeBomb));
    // At takes the height last, so the bomb starts at x 20000, z 20000 and height y, owned by slot
    // 0.
    bomb->Spawn(0 | (++guidCounter << 6), Unit(unit), At(20000.0f, 20000.0f, y), nullptr);
    listPlayers.AddObject(0, bomb);
    return bomb;
  }
};

TEST_F(BattleFxBombTest, ABombPassesThroughAnAllyAndDetonatesOnTheGround) {
  // The alliance is set in both directions for slots 0 and 1. Slot 2 is left out, which makes its
  // tank the enemy of the second half.
  gAllianceMatrix[0][1] = gAllianceMatrix[1][0] = 1;
  TestUnit* ally = Enter(kTypeAITank, 20000.0f, 20000.0f, 1);
  TestUnit* enemy = Enter(kTypeAITank, 20000.0f, 20000.0f, 2);
  BombObject* bomb = Drop("TEST_BOMB");
  // One contact serves all three hits with only its other object changed; null stands for the
  // ground. OnHit is called directly, so no tick runs and queued removals stay pending.
  Contact contact;
  contact.m_other = ally;
  bomb->OnHit(&contact);
  EXPECT_FALSE(bomb->m_removalQueued);
  EXPECT_TRUE(Live(kTypeExplosion).empty());
  // The ground: an explosion of its UNIT_FOR_EXPLOSION on the ground, for the bomb's player.
  contact.m_other = nullptr;
  bomb->OnHit(&contact);
  EXPECT_TRUE(bomb->m_removalQueued);
  ASSERT_EQ(Live(kTypeExplosion).size(), 1u);
  EXPECT_EQ(Live(kTypeExplosion)[0]->OwnerSlot(), 0);

  BombObject* second = Drop("TEST_BOMB");
  contact.m_other = enemy;
  second->OnHit(&contact);
  EXPECT_TRUE(second->m_removalQueued);
  // The first explosion still lives because no tick has passed, so the second bomb brings the
  // count to 2.
  EXPECT_EQ(Live(kTypeExplosion).size(), 2u);
}

TEST_F(BattleFxBombTest, ABombWithoutAnExplosionOnlyShowsItsEffect) {
  BombObject* bomb = Drop("TEST_DUD");
  bomb->HitGround(nullptr);
  EXPECT_TRUE(bomb->m_removalQueued);
  EXPECT_TRUE(Live(kTypeExplosion).empty());
}

TEST_F(BattleFxBombTest, ABombFallsWithDragAndGravity) {
  // Dropped from 27000 so that the single tick cannot bring it to the ground.
  BombObject* bomb = Drop("TEST_BOMB", 27000.0f);
  bomb->m_placement.velocity = Vector3{3.0f, 0.0f, -2.5f};
  Tick();
  // Drag takes 1 off each horizontal speed towards zero: 3 becomes 2 and -2.5 becomes -1.5.
  // Gravity lowers the vertical speed to -1 before the move, so the height already falls by 1 in
  // this tick.
  EXPECT_FLOAT_EQ(bomb->m_placement.velocity.x, 2.0f);
  EXPECT_FLOAT_EQ(bomb->m_placement.velocity.z, -1.5f);
  EXPECT_FLOAT_EQ(bomb->m_placement.velocity.y, -1.0f);
  EXPECT_FLOAT_EQ(bomb->m_placement.position.y, 26999.0f);
}

TEST_F(BattleFxBombTest, AnMlrsBelowTenThousandBurstsOnItsFirstTickIntoSeventeenMissiles) {
  // The tank is needed for the last check, where the centre missile must name it as its launcher.
  HumanTankObject* tank = StrikeTank(10000.0f, 10000.0f);
  gRandomTableIndex = 100;
  GameObject* carrier = CallMlrsStrike(player, Unit("TEST_MLRS"), Vector3{20000.0f, 0.0f, 20000.0f});
  ASSERT_NE(carrier, nullptr);
  // Puts the carrier below the burst height of 10000 by hand, so one tick is enough.
  carrier->m_placement.position.y = 9000.0f;
  const int drawsBefore = gRandomTableIndex;
  Tick();
  EXPECT_EQ(carrier->m_GUID, 0);  // gone with the tick's removals
  std::vector<GameObject*> missiles = Live(kTypeHeatSeekingMissile);
  ASSERT_EQ(missiles.size(), 17u);
  EXPECT_EQ(Live(kTypeExplosion).size(), 1u);
  // The player's list holds the newest first: the centre, then the inner ring from i = 7 down.
  int ringYaws[2][8];
  // Reading from index 16 down to 1 restores the order of creation: k 0 to 7 is the outer ring, k
  // 8 to 15 the inner one, and index 0, the centre, is left out.
  for (int k = 0; k < 16; ++k) ringYaws[k / 8][k % 8] = missiles[16 - k]->m_placement.yaw;
  for (int ring = 0; ring < 2; ++ring)
    for (int i = 0; i < 8; ++i) {
      // Gives the signed distance from the missile's even eighth of a turn, also across the wrap
      // at 2048. For i = 0 and yaw 2000: 3024 & 2047 = 976, less 1024 is -48.
      const int offset = ((ringYaws[ring][i] - i * 256 + 1024) & 2047) - 1024;
      EXPECT_GE(offset, -128) << ring << " " << i;
      EXPECT_LE(offset, 127) << ring << " " << i;
    }
  // Each missile draws its yaw, then its drop, from the table, missile after missile.
  std::vector<HeatSeekingMissileObject*> ring;
  for (int k = 16; k >= 1; --k) ring.push_back(static_cast<HeatSeekingMissileObject*>(missiles[size_t(k)]));
  int first = -1;
  // The tick may draw other numbers before the burst, so the start is searched for within 64
  // entries. Yaw and drop must both fit the first missile, which makes a chance match less likely.
  for (int j = drawsBefore; j < drawsBefore + 64 && first < 0; ++j)
    if (ring[0]->m_placement.yaw == ((int(RandomTable[j] * 256.0f) - 128) & 2047) &&
        ring[0]->m_dropPerTick == -(RandomTable[j + 1] * 5.0f + 5.0f))
      first = j;
  ASSERT_GE(first, 0);
  for (int k = 0; k < 16; ++k) {
    // Missile k uses entries first + 2k and first + 2k + 1, so the inner ring begins at first +
    // 16. With draws from 0 up to 1, the outer ring drops 5 to 10 per tick and the inner ring 2 to
    // 4.
    const int i = k % 8;
    const float scale = k < 8 ? 5.0f : 2.0f;
    EXPECT_EQ(ring[size_t(k)]->m_placement.yaw, (i * 256 + int(RandomTable[first + 2 * k] * 256.0f) - 128) & 2047) << k;
    EXPECT_FLOAT_EQ(ring[size_t(k)]->m_dropPerTick, -(RandomTable[first + 2 * k + 1] * scale + scale)) << k;
  }
  auto* centre = static_cast<HeatSeekingMissileObject*>(missiles[0]);
  // The centre missile has a fixed pitch of a quarter turn and a fixed drop of 5, with no draw
  // from the table.
  EXPECT_EQ(centre->m_placement.pitch, -512);
  EXPECT_FLOAT_EQ(centre->m_dropPerTick, -5.0f);
  EXPECT_EQ(centre->m_launcher, tank);
}

}  // namespace
}  // namespace battle_fx_test
