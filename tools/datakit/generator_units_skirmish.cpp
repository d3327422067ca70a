// The skirmish level's start file grids\skirmish.slk on the demo terrain: two start slots (the
// human player and the world side), no citadel, two facing lines of computer tanks and gun
// turrets of slot 0 and of the world side 18 cells apart, all within 30 cells of slot 0 so that
// every unit is near the player and fights, and a few buildings and props off the lines.
// Written after the terrain generator so that it can share the demo level's tile packs.

#include <string>

#include "tools/datakit/demo_terrain.h"
#include "tools/datakit/generator.h"
#include "tools/datakit/start_file.h"

namespace {

using datakit::DemoGroundAt;
using datakit::StartFileLine;

constexpr double kOwnLine = 66.0;    // slot 0's line (row), facing north
constexpr double kEnemyLine = 84.0;  // the world side's line, facing south
constexpr int kLineFirstColumn = 186;
constexpr int kLineLength = 28;

// The unit at a place of a line: light, medium and heavy tanks with a gun turret every fifth.
const char* LineUnit(int i) {
  static const char* const kPattern[] = {"LIGHT_TANK", "MEDIUM_TANK", "GUN_TURRET", "LIGHT_TANK", "HEAVY_TANK"};
  return kPattern[i % 5];
}

std::string Object(const char* unit, int owner, double x, double z, double yaw) {
  return StartFileLine("%s %d %g %g %d %g NULL NULL NULL 0 0 0", unit, owner, x, z, DemoGroundAt(x, z), yaw);
}

std::string SkirmishSections() {
  std::string s;
  s += "# Two start slots: the human player, then the world side.\n";
  s += "slots 2\n200 60 0\n200 96 180\n";
  s += "num_citadels 0\n";
  std::string objects;
  int count = 0;
  for (int i = 0; i < kLineLength; ++i) {
    const double x = kLineFirstColumn + i;
    objects += Object(LineUnit(i), 0, x, kOwnLine, 0);
    objects += Object(LineUnit(i + 2), 8, x, kEnemyLine, 180);
    count += 2;
  }
  // Behind each line a building; props off both ends of the lines.
  const struct {
    const char* unit;
    int owner;
    double x, z, yaw;
  } extras[] = {
      {"COMMAND_BUNKER", 0, 194, 57, 0}, {"FIELD_BUNKER", 8, 200, 88, 180}, {"CRATE", 8, 184, 74, 30},
      {"FUEL_BARREL", 8, 184.6, 75.2, 0}, {"TREE", 8, 217, 76, 60},       {"TREE", 8, 182, 79, 10},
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
