// The built game on damaged or odd game folders, and with no display: every case ends with a
// message that names what is wrong and a failure status; none crashes, hangs or runs unseen.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "first_run_fixture.h"

namespace {

using first_run::GameExe;
using first_run::Outcome;

// How a case changes its own copy of a path.
enum class Damage { kRemove,
                    // The file gives way to an empty folder of the same name, so the path still
                    // exists but holds no file to read.
                    kFolder,
                    // The file keeps its name and only its first 100 bytes.
                    kCut };

struct DamagedData {
  const char* name;
  const char* path;
  Damage damage;
  const char* message;  // what stderr must say
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DamagedData; a failing case is then printed by name instead of as raw bytes.
void PrintTo(const DamagedData& d, std::ostream* os) { *os << d.name; }

class FirstRunDamagedData : public ::testing::TestWithParam<DamagedData> {};

TEST_P(FirstRunDamagedData, EndsWithAMessageNamingTheFile) {
  const DamagedData& c = GetParam();
  first_run::ShadowGame game({c.path});
  ASSERT_FALSE(game.Root().empty());
  // The overloads taking an error code don't throw; the check after the switch stops the test if
  // the damage could not be done, before the game is run on an intact folder.
  std::error_code ec;
  switch (c.damage) {
    case Damage::kRemove:
      std::filesystem::remove(game.Path(c.path), ec);
      break;
    case Damage::kFolder:
      // The file has to go first, since a directory can't be created over an existing file.
      std::filesystem::remove(game.Path(c.path), ec);
      std::filesystem::create_directory(game.Path(c.path), ec);
      break;
    case Damage::kCut:
      // This cuts only a file longer than 100 bytes; a shorter one would be padded with zeros up
      // to that size.
      std::filesystem::resize_file(game.Path(c.path), 100, ec);
      break;
  }
  ASSERT_FALSE(ec) << ec.message();
  first_run::RunOptions options;
  options.folder = game.Root();
  const Outcome out = first_run::Run(GameExe("velt1"), {"-dontshowintro", "grids\\demo.lfl"}, options, 60);
  // A run that hung or died by a signal ends the test here, so the status and message are compared
  // only for a game that exited by itself.
  ASSERT_FALSE(out.timedOut) << out.err;
  ASSERT_FALSE(out.signalled) << "ended by signal " << out.signal << "\n"
                              << out.err;
  EXPECT_NE(out.status, 0) << out.err;
  EXPECT_NE(out.err.find(c.message), std::string::npos) << out.err;
}

// The last argument turns each name into part of the test's name, so names must be unique and made
// of letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    FirstRunFolder, FirstRunDamagedData,
    ::testing::Values(
        DamagedData{"PockmarkIsAFolder", "data/pockmark.bmp", Damage::kFolder, "data\\pockmark.bmp"},
        DamagedData{"GameArchiveMissing", "xgame.cln", Damage::kRemove, "the archive xgame.cln is missing"},
        DamagedData{"GameArchiveIsAFolder", "xgame.cln", Damage::kFolder, "the archive xgame.cln is a folder"},
        DamagedData{"GameArchiveCut", "xgame.cln", Damage::kCut, "the archive xgame.cln is damaged"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FirstRunGame, AFolderWithoutGameDataIsToldSoAndGetsNoSettingsFolders) {
  // A writable array, because mkdtemp puts the real name over the X characters in place.
  char pattern[] = "/tmp/sarnhold_firstrun_XXXXXX";
  const char* made = mkdtemp(pattern);
  ASSERT_NE(made, nullptr);
  const std::string folder = made;
  first_run::RunOptions options;
  options.folder = folder;
  const Outcome out = first_run::Run(GameExe("velt1"), {"-dontshowintro"}, options, 60);
  struct stat st {};
  // Looked up before the folder is removed, and the removal comes before the assertions, so that a
  // failing one doesn't leave the folder behind.
  const bool madeSettings = stat((folder + "/settings").c_str(), &st) == 0;
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  ASSERT_FALSE(out.signalled) << out.err;
  EXPECT_NE(out.status, 0);
  EXPECT_NE(out.err.find("the game data is missing"), std::string::npos) << out.err;
  EXPECT_FALSE(madeSettings);
}

TEST(FirstRunGame, NoDisplayEndsWithAClearMessageInsteadOfRunningUnseen) {
  first_run::RunOptions options;
  options.headless = false;
  options.env = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER=dummy"};
  const Outcome out = first_run::Run(GameExe("velt1"), {"-dontshowintro", "grids\\demo.lfl"}, options, 60);
  ASSERT_FALSE(out.timedOut) << "ran on without a display\n"
                             << out.err;
  ASSERT_FALSE(out.signalled) << out.err;
  EXPECT_NE(out.status, 0);
  EXPECT_NE(out.err.find("no display: "), std::string::npos) << out.err;
}

TEST(FirstRunGame, AHeadlessDriverAskedForByNameStillRuns) {
  // The test runs (and the headless tools) keep working: the level's start failure is the
  // only thing reported, not a missing display.
  first_run::RunOptions options;
  options.env = {"DISPLAY", "SDL_VIDEODRIVER=offscreen"};
  const Outcome out = first_run::Run(GameExe("velt1"), {"-dontshowintro", "grids\\nope.lfl"}, options, 60);
  ASSERT_FALSE(out.signalled) << out.err;
  // A missing display would also end in failure, so the status alone doesn't tell the two apart;
  // the search of stderr below does.
  EXPECT_EQ(out.status, 1);
  EXPECT_EQ(out.err.find("no display"), std::string::npos) << out.err;
}

}  // namespace
