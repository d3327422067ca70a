// The first game build on the demo level firing down the start lane until the forward outpost
// falls: a screenshot of its wrecks burning and smoking where it stood, held against a golden
// image (SARNHOLD_UPDATE_GOLDEN=1 writes it instead).

#include <gtest/gtest.h>

#include "golden_shot.h"

namespace {

// Both guns from the tenth frame on, the cannon from 4 s, the screenshot key late on.
constexpr const char* kScript =
    "320 button 0 down\n"
    "320 button 1 down\n"
    "4000 key 209 down\n"
    "4032 key 209 up\n"
    "11200 key 183 down\n"
    "11232 key 183 up\n"
    "11400 quit\n";

TEST(BattleFxGolden, TheOutpostsWrecksBurnAndSmoke) { tank_golden::ExpectGoldenShot("outpost_wrecks", kScript); }

}  // namespace
