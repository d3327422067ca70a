#pragma once
// The air units' tests: the behaviour fixture's world with the bomber (and the gunship and the
// transport ship) classes, a ground whose height the test sets by a rule of its own, attribute
// records of a bomber with a stick of bombs, and battle and script services that record the
// bombs, missiles and wrecks made and the script flags set. The gunship's engine sound names a
// row of the demo sound table: it resolves only while a sound manager exists, and is none else.

#include <functional>
#include <vector>

#include "units/bomber.h"
#include "units_behaviour_fixture.h"
#include "world/battle_services.h"
#include "world/script_services.h"

// Ground by a rule of the test (flat at 0 by default).
class AirRender : public RidgeRender {
 public:
  std::function<float(float, float)> height;
  float GroundHeight(float x, float z) override { return height ? height(x, z) : RidgeRender::GroundHeight(x, z); }
};

struct DroppedBomb {
  int32_t tick;
  Placement placement;
  UnitAttrib* unit;
  GameObject* launcher;
};

class AirBattle : public BattleServices {
 public:
  std::vector<DroppedBomb> bombs;
  std::vector<DroppedBomb> missiles;
  std::vector<WreckageSpawn> wrecks;
  std::vector<GameObject*> objects;
  GameObject* SpawnBomb(UnitAttrib* unit, const Placement& placement, GameObject* launcher) override {
    bombs.push_back({gGameTick, placement, unit, launcher});
    return nullptr;
  }
  GameObject* SpawnMissile(WeaponAttrib*, GameObject* launcher, const Placement& placement) override {
    missiles.push_back({gGameTick, placement, nullptr, launcher});
    return nullptr;
  }
  void SpawnWreckage(GameObject* wreck, const WreckageSpawn& spawn) override {
    wrecks.push_back(spawn);
    objects.push_back(wreck);
  }
};

class FlagScript : public ScriptServices {
 public:
  std::vector<std::pair<int32_t, int>> flags;
  void FlagScriptUnit(int32_t guid, uint8_t bits) override { flags.emplace_back(guid, int(bits)); }
};

class UnitsAirTest : public BehaviourTest {
 protected:
  void SetUp() override {
    BehaviourTest::SetUp();
    SetRenderServices(&air);
    ObBank::SetMakers(kTypeBomber, &MakePrototypeOf<BomberObject>, &MakeCloneOf<BomberObject>);
    LoadAttribs(
        "BEGIN WEAPON STICK\r\n UNIT_NAME TEST_BOMB\r\n DAMAGE 50\r\n AMMO 3\r\n BURST_RATE 8\r\nEND\r\n"
        "BEGIN WEAPON SLOW_STICK\r\n UNIT_NAME TEST_BOMB\r\n DAMAGE 50\r\n AMMO 3\r\n BURST_RATE 20\r\nEND\r\n"
        "BEGIN WEAPON SEEKERS\r\n UNIT_NAME TEST_MISSILE\r\n DAMAGE 50\r\n AMMO 2\r\n BURST_RATE 8\r\nEND\r\n"
        "BEGIN WEAPON AAV_GUN\r\n UNIT_NAME DART\r\n DAMAGE 10\r\n AMMO -1\r\n BURST_RATE 10\r\n PULSES 2\r\n"
        " FLIGHT_DISTANCE 8000\r\n SPEED 100\r\nEND\r\n"
        "BEGIN WEAPON ODD\r\n UNIT_NAME TEST_ODD\r\n DAMAGE 50\r\n AMMO 2\r\n BURST_RATE 8\r\nEND\r\n",
        "BEGIN UNIT TEST_BOMB\r\n OBJECT_TYPE BOMB\r\n HIT_POINTS 10\r\nEND\r\n"
        "BEGIN UNIT TEST_MISSILE\r\n OBJECT_TYPE HEAT_SEEKING_MISSILE\r\n HIT_POINTS 10\r\nEND\r\n"
        "BEGIN UNIT TEST_ODD\r\n OBJECT_TYPE KILLER_SAT_ATTACK\r\n HIT_POINTS 10\r\nEND\r\n"
        "BEGIN UNIT BOMBER\r\n OBJECT_TYPE BOMBER\r\n HIT_POINTS 100\r\n SPEED 50\r\n WEAPON_SYSTEM STICK\r\nEND\r\n"
        "BEGIN UNIT SLOW_BOMBER\r\n OBJECT_TYPE BOMBER\r\n HIT_POINTS 100\r\n SPEED 50\r\n WEAPON_SYSTEM SLOW_STICK\r\nEND\r\n"
        "BEGIN UNIT MISSILE_BOMBER\r\n OBJECT_TYPE BOMBER\r\n HIT_POINTS 100\r\n SPEED 50\r\n WEAPON_SYSTEM SEEKERS\r\nEND\r\n"
        "BEGIN UNIT ODD_BOMBER\r\n OBJECT_TYPE BOMBER\r\n HIT_POINTS 100\r\n SPEED 50\r\n WEAPON_SYSTEM ODD\r\nEND\r\n"
        "BEGIN UNIT EMPTY_BOMBER\r\n OBJECT_TYPE BOMBER\r\n HIT_POINTS 100\r\n SPEED 50\r\nEND\r\n"
        "BEGIN UNIT DART\r\n OBJECT_TYPE LASER\r\n HIT_POINTS 1\r\nEND\r\n"
        "BEGIN UNIT GUNSHIP\r\n OBJECT_TYPE AAV\r\n HIT_POINTS 160\r\n SPEED 20\r\n WEAPON_SYSTEM AAV_GUN\r\n"
        " VISUAL_RANGE 12000\r\n SOUND_MOVING AAV_ENGINE\r\nEND\r\n"
        "BEGIN UNIT FOUR_GUN_SHIP\r\n OBJECT_TYPE AAV\r\n HIT_POINTS 160\r\n SPEED 20\r\n WEAPON_SYSTEM AAV_GUN\r\n"
        " EXTRA_WEAPON_SYSTEM AAV_GUN\r\n EXTRA_WEAPON_SYSTEM AAV_GUN\r\n EXTRA_WEAPON_SYSTEM AAV_GUN\r\nEND\r\n"
        "BEGIN UNIT UNARMED_SHIP\r\n OBJECT_TYPE AAV\r\n HIT_POINTS 160\r\n SPEED 20\r\nEND\r\n"
        "BEGIN UNIT SHIP\r\n OBJECT_TYPE TRANSPORT_SHIP\r\n HIT_POINTS 1000\r\nEND\r\n"
        "BEGIN UNIT TARGET\r\n HIT_POINTS 100\r\nEND\r\n");
    SetBattleServices(&battle);
    SetScriptServices(&script);
    ResetBomberGlobals();
    gGameTick = 1000;
  }
  void TearDown() override {
    for (GameObject* o : battle.objects) ObBank::Recycle(o);
    battle.objects.clear();
    BehaviourTest::TearDown();
    SetBattleServices(nullptr);
    SetScriptServices(nullptr);
    ResetBomberGlobals();
  }

  static UnitAttrib* Attrib(const char* name) { return UnitAttribAt(FindUnitAttribIndex(name)); }

  // A bomber of the record entered with AddToWorld at (x, z).
  BomberObject* Bomber(float x, float z, const char* record = "BOMBER", int16_t yaw = 0) {
    auto* b = static_cast<BomberObject*>(ObBank::CreateObject(kTypeBomber));
    Placement p = At(x, z);
    p.yaw = yaw;
    b->AddToWorld(kWorldPlayerSlot | (++guidCounter << 6), Attrib(record), p);
    world->AddObject(b);
    units.push_back(b);
    return b;
  }
  // A bomber entered for a run on the point (x, z), or on the target.
  BomberObject* RunBomber(float x0, float z0, float x, float z, GameObject* target = nullptr,
                          const char* record = "BOMBER") {
    auto* b = static_cast<BomberObject*>(ObBank::CreateObject(kTypeBomber));
    b->EnterForBombingRun(kWorldPlayerSlot | (++guidCounter << 6), Attrib(record), At(x0, z0), x, z, target);
    world->AddObject(b);
    units.push_back(b);
    return b;
  }
  // A plain target unit of the slot (hit points 100, radius 100).
  WalkingUnit* Target(float x, float z, int slot) {
    WalkingUnit* u = Unit(x, z, slot, kTypeSoldier);
    u->m_attrib = Attrib("TARGET");
    u->m_importance = 10;
    u->m_radius = 100.0f;
    return u;
  }
  // Takes a unit out of the world as the end of the tick does.
  void Remove(AIObject* u) {
    std::erase(units, u);
    u->RemoveFromWorld();
  }

  AirRender air;
  AirBattle battle;
  FlagScript script;
};
