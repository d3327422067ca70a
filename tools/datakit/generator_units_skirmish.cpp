// The skirmish level's start file grids\skirmish.slk on the demo terrain: two start slots (the
// human player and the world side), no citadel, two facing lines of computer tanks and gun
// turrets of slot 0 and of the world side 15 cells apart, all within 32 cells of slot 0 so that
// every unit is near the player and fights, and a few buildings and props off the lines.
// Written after the terrain generator so that it can share the demo level's tile packs.

#include <string>

#include "tools/datakit/demo_terrain.h"
#include "tools/datakit/generator.h"
#include "tools/datakit/start_file.h"

namespace {

using datakit::DemoGroundAt;
using datakit::StartFileLine;

// Each side stands in two ranks of 14, the second half a cell aside; slot 0's line faces north
// on the crest of the ridge, the world side's faces south 15 cells away. The player's tank
// waits in the hollow behind the ridge, west of the lanes the shots fly along: within 32 cells
// of every unit and in the player proximity of all of them (so that all aim and fire), out of
// the world side's sight.
constexpr double kOwnRanks[2] = {61.0, 60.0};
constexpr double kEnemyRanks[2] = {76.0, 77.0};
constexpr double kRankFirstColumn = 193.5;
constexpr int kRankLength = 14;

// Slot 0: heavy and medium tanks with gun turrets; the world side: light, medium and heavy
// tanks.
const char* OwnUnit(int i) {
  static const char* const kPattern[] = {"HEAVY_TANK", "GUN_TURRET", "MEDIUM_TANK", "GUN_TURRET", "LIGHT_TANK"};
  return kPattern[i % 5];
}
const char* EnemyUnit(int i) {
  static const char* const kPattern[] = {"LIGHT_TANK", "MEDIUM_TANK", "LIGHT_TANK", "HEAVY_TANK", "MEDIUM_TANK"};
  return kPattern[i % 5];
}

std::string Object(const char* unit, int owner, double x, double z, double yaw) {
  return StartFileLine("%s %d %g %g %d %g NULL NULL NULL 0 0 0", unit, owner, x, z, DemoGroundAt(x, z), yaw);
}

std::string SkirmishSections() {
  std::string s;
  s += "# Two start slots: the human player, then the world side.\n";
  s += "slots 2\n188 52 37\n200 96 180\n";
  s += "num_citadels 0\n";
  std::string objects;
  int count = 0;
  for (int rank = 0; rank < 2; ++rank) {
    for (int i = 0; i < kRankLength; ++i) {
      const double x = kRankFirstColumn + i + 0.5 * rank;
      objects += Object(OwnUnit(i + rank), 0, x, kOwnRanks[rank], 0);
      objects += Object(EnemyUnit(i + rank), 8, x, kEnemyRanks[rank], 180);
      count += 2;
    }
  }
  // Behind each line a building; props off both ends of the lines.
  const struct {
    const char* unit;
    int owner;
    double x, z, yaw;
  } extras[] = {
      {"COMMAND_BUNKER", 0, 196, 52, 0}, {"FIELD_BUNKER", 8, 211, 74, 180}, {"CRATE", 8, 189, 68, 30},
      {"FUEL_BARREL", 8, 189.6, 69.2, 0}, {"TREE", 8, 211, 69, 60},       {"TREE", 8, 188, 72, 10},
  };
  for (const auto& e : extras) {
    objects += Object(e.unit, e.owner, e.x, e.z, e.yaw);
    ++count;
  }
  s += "# unit owner x z y yaw script second linked (three words the game ignores)\n";
  s += StartFileLine("objects %d", count) + objects;
  s += "movement_paths 0\n";
  s += "teleporters 0\n";
  return s;
}

void MakeSkirmish(datakit::KitOutput& out) {
  out.Add("loose", "grids\\skirmish.slk", datakit::StartFileOfDemoTerrain(SkirmishSections()));
  // The demo terrain's tile packs under the skirmish's name.
  const auto loose = out.files().find("loose");
  if (loose == out.files().end()) return;
  const std::string demo = datakit::kDemoLevelName;
  for (const char* suffix : {"_01.pfx", "_01.pak"}) {
    const auto pack = loose->second.find("grids\\packs\\" + demo + suffix);
    if (pack == loose->second.end()) continue;
    const std::vector<uint8_t> bytes = pack->second.second.bytes;
    out.Add("loose", std::string("grids\\packs\\skirmish") + suffix, bytes);
  }
}

}  // namespace

DATAKIT_GENERATOR(units_skirmish, MakeSkirmish);
