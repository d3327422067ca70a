// The demo level's start file grids\demo.slk: the header with the offsets of its terrain and
// slots sections, the terrain section of the demo terrain, then the start slots, a citadel,
// the level's objects, its movement paths (a gate chain and a checkpoint route among them)
// and two teleporters, all inside the play area; and the level's palette
// grids\palettes\demo.bmp in xgame.cln (the game palette's colours).
//
// Positions are terrain cells (x column, z row); y is put on the ground of the demo terrain.
// The river winds around column 64, the lake lies at (176, 150), the road along row 200.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/datakit/demo_terrain.h"
#include "tools/datakit/generator.h"
#include "tools/datakit/start_file.h"

namespace datakit {

int DemoGroundAt(double x, double z) {
  const datakit::DemoTerrain& t = datakit::DemoTerrainData();
  const int c = static_cast<int>(x) & (datakit::kDemoTerrainSize - 1);
  const int r = static_cast<int>(z) & (datakit::kDemoTerrainSize - 1);
  return t.heights[static_cast<std::size_t>(r * datakit::kDemoTerrainSize + c)];
}

std::string StartFileLine(const char* fmt, ...) {
  char text[256];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  return std::string(text) + "\n";
}

}  // namespace datakit

namespace {

int GroundAt(double x, double z) { return datakit::DemoGroundAt(x, z); }
template <class... Args>
std::string Line(const char* fmt, Args... args) {
  return datakit::StartFileLine(fmt, args...);
}

struct SlkObject {
  const char* unit;
  int owner;
  double x, z, yaw;
  const char* script;
  const char* linked;
};

// Everything after the slots section's offset, in file order.
std::string StartSections() {
  std::string s;
  s += "# Five start slots on the east bank and by the enemy base: up to four human players.\n";
  const double slots[][3] = {{200, 60, 310}, {210, 70, 270}, {200, 80, 270}, {210, 90, 270}, {28, 196, 90}};
  s += Line("slots %d", int(sizeof slots / sizeof slots[0]));
  for (const auto& slot : slots) s += Line("%g %g %g", slot[0], slot[1], slot[2]);

  s += "# One citadel, read for its form.\n";
  s += "num_citadels 1\n";
  s += "citadel 1 2 1 0\n";
  s += "24 190 32 198\n";
  s += "24 198 32 206\n";
  s += "claim\n";
  s += "24 190 32 206\n";
  s += "base 28 200 90\n";
  s += "upgrades\n";
  s += "30 204 90 1\n";

  // owner 8: the world side (the enemy west of the river); 0: the player's own units.
  const SlkObject objects[] = {
      {"FACTORY", 8, 26, 206, 90, "enemy_factory", "NULL"},
      {"BARRACKS", 8, 32, 186, 90, "enemy_barracks", "NULL"},
      {"COMMAND_BUNKER", 8, 22, 196, 90, "enemy_bunker", "NULL"},
      {"RADAR_TOWER", 8, 36, 212, 0, "NULL", "NULL"},
      {"FUEL_DEPOT", 8, 20, 214, 0, "NULL", "NULL"},
      {"GUN_TURRET", 8, 96, 198, 90, "ford_turret", "NULL"},
      {"SAM_TURRET", 8, 98, 206, 90, "NULL", "NULL"},
      {"LIGHT_TANK", 8, 30, 150, 180, "patrol_lead", "NULL"},
      {"LIGHT_TANK", 8, 32, 146, 180, "patrol_wing", "patrol_lead"},
      {"MEDIUM_TANK", 8, 110, 120, 270, "NULL", "NULL"},
      {"HEAVY_TANK", 8, 40, 200, 90, "factory_guard", "NULL"},
      {"AAV_GUNSHIP", 8, 34, 170, 90, "NULL", "NULL"},
      {"SOLDIER", 8, 100, 202, 90, "NULL", "NULL"},
      {"SOLDIER", 8, 101, 203, 90, "NULL", "NULL"},
      {"CONVOY_TRUCK", 8, 120, 201, 270, "convoy", "NULL"},
      // The wingman waits right of the start lane, on the start flank.
      {"LIGHT_TANK", 0, 201, 69, 270, "wingman", "NULL"},
      // A second light tank of slot 0 beside it on the start flank.
      {"LIGHT_TANK", 0, 212, 66, 270, "NULL", "NULL"},
      // Slot 0's soldier squad on the start flank, 12 to 14 cells right of the lane: beyond
      // their sight (6000) of the forward outpost, and clear of the other start slots.
      {"SOLDIER", 0, 205.0, 73.0, 310, "NULL", "NULL"},
      {"SOLDIER", 0, 206.2, 72.2, 310, "NULL", "NULL"},
      {"SOLDIER", 0, 204.6, 74.4, 310, "NULL", "NULL"},
      {"SOLDIER", 0, 206.0, 74.0, 310, "NULL", "NULL"},
      // The enemy patrol waiting in the south-west corner of the plain, over 48 cells from slot
      // 0 (out of reach of the world side's call on the player's tank): two light tanks linked
      // as a squad and a medium tank.
      {"LIGHT_TANK", 8, 143, 23, 45, "sw_patrol_lead", "NULL"},
      {"LIGHT_TANK", 8, 145, 22, 45, "sw_patrol_wing", "sw_patrol_lead"},
      {"MEDIUM_TANK", 8, 142, 26, 45, "NULL", "NULL"},
      // A pair of gunships waits with the patrol, beyond their sight (12000) of the ground
      // around the first slot.
      {"AAV_GUNSHIP", 8, 147, 28, 45, "sw_aav_lead", "NULL"},
      {"AAV_GUNSHIP", 8, 149, 26, 45, "sw_aav_wing", "sw_aav_lead"},
      // A squad of soldiers waits with the patrol, over 48 cells from the first slot like it.
      {"SOLDIER", 8, 152.0, 32.0, 45, "NULL", "NULL"},
      {"SOLDIER", 8, 153.2, 31.2, 45, "NULL", "NULL"},
      {"SOLDIER", 8, 151.6, 33.4, 45, "NULL", "NULL"},
      {"SOLDIER", 8, 153.0, 33.0, 45, "NULL", "NULL"},
      {"TREE", 8, 150, 100, 0, "NULL", "NULL"},
      {"TREE", 8, 154, 104, 40, "NULL", "NULL"},
      {"TREE", 8, 160, 98, 80, "NULL", "NULL"},
      {"CRATE", 8, 204, 100, 0, "NULL", "NULL"},
      {"FUEL_BARREL", 8, 206, 102, 0, "NULL", "NULL"},
      // The forward outpost on the start lane, 19 to 22 cells ahead of the first slot: within
      // reach of every weapon of the player's tank.
      {"FIELD_BUNKER", 8, 183.9, 73.5, 310, "outpost", "NULL"},
      {"CRATE", 8, 186.0, 73.0, 20, "NULL", "NULL"},
      {"CRATE", 8, 184.8, 71.4, 70, "NULL", "NULL"},
      {"FUEL_BARREL", 8, 182.1, 73.0, 0, "NULL", "NULL"},
      // A land mine on the start flank, right of the lane.
      {"LAND_MINE", 8, 205.7, 67.1, 0, "NULL", "NULL"},
      // The four power-ups left of the start lane, within 12 cells of the first slot (the
      // spare tank expires).
      {"PU_HEALTH", 8, 195.8, 55.8, 0, "NULL", "NULL"},
      {"PU_AMMO", 8, 194.3, 58.6, 0, "NULL", "NULL"},
      {"PU_STRIKE", 8, 191.5, 60.0, 0, "NULL", "NULL"},
      {"PU_LIVES", 8, 191.5, 62.8, 0, "NULL", "NULL"},
  };
  s += "# unit owner x z y yaw script second linked (three words the game ignores)\n";
  s += Line("objects %d", int(sizeof objects / sizeof objects[0]));
  for (const SlkObject& o : objects) {
    s += Line("%s %d %g %g %d %g %s NULL %s 0 0 0", o.unit, o.owner, o.x, o.z, GroundAt(o.x, o.z), o.yaw, o.script,
              o.linked);
  }

  struct Path {
    const char* name;
    int flags;
    std::vector<std::pair<double, double>> points;
  };
  const Path paths[] = {
      {"patrol_west", 1, {{30, 150}, {30, 110}, {20, 110}, {20, 150}}},
      {"gate_ford", 0, {{104, 194}, {104, 208}}},
      {"cp_1", 0, {{190, 200}, {160, 200}, {130, 200}, {100, 201}}},
      // The convoy's road: round the north end of the ford's gate chain (closed until the
      // mission opens it) and clear of the turrets beside the road, to the east bank of the ford,
      // short of the guard standing in it.
      {"convoy_road", 0, {{120, 201}, {110, 209.5}, {98, 209.5}, {86, 201}, {52, 201}}},
      // On the start flank, right of the lane and ahead of the first slot: a short gate chain
      // and a short checkpoint route.
      {"gate_flank", 0, {{195.8, 69.9}, {197.9, 72.0}}},
      {"cp_2", 0, {{194.0, 67.9}, {195.1, 68.9}}},
  };
  s += "# name points flags, then x z y per point; gate... and cp_... paths need the script.\n";
  s += Line("movement_paths %d", int(sizeof paths / sizeof paths[0]));
  for (const Path& p : paths) {
    s += Line("movement_paths %s %d %d", p.name, int(p.points.size()), p.flags);
    for (const auto& [x, z] : p.points) s += Line("%g %g %d", x, z, GroundAt(x, z));
  }

  s += "# name yaw x z y destx destz desty\n";
  s += "teleporters 2\n";
  s += Line("tp_east 0 192.6 74.4 %d 120 160 %d", GroundAt(192.6, 74.4), GroundAt(120, 160));
  s += Line("tp_west 180 120 160 %d 192.6 74.4 %d", GroundAt(120, 160), GroundAt(192.6, 74.4));
  return s;
}

// The network demo level's sections: eight human start slots in a ring on the plain south of
// the lake, each facing the middle, and the world's slot; a few world units, the script's gate
// chain; no citadel or teleporters.
std::string MpStartSections() {
  std::string s;
  s += "# Eight human start slots in a ring, then the world's.\n";
  s += "slots 9\n";
  for (int i = 0; i < 8; ++i) {
    const double a = i * 3.14159265358979 / 4.0;
    const double x = 150.0 + 14.0 * std::cos(a), z = 110.0 + 14.0 * std::sin(a);
    const double yaw = std::fmod(270.0 - i * 45.0 + 360.0, 360.0);
    s += Line("%.1f %.1f %.0f", x, z, yaw);
  }
  s += "150 110 0\n";
  s += "num_citadels 0\n";
  // The world side's few units that fight the players who come near: far south-east of the
  // ring, over 90 cells from its middle.
  const SlkObject objects[] = {
      {"LIGHT_TANK", 8, 222, 42, 315, "mp_raider", "NULL"},
      {"LIGHT_TANK", 8, 224, 40, 315, "mp_raider_wing", "mp_raider"},
      {"GUN_TURRET", 8, 226, 44, 315, "NULL", "NULL"},
  };
  s += Line("objects %d", int(sizeof objects / sizeof objects[0]));
  for (const SlkObject& o : objects) {
    s += Line("%s %d %g %g %d %g %s NULL %s 0 0 0", o.unit, o.owner, o.x, o.z, GroundAt(o.x, o.z), o.yaw, o.script,
              o.linked);
  }
  // The gate the script raises after a minute, east of the ring.
  s += "movement_paths 1\n";
  s += "movement_paths gate_mp 2 0\n";
  s += Line("%g %g %d", 186.0, 104.0, GroundAt(186, 104));
  s += Line("%g %g %d", 186.0, 116.0, GroundAt(186, 116));
  s += "teleporters 0\n";
  return s;
}

}  // namespace

std::vector<uint8_t> datakit::StartFileOfDemoTerrain(const std::string& sections) {
  const std::vector<uint8_t> terrain = datakit::DemoTerrainSection();
  // Offsets are written with ten digits, so the header has one length whatever they are.
  const std::string probe = Line("RIRAZ 2.5") + Line("terrain %010d", 0) + Line("slots %010d", 0);
  const int terrainOffset = int(probe.size());
  const int slotsOffset = terrainOffset + int(terrain.size());
  const std::string header =
      Line("RIRAZ 2.5") + Line("terrain %010d", terrainOffset) + Line("slots %010d", slotsOffset);
  std::vector<uint8_t> out(header.begin(), header.end());
  out.insert(out.end(), terrain.begin(), terrain.end());
  out.insert(out.end(), sections.begin(), sections.end());
  return out;
}

namespace {

void MakeStartFiles(datakit::KitOutput& out) {
  out.Add("loose", std::string("grids\\") + datakit::kDemoLevelName + ".slk",
          datakit::StartFileOfDemoTerrain(StartSections()));
  out.Add("loose", std::string("grids\\") + datakit::kMpDemoLevelName + ".slk",
          datakit::StartFileOfDemoTerrain(MpStartSections()));
  // The level's palette: the game palette's bitmap (its rows 4, 13 and 14 are the level's).
  const auto archive = out.files().find("xgame.cln");
  if (archive == out.files().end()) return;
  const auto bg = archive->second.find("data\\bg.bmp");
  if (bg == archive->second.end()) return;
  const std::vector<uint8_t> bytes = bg->second.second.bytes;
  out.Add("xgame.cln", std::string("grids\\palettes\\") + datakit::kDemoLevelName + ".bmp", bytes);
}

}  // namespace

DATAKIT_GENERATOR(start_files, MakeStartFiles);
