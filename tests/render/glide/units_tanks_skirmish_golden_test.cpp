// The first game build on the skirmish level: headless on the fixed frame clock, two in-game
// screenshots (both lines of computer tanks and turrets aiming and firing at each other, seen
// from behind the player's tank) compared with golden images kept in the source tree
// (SARNHOLD_UPDATE_GOLDEN=1 writes them instead).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "golden_tga.h"
#include "render/game_run.h"

namespace {

namespace stdfs = std::filesystem;

const std::string kGameDir = SARNHOLD_GAME_DIR;
const std::string kGoldenDir = std::string(SARNHOLD_SOURCE_DIR) + "/tests/render/glide/golden";

bool UpdateGolden() {
  const char* update = std::getenv("SARNHOLD_UPDATE_GOLDEN");
  return update && std::string(update) == "1";
}

// Screenshots after 90 and 250 frames of 32 ms: the turrets turned on the other line, then
// the fight under way.
constexpr const char* kScript =
    "2880 key 183 down\n"
    "2912 key 183 up\n"
    "8000 key 183 down\n"
    "8032 key 183 up\n"
    "8200 quit\n";

}  // namespace

TEST(UnitsTanksSkirmishGolden, Velt1ShowsBothLinesAimingAndFiring) {
  if (!stdfs::exists(kGameDir + "/exes/velt1") || !stdfs::exists(kGameDir + "/grids/skirmish.lfl"))
    GTEST_SKIP() << "no velt1 or skirmish level in " << kGameDir;
  game_run::GameFolder folder;
  ASSERT_FALSE(folder.Dir().empty());
  folder.Write("input.txt", kScript);
  const stdfs::path log = folder.Dir() / "run.log";
  const int status = game_run::PlayHeadless(folder, "velt1", "grids\\skirmish.lfl", 240);
  ASSERT_EQ(status, 0) << "velt1 ended with " << status << ":\n"
                       << game_run::ReadText(log);
  for (int shot = 0; shot < 2; ++shot) {
    const stdfs::path taken = folder.Dir() / "settings" / "scrshts" / ("scrsht" + std::to_string(shot) + ".tga");
    golden_tga::Image image;
    ASSERT_TRUE(golden_tga::Read(taken.string(), &image)) << taken << "\n"
                                                          << game_run::ReadText(log);
    EXPECT_TRUE(golden_tga::SkyAboveGround(image)) << taken;
    const std::string golden = kGoldenDir + "/skirmish_" + std::to_string(shot) + ".tga";
    if (UpdateGolden()) {
      stdfs::create_directories(kGoldenDir);
      ASSERT_TRUE(golden_tga::WriteRle(golden, image));
      continue;
    }
    golden_tga::Image want;
    ASSERT_TRUE(golden_tga::Read(golden, &want)) << "missing golden image " << golden;
    const int differing = golden_tga::DifferingPixels(want, image, 0);
    if (differing) {
      const std::string kept = (stdfs::temp_directory_path() / ("velt1_skirmish_" + std::to_string(shot) + ".tga")).string();
      stdfs::copy_file(taken, kept, stdfs::copy_options::overwrite_existing);
      ADD_FAILURE() << differing << " pixels differ from " << golden << "; the screenshot is kept as " << kept;
    }
  }
  if (UpdateGolden()) GTEST_SKIP() << "golden images written to " << kGoldenDir;
}
