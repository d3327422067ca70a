#pragma once
// A level's players and start files for the tests of the start file and the play loop: the
// nine player records (the local player in use), a small attribute set, a test class for the
// object types a start file makes, and start files built from their sections with the header
// offsets filled in.

#include <string>

#include "app/lookup_tables.h"
#include "app/node_pool.h"
#include "level_fixture.h"
#include "net/session.h"
#include "shell/shell_state.h"
#include "world/attribs.h"
#include "world/class_ids.h"
#include "world/effect_entity.h"
#include "world/game_object.h"
#include "world/human_player.h"
#include "world/level_file.h"
#include "world/mobile_object.h"
#include "world/obbank.h"
#include "world/object_types.h"
#include "world/play_level.h"
#include "world/player.h"
#include "world/start_file.h"
#include "world/world_grid.h"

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

// A terrain section of cols x rows cells with one tile.
inline std::string TerrainSection(int cols = 4, int rows = 4) {
  std::string s = std::to_string(cols) + " " + std::to_string(rows) + " 1\ntile0\n";
  s.append(size_t(cols * rows * 2), '\0');                // tile words
  s.append(size_t(cols * rows), '\0');                    // flags
  s.append(size_t((cols + 1) * (rows + 1) * 2), '\0');    // heights
  return s;
}

struct SlkParts {
  std::string version = "2.5";
  std::string terrain = TerrainSection();
  std::string slots = "slots 3\n10 20 90\n30 40 360\n50 60 0\n";
  std::string extra;
  std::string citadels = "num_citadels 0\n";
  std::string objects = "objects 0\n";
  std::string paths = "movement_paths 0\n";
  std::string teleporters = "teleporters 0\n";
};

// The start file of the parts: header, terrain section, slots and the sections after them.
inline std::string MakeSlk(const SlkParts& p) {
  char header[96];
  const int headerSize = std::snprintf(header, sizeof header, "RIRAZ %s\nterrain %08d\nslots %08d\n",
                                       p.version.c_str(), 0, 0);
  const int terrainOffset = headerSize;
  const int slotsOffset = terrainOffset + int(p.terrain.size());
  std::snprintf(header, sizeof header, "RIRAZ %s\nterrain %08d\nslots %08d\n", p.version.c_str(), terrainOffset,
                slotsOffset);
  return std::string(header) + p.terrain + p.slots + p.extra + p.citadels + p.objects + p.paths + p.teleporters;
}

class LevelWorldTest : public LevelFolderTest {
 protected:
  void SetUp() override {
    LevelFolderTest::SetUp();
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
    Write("fonts/attribs/Unit.txt", kTestUnits);
    ReadAttribFiles();
  }

  void TearDown() override {
    FreeSlkTables();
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
    LevelFolderTest::TearDown();
  }

  // The single-player seating: player 0 on slot 0, the world player on slot 8.
  void SeatSinglePlayer() {
    gPlayerArray[0]->Activate();
    gPlayerArray[kWorldPlayerSlot]->Activate();
    for (int& owner : gStartSlotOwner) owner = -1;
    gStartSlotOwner[0] = 0;
    gStartSlotOwner[kWorldStartSlot] = kWorldStartSlot;
  }

  void WriteSlk(const SlkParts& parts) { Write("grids/t.slk", MakeSlk(parts)); }

  // The objects of a player's three lists, in list order.
  static std::vector<GameObject*> Owned(int slot) {
    std::vector<GameObject*> all;
    Player* p = gPlayerArray[slot];
    for (GameObject* head : {p->MobileList(), p->OrderedList(), p->StaticList()}) {
      for (GameObject* o = head->m_ownerNext; o; o = o->m_ownerNext) all.push_back(o);
    }
    return all;
  }
};

}  // namespace level_test
