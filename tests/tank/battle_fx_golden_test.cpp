// The first game build on the demo level firing down the start lane until the forward outpost
// falls: a screenshot of its wrecks burning and smoking where it stood; and an MLRS strike
// called with the strike key onto the outpost's bunker under the lowered sight: a screenshot of
// the carrier's missiles coming down on it. Each is held against a golden image
// (SARNHOLD_UPDATE_GOLDEN=1 writes it instead).

#include <gtest/gtest.h>

#include <string>

#include "demo_run.h"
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

// The sight on the bunker with the strike kinds on F1 to F4, F4 (the MLRS) at 1600 ms, the
// screenshot key as the carrier's missiles come down.
std::string MlrsScript(int shotAt) {
  std::string script = tank_demo_run::StrikeKeysOnTheBunker() + "1600 key 62 down\n1640 key 62 up\n";
  script += std::to_string(shotAt) + " key 183 down\n" + std::to_string(shotAt + 32) + " key 183 up\n";
  return script + std::to_string(shotAt + 200) + " quit\n";
}

TEST(BattleFxGolden, AnMlrsBurstComesDownOnTheBunker) { tank_golden::ExpectGoldenShot("mlrs_burst", MlrsScript(10900)); }

}  // namespace
