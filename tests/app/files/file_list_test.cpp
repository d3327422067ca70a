/*
 * Runs the file list scan on small temporary folders and checks which names come back, in what
 * order and how many. The scan matches a pattern, drops the extension, turns names to upper case
 * and can keep only files whose text holds one of the given keywords. The keyword check is also
 * called directly, for files that are empty, missing or of another extension.
 */
#include "app/files/file_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fs/temp_folder.h"
#include "platform/os/debug.h"

namespace {

// The names point into the static buffer, so they are copied into strings before the next scan
// reuses it.
std::vector<std::string> Scan(const char* pattern, const char* ext, const char* const* keywords, int n) {
  static char buffer[kFileListBufferSize];
  char* names[kFileListMaxNames];
  int count = ScanFileList(pattern, ext, names, buffer, keywords, n);
  return std::vector<std::string>(names, names + count);
}

using Names = std::vector<std::string>;

TEST(FileList, UpperCasedSortedWithoutExtension) {
  fs::TempFolder dir;
  for (const char* f : {"grids/map2.lfl", "grids/Map10.LFL", "grids/bravo.lfl", "grids/alpha.lfl",
                        "grids/mission.backup.lfl", "grids/notes.txt", "grids/.hidden.lfl",
                        "grids/folder.lfl/inside"})
    ASSERT_TRUE(dir.WriteFile(f, "RACE"));
  // Order is by character, not by number, so MAP10 precedes MAP2. Left out are the name with a
  // second dot, the hidden file, the other extension and the folder.
  EXPECT_EQ(Scan("grids\\*.lfl", ".lfl", nullptr, 0), (Names{"ALPHA", "BRAVO", "MAP10", "MAP2"}));
  EXPECT_EQ(Scan("GRIDS\\*.LFL", ".LFL", nullptr, 0), (Names{"ALPHA", "BRAVO", "MAP10", "MAP2"}));
  EXPECT_TRUE(Scan("custom\\*.lfl", ".lfl", nullptr, 0).empty());
}

// One matching keyword is enough. A null list means no filter, while a list of length 0 matches
// nothing.
TEST(FileList, KeywordFilters) {
  fs::TempFolder dir;
  ASSERT_TRUE(dir.WriteFile("grids/race.lfl", "# MP_RACE\r\nSUN: 1\r\n"));
  ASSERT_TRUE(dir.WriteFile("grids/melee.lfl", "# MP_MELEE\r\n"));
  ASSERT_TRUE(dir.WriteFile("grids/both.lfl", "MP_MELEE MP_RACE"));
  ASSERT_TRUE(dir.WriteFile("grids/empty.lfl", ""));
  const char* race[] = {"MP_RACE"};
  const char* lower[] = {"mp_race"};
  const char* either[] = {"MP_RACE", "MP_MELEE"};
  EXPECT_EQ(Scan("grids\\*.lfl", ".lfl", race, 1), (Names{"BOTH", "RACE"}));
  EXPECT_TRUE(Scan("grids\\*.lfl", ".lfl", lower, 1).empty());  // case-sensitive
  EXPECT_EQ(Scan("grids\\*.lfl", ".lfl", either, 2), (Names{"BOTH", "MELEE", "RACE"}));
  EXPECT_TRUE(Scan("grids\\*.lfl", ".lfl", race, 0).empty());  // empty list: none
  EXPECT_EQ(Scan("grids\\*.lfl", ".lfl", nullptr, 0).size(), 4u);
  EXPECT_EQ(FileContainsKeyword("grids\\race.lfl", ".LFL", race, 1), 1);
  // The extension is checked even when no keywords are given.
  EXPECT_EQ(FileContainsKeyword("grids\\race.lfl", ".sav", nullptr, 0), 0);
  EXPECT_EQ(FileContainsKeyword("grids\\empty.lfl", ".lfl", race, 1), 0);
  EXPECT_EQ(FileContainsKeyword("grids\\missing.lfl", ".lfl", race, 1), 0);
  EXPECT_EQ(FileContainsKeyword("grids\\noextension", ".lfl", nullptr, 0), 0);
}

TEST(FileList, CapsAtOneHundredAndSkipsLongNames) {
  fs::TempFolder dir;
  for (int i = 0; i < 150; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "settings/saves/s%03d.sav", i);
    ASSERT_TRUE(dir.WriteFile(name, "x"));
  }
  // Would sort before S000, so its absence from the front shows that it was skipped.
  ASSERT_TRUE(dir.WriteFile("settings/saves/" + std::string(130, 'a') + ".sav", "x"));
  std::string capture;
  os::SetDebugCapture(&capture);
  Names names = Scan("settings\\saves\\*.sav", ".sav", nullptr, 0);
  os::SetDebugCapture(nullptr);
  ASSERT_EQ(names.size(), 100u);
  EXPECT_EQ(names.front(), "S000");  // sorted before the cap
  EXPECT_EQ(names.back(), "S099");
  EXPECT_NE(capture.find("Maximum level files reached"), std::string::npos);
  EXPECT_NE(capture.find("too long"), std::string::npos);
}

}  // namespace
