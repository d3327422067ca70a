#pragma once
// A level's players and start files for the tests of the start file and the play loop: the
// nine player records (the local player in use), a small attribute set, a test class for the
// object types a start file makes, and start files built from their sections with the header
// offsets filled in.

#include <string>

#include "app/core/lookup_tables.h"
#include "app/memory/node_pool.h"
#include "level_fixture.h"
#include "start_file_world.h"
#include "net/session.h"
#include "shell/shell_state.h"
#include "world/attribs.h"
#include "app/core/class_ids.h"
#include "world/effect_entity.h"
#include "world/game_object.h"
#include "world/human_player.h"
#include "world/level_file.h"
#include "world/level_state.h"
#include "world/mobile_object.h"
#include "world/obbank.h"
#include "app/core/object_types.h"
#include "world/player.h"
#include "world/start_file.h"
#include "world/world_grid.h"

namespace level_test {

// A terrain section of cols x rows cells with one tile.
inline std::string TerrainSection(int cols = 4, int rows = 4) {
  std::string s = std::to_string(cols) + " " + std::to_string(rows) + " 1\ntile0\n";
  s.append(size_t(cols * rows * 2), '\0');              // tile words
  s.append(size_t(cols * rows), '\0');                  // flags
  s.append(size_t((cols + 1) * (rows + 1) * 2), '\0');  // heights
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
    Write("fonts/attribs/Unit.txt", kTestUnits);
    SetUpStandInWorld();
  }

  void TearDown() override {
    TearDownStandInWorld();
    LevelFolderTest::TearDown();
  }

  // The single-player seating: player 0 on slot 0, the world player on slot 8.
  void SeatSinglePlayer() { SeatStandInSinglePlayer(); }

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
