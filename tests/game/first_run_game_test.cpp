// The built game tried as a new user would: a level that is not there, a level whose data is
// damaged. Each ends with a message and a failure status, never silently, never by a signal.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "first_run_fixture.h"

namespace {

using first_run::GameExe;
using first_run::Outcome;

TEST(FirstRunGame, AMissingLevelEndsWithStatusOneAndItsMessageInEveryParallelRun) {
  // The fatal exit used to race SDL's audio thread during the exit; many runs at once make the
  // race likely.
  constexpr int kRuns = 32;
  std::vector<first_run::Child> children;
  for (int i = 0; i < kRuns; ++i) {
    children.push_back(first_run::Start(GameExe("velt1"), {"-dontshowintro", "grids\\nope.lfl"}));
  }
  for (const first_run::Child& child : children) {
    const Outcome out = first_run::Wait(child);
    ASSERT_FALSE(out.signalled) << "ended by signal " << out.signal << "\n"
                                << out.err;
    EXPECT_EQ(out.status, 1) << out.err;
    EXPECT_NE(out.err.find("Could not open lfl file grids\\nope.lfl"), std::string::npos) << out.err;
  }
}

TEST(FirstRunGame, FatalLinesNameTheSourceFileWithoutTheBuildFolders) {
  const Outcome out = first_run::Run(GameExe("velt1"), {"-dontshowintro", "grids\\nope.lfl"});
  EXPECT_NE(out.err.find("at level_file.cpp:"), std::string::npos) << out.err;
  EXPECT_EQ(out.err.find(SARNHOLD_SOURCE_DIR), std::string::npos) << out.err;
}

struct DamagedSky {
  const char* name;
  long offset;
  std::string bytes;
};
void PrintTo(const DamagedSky& d, std::ostream* os) { *os << d.name; }

class FirstRunDamagedSky : public ::testing::TestWithParam<DamagedSky> {};

TEST_P(FirstRunDamagedSky, TheLevelDoesNotStartAndTheUserIsToldWhy) {
  const std::string sky = "grids/skies/tempsky.tga";
  first_run::ShadowGame game({sky});
  ASSERT_FALSE(game.Root().empty());
  ASSERT_TRUE(game.Poke(sky, GetParam().offset, GetParam().bytes));
  first_run::RunOptions options;
  options.folder = game.Root();
  const Outcome out = first_run::Run(GameExe("velt1"), {"-dontshowintro", "grids\\demo.lfl"}, options);
  ASSERT_FALSE(out.signalled) << "ended by signal " << out.signal << "\n"
                              << out.err;
  EXPECT_NE(out.status, 0) << out.err;
  EXPECT_NE(out.err.find("Could not load the sky tempsky."), std::string::npos) << out.err;
}

INSTANTIATE_TEST_SUITE_P(FirstRunHeader, FirstRunDamagedSky,
                         ::testing::Values(DamagedSky{"ImageType", 2, std::string(1, '\x07')},
                                           DamagedSky{"ColourMapType", 1, std::string(1, '\x05')},
                                           DamagedSky{"ZeroWidth", 12, std::string(2, '\0')},
                                           DamagedSky{"PixelDepth", 16, std::string(1, '\x03')}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
