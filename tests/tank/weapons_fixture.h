#pragma once
// A small world for the weapon tests: the world test fixture with the tank subsystem's classes
// for the tank, the projectiles and the explosion, its battle services, the demo weapons and
// their projectile units loaded from attribute texts, and players whose lists the objects join.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/debug.h"
#include "tank/explosion.h"
#include "tank/explosion_flash.h"
#include "tank/hmntank.h"
#include "tank/projectile_kinds.h"
#include "tank/tank_makers.h"
#include "tank/weapon_system.h"
#include "world/human_player.h"
#include "world/player.h"
#include "app/files/settings_parser.h"
#include "world/tick_instruction.h"
#include "world/unit_attrib.h"
#include "world/weapon_attrib.h"
#include "world/unit_attrib_fixture.h"
#include "world/world_fixture.h"

namespace weapons_test {

// Player services whose objects join the real player records' lists.
class ListPlayers : public FakePlayers {
 public:
  void AddObject(int slot, GameObject* o) override {
    FakePlayers::AddObject(slot, o);
    if (slot >= 0 && slot < kNumPlayerSlots && gPlayerArray[slot]) gPlayerArray[slot]->AddObject(o);
  }
};

// A network layer that records what the tanks send.
class RecordingNet : public FakeNet {
 public:
  struct Sent {
    int code, sizeKind, tick;
    int16_t shorts[6];
    int32_t param;
  };
  std::vector<Sent> sent;
  void SendTankTick(const TickInstruction* node) override {
    Sent s{node->m_code, node->m_sizeKind, node->m_tick, {}, 0};
    if (node->m_sizeKind == kTickMedium) {
      auto* m = static_cast<const TickInstruction32*>(node);
      s.shorts[0] = m->m_shorts[0];
      s.shorts[1] = m->m_shorts[1];
      s.param = m->m_param;
    } else if (node->m_sizeKind == kTickLarge) {
      auto* l = static_cast<const TickInstruction40*>(node);
      for (int i = 0; i < 6; ++i) s.shorts[i] = l->m_shorts[i];
      s.param = l->m_flags;
    }
    sent.push_back(s);
  }
};

// Projectile units and weapons close to the demo's, with names the tests use.
inline const char* kWeaponText =
    "BEGIN WEAPON LASER_GUN\r\n UNIT_NAME BOLT\r\n DAMAGE 14\r\n DAMAGE_TYPE M_GUN\r\n AMMO -1\r\n BURST_RATE 4\r\n"
    " SPEED 300\r\n FLIGHT_DISTANCE 14000\r\n GUNPORT 0\r\n EXTRA_GUNPORT 1\r\n STAGGER_FIRE 1\r\nEND\r\n"
    "BEGIN WEAPON CANNON\r\n UNIT_NAME SHELL\r\n DAMAGE 60\r\n DAMAGE_TYPE H_GUN\r\n AMMO 40\r\n BURST_RATE 24\r\n"
    " SPEED 260\r\n FLIGHT_DISTANCE 16000\r\n GUNPORT 0\r\n RECOILS 1\r\n RECOIL_AMOUNT 40\r\nEND\r\n"
    "BEGIN WEAPON ROCKETS\r\n UNIT_NAME ROCKET\r\n DAMAGE 40\r\n DAMAGE_TYPE M_ATGM\r\n AMMO 32\r\n PULSES 3\r\n"
    " PULSE_RATE 2\r\n BURST_RATE 10\r\n SPEED 60\r\n FLIGHT_DISTANCE 20000\r\n GUNPORT 1\r\n EXTRA_GUNPORT 2\r\n"
    " STAGGER_FIRE 1\r\n HEAT_SEEKS_AIR 0\r\n HEAT_SEEKING_POWER 6\r\nEND\r\n"
    "BEGIN WEAPON PLOW\r\n SYSTEM_TYPE NON_WEAPON_SYSTEM\r\n UNIT_NAME BOLT\r\n AMMO -1\r\n GUNPORT 0\r\nEND\r\n"
    "BEGIN WEAPON FLARE_A\r\n UNIT_NAME FLARE_A_MARK\r\n AMMO 3\r\n BURST_RATE 60\r\n SPEED 140\r\n"
    " FLIGHT_DISTANCE 16000\r\n GUNPORT 0\r\nEND\r\n"
    "BEGIN WEAPON FLARE_B\r\n EXPANDS FLARE_A\r\n UNIT_NAME FLARE_B_MARK\r\nEND\r\n";

inline const char* kUnitText =
    "BEGIN UNIT BOLT\r\n OBJECT_TYPE LASER\r\n HIT_POINTS 1\r\n EFFECT_IMPACT FX_GUN_OBJ\r\nEND\r\n"
    "BEGIN UNIT SHELL\r\n OBJECT_TYPE LASER\r\n HIT_POINTS 1\r\n UNIT_FOR_EXPLOSION BLAST\r\nEND\r\n"
    "BEGIN UNIT ROCKET\r\n OBJECT_TYPE HEAT_SEEKING_MISSILE\r\n HIT_POINTS 1\r\n SPEED 20\r\nEND\r\n"
    "BEGIN UNIT FLARE_A_MARK\r\n OBJECT_TYPE STICKY_PROJECTILE\r\n HIT_POINTS 1\r\nEND\r\n"
    "BEGIN UNIT FLARE_B_MARK\r\n OBJECT_TYPE STICKY_PROJECTILE\r\n HIT_POINTS 1\r\nEND\r\n"
    "BEGIN UNIT BLAST\r\n OBJECT_TYPE EXPLOSION\r\n DAMAGE 100\r\n DAMAGE_TYPE H_EXPL\r\n WORLD_SIZE 1000\r\nEND\r\n"
    "BEGIN UNIT TARGET\r\n OBJECT_TYPE AI_TANK\r\n HIT_POINTS 500\r\n ARMOR_TYPE M_VEH\r\nEND\r\n";

class WeaponsTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    os::SetDebugCapture(&log);
    // The tank subsystem's classes; the tank itself without the standing stand-in.
    RegisterTankMakers();
    ObBank::SetMakers(kTypeHumanTank, &MakePrototypeOf<HumanTankObject>, &MakeCloneOf<HumanTankObject>);
    // Explosions without the sprite sequences of the game folder.
    ObBank::SetMakers(kTypeExplosion, &MakePrototypeOf<ExplosionObject>, &MakeCloneOf<ExplosionObject>);
    InstallTickInstructionMakers();
    PurgeNodePools();
    InitNodePools();
    for (int slot = 0; slot < kNumPlayerSlots; ++slot) {
      delete gPlayerArray[slot];  // a record an earlier test's game start made
      gPlayerArray[slot] = slot < kWorldPlayerSlot ? static_cast<Player*>(new HumanPlayer(slot)) : new WorldPlayer(slot);
      gPlayerArray[slot]->Activate();
    }
    for (auto& row : gAllianceMatrix)
      for (int32_t& cell : row) cell = 0;
    for (int i = 0; i < kNumPlayerSlots; ++i) gAllianceMatrix[i][i] = 1;
    SetPlayerServices(&listPlayers);
    SetNetServices(&recordingNet);
    ResetExplosionFlashes();
    SetLastEmptyCueTick(0);
    LoadAttribs(kWeaponText, kUnitText);
  }

  void TearDown() override {
    // Everything still in the players' lists leaves the world (explosions, which the grid does
    // not hold, among them), so that the bank frees it.
    for (Player*& p : gPlayerArray) {
      if (!p) continue;
      if (p->IsHuman()) static_cast<HumanPlayer*>(p)->m_tank = nullptr;
      for (GameObject* head : {p->OrderedList(), p->MobileList(), p->StaticList()})
        for (GameObject* o = head->NextLive(); o; o = o->NextLive()) o->QueueForRemoval();
    }
    while (gDeferredRemovals) FlushDeferredRemovals();
    WorldTest::TearDown();
    ResetExplosionFlashes();
    for (Player*& p : gPlayerArray) {
      delete p;
      p = nullptr;
    }
    SetBattleServices(nullptr);
    FreeAttribs();
    os::SetDebugCapture(nullptr);
  }

  static void LoadAttribs(const std::string& weapons, const std::string& units) { LoadAttribTexts(weapons, units); }

  static WeaponAttrib* Weapon(const char* name) {
    const int index = FindWeaponAttribIndex(name);
    return index >= 0 ? WeaponAttribAt(index) : nullptr;
  }
  static UnitAttrib* Unit(const char* name) {
    const int index = FindUnitAttribIndex(name);
    return index >= 0 ? UnitAttribAt(index) : nullptr;
  }

  // A unit text for a tank carrying the named weapons in order.
  static std::string TankText(const std::vector<std::string>& weapons) {
    std::string text = "BEGIN UNIT TEST_TANK\r\n OBJECT_TYPE HUMAN_TANK\r\n HIT_POINTS 1000\r\n ART_FILE models\\tank.bdm\r\n";
    for (size_t i = 0; i < weapons.size(); ++i)
      text += (i == 0 ? " WEAPON_SYSTEM " : " EXTRA_WEAPON_SYSTEM ") + weapons[i] + "\r\n";
    return text + "END\r\n";
  }

  // A tank of slot 0 carrying the weapons, facing +z at (x, z).
  HumanTankObject* MakeTank(const std::vector<std::string>& weapons, float x = 20000.0f, float z = 20000.0f) {
    LoadAttribs(kWeaponText, std::string(kUnitText) + TankText(weapons));
    auto* tank = static_cast<HumanTankObject*>(ObBank::CreateObject(kTypeHumanTank));
    tank->AddToWorld(0 | (++guidCounter << 6), Unit("TEST_TANK"), At(x, z, 100.0f));
    tank->m_hitPoints = 1000;
    listPlayers.AddObject(0, tank);
    static_cast<HumanPlayer*>(gPlayerArray[0])->m_tank = tank;
    return tank;
  }

  // One simulation tick over every player's lists, then the removals.
  void Tick() {
    for (Player* p : gPlayerArray) {
      if (!p) continue;
      for (GameObject* head : {p->OrderedList(), p->MobileList(), p->StaticList()})
        for (GameObject* o = head->NextLive(); o; o = o->NextLive()) o->Update();
    }
    FlushDeferredRemovals();
    ++gGameTick;
  }

  // The live objects of a type in every player's lists.
  static std::vector<GameObject*> Live(int type) {
    std::vector<GameObject*> found;
    for (Player* p : gPlayerArray) {
      if (!p) continue;
      for (GameObject* head : {p->OrderedList(), p->MobileList(), p->StaticList()})
        for (GameObject* o = head->NextLive(); o; o = o->NextLive())
          if (o->m_type == type) found.push_back(o);
    }
    return found;
  }

  ListPlayers listPlayers;
  RecordingNet recordingNet;
  std::string log;
};

}  // namespace weapons_test
