// The first game build on the demo level with both fire buttons held: a screenshot while the
// laser bolts and the cannon's shells fly down the start lane and a shell's explosion and its
// flash light stand at the forward outpost, compared with a golden image kept in the source
// tree (SARNHOLD_UPDATE_GOLDEN=1 writes it instead).

#include <gtest/gtest.h>

#include "golden_shot.h"

namespace {

// The sight lowered onto the lane (the guns aim at what lies under it), fire from the tenth
// frame on, the screenshot key at frame 60, the end.
constexpr const char* kScript =
    "100 mouse 0 60\n"
    "320 button 0 down\n"
    "320 button 1 down\n"
    "1920 key 183 down\n"
    "1952 key 183 up\n"
    "2100 quit\n";

TEST(WeaponsGolden, ShotsInFlightAndAnExplosionWithItsFlash) { tank_golden::ExpectGoldenShot("demo_fire", kScript); }

}  // namespace
