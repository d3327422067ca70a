// The skirmish level's start file grids\skirmish.slk on the demo terrain: two start slots (the
// human player and the world side), no citadel, two facing lines of computer tanks and gun
// turrets of slot 0 and of the world side 15 cells apart with soldiers ahead of them and trucks
// near them, all within 30 cells of slot 0 so that every unit is near the player and fights, and
// a few buildings and props off the lines.
// Written after the terrain generator so that it can share the demo level's tile packs.

#include <string>

#include "tools/datakit/demo_terrain.h"
#include "tools/datakit/generator.h"
#include "tools/datakit/start_file.h"

namespace {

using datakit::DemoGroundAt;
using datakit::StartFileLine;

// The player's tank waits in the hollow behind the ridge at kPlayer, facing north across the
// lines. Slot 0 stands on the crest in two ranks of 14 (the second half a cell aside), the world
// side 15 cells farther on: a front rank of 16 tanks and behind it a rank of 10 gun turrets.
// Every unit lies within 30 cells of the player (all near it, so that all aim and fire), and
// every unit of the world side beyond its first weapon's flight distance from the player (the
// turrets' 15000 is 29.3 cells), so that the world side aims at slot 0's lines and its shots
// fall short of the player's tank, which lives through the 10,000 ticks.
constexpr double kPlayerX = 196.0, kPlayerZ = 44.0;
constexpr double kOwnRanks[2] = {kPlayerZ + 12.5, kPlayerZ + 11.5};
constexpr int kOwnRankLength = 14;
constexpr double kEnemyTankRank = kPlayerZ + 27.5;
constexpr int kEnemyTanks = 16;
constexpr double kEnemyTurretRank = kPlayerZ + 29.5;
constexpr int kEnemyTurrets = 10;

// Twelve soldiers a side in two squads of six, two cells ahead of each front line, and two
// trucks a side: slot 0's behind its line, the world side's off the ends of its tank rank.
constexpr int kSoldiersPerSide = 12;
constexpr double kSoldierFirstColumn = kPlayerX - 7.5;
constexpr double kSoldierSquadGap = 2.0;
constexpr double kOwnSoldierRow = kPlayerZ + 14.5;
constexpr double kEnemySoldierRow = kPlayerZ + 25.5;
constexpr double kOwnTrucks[2][2] = {{kPlayerX - 5.0, kPlayerZ + 9.0}, {kPlayerX + 5.0, kPlayerZ + 9.0}};
constexpr double kEnemyTrucks[2][2] = {{kPlayerX - 9.5, kEnemyTankRank}, {kPlayerX + 9.5, kEnemyTankRank}};

// Slot 0: heavy and medium tanks with gun turrets; the world side's tanks: light, medium and
// heavy.
const char* OwnUnit(int i) {
  static const char* const kPattern[] = {"HEAVY_TANK", "GUN_TURRET", "MEDIUM_TANK", "GUN_TURRET", "LIGHT_TANK"};
  return kPattern[i % 5];
}
const char* EnemyTank(int i) {
  static const char* const kPattern[] = {"LIGHT_TANK", "MEDIUM_TANK", "LIGHT_TANK", "HEAVY_TANK", "MEDIUM_TANK"};
  return kPattern[i % 5];
}

std::string Object(const char* unit, int owner, double x, double z, double yaw) {
  return StartFileLine("%s %d %g %g %d %g NULL NULL NULL 0 0 0", unit, owner, x, z, DemoGroundAt(x, z), yaw);
}

std::string SkirmishSections() {
  std::string s;
  s += "# Two start slots: the human player, then the world side.\n";
  s += StartFileLine("slots 2\n%g %g 0\n200 96 180", kPlayerX, kPlayerZ);
  s += "num_citadels 0\n";
  std::string objects;
  int count = 0;
  for (int rank = 0; rank < 2; ++rank) {
    for (int i = 0; i < kOwnRankLength; ++i) {
      const double x = kPlayerX - 0.5 * (kOwnRankLength - 1) + i - 0.25 + 0.5 * rank;
      objects += Object(OwnUnit(i + rank), 0, x, kOwnRanks[rank], 0);
      ++count;
    }
  }
  for (int i = 0; i < kEnemyTanks; ++i) {
    objects += Object(EnemyTank(i), 8, kPlayerX - 0.5 * (kEnemyTanks - 1) + i, kEnemyTankRank, 180);
    ++count;
  }
  for (int i = 0; i < kEnemyTurrets; ++i) {
    objects += Object("GUN_TURRET", 8, kPlayerX - 0.5 * (kEnemyTurrets - 1) + i, kEnemyTurretRank, 180);
    ++count;
  }
  // Behind each line a building; props off both ends of the lines.
  const struct {
    const char* unit;
    int owner;
    double x, z, yaw;
  } extras[] = {
      {"COMMAND_BUNKER", 0, 186, 50, 0},
      {"FIELD_BUNKER", 8, 211, 74, 180},
      {"CRATE", 8, 189, 68, 30},
      {"FUEL_BARREL", 8, 189.6, 69.2, 0},
      {"TREE", 8, 211, 69, 60},
      {"TREE", 8, 188, 72, 10},
  };
  for (const auto& e : extras) {
    objects += Object(e.unit, e.owner, e.x, e.z, e.yaw);
    ++count;
  }
  for (int i = 0; i < kSoldiersPerSide; ++i) {
    const double x = kSoldierFirstColumn + i + (i >= kSoldiersPerSide / 2 ? kSoldierSquadGap : 0.0);
    objects += Object("SOLDIER", 0, x, kOwnSoldierRow, 0);
    objects += Object("SOLDIER", 8, x, kEnemySoldierRow, 180);
    count += 2;
  }
  for (int i = 0; i < 2; ++i) {
    objects += Object("CONVOY_TRUCK", 0, kOwnTrucks[i][0], kOwnTrucks[i][1], 90);
    objects += Object("CONVOY_TRUCK", 8, kEnemyTrucks[i][0], kEnemyTrucks[i][1], 270);
    count += 2;
  }
  // Three gunships behind each line, and a transport ship entering high above the field.
  for (int i = -1; i <= 1; ++i) {
    objects += Object("AAV_GUNSHIP", 0, kPlayerX + 4.0 * i, kPlayerZ + 8.0, 0);
    objects += Object("AAV_GUNSHIP", 8, kPlayerX + 4.0 * i, kEnemyTurretRank + 2.5, 180);
    count += 2;
  }
  objects += StartFileLine("%s %d %g %g %d %g NULL NULL NULL 0 0 0", "TRANSPORT_SHIP", 8, kPlayerX,
                           kPlayerZ + 20.0, 20000, 90.0);
  ++count;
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
