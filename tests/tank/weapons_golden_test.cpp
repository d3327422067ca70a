// The first game build on the demo level with both fire buttons held: a screenshot while the
// laser bolts and the cannon's shells fly down the start lane and a shell's explosion and its
// flash light stand at the forward outpost, compared with a golden image kept in the source
// tree (SARNHOLD_UPDATE_GOLDEN=1 writes it instead).

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "render/game_run.h"
#include "render/glide/golden_tga.h"

namespace {

using namespace game_run;

bool UpdateGolden() {
  const char* update = std::getenv("SARNHOLD_UPDATE_GOLDEN");
  return update && std::string(update) == "1";
}

const std::string kGolden = std::string(SARNHOLD_SOURCE_DIR) + "/tests/tank/golden/demo_fire.tga";

// The sight lowered onto the lane (the guns aim at what lies under it), fire from the tenth
// frame on, the screenshot key at frame 60, the end.
constexpr const char* kScript =
    "100 mouse 0 60\n"
    "320 button 0 down\n"
    "320 button 1 down\n"
    "1920 key 183 down\n"
    "1952 key 183 up\n"
    "2100 quit\n";

TEST(WeaponsGolden, ShotsInFlightAndAnExplosionWithItsFlash) {
  const std::string game = std::string(SARNHOLD_GAME_DIR);
  if (!stdfs::exists(game + "/exes/velt1") || !stdfs::exists(game + "/grids/demo.lfl"))
    GTEST_SKIP() << "no velt1 or demo level in " << game;
  GameFolder folder;
  ASSERT_FALSE(folder.Dir().empty());
  folder.Write("input.txt", kScript);
  const stdfs::path log = folder.Dir() / "run.log";
  const pid_t pid = Spawn({(folder.Dir() / "exes" / "velt1").string(), "grids\\demo.lfl"},
                          {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "SARNHOLD_FIXED_FRAME_MS=32",
                           "SARNHOLD_INPUT=" + (folder.Dir() / "input.txt").string()},
                          folder.Dir(), log);
  ASSERT_GT(pid, 0);
  ASSERT_EQ(WaitFor(pid, 120), 0) << ReadText(log);
  const stdfs::path taken = folder.Dir() / "settings" / "scrshts" / "scrsht0.tga";
  golden_tga::Image image;
  ASSERT_TRUE(golden_tga::Read(taken.string(), &image)) << ReadText(log);
  if (UpdateGolden()) {
    stdfs::create_directories(stdfs::path(kGolden).parent_path());
    ASSERT_TRUE(golden_tga::WriteRle(kGolden, image));
    GTEST_SKIP() << "golden image written to " << kGolden;
  }
  golden_tga::Image want;
  ASSERT_TRUE(golden_tga::Read(kGolden, &want)) << "missing golden image " << kGolden;
  const int differing = golden_tga::DifferingPixels(want, image, 0);
  if (differing) {
    const std::string kept = (stdfs::temp_directory_path() / "weapons_demo_fire.tga").string();
    stdfs::copy_file(taken, kept, stdfs::copy_options::overwrite_existing);
    ADD_FAILURE() << differing << " pixels differ from " << kGolden << "; the screenshot is kept as " << kept;
  }
}

}  // namespace
