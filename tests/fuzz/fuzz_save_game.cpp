// The mission save reader over untrusted bytes: the four reading steps of a level start, run
// on a fresh level of a small mission (the players' test world, its units the real computer
// units with the path planner's record), must refuse any damaged record with a message and
// never crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "tests/units/units_mission.h"
#include "tests/world/player_mission.h"

namespace {

mission::MissionWorld& World() {
  static mission::MissionWorld* world = [] {
    auto* w = new mission::MissionWorld;
    w->SetUp();
    unitsmission::UseAIUnits();
    return w;
  }();
  return *world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mission::MissionWorld& world = World();
  world.ResetLevel();
  const std::vector<unsigned char> bytes(data, data + size);
  mission::MissionWorld::LoadFromBytes(bytes);
  world.ResetLevel();  // whatever the load made leaves again
  gPathPlanner.Reset();
  return 0;
}
