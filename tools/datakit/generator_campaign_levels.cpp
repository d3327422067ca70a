// The start files of the demo campaign's four missions (grids\camp01.slk ... camp04.slk) and
// of the training levels (grids\training.slk), on the demo terrain: the player's slot at the
// demo level's first slot, the world's slot by the enemy base, and a few world bunkers. The
// first mission's roadblock stands on the start lane where the demo level's outpost stands; the
// other bunkers are far from the player and off the missions' routes (the line from the start
// lane to the river crossing at (64, 182)), so that the missions' scripts decide how they end.
#include <cstdio>
#include <string>

#include "tools/datakit/generator.h"
#include "tools/datakit/start_file.h"

namespace {

struct Bunker {
  double x, z, yaw;
  const char* script;  // the name the mission's script knows it by, or null for prefix_N
};

std::string CampaignSections(const Bunker* bunkers, int count, const char* prefix) {
  using datakit::DemoGroundAt;
  using datakit::StartFileLine;
  std::string s;
  s += "# The player's start slot, then the world's.\n";
  s += "slots 2\n";
  s += "200 60 310\n";
  s += "28 196 90\n";
  s += "num_citadels 0\n";
  s += StartFileLine("objects %d", count);
  for (int i = 0; i < count; ++i) {
    const Bunker& b = bunkers[i];
    const std::string name = b.script ? b.script : prefix + ("_" + std::to_string(i + 1));
    s += StartFileLine("FIELD_BUNKER 8 %g %g %d %g %s NULL NULL 0 0 0", b.x, b.z, DemoGroundAt(b.x, b.z), b.yaw,
                       name.c_str());
  }
  s += "movement_paths 0\n";
  s += "teleporters 0\n";
  return s;
}

void MakeCampaignLevels(datakit::KitOutput& out) {
  // Every bunker but the roadblock is over 100 cells from the player's slot at (200, 60).
  const Bunker missions[4][2] = {
      {{183.9, 73.5, 310, "roadblock"}, {70, 230, 90, nullptr}},
      {{30, 230, 0, nullptr}, {24, 160, 0, nullptr}},
      {{90, 230, 180, nullptr}, {100, 226, 180, nullptr}},
      {{30, 160, 270, nullptr}, {36, 150, 270, nullptr}},
  };
  for (int m = 0; m < 4; ++m) {
    char name[32];
    std::snprintf(name, sizeof name, "grids\\camp%02d.slk", m + 1);
    out.Add("loose", name, datakit::StartFileOfDemoTerrain(CampaignSections(missions[m], 2, "bunker")));
  }
  const Bunker drill[1] = {{50, 210, 90, nullptr}};
  out.Add("loose", "grids\\training.slk", datakit::StartFileOfDemoTerrain(CampaignSections(drill, 1, "drill")));
}

}  // namespace

DATAKIT_GENERATOR(campaign_levels, MakeCampaignLevels);
