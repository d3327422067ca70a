// The first game build on the demo level, driven by an input script, against golden images
// kept in the source tree (SARNHOLD_UPDATE_GOLDEN=1 writes them instead): the tank off its
// start with its turret turned on the hull, and the death view after it drowned in the lake.

#include <gtest/gtest.h>

#include <string>

#include "demo_run.h"
#include "golden_shot.h"

namespace {

struct GoldenRun {
  const char* name;
  std::string script;  // ends with the screenshot key and a quit
};
void PrintTo(const GoldenRun& run, std::ostream* os) { *os << run.name; }

// Ticks (frames) are 32 ms. Off the start at full throttle for 40 ticks, then the brake to a
// stop; the mouse turns the turret left on the standing hull; the screenshot at tick 110.
constexpr const char* kTurretTurned =
    "320 key 200 down\n"
    "1600 key 200 up\n"
    "1600 key 208 down\n"
    "2240 key 208 up\n"
    "2560 mouse 40 0\n"
    "2624 mouse 40 0\n"
    "2688 mouse 40 0\n"
    "2752 mouse 40 0\n"
    "2816 mouse 40 0\n"
    "3520 key 183 down\n"
    "3552 key 183 up\n"
    "3700 quit\n";

// The lake drive of the tank's demo tests: the tank drowns near tick 1265; the screenshot at
// tick 1420 shows the death view (the fly-by camera over the lake, as nothing killed it).
const std::string kDeathView = std::string(tank_demo_run::kLakeDriveScript) +
                               "45440 key 183 down\n"
                               "45472 key 183 up\n"
                               "45640 quit\n";

class PlayerTankGolden : public ::testing::TestWithParam<GoldenRun> {};

TEST_P(PlayerTankGolden, TheScreenshotIsTheGoldenImage) {
  tank_golden::ExpectGoldenShot(GetParam().name, GetParam().script);
}

INSTANTIATE_TEST_SUITE_P(PlayerTankGoldenShots, PlayerTankGolden,
                         ::testing::Values(GoldenRun{"turret_turned", kTurretTurned},
                                           GoldenRun{"death_view", kDeathView}),
                         [](const ::testing::TestParamInfo<GoldenRun>& info) { return std::string(info.param.name); });

}  // namespace
