// What the unit, order, world and weapon statements do to the objects they name: units made
// at a point or a generator, destroyed and taken out, hit points, positions and counts,
// orders, gates, teleporters, strikes and the tank's weapons.

#include <cmath>

#include "world/movement_path.h"
#include "script_run_fixture.h"
#include "tank/hmntank.h"
#include "tank/weapon_system.h"
#include "units/gate_chain.h"

namespace scriptrun {
namespace {

// The environment with one gate chain and one movement path.
class WorldEnv : public TestScriptEnv {
 public:
  // The chain stays owned by this environment, and a name other than gate_ford gives null. The
  // comparison does not read m_name, so the name SetUp copies there must be kept alike by hand.
  GateChain* FindGateChain(const std::string& name) override { return name == "gate_ford" ? &gate : nullptr; }
  MovementPath* FindMovementPath(const std::string& name) override { return name == "road" ? path : nullptr; }
  GateChain gate;
  MovementPath* path = nullptr;
};

// The fixture has a Compile of its own so that scripts are compiled against worldEnv and can name
// gate_ford and road. Tests compile first, then spawn and Bind their objects, then Run; a Bind
// made before Compile would be lost to the reset of the units.
class ScriptRunUnits : public ScriptRunTest {
 protected:
  void SetUp() override {
    ScriptRunTest::SetUp();
    // The points come from the game's allocator and go to the path. The fixture keeps no pointer
    // to them and deletes just the path.
    auto* points = static_cast<Vector3*>(MemAllocOrExit(sizeof(Vector3), "a test path"));
    points[0] = Vector3{1000.0f, 0.0f, 1000.0f};
    worldEnv.path = new MovementPath(points, 1, 0, "road");
    std::snprintf(worldEnv.gate.m_name, sizeof worldEnv.gate.m_name, "%s", "gate_ford");
  }
  void TearDown() override {
    // The base is taken down first, so the path still exists while that happens.
    ScriptRunTest::TearDown();
    delete worldEnv.path;
  }
  // Compiles with the location AT set to the point.
  void CompileAt(const std::string& body, float x, float z) {
    // AT is declared ahead of the body, which makes it locs[0] even when the body declares
    // locations of its own.
    Compile("VDECL VLOC AT VEC ( 0 , 0 , 0 )\n" + body);
    // The point is written in after compiling, so the test gets exactly these world coordinates.
    script_->variables.locs[0]->vector = ScriptVec3{x, 0.0f, z};
  }
  void Compile(const std::string& body) {
    // Bindings of an earlier script are dropped here, so a test that compiles twice has to bind
    // its objects again.
    ResetScriptUnits();
    MakeTankScriptUnits();
    script_ = std::make_unique<MissionScript>();
    std::vector<ScriptDiagnostic> diagnostics;
    // A failed ASSERT leaves this function but not the test that called it, which goes on to its
    // next line.
    ASSERT_TRUE(CompileMissionScript(Script(body), worldEnv, *script_, diagnostics))
        << FormatScriptDiagnostics(diagnostics, "t");
  }
  // A cell is 512 units wide: 20000 >> 9 = 39, the cell from 19968 up to 20480.
  static void BlockCell(float x, float z) { gPathPlanner.SetCellBlocked(int(x) >> 9, int(z) >> 9, true); }
  // The loops cover 256 by 256 cells, 131072 units each way, so a search finds no open cell.
  static void BlockEverything() {
    for (int x = 0; x < 256; ++x)
      for (int z = 0; z < 256; ++z) gPathPlanner.SetCellBlocked(x, z, true);
  }
  WorldEnv worldEnv;
};

TEST_F(ScriptRunUnits, CreateUnitOnABlockedCellFailsAtOnceAtTheFirstRun) {
  CompileAt("CREATE_UNIT u1 8 LIGHT_TANK AT YAW ( 0 ) NULL", 20000.5f, 20000.5f);
  BlockCell(20000.5f, 20000.5f);
  // Tick 0 stands for the first run. The same kind of blocked cell at tick 32, in the next test,
  // starts a search instead.
  gGameTick = 0;
  EXPECT_EQ(Run(), (std::vector<int>{0}));
  EXPECT_EQ(BoundObject("u1"), nullptr);
  EXPECT_EQ(gRandomTableIndex, 0);  // no search
}

TEST_F(ScriptRunUnits, CreateUnitLaterSearchesUpToNinePointsAround) {
  CompileAt("CREATE_UNIT u1 8 LIGHT_TANK AT YAW ( 0 ) NULL", 20000.0f, 20000.0f);
  BlockCell(20000.0f, 20000.0f);
  gGameTick = 32;
  EXPECT_EQ(Run(), (std::vector<int>{1}));
  GameObject* made = BoundObject("u1");
  ASSERT_NE(made, nullptr);
  const float d = std::hypot(made->m_placement.position.x - 20000.0f, made->m_placement.position.z - 20000.0f);
  // The distance shows that the unit was moved off the blocked point; the limits leave a unit of
  // slack around 500 and 3000.
  EXPECT_GE(d, 499.0f);
  EXPECT_LT(d, 3001.0f);
  EXPECT_EQ(made->m_placement.yaw, 1536);  // 0 degrees
  // The side given in the statement comes back in the low six bits of the GUID.
  EXPECT_EQ(made->m_GUID & 63, 8);

  // Nowhere to stand: ten values drawn, the object goes back to the bank.
  CompileAt("CREATE_UNIT u2 8 LIGHT_TANK AT YAW ( 90 ) NULL", 40000.0f, 40000.0f);
  BlockEverything();
  // The search above has already moved the index, so the draws are counted from here.
  const int32_t before = gRandomTableIndex;
  EXPECT_EQ(Run(), (std::vector<int>{0}));
  EXPECT_EQ(BoundObject("u2"), nullptr);
  EXPECT_GE(gRandomTableIndex - before, 10);
}

TEST_F(ScriptRunUnits, AnAavNeedsNoWalkableGroundAndALiveNameIsKept) {
  CompileAt("CREATE_UNIT hawk 8 HAWK AT YAW ( 90 ) lead", 30000.0f, 30000.0f);
  // With the whole map blocked and the tick at 0, a ground unit would fail here; the HAWK is made
  // exactly at its point.
  BlockEverything();
  GameObject* lead = SpawnUnit(kTypeAAV, 8, 31000.0f, 30000.0f);
  Bind("lead", lead);
  gGameTick = 0;
  EXPECT_EQ(Run(), (std::vector<int>{1}));
  GameObject* hawk = BoundObject("hawk");
  ASSERT_NE(hawk, nullptr);
  EXPECT_EQ(hawk->m_placement.position.x, 30000.0f);
  EXPECT_EQ(hawk->m_placement.position.z, 30000.0f);
  // Naming a leader makes two squad calls, the follower's before the leader's.
  EXPECT_EQ(calls, (Log{"SetSquadFollower", "SetSquadLeader"}));
  EXPECT_EQ(Run(), (std::vector<int>{0}));  // the name holds a live unit
  EXPECT_EQ(BoundObject("hawk"), hawk);
  // A GUID that no longer matches its binding stands for a dead unit, and the 64 leaves the side
  // bits alone. The name is then free to be used again.
  hawk->m_GUID += 64;  // it died
  EXPECT_EQ(Run(), (std::vector<int>{1}));
  EXPECT_NE(BoundObject("hawk"), nullptr);
}

TEST_F(ScriptRunUnits, ProduceUnitOrdersATankAheadOfTheGenerator) {
  Compile("PRODUCE_UNIT t1 8 LIGHT_TANK factory NULL\nPRODUCE_UNIT t2 8 LIGHT_TANK nowhere NULL");
  auto* factory = world.Spawn<mission::TestStructure>(kTypeBasicBuilding, 8, 50000.0f, 60000.0f, 100);
  // The order goes to z 60700, which is 700 ahead of the factory's centre and so beyond this
  // radius of 400.
  factory->m_radius = 400.0f;
  Bind("factory", factory);
  BlockEverything();  // a generator's unit is not checked against the ground
  // The second statement fails because nowhere is not bound to any object.
  EXPECT_EQ(Run(), (std::vector<int>{1, 0}));
  ASSERT_NE(BoundObject("t1"), nullptr);
  EXPECT_EQ(BoundObject("t1")->m_placement.position.x, 50000.0f);
  EXPECT_EQ(calls, (Log{"AddOrder 0 14 none 50000 60700"}));
  // This is a global, so it must be back at 0 once the statement is done.
  EXPECT_EQ(gSpawnAnywhere, 0);
}

TEST_F(ScriptRunUnits, SetHealthKeepsWithinOneAndTheAttributeHitPoints) {
  Compile("VDECL VINT V 0\nVDECL VINT H 0\nSET_HEALTH t V\nGET_HEALTH t H\nGET_HEALTH nobody H");
  GameObject* t = SpawnUnit(kTypeAITank, 8, 1000.0f, 1000.0f);
  // LIGHT_TANK sets the upper limit; its 200 hit points are what 500 is cut down to below.
  t->m_attrib = UnitNameToUnitAttrib("LIGHT_TANK");
  Bind("t", t);
  // Zero and -5 both end at 1, so SET_HEALTH cannot kill a unit.
  for (auto [value, expected] : {std::pair{500, 200}, {0, 1}, {-5, 1}, {50, 50}}) {
    SetInt("V", value);
    // GET_HEALTH on a missing unit still returns 1 and leaves H with the value read just before
    // it.
    EXPECT_EQ(Run(), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(t->m_hitPoints, expected) << value;
    EXPECT_EQ(Int("H"), expected);
  }
}

TEST_F(ScriptRunUnits, DestroyAndRemoveTakeUnitsOutButNeverThePlayersTank) {
  HostNetworkGame();
  Compile("DESTROY_UNIT a\nREMOVE_UNIT b\nREMOVE_UNIT HTANK0\nREMOVE_UNIT nobody");
  GameObject* a = SpawnUnit(kTypeSoldier, 8, 1000.0f, 1000.0f);
  GameObject* b = SpawnUnit(kTypeSoldier, 8, 2000.0f, 1000.0f);
  Bind("a", a);
  Bind("b", b);
  Bind("HTANK0", LocalTank());
  EXPECT_EQ(Run(), (std::vector<int>{1, 1, 1, 0}));
  EXPECT_EQ(a->m_removalQueued, 1);
  EXPECT_EQ(b->m_removalQueued, 1);
  // REMOVE_UNIT marks the name as having left in order, while DESTROY_UNIT leaves its flags at 0,
  // although both queue the object for removal.
  EXPECT_EQ(FindScriptUnit("b")->m_flags, kScriptUnitLeftInOrder);
  EXPECT_EQ(FindScriptUnit("a")->m_flags, 0);
  EXPECT_EQ(LocalTank()->m_removalQueued, 0);
  // Removing the player's tank kills it through the battle service; the object itself is not
  // queued.
  EXPECT_EQ(world.battle.killed, (std::vector<GameObject*>{LocalTank()}));
  EXPECT_EQ(FindScriptUnit("HTANK0")->m_flags, kScriptUnitLeftInOrder);
  // Of the three statements that succeed, just the removal of b is sent, by its GUID.
  EXPECT_EQ(net.log, (Log{Line("29 %d 0", b->m_GUID)}));
}

TEST_F(ScriptRunUnits, LocationsAndCounts) {
  Compile(
      "VDECL VLOC P VEC ( 1 , 1 , 1 )\nVDECL VINT N 0\nVDECL VINT M 0\nGET_LOCATION t P\n"
      "COUNT_LOCAL_OBJECTS VEC ( 0 , 0 , 0 ) VEC ( 0 , 0 , 0 ) 8 SOLDIER N\nGET_LOCATION nobody P");
  GameObject* t = SpawnUnit(kTypeSoldier, 8, 1000.0f, 1500.0f);
  t->m_placement.position.y = 40.0f;
  SpawnUnit(kTypeSoldier, 8, 3000.0f, 2500.0f);
  SpawnUnit(kTypeSoldier, 8, 9000.0f, 9000.0f);
  Bind("t", t);
  // The cast relies on COUNT_LOCAL_OBJECTS being the second statement of the script; a statement
  // put before it would make the cast wrong.
  auto& corner1 = static_cast<CountLocalObjectsAction&>(*script_->actions[1]);
  // The corners in either order cover the same rectangle.
  for (bool swap : {false, true}) {
    // The rectangle runs from 500 to 4000 in x and 500 to 3000 in z. It holds the soldiers at
    // (1000, 1500) and (3000, 2500) and leaves out the one at (9000, 9000).
    corner1.m_corner1 = std::make_unique<ScriptLocConstant>(swap ? 4000.0f : 500.0f, 0.0f, swap ? 500.0f : 3000.0f);
    corner1.m_corner2 = std::make_unique<ScriptLocConstant>(swap ? 500.0f : 4000.0f, 0.0f, swap ? 3000.0f : 500.0f);
    EXPECT_EQ(Run(), (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(Int("N"), 2) << swap;
  }
  Compile("VDECL VLOC P VEC ( 1 , 1 , 1 )\nGET_LOCATION t P");
  // Compile has reset the units, so the name has to be bound again.
  Bind("t", t);
  EXPECT_EQ(Run(), (std::vector<int>{1}));
  const ScriptVec3& p = script_->variables.locs[0]->vector;
  EXPECT_EQ(p.x, 1000.0f);
  EXPECT_EQ(p.y, 40.0f);
  EXPECT_EQ(p.z, 1500.0f);
}

// GET_LOCATION draws its point around the object from the shared table even without a
// distance (one value per statement); a missing object draws nothing.
TEST_F(ScriptRunUnits, GetLocationAlwaysTakesOneSharedDraw) {
  Compile("VDECL VLOC P VEC ( 1 , 1 , 1 )\nGET_LOCATION t P\nGET_LOCATION t P 2\nGET_LOCATION nobody P");
  GameObject* t = SpawnUnit(kTypeSoldier, 8, 5000.0f, 6000.0f);
  Bind("t", t);
  const struct {
    int32_t draws;
    int result;
  } expected[] = {{1, 1}, {1, 1}, {0, 0}};
  // The statements run one by one, with the index set back to 100 each time, so that each one's
  // draws are counted apart.
  for (size_t i = 0; i < script_->actions.size(); ++i) {
    gRandomTableIndex = 100;
    EXPECT_EQ(script_->actions[i]->Execute(), expected[i].result) << i;
    EXPECT_EQ(gRandomTableIndex, 100 + expected[i].draws) << i;
  }
}

TEST_F(ScriptRunUnits, OrdersReachTheirUnits) {
  Compile(
      "VDECL VLOC P VEC ( 0 , 0 , 0 )\nADD_ORDER u move_to clan_priority P dead\nADD_ORDER_MOVE 7 u P\n"
      "FLUSH_ORDERS u DEFAULT_PRIORITY\nSET_ORDER_MOVEMENT_PATH u LEADER_PRIORITY road\nADD_ORDER nobody MOVE_TO CLAN_PRIORITY P NULL");
  script_->variables.locs[0]->vector = ScriptVec3{700.0f, 0.0f, 900.0f};
  GameObject* u = SpawnUnit(kTypeSoldier, 8, 1000.0f, 1000.0f);
  GameObject* dead = SpawnUnit(kTypeSoldier, 8, 1000.0f, 2000.0f);
  Bind("u", u);
  Bind("dead", dead);
  // The target dies before the run. The order is still given, with none in place of the target,
  // and goes to the point P.
  dead->m_GUID += 64;
  EXPECT_EQ(Run(), (std::vector<int>{1, 1, 1, 1, 0}));
  EXPECT_EQ(calls, (Log{"AddOrder 2 0 none 700 900", "AddMoveOrder 2 700 900", "ClearOrders 0", "SetRoute 1"}));
}

TEST_F(ScriptRunUnits, ARouteForADeadUnitIsStillSentByTheHost) {
  HostNetworkGame();
  Compile("SET_MOVEMENT_PATH u road");
  GameObject* u = SpawnUnit(kTypeSoldier, 8, 1000.0f, 1000.0f);
  Bind("u", u);
  u->m_GUID += 64;
  // The result says that no unit took the route, yet the message goes out by name, and no SetRoute
  // call is made here.
  EXPECT_EQ(Run(), (std::vector<int>{0}));
  EXPECT_EQ(net.log, (Log{"8 u road"}));
  EXPECT_TRUE(calls.empty());
}

TEST_F(ScriptRunUnits, SetGateChangesOnlyAGateOfAnotherValue) {
  HostNetworkGame();
  worldEnv.gate.m_state = 1;
  Compile("VDECL VINT V 1\nSET_GATE gate_ford V\nSET_GATE no_gate V");
  // The gate already stands at 1, so nothing changes or is sent. A gate that does not exist also
  // returns 1.
  EXPECT_EQ(Run(), (std::vector<int>{1, 1}));
  EXPECT_TRUE(net.log.empty());
  SetInt("V", 0);
  EXPECT_EQ(Run(), (std::vector<int>{1, 1}));
  EXPECT_EQ(worldEnv.gate.m_state, 0);
  EXPECT_EQ(net.log, (Log{"9 gate_ford 0"}));
}

TEST_F(ScriptRunUnits, TeleporterOwnersTravelAsSlots) {
  HostNetworkGame();
  Compile("SET_TPORT_OWNER tp -1\nSET_TPORT_OWNER tp 0\nSET_TELEPORTER tp 1\nSET_TPORT_OWNER tp 6");
  GameObject* tp = world.Spawn<mission::TestStructure>(kTypeTeleporter, 8, 5000.0f, 5000.0f, 10);
  Bind("tp", tp);
  EXPECT_EQ(Run(), (std::vector<int>{1, 1, 1, 0}));
  // The owner is sent as the slot number, with -1 passed on as it is. Slot 6 fails and sends
  // nothing.
  EXPECT_EQ(net.log, (Log{"12 tp -1", "12 tp 0", "10 tp 1"}));
}

TEST_F(ScriptRunUnits, AScriptStrikeKeepsThePlayersStock) {
  Compile("CALL_AIR_STRIKE HAWK 0 target\nCALL_AIR_STRIKE HAWK 0 NULL");
  Bind("target", SpawnUnit(kTypeSoldier, 8, 1000.0f, 1000.0f));
  // A stock of 0 shows that the strike needs none, and a stock of 3 that it uses none up.
  for (int stock : {0, 3}) {
    Human(0)->m_lives = stock;
    // The service keeps its calls from pass to pass, so they are cleared to count one strike for
    // each stock.
    world.battle.calls.clear();
    // The strike with NULL as its target returns 0 and makes no call.
    EXPECT_EQ(Run(), (std::vector<int>{1, 0}));
    EXPECT_EQ(world.battle.calls.size(), 1u);
    EXPECT_EQ(Human(0)->m_lives, stock);
  }
}

TEST_F(ScriptRunUnits, OrbitalWeaponsAndFallingPowerUpsChangeNothing) {
  HostNetworkGame();
  Compile(
      "KILLER_SAT 0 VEC ( 1 , 1 , 1 )\nNUKE_IT 0 VEC ( 1 , 1 , 1 )\n"
      "CREATE_FALLING_PU pu PU_HEALTH 5 VEC ( 1 , 1 , 1 ) 0 10 1.0\nCREATE_FIXED_PU pu PU_HEALTH 5 VEC ( 1 , 1 , 1 )");
  // KILLER_SAT alone returns 0. The power-up statements return 1 even though no object is made, so
  // their result does not tell whether pu exists.
  EXPECT_EQ(Run(), (std::vector<int>{0, 1, 1, 1}));
  EXPECT_EQ(net.log, (Log{"35 0"}));
  EXPECT_EQ(BoundObject("pu"), nullptr);  // the neutral services make no power-up
}

// The player's tank with three weapons: a laser of unlimited rounds, a seeker and a gun.
class ScriptRunWeapons : public ScriptRunTest {
 protected:
  void SetUp() override {
    ScriptRunTest::SetUp();
    // The texts must be loaded before TANK is looked up, and m_attrib must be set before
    // BuildWeapons. The weapons then stand in the order laser, seeker, gun, which the tests use by
    // index.
    LoadAttribTexts(
        "BEGIN WEAPON LASER\r\n SYSTEM_TYPE PROJECTILE_WEAPON_SYSTEM\r\n UNIT_NAME BOLT\r\n AMMO -1\r\nEND\r\n"
        "BEGIN WEAPON SEEKER\r\n SYSTEM_TYPE PROJECTILE_WEAPON_SYSTEM\r\n UNIT_NAME MISSILE\r\n AMMO 6\r\nEND\r\n"
        "BEGIN WEAPON GUN\r\n SYSTEM_TYPE PROJECTILE_WEAPON_SYSTEM\r\n UNIT_NAME SHELL\r\n AMMO 30\r\nEND\r\n",
        "BEGIN UNIT BOLT\r\n OBJECT_TYPE LASER\r\nEND\r\nBEGIN UNIT MISSILE\r\n OBJECT_TYPE HEAT_SEEKING_MISSILE\r\nEND\r\n"
        "BEGIN UNIT SHELL\r\n OBJECT_TYPE STICKY_PROJECTILE\r\nEND\r\n"
        "BEGIN UNIT TANK\r\n OBJECT_TYPE HUMAN_TANK\r\n HIT_POINTS 100\r\n WEAPON_SYSTEM LASER\r\n"
        " EXTRA_WEAPON_SYSTEM SEEKER\r\n EXTRA_WEAPON_SYSTEM GUN\r\nEND\r\n");
    saved = Human(0)->m_tank;
    tank.m_attrib = UnitNameToUnitAttrib("TANK");
    tank.m_hitPoints = 100;
    // With the GUID of the tank it replaces, this one passes for the same object in slot 0.
    tank.m_GUID = saved->m_GUID;
    tank.BuildWeapons();
    Human(0)->m_tank = &tank;
  }
  void TearDown() override {
    // The player gets the first tank back before the base is taken down, since this one belongs to
    // the fixture.
    Human(0)->m_tank = saved;
    tank.FreeWeapons();
    ScriptRunTest::TearDown();
  }
  HumanTankObject tank;
  GameObject* saved = nullptr;
};

TEST_F(ScriptRunWeapons, CurrentWeaponAnswersTheProjectileTypeOfASide) {
  ASSERT_EQ(tank.NumWeapons(), 3);
  tank.m_slotWeapons[kPrimaryCycleSlot] = tank.WeaponAt(0);
  tank.m_slotWeapons[kMainWeaponCycleSlot] = tank.WeaponAt(1);
  Compile(
      "VDECL VINT R 0\nVDECL VINT L 0\nVDECL VINT X 9\nCURRENT_WEAPON 0 RIGHT R\nCURRENT_WEAPON 0 LEFT L\n"
      "CURRENT_WEAPON 3 RIGHT X");
  EXPECT_EQ(Run(), (std::vector<int>{1, 1, 0}));
  // RIGHT reads the main weapon slot and LEFT the primary one. The answer is the type of the unit
  // fired: SEEKER names MISSILE, whose type is the heat-seeking missile.
  EXPECT_EQ(Int("R"), kTypeHeatSeekingMissile);
  EXPECT_EQ(Int("L"), kTypeLaser);
  // With nobody in slot 3 the statement fails but still writes 0 over the 9.
  EXPECT_EQ(Int("X"), 0);
}

TEST_F(ScriptRunWeapons, RefreshWeaponsFillsRoundsButLeavesUnlimitedWeapons) {
  ASSERT_EQ(tank.NumWeapons(), 3);
  for (int i = 0; i < 3; ++i) tank.WeaponAt(i)->m_ammo = 1;
  EXPECT_EQ(RunOne("REFRESH_WEAPONS 0"), 1);
  // The laser's AMMO is -1, so it keeps the 1 set above, while the others go back to their 6 and
  // 30.
  EXPECT_EQ(tank.WeaponAt(0)->m_ammo, 1);
  EXPECT_EQ(tank.WeaponAt(1)->m_ammo, 6);
  EXPECT_EQ(tank.WeaponAt(2)->m_ammo, 30);
  // A tank with no hit points gets no rounds, and the statement returns 0.
  tank.m_hitPoints = 0;
  EXPECT_EQ(RunOne("REFRESH_WEAPONS 0"), 0);
}

}  // namespace
}  // namespace scriptrun
