/*
 * Builds a small game world in the program's globals, with fakes in place of the neighbouring
 * services, so that players and save records can be exercised without the rest of the game.
 * MissionWorld::SetUp installs the fakes, registers the test classes with ObBank and ends in
 * ResetLevel; BuildMission then fills the level with distinct values. SaveToBytes turns that world
 * into bytes, and LoadFromBytes reads them into a level that ResetLevel has cleared, with unit
 * references carried as identities and resolved afterwards. As the state is global, only one
 * MissionWorld can be up at a time, and TearDown must end it.
 */
#pragma once
// A small mission for the tests of the players and the save game (and the save reader's fuzz
// target): the nine player records, test classes for the object types a save holds (tank,
// computer units, buildings, teleporters, props, transport ships), and recording fakes of
// the neighbours the players call (units, tank, script, view, network). No GoogleTest here.

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/core/lookup_tables.h"
#include "app/files/save_stream.h"
#include "app/memory/node_pool.h"
#include "app/core/game_clock.h"
#include "platform/os/clock.h"
#include "world/battle_services.h"
#include "app/core/class_ids.h"
#include "world/human_player.h"
#include "world/level_file.h"
#include "world/level_state.h"
#include "world/mobile_object.h"
#include "world/net_services.h"
#include "world/obbank.h"
#include "world/object_flags.h"
#include "app/core/object_types.h"
#include "world/player.h"
#include "world/save_game.h"
#include "world/script_services.h"
#include "world/sim_ticks.h"
#include "world/tick_instruction.h"
#include "world/unit_services.h"
#include "world/view_services.h"
#include "world/world_grid.h"
#include "world/world_hash.h"

namespace mission {

// The player's tank: a moving object with a saved ammunition count and turret angle.
class TestTank : public MobileObject {
 public:
  TestTank() = default;
  // Copies the base part only: ammo, turretYaw, updates and commands start from their initial
  // values, so a tank cloned from another begins with no ammunition and nothing queued.
  TestTank(const TestTank& p) : MobileObject(p) {}
  bool IsKindOf(const int& id) const override { return id == kClassHumanTank || MobileObject::IsKindOf(id); }
  int ClassId() const override { return kClassHumanTank; }
  void Update() override { ++updates; }
  void Save(SaveStream& f) override {
    MobileObject::Save(f);
    // The own fields follow the base record, the int before the short. Load must read them in this
    // same order, or everything after them in the stream is misread.
    f.WriteInt(ammo).WriteShort(turretYaw);
  }
  bool Load(SaveStream& f) override {
    if (!MobileObject::Load(f)) return false;
    f.ReadInt(&ammo).ReadShort(&turretYaw);
    // The reads are not checked one by one; asking once here relies on the stream remembering an
    // earlier failure.
    return !f.Failed();
  }
  int32_t ammo = 0;
  int16_t turretYaw = 0;
  int updates = 0;
  std::vector<TickInstruction*> commands;  // what the fake tank services queued on it
};

// A computer unit with orders; it saves its order kind and the identity of the unit it
// follows, which ResolveGUIDs turns back into a pointer.
class TestUnit : public MobileObject {
 public:
  TestUnit() { m_flags |= OF_ORDERED; }
  TestUnit(const TestUnit& p) : MobileObject(p) {}
  bool IsKindOf(const int& id) const override {
    // One C++ class serves several object types, so m_type decides: a kTypeAITank answers to both
    // kClassAITank and kClassAIObject, a soldier only to kClassAIObject and the base classes.
    // ClassId returns the narrower one.
    return id == kClassAIObject || (m_type == kTypeAITank && id == kClassAITank) || MobileObject::IsKindOf(id);
  }
  int ClassId() const override { return m_type == kTypeAITank ? kClassAITank : kClassAIObject; }
  void Update() override { ++updates; }
  void Save(SaveStream& f) override {
    MobileObject::Save(f);
    // A pointer would mean nothing after a reload, so the leader is saved as its identity, with 0
    // for none.
    f.WriteInt(orderKind).WriteLong(leader ? leader->m_GUID : 0);
  }
  bool Load(SaveStream& f) override {
    if (!MobileObject::Load(f)) return false;
    f.ReadInt(&orderKind).ReadLong(&leaderGUID);
    // The unit followed may come later in the record, so no pointer is set until ResolveGUIDs
    // runs, which has to wait until the objects are loaded.
    leader = nullptr;
    return !f.Failed();
  }
  // Works from leaderGUID, which only Load fills. On a unit that was never loaded it is 0, and
  // calling this would clear a leader assigned directly.
  void ResolveGUIDs() override { leader = leaderGUID ? FindObjectByGUID(leaderGUID) : nullptr; }
  int32_t orderKind = 0;
  GameObject* leader = nullptr;
  int32_t leaderGUID = 0;
  int updates = 0;
};

// A moving object without orders (the transport ship).
class TestShip : public MobileObject {
 public:
  TestShip() = default;
  TestShip(const TestShip& p) : MobileObject(p) {}
  void Save(SaveStream& f) override {
    MobileObject::Save(f);
    f.WriteInt(cargo);
  }
  bool Load(SaveStream& f) override {
    if (!MobileObject::Load(f)) return false;
    f.ReadInt(&cargo);
    return !f.Failed();
  }
  int32_t cargo = 0;
};

// Something that does not move: buildings (assets), teleporters, props.
class TestStructure : public GameObject {
 public:
  TestStructure() = default;
  TestStructure(const TestStructure& p) : GameObject(p) {}
  void Update() override { ++updates; }
  void Save(SaveStream& f) override {
    GameObject::Save(f);
    f.WriteFloat(damageLevel);
  }
  bool Load(SaveStream& f) override {
    if (!GameObject::Load(f)) return false;
    f.ReadFloat(&damageLevel);
    return !f.Failed();
  }
  float damageLevel = 0.0f;
  int updates = 0;
};

// A basic building is an asset: it keeps its owner in the game.
class TestBuilding : public TestStructure {
 public:
  TestBuilding() { m_flags |= OF_ASSET; }
  TestBuilding(const TestBuilding& p) : TestStructure(p) {}
};

// What the test classes save beyond the base record, for the world-state hash.
inline void HashTestFields(const GameObject* o, uint64_t* hash) {
  // The casts may be tried in any order, as none of these four classes derives from another; a
  // TestBuilding ends in the TestStructure branch. An object of another class adds nothing to the
  // hash.
  if (auto* t = dynamic_cast<const TestTank*>(o)) {
    HashBytes(hash, &t->ammo, sizeof t->ammo);
    HashBytes(hash, &t->turretYaw, sizeof t->turretYaw);
  } else if (auto* u = dynamic_cast<const TestUnit*>(o)) {
    // Hashing the address could give a different result on each run; the identity is the same
    // before and after a reload.
    const int32_t leader = u->leader ? u->leader->m_GUID : 0;
    HashBytes(hash, &u->orderKind, sizeof u->orderKind);
    HashBytes(hash, &leader, sizeof leader);
  } else if (auto* s = dynamic_cast<const TestShip*>(o)) {
    HashBytes(hash, &s->cargo, sizeof s->cargo);
  } else if (auto* b = dynamic_cast<const TestStructure*>(o)) {
    HashBytes(hash, &b->damageLevel, sizeof b->damageLevel);
  }
}

class FakeUnits : public UnitServices {
 public:
  std::vector<GameObject*> dispatched;
  std::vector<GameObject*> followers;
  std::vector<GameObject*> attackers;
  std::vector<std::pair<GameObject*, int>> tankOrders;
  GameObject* followed = nullptr;
  GameObject* attacked = nullptr;
  void DispatchOrder(GameObject* u) override { dispatched.push_back(u); }
  bool OrderAttack(GameObject* u, int, GameObject* t) override {
    attackers.push_back(u);
    attacked = t;
    return true;
  }
  void SetFollowTarget(GameObject* u, int, GameObject* t) override {
    followers.push_back(u);
    followed = t;
  }
  void OrderTank(GameObject* t, int value) override { tankOrders.push_back({t, value}); }
};

class FakeBattle : public BattleServices {
 public:
  std::vector<GameObject*> killed;
  struct Respawn {
    GameObject* tank;
    Vector3 point;
    int16_t yaw;
  };
  std::vector<Respawn> respawns;
  int deathViews = 0;
  Vector3 respawnPoint{5000.0f, 0.0f, 6000.0f};
  void KillTank(GameObject* t) override {
    t->m_hitPoints = 0;
    killed.push_back(t);
  }
  void RespawnTank(GameObject* t, const Vector3& p, int16_t yaw) override {
    // Records the place and refills the tank, but leaves m_placement alone, so a test must look
    // for the respawn point in respawns.
    respawns.push_back({t, p, yaw});
    t->m_hitPoints = 100;
  }
  void BeginDeathView(GameObject*) override { ++deathViews; }
  Vector3 TankRespawnPoint(GameObject*) override { return respawnPoint; }
  void QueueTankCommand(GameObject* tank, TickInstruction* node) override {
    // The cast is unchecked, so the tank must be a TestTank; the node is kept by pointer, not
    // copied.
    static_cast<TestTank*>(tank)->commands.push_back(node);
  }
  // Support strikes: the unit lists by kind and what each call made.
  std::vector<UnitAttrib*> strikeUnits[4];
  std::vector<const char*> calls;
  // Handed back by all three strike calls; it is null until a test sets it.
  GameObject* strikeObject = nullptr;
  int SupportStrikeUnits(GameObject*, int kind, UnitAttrib** units, int capacity) override {
    if (kind < 0 || kind > 3) return 0;
    int n = 0;
    for (UnitAttrib* u : strikeUnits[kind]) {
      // Units beyond capacity are passed over and not counted: three units with a capacity of 2
      // fill two places and return 2.
      if (n < capacity) units[n++] = u;
    }
    return n;
  }
  GameObject* CallAirStrike(Player*, UnitAttrib*, GameObject*) override {
    calls.push_back("air");
    return strikeObject;
  }
  GameObject* CallFamStrike(Player*, UnitAttrib*, const Vector3&) override {
    calls.push_back("fam");
    return strikeObject;
  }
  GameObject* CallMlrsStrike(Player*, UnitAttrib*, const Vector3&) override {
    calls.push_back("mlrs");
    return strikeObject;
  }
  // The power-up settings: five kinds, two words each.
  int32_t powerups[5][2] = {{1, 100}, {1, 100}, {1, 100}, {1, 100}, {1, 100}};
  void SavePowerupSettings(SaveStream& f) override {
    for (auto& pair : powerups) f.WriteInt(pair[0]).WriteInt(pair[1]);
  }
  bool LoadPowerupSettings(SaveStream& f) override {
    // Read into a local array first, so a record that ends early leaves powerups as they were;
    // only a full read of ten words is copied over.
    int32_t read[5][2];
    for (auto& pair : read) f.ReadInt(&pair[0]).ReadInt(&pair[1]);
    if (f.Failed()) return false;
    std::memcpy(powerups, read, sizeof read);
    return true;
  }
};

class FakeNet : public NetServices {
 public:
  bool network = false;
  bool host = false;
  int players = 2;
  struct Sent {
    int32_t m_tick;
    uint8_t m_code;
    int32_t m_target;
    int32_t m_GUID;
  };
  std::vector<Sent> sent;  // what SendTankTick encoded
  std::vector<int> freedPeers;
  int ended = 0;
  bool IsNetworkGame() override { return network; }
  bool HasNetManager() override { return network; }
  bool IsHost() override { return host; }
  void SendTankTick(const TickInstruction* node) override {
    sent.push_back({node->m_tick, node->m_code, node->m_target, node->m_GUID});
  }
  void FreePeerState(int slot) override { freedPeers.push_back(slot); }
  // Counts down from the two players set above: the first departure returns 1, the second 0.
  int PlayerLeft() override { return --players; }
  void EndNetworkGame() override {
    ++ended;
    // IsNetworkGame and HasNetManager both read this flag, so from here on they answer false until
    // a test sets it again.
    network = false;
  }
};

class FakeView : public ViewServices {
 public:
  GameObject* sight = nullptr;
  bool cameraReady = true;
  int respawnState = 0;
  std::vector<int> sounds;
  std::vector<std::string> status;
  GameObject* orbit = nullptr;
  int chaseSelected = 0;
  int flyby = 0;
  int released = 0;
  int menusClosed = 0;
  GameObject* SightTarget() override { return sight; }
  bool CameraReady() override { return cameraReady; }
  void SelectChaseCamera() override { ++chaseSelected; }
  void SetOrbitTarget(GameObject* o) override { orbit = o; }
  void StartFlybyCamera() override { ++flyby; }
  void SetInputMode(int) override {}
  void ReleaseTankControls() override { ++released; }
  int RespawnRequestState() override { return respawnState; }
  void SetRespawnRequestState(int s) override { respawnState = s; }
  void ShowStatusMessage(int, const char* text) override { status.push_back(text); }
  void PopInGameMenus() override { ++menusClosed; }
  void PlayCentredSound(int id) override { sounds.push_back(id); }
};

// A mission script with two variables of each kind and three named units.
class FakeScript : public ScriptServices {
 public:
  int32_t globals[kNumScriptGlobals] = {};
  int32_t ints[2] = {};
  float locs[2][3] = {};
  int32_t intList0[3] = {}, intList1[1] = {};
  float locList0[2][3] = {}, locList1[1][3] = {};
  struct Unit {
    const char* name;
    GameObject* object;
    uint8_t flag;
  };
  Unit units[3] = {{"ALPHA", nullptr, 0}, {"BRAVO", nullptr, 0}, {"NOBODY", nullptr, 0}};
  // Set to false, the script seems to have no variables and no named units: the counts are 0 and
  // the getters refuse. The globals stay available.
  bool declares = true;

  void GetGlobals(int32_t w[kNumScriptGlobals]) override { std::memcpy(w, globals, sizeof globals); }
  void SetGlobals(const int32_t w[kNumScriptGlobals]) override { std::memcpy(globals, w, sizeof globals); }
  int VariableCount(int) override { return declares ? 2 : 0; }
  bool GetVariable(int kind, int i, ScriptVariableRef* out) override {
    if (!declares || i < 0 || i > 1) return false;
    // The rows must follow the numeric order of the script variable kinds. kind is used as an
    // index unchecked, so callers keep it within 0 to 3.
    static const char* const kNames[4][2] = {{"COUNT", "SCORE"}, {"HOME", "DEST"}, {"WAVES", "ONE"}, {"ROUTE", "SPOT"}};
    out->name = kNames[kind][i];
    switch (kind) {
      case kScriptIntVariables: out->ints = &ints[i], out->length = 1; break;
      case kScriptLocVariables: out->floats = locs[i], out->length = 1; break;
      case kScriptIntLists: out->ints = i == 0 ? intList0 : intList1, out->length = i == 0 ? 3 : 1; break;
      // The length counts locations, not floats: the first list reports 2 and points at 2 x 3 = 6
      // floats in a row.
      default: out->floats = i == 0 ? &locList0[0][0] : &locList1[0][0], out->length = i == 0 ? 2 : 1; break;
    }
    return true;
  }
  int NamedUnitCount() override { return declares ? 3 : 0; }
  bool GetNamedUnit(int i, NamedUnitRef* out) override {
    if (!declares || i < 0 || i > 2) return false;
    out->name = units[i].name;
    out->guid = units[i].object ? units[i].object->m_GUID : 0;
    out->flag = units[i].flag;
    return true;
  }
  void BindNamedUnit(int i, GameObject* o, uint8_t flag) override {
    if (i < 0 || i > 2) return;
    units[i].object = o;
    units[i].flag = flag;
  }
};

template <class T>
void Register(int type) {
  ObBank::SetMakers(type, &MakePrototypeOf<T>, &MakeCloneOf<T>);
}

// The world of the tests: players made, services installed, classes registered.
struct MissionWorld {
  FakeUnits units;
  FakeBattle battle;
  FakeNet net;
  FakeView view;
  FakeScript script;

  void SetUp() {
    // The virtual clock comes first because ResetLevel reads the time for gLevelStartTime, and
    // ResetLevel comes last because placing the tank needs the players and the registered classes.
    os::UseVirtualClock(true);
    BuildTrigTables();
    BuildRandomTable(0);
    InitObjectTypes();
    SetNetServices(&net);
    for (int slot = 0; slot < kWorldPlayerSlot; ++slot) gPlayerArray[slot] = new HumanPlayer(slot);
    gPlayerArray[kWorldPlayerSlot] = new WorldPlayer(kWorldPlayerSlot);
    gLocalPlayer = Human(0);
    InitNodePools();
    SetUnitServices(&units);
    SetBattleServices(&battle);
    SetViewServices(&view);
    SetScriptServices(&script);
    Register<TestTank>(kTypeHumanTank);
    for (int t : {int(kTypeSoldier), int(kTypeAITank), int(kTypeAAV), int(kTypeBomber), int(kTypeTurret),
                  int(kTypeConvoyTruck)})
      Register<TestUnit>(t);
    Register<TestBuilding>(kTypeBasicBuilding);
    for (int t : {int(kTypeTeleporter), int(kTypeTeleporterBuilding), int(kTypeWorldObject), int(kTypeGate)})
      Register<TestStructure>(t);
    Register<TestShip>(kTypeTransportShip);
    ResetLevel();
  }

  // A fresh level: clock at 0, identity alliance matrix, every player reset, slots 0 and 8
  // active, the local player seated with a tank.
  void ResetLevel() {
    gGameTick = gFrameTick = gEffectTick = 0;
    gLevelStartTime = os::GetTimeMs();  // new instructions are stamped with tick 0
    usenewGUID = 0;
    for (int i = 0; i < 9; ++i)
      for (int j = 0; j < 9; ++j) gAllianceMatrix[i][j] = i == j;
    for (Player* p : gPlayerArray) {
      p->Reset();
      p->ResetGUIDCounter();
      p->m_stats.Reset();
      p->ResetMissionState();
    }
    FlushDeferredRemovals();
    std::snprintf(gLevelsFolderName, sizeof gLevelsFolderName, "%s", "grids");
    std::snprintf(gLevelName, sizeof gLevelName, "%s", "demo.lfl");
    std::snprintf(gMissionFileName, sizeof gMissionFileName, "%s", "mission1");
    // Each setting gets a value of its own, 100, 101, 102 and so on, so one restored to the wrong
    // index shows up.
    for (int i = 0; i < kNumMultiplayerSettings; ++i) gMultiplayerSettings[i] = 100 + i;
    Human(0)->Occupy(-1, "Tester", nullptr);
    Human(0)->Activate();
    Human(0)->SetSlot(0);
    gPlayerArray[kWorldPlayerSlot]->Activate();
    gPlayerArray[kWorldPlayerSlot]->SetSlot(8);
    PlaceTank(0, 20000.0f, 30000.0f);
  }

  void TearDown() {
    // The players let go of their objects before the grid and ObBank are emptied, and the services
    // stay installed until the players are deleted, so code run on the way down still finds them.
    for (Player* p : gPlayerArray) p->Reset();
    FlushDeferredRemovals();
    WorldGrid::Clear();
    ObBank::DestroyAll();
    for (int t = 0; t < kNumObjectTypes; ++t) ObBank::SetMakers(t, nullptr, nullptr);
    for (Player*& p : gPlayerArray) {
      delete p;
      p = nullptr;
    }
    PurgeNodePools();
    SetUnitServices(nullptr);
    SetBattleServices(nullptr);
    SetViewServices(nullptr);
    SetScriptServices(nullptr);
    SetNetServices(nullptr);
    // SetUp installs no player services; this clears whatever a test installed itself.
    SetPlayerServices(nullptr);
    Script().FreeNeutralDebrief();
    os::UseVirtualClock(false);
  }

  // Valid for slots 0 to 7 only: the last slot holds a WorldPlayer, which this unchecked cast must
  // not be used on.
  static HumanPlayer* Human(int slot) { return static_cast<HumanPlayer*>(gPlayerArray[slot]); }

  static Placement At(float x, float z) {
    Placement p;
    p.position = Vector3{x, 0.0f, z};
    return p;
  }

  TestTank* PlaceTank(int slot, float x, float z) {
    auto* tank = static_cast<TestTank*>(ObBank::CreateObject(kTypeHumanTank));
    tank->AddToWorld(gPlayerArray[slot]->AllocGUID(), nullptr, At(x, z));
    tank->m_hitPoints = 100;
    // The tank is tied to its player through m_tank, not through AddObject as in Spawn; TrackTank
    // comes after the assignment, so it sees the new tank.
    Human(slot)->m_tank = tank;
    Human(slot)->TrackTank();
    return tank;
  }

  // An object of the type made, entered with an identity of the owner and added to its lists.
  template <class T = GameObject>
  T* Spawn(int type, int slot, float x, float z, int hitPoints = 50) {
    GameObject* o = ObBank::CreateObject(type);
    o->AddToWorld(gPlayerArray[slot]->AllocGUID(), nullptr, At(x, z));
    o->m_hitPoints = hitPoints;
    gPlayerArray[slot]->AddObject(o);
    // The cast is unchecked: T must be the class registered for the type, such as TestUnit for
    // kTypeAITank.
    return static_cast<T*>(o);
  }

  // A mission in progress: units, buildings, teleporters, props and a ship of both players,
  // statistics, alliances, debrief texts, script values and named units.
  void BuildMission() {
    // Any tick other than the 0 of ResetLevel would do: it shows whether a load restores the tick.
    gGameTick = 1000;
    TestTank* tank = static_cast<TestTank*>(Human(0)->m_tank);
    tank->ammo = 37;
    tank->turretYaw = 300;
    tank->m_placement.yaw = 512;
    tank->m_armor = 4;
    auto* leader = Spawn<TestUnit>(kTypeAITank, 0, 21000.0f, 30500.0f, 80);
    leader->orderKind = 3;
    auto* wing = Spawn<TestUnit>(kTypeSoldier, 0, 21100.0f, 30600.0f, 10);
    wing->orderKind = 5;
    wing->leader = leader;
    auto* base = Spawn<TestBuilding>(kTypeBasicBuilding, 0, 19000.0f, 29000.0f, 500);
    base->damageLevel = 0.25f;
    auto* enemy = Spawn<TestUnit>(kTypeAAV, 8, 60000.0f, 70000.0f, 120);
    enemy->leader = leader;  // a reference across owners
    enemy->m_placement.pitch = -20;
    enemy->m_placement.roll = 7;
    Spawn<TestUnit>(kTypeBomber, 8, 61000.0f, 71000.0f, 60);
    auto* depot = Spawn<TestBuilding>(kTypeBasicBuilding, 8, 64000.0f, 64000.0f, 900);
    depot->damageLevel = 0.5f;
    Spawn<TestStructure>(kTypeTeleporter, 8, 65000.0f, 65000.0f, 1);
    Spawn<TestStructure>(kTypeTeleporterBuilding, 8, 65100.0f, 65100.0f, 1);
    Spawn<TestStructure>(kTypeWorldObject, 8, 66000.0f, 66000.0f, 3);
    auto* ship = Spawn<TestShip>(kTypeTransportShip, 8, 90000.0f, 12000.0f, 400);
    ship->cargo = 6;
    // Not saved: a prop that is no asset, an object flagged OF_NOT_SAVED, a gate.
    Spawn<TestStructure>(kTypeGate, 0, 30000.0f, 30000.0f, 5);
    Spawn<TestUnit>(kTypeConvoyTruck, 8, 70000.0f, 70000.0f, 5)->m_flags |= OF_NOT_SAVED;

    Human(0)->m_areaCount = 1234;
    Human(0)->m_stats.objective = 1;
    Human(0)->m_stats.bonus = 77;
    Human(0)->m_stats.CountKill(kTypeAITank);
    Human(0)->m_stats.CountKillWith(kTypeHumanTank);
    gPlayerArray[8]->m_stats.CountLoss(kTypeAITank);
    Human(0)->AlliedKillsInCategory(1);
    // Only one direction is set, [0][3] and not [3][0], so a matrix restored with rows and columns
    // swapped would differ.
    gAllianceMatrix[0][3] = 1;
    gAllianceMatrix[8][5] = 1;

    Script().SetDebriefLine(0, 11, "Targets destroyed");
    Script().SetDebriefLine(3, -2, "Par time");
    Script().SetDebriefSummary("Well done, commander.");
    for (int i = 0; i < kNumScriptGlobals; ++i) script.globals[i] = 1000 + i;
    script.ints[0] = 5;
    script.ints[1] = -9;
    // Filling the third float of the second location, away from the start, makes a wrong length or
    // stride show up.
    script.locs[1][2] = 128.5f;
    script.intList0[2] = 42;
    script.intList1[0] = 43;
    script.locList0[1][0] = 7.25f;
    script.locList1[0][1] = -1.0f;
    script.units[0] = {"ALPHA", leader, 1};
    script.units[1] = {"BRAVO", enemy, 2};
    // An unbound unit with a flag checks that the flag survives without an object.
    script.units[2] = {"NOBODY", nullptr, 3};
  }

  // The whole record of the current world as bytes.
  static std::vector<unsigned char> SaveToBytes() {
    char* data = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&data, &size);
    const bool ok = WriteSaveGame(f);
    // open_memstream settles data and size only on a flush or close, so the stream is closed
    // before the bytes are copied.
    std::fclose(f);
    std::vector<unsigned char> bytes(data, data + size);
    std::free(data);
    // An empty vector stands for a failed write.
    if (!ok) bytes.clear();
    return bytes;
  }

  // Reads a record into the current (reset) level in the four steps; false at the first
  // step that refuses it.
  static bool LoadFromBytes(const std::vector<unsigned char>& bytes) {
    // An empty record is read from an empty temporary file, because fmemopen may refuse a size of
    // 0. The const_cast only satisfies the signature; mode rb does not write.
    FILE* f = bytes.empty() ? std::tmpfile() : fmemopen(const_cast<unsigned char*>(bytes.data()), bytes.size(), "rb");
    // Each step reads on from where the one before stopped, so their order is fixed. A step that
    // fails ends the chain, but what earlier steps set in the world remains; call ResetLevel
    // before trying again.
    const bool ok = LoadSaveNames(f) && LoadSaveSettings(f) && LoadSavePlayers(f) && LoadSaveTick(f);
    std::fclose(f);
    return ok;
  }
};

}  // namespace mission
