#pragma once
// The level world of the start file's tests and fuzz target, without a test framework: the
// nine player records (the local player in use), a test class for the object types a start
// file makes, and the small attribute set they read (written by the caller as
// fonts\attribs\Unit.txt of the current game folder).

#include <cstdio>

#include "app/core/lookup_tables.h"
#include "app/memory/node_pool.h"
#include "net/session.h"
#include "shell/shell_state.h"
#include "units/unit_services_impl.h"
#include "world/attribs.h"
#include "app/core/class_ids.h"
#include "world/game_object.h"
#include "world/human_player.h"
#include "world/level_file.h"
#include "world/level_state.h"
#include "world/mobile_object.h"
#include "world/obbank.h"
#include "app/core/object_types.h"
#include "world/player.h"
#include "world/start_file.h"

namespace level_test {

// Stands in for the unit and structure classes: a mobile object that counts its updates and
// answers the AI unit's class id when asked to.
class StandInUnit : public MobileObject {
 public:
  StandInUnit() = default;
  StandInUnit(const StandInUnit& p) : MobileObject(p) {}
  void Update() override { ++updates; }
  bool IsKindOf(const int& id) const override { return id == kClassAIObject || MobileObject::IsKindOf(id); }
  int updates = 0;
};

// The unit records a start file of the tests names.
inline const char* kTestUnits =
    "BEGIN UNIT DEFAULT_UNIT\n OBJECT_TYPE WORLD_OBJECT\n HIT_POINTS 1\nEND\n"
    "BEGIN UNIT BASIC_WRECKAGE\n OBJECT_TYPE WRECKAGE\nEND\n"
    "BEGIN UNIT LIGHT_TANK\n OBJECT_TYPE AI_TANK\n HIT_POINTS 100\nEND\n"
    "BEGIN UNIT CRATE\n OBJECT_TYPE WORLD_OBJECT\n HIT_POINTS 10\nEND\n"
    "BEGIN UNIT DRAVOK\n OBJECT_TYPE HUMAN_TANK\n HIT_POINTS 500\nEND\n";

// Trig and random tables, object types, node pools, stand-in makers, the players, the level
// variables (start file "t.slk") and the attribute files.
inline void SetUpStandInWorld() {
  gNetworkGame = 0;
  gShellControllerState = 0;
  BuildTrigTables();
  BuildRandomTable(0);
  InitObjectTypes();
  InitNodePools();
  for (int t : {int(kTypeAITank), int(kTypeWorldObject), int(kTypeHumanTank), int(kTypeTeleporter),
                int(kTypeTeleporterBuilding)}) {
    ObBank::SetMakers(t, &MakePrototypeOf<StandInUnit>, &MakeCloneOf<StandInUnit>);
  }
  for (int i = 0; i < kNumPlayerSlots; ++i) {
    gPlayerArray[i] = i < kWorldPlayerSlot ? static_cast<Player*>(new HumanPlayer(i)) : new WorldPlayer(i);
  }
  gLocalPlayer = static_cast<HumanPlayer*>(gPlayerArray[0]);
  gLocalPlayer->Occupy(0, "Tester", nullptr);
  InitLevelVariables();
  std::snprintf(gLevelVars.slkFile, sizeof gLevelVars.slkFile, "t.slk");
  ReadAttribFiles();
  // The start file makes the gate chains and checkpoint routes through the units' services, as
  // the game installs them.
  InstallUnitServices();
}

// Everything SetUpStandInWorld and a start file made, freed; the start slots unseated.
inline void TearDownStandInWorld() {
  FreeSlkTables();
  SetUnitServices(nullptr);
  for (Player*& player : gPlayerArray) {
    if (player) player->Reset();
  }
  FlushDeferredRemovals();
  ObBank::DestroyAll();
  for (Player*& player : gPlayerArray) {
    delete player;
    player = nullptr;
  }
  gLocalPlayer = nullptr;
  for (int t = 0; t < kNumObjectTypes; ++t) ObBank::SetMakers(t, nullptr, nullptr);
  FreeAttribs();
  PurgeNodePools();
  for (int& owner : gStartSlotOwner) owner = -1;
}

// The single-player seating: player 0 on slot 0, the world player on slot 8.
inline void SeatStandInSinglePlayer() {
  gPlayerArray[0]->Activate();
  gPlayerArray[kWorldPlayerSlot]->Activate();
  for (int& owner : gStartSlotOwner) owner = -1;
  gStartSlotOwner[0] = 0;
  gStartSlotOwner[kWorldStartSlot] = kWorldStartSlot;
}

}  // namespace level_test
