/*
 * These tests pin down how Windows-style paths and text files behave on a case-sensitive file
 * system. Each file test first creates a TempFolder, and the relative paths it then uses are
 * looked up inside that folder. Resolve turns a path into the spelling found on disk, and the
 * tests expect Open, Exists, MakeDir and FindFiles to accept the same loose spelling. The wildcard
 * matcher is also tested alone, without any files.
 */
#include "platform/fs/fs.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/fs/temp_folder.h"

namespace {

// Reads from the current position to the end in blocks of up to 256 bytes; the caller still owns
// and closes the file.
std::string ReadAll(FILE* f) {
  std::string out;
  char buf[256];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  return out;
}

TEST(FsResolve, MatchesEachComponentWithoutCase) {
  fs::TempFolder dir;
  ASSERT_TRUE(dir.WriteFile("Settings/Saves/Game1.SAV", "x"));
  EXPECT_EQ(fs::Resolve("settings\\saves\\game1.sav"), "Settings/Saves/Game1.SAV");
  EXPECT_EQ(fs::Resolve("SETTINGS/SAVES/GAME1.sav"), "Settings/Saves/Game1.SAV");
  FILE* f = fs::Open("SETTINGS\\saves\\GAME1.SAV", "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ReadAll(f), "x");
  std::fclose(f);
}

// The part that exists takes its spelling from disk, and the rest is kept as given with slashes
// turned round. Creating a file therefore reuses the folder "settings" instead of adding a second
// one, "Settings".
TEST(FsResolve, MissingComponentsKeepTheirCase) {
  fs::TempFolder dir;
  ASSERT_TRUE(dir.WriteFile("settings/keep.txt", ""));
  EXPECT_EQ(fs::Resolve("SETTINGS\\ScrShts\\Shot0.TGA"), "settings/ScrShts/Shot0.TGA");
  FILE* f = fs::Open("Settings\\NewFile.Cfg", "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(dir.ReadFile("settings/NewFile.Cfg"), "");
  EXPECT_TRUE(fs::Exists("settings\\newfile.cfg"));
}

TEST(FsResolve, ExactNameWinsOverOtherCases) {
  fs::TempFolder dir;
  ASSERT_TRUE(dir.WriteFile("a/File.txt", "upper"));
  ASSERT_TRUE(dir.WriteFile("a/file.txt", "lower"));
  EXPECT_EQ(fs::Resolve("a\\file.txt"), "a/file.txt");
  EXPECT_EQ(fs::Resolve("a\\File.txt"), "a/File.txt");
  // With no exact match, "File.txt" comes first because F (70) sorts before f (102).
  EXPECT_EQ(fs::Resolve("A\\FILE.TXT"), "a/File.txt");  // first in byte order
}

// Only a CR directly before an LF is dropped. The 22 bytes hold three such pairs, leaving 19; the
// lone CR after "two" and the one ending the file stay.
TEST(FsOpen, TextModeDropsCarriageReturnsBeforeLineFeeds) {
  fs::TempFolder dir;
  ASSERT_TRUE(dir.WriteFile("t.txt", "one\r\ntwo\rthree\r\n\r\nend\r"));
  FILE* f = fs::Open("T.TXT", "r");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ReadAll(f), "one\ntwo\rthree\n\nend\r");
  ASSERT_EQ(std::fseek(f, 0, SEEK_END), 0);
  EXPECT_EQ(std::ftell(f), 19);  // the size after the CRs went
  // Seeking counts converted bytes: "one" and its LF take 4, so offset 4 is the "t" of "two". In
  // the raw file that offset would be the first LF.
  ASSERT_EQ(std::fseek(f, 4, SEEK_SET), 0);
  char line[16];
  ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "two\rthree\n");
  std::fclose(f);

  f = fs::Open("t.txt", "rb");  // binary keeps every byte
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ReadAll(f).size(), 22u);
  std::fclose(f);
  f = fs::Open("t.txt", "rt");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ReadAll(f), "one\ntwo\rthree\n\nend\r");
  std::fclose(f);
}

TEST(FsOpen, MissingFileOrBadArgumentsGiveNull) {
  fs::TempFolder dir;
  EXPECT_EQ(fs::Open("nothing\\here.txt", "r"), nullptr);
  EXPECT_EQ(fs::Open("nothing.txt", "rb"), nullptr);
  EXPECT_EQ(fs::Open(nullptr, "rb"), nullptr);
  EXPECT_EQ(fs::Open("", "rb"), nullptr);
}

TEST(FsMakeDir, CreatesOnceThenReportsExisting) {
  fs::TempFolder dir;
  int err = 0;
  EXPECT_TRUE(fs::MakeDir("Settings", &err));
  // The other case and the trailing backslash still name the folder just made.
  EXPECT_FALSE(fs::MakeDir("SETTINGS\\", &err));
  EXPECT_EQ(err, EEXIST);
  EXPECT_TRUE(fs::MakeDir("settings\\ScrShts", &err));
  EXPECT_TRUE(fs::Exists("SETTINGS\\SCRSHTS"));
  // Missing parents are not created along the way.
  EXPECT_FALSE(fs::MakeDir("no\\such\\parent", &err));
  EXPECT_EQ(err, ENOENT);
}

// The last name makes "sub.lfl" a folder, since its file "x" lies inside. Folders and hidden names
// are listed like ordinary files, so the caller has to check the flags.
TEST(FsFindFiles, SortedCaseInsensitiveMatchesWithKinds) {
  fs::TempFolder dir;
  for (const char* name : {"grids/b.lfl", "grids/A.LFL", "grids/c.txt", "grids/.hidden.lfl",
                           "grids/sub.lfl/x"})
    ASSERT_TRUE(dir.WriteFile(name, "12345"));
  auto found = fs::FindFiles("GRIDS\\*.lfl");
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(found[0].name, ".hidden.lfl");
  EXPECT_TRUE(found[0].hidden);
  EXPECT_EQ(found[1].name, "A.LFL");
  EXPECT_EQ(found[1].size, 5);
  EXPECT_EQ(found[2].name, "b.lfl");
  EXPECT_EQ(found[3].name, "sub.lfl");
  EXPECT_TRUE(found[3].isFolder);
  // This adds "c.txt" to the four above; the file inside "sub.lfl" is not counted, as the search
  // does not descend.
  EXPECT_EQ(fs::FindFiles("grids\\*.*").size(), 5u);
  EXPECT_TRUE(fs::FindFiles("missing\\*.lfl").empty());
}

// A "?" takes exactly one character and "*" any number, even none. The whole name must match, so
// "*.sav" refuses "game.sav.bak", and "*.*" accepts a name without a dot, as on DOS.
TEST(FsWildcard, Cases) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.sav", "GAME.SAV", true},
      {"*.sav", "game.sav.bak", false},
      {"scr?.tga", "scr1.TGA", true},
      {"scr?.tga", "scr10.tga", false},
      {"*", "", true},
      {"a*b*c", "aXXbYYc", true},
      {"a*b*c", "aXXbYY", false},
      {"*.*", "noext", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fs::MatchWildcard(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

}  // namespace
