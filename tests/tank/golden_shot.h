#pragma once
// A screenshot of the first game build on the demo level, driven by an input script that ends
// with the screenshot key and a quit, held against a golden image in tests/tank/golden
// (SARNHOLD_UPDATE_GOLDEN=1 writes the image instead and skips the test).

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "render/game_run.h"
#include "render/glide/golden_tga.h"

namespace tank_golden {

inline void ExpectGoldenShot(const std::string& name, const std::string& script) {
  using namespace game_run;
  const std::string golden = std::string(SARNHOLD_SOURCE_DIR) + "/tests/tank/golden/" + name + ".tga";
  const std::string game = std::string(SARNHOLD_GAME_DIR);
  if (!stdfs::exists(game + "/exes/velt1") || !stdfs::exists(game + "/grids/demo.lfl"))
    GTEST_SKIP() << "no velt1 or demo level in " << game;
  GameFolder folder;
  ASSERT_FALSE(folder.Dir().empty());
  folder.Write("input.txt", script);
  const stdfs::path log = folder.Dir() / "run.log";
  const pid_t pid = Spawn({(folder.Dir() / "exes" / "velt1").string(), "grids\\demo.lfl"},
                          {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "SARNHOLD_FIXED_FRAME_MS=32",
                           "SARNHOLD_INPUT=" + (folder.Dir() / "input.txt").string()},
                          folder.Dir(), log);
  ASSERT_GT(pid, 0);
  ASSERT_EQ(WaitFor(pid, 600), 0) << ReadText(log);
  const stdfs::path taken = folder.Dir() / "settings" / "scrshts" / "scrsht0.tga";
  golden_tga::Image image;
  ASSERT_TRUE(golden_tga::Read(taken.string(), &image)) << ReadText(log);
  const char* update = std::getenv("SARNHOLD_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    stdfs::create_directories(stdfs::path(golden).parent_path());
    ASSERT_TRUE(golden_tga::WriteRle(golden, image));
    GTEST_SKIP() << "golden image written to " << golden;
  }
  golden_tga::Image want;
  ASSERT_TRUE(golden_tga::Read(golden, &want)) << "missing golden image " << golden;
  const int differing = golden_tga::DifferingPixels(want, image, 0);
  if (differing) {
    const std::string kept = (stdfs::temp_directory_path() / ("tank_golden_" + name + ".tga")).string();
    stdfs::copy_file(taken, kept, stdfs::copy_options::overwrite_existing);
    ADD_FAILURE() << differing << " pixels differ from " << golden << "; the screenshot is kept as " << kept;
  }
}

}  // namespace tank_golden
