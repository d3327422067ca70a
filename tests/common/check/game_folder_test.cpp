// The game folder of a test's own: the built folder's entries linked, its settings never seen,
// the paths a test damages real copies, the folder current while entered and gone at the end.

#include "common/game_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace stdfs = std::filesystem;

TEST(GameFolder, LinksEveryBuiltEntryButTheSettingsWhichAreItsOwnAndEmpty) {
  if (!test_game::BuiltGameHas("grids")) GTEST_SKIP() << "no game data in " << test_game::BuiltGameDir();
  test_game::GameFolder folder("check");
  ASSERT_TRUE(folder.Made()) << folder.Why();
  int linked = 0;
  for (const stdfs::directory_entry& e : stdfs::directory_iterator(test_game::BuiltGameDir())) {
    const stdfs::path mine = folder.Path(e.path().filename().string());
    if (e.path().filename() == "settings") continue;
    ASSERT_TRUE(stdfs::is_symlink(mine)) << mine;
    EXPECT_EQ(stdfs::read_symlink(mine), e.path());
    ++linked;
  }
  // Keeps the loop from passing on a folder that is nearly empty.
  EXPECT_GT(linked, 3);
  const stdfs::path settings = folder.Path("settings");
  // Must be a real folder: through a link, a test's saves would land in the built game.
  ASSERT_FALSE(stdfs::is_symlink(settings));
  for (const char* sub : {"saves", "scrshts"}) {
    ASSERT_TRUE(stdfs::is_directory(settings / sub)) << sub;
    EXPECT_FALSE(stdfs::is_symlink(settings / sub)) << sub;
  }
  int entries = 0;
  // Counts files only, since the folders saves and scrshts themselves are expected.
  for (const stdfs::directory_entry& e : stdfs::recursive_directory_iterator(settings)) entries += e.is_directory() ? 0 : 1;
  EXPECT_EQ(entries, 0) << "a played game's profile or saves reached the folder";
}

TEST(GameFolder, OwnPathsAreCopiesUnderRealFoldersAndTheBuiltFileStaysAsItWas) {
  if (!test_game::BuiltGameHas("grids/demo.lfl")) GTEST_SKIP() << "no demo level in " << test_game::BuiltGameDir();
  const stdfs::path built = stdfs::path(test_game::BuiltGameDir()) / "grids" / "demo.lfl";
  const auto builtSize = stdfs::file_size(built);
  test_game::GameFolder folder("check", {"grids/demo.lfl"});
  ASSERT_TRUE(folder.Made()) << folder.Why();
  // The parent has to be real as well, or writing the copy would go through the link into the
  // built folder. The neighbour demo.trn was not named as an own path, so it stays a link.
  EXPECT_FALSE(stdfs::is_symlink(folder.Path("grids")));
  EXPECT_FALSE(stdfs::is_symlink(folder.Path("grids/demo.lfl")));
  EXPECT_EQ(stdfs::file_size(folder.Path("grids/demo.lfl")), builtSize);
  EXPECT_TRUE(stdfs::is_symlink(folder.Path("grids/demo.trn")));
  ASSERT_TRUE(folder.Write("grids/demo.lfl", "damaged"));
  EXPECT_EQ(folder.Read("grids/demo.lfl"), "damaged");
  // Write cut the test's file down to 7 bytes; the built one keeping its size shows that only the
  // copy took the change.
  EXPECT_EQ(stdfs::file_size(built), builtSize);
}

TEST(GameFolder, EnteredItIsTheCurrentFolderLeftAndRemovedAtTheEnd) {
  if (!test_game::BuiltGameHas("grids")) GTEST_SKIP() << "no game data in " << test_game::BuiltGameDir();
  const stdfs::path before = stdfs::current_path();
  stdfs::path dir;
  {
    test_game::GameFolder folder("check");
    ASSERT_TRUE(folder.Made()) << folder.Why();
    dir = folder.Dir();
    ASSERT_TRUE(folder.Enter());
    // current_path reports the resolved folder, while the temporary path may itself lead through a
    // link, hence canonical.
    EXPECT_EQ(stdfs::current_path(), stdfs::canonical(dir));
    EXPECT_TRUE(stdfs::exists("grids"));
    folder.Leave();
    EXPECT_EQ(stdfs::current_path(), before);
    // Entered again and not left, so that the destructor has to go back and then remove the
    // folder.
    ASSERT_TRUE(folder.Enter());
  }
  EXPECT_EQ(stdfs::current_path(), before);
  EXPECT_FALSE(stdfs::exists(dir));
}

}  // namespace
