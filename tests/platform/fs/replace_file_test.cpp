// A file replaced through a temporary file: a full disk, a folder that cannot take the
// temporary file or a writer dropped half-way keeps the old file byte for byte.

#include "platform/fs/replace_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/fs/fs.h"
#include "platform/fs/temp_folder.h"

namespace {

// The pretend disk's space is the process's: every test puts it back.
struct SpaceLimit {
  explicit SpaceLimit(long long bytes) { fs::SetReplacingFileSpaceForTests(bytes); }
  ~SpaceLimit() { fs::SetReplacingFileSpaceForTests(-1); }
};

bool WriteText(fs::ReplacingFile& out, const std::string& text) {
  return out.File() && std::fwrite(text.data(), 1, text.size(), out.File()) == text.size();
}

TEST(FsReplacingFile, ACommitReplacesTheOldFileAndLeavesNoTemporary) {
  fs::TempFolder dir;
  ASSERT_TRUE(dir.WriteFile("Settings/Saves/Game.sav", "old"));
  fs::ReplacingFile out("settings\\saves\\GAME.SAV");
  ASSERT_TRUE(WriteText(out, "new and longer"));
  ASSERT_TRUE(out.Commit()) << out.Error();
  EXPECT_STREQ(out.Error(), "");
  EXPECT_EQ(dir.ReadFile("Settings/Saves/Game.sav"), "new and longer");
  EXPECT_FALSE(fs::Exists("settings\\saves\\game.sav.tmp"));
}

TEST(FsReplacingFile, AFullDiskKeepsTheOldFile) {
  const std::string big(20000, 'b');
  // No space at all, space for part of the file, space for all but its last byte.
  for (long long space : {0LL, 100LL, 4096LL, 19999LL}) {
    fs::TempFolder dir;
    ASSERT_TRUE(dir.WriteFile("save.sfl", "the old save"));
    SpaceLimit limit(space);
    fs::ReplacingFile out("save.sfl");
    WriteText(out, big);
    EXPECT_FALSE(out.Commit()) << space;
    EXPECT_NE(std::string(out.Error()).find("No space left on device"), std::string::npos) << out.Error();
    EXPECT_EQ(dir.ReadFile("save.sfl"), "the old save") << space;
    EXPECT_FALSE(fs::Exists("save.sfl.tmp")) << space;
  }
  fs::TempFolder dir;
  SpaceLimit limit(20000);  // exactly enough
  fs::ReplacingFile out("save.sfl");
  ASSERT_TRUE(WriteText(out, big));
  EXPECT_TRUE(out.Commit()) << out.Error();
  EXPECT_EQ(dir.ReadFile("save.sfl"), big);
}

TEST(FsReplacingFile, ATemporaryThatCannotBeMadeOrADroppedWriterKeepsTheOldFile) {
  fs::TempFolder dir;
  ASSERT_TRUE(dir.WriteFile("keymap.cfg", "old map"));
  ASSERT_TRUE(fs::MakeFolders(dir.Path() + "/keymap.cfg.new"));  // where the temporary would go
  {
    fs::ReplacingFile out("keymap.cfg", "keymap.cfg.new");
    EXPECT_EQ(out.File(), nullptr);
    EXPECT_FALSE(out.Commit());
    EXPECT_NE(std::string(out.Error()).find("keymap.cfg.new"), std::string::npos) << out.Error();
  }
  EXPECT_EQ(dir.ReadFile("keymap.cfg"), "old map");
  {
    fs::ReplacingFile out("keymap.cfg");
    ASSERT_TRUE(WriteText(out, "half"));
  }
  EXPECT_EQ(dir.ReadFile("keymap.cfg"), "old map");
  EXPECT_FALSE(fs::Exists("keymap.cfg.tmp"));
  // A folder that does not exist cannot take the temporary file either.
  fs::ReplacingFile nowhere("missing\\folder\\file.sav");
  EXPECT_EQ(nowhere.File(), nullptr);
  EXPECT_FALSE(nowhere.Commit());
}

}  // namespace
