// The game folder the build wrote: archives, string tables, palettes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/files/cln_archive.h"
#include "app/files/image_bmp.h"
#include "app/files/string_table.h"
#include "platform/fs/fs.h"
#include "platform/fs/temp_folder.h"
#include "platform/os/debug.h"
#include "tools/datakit/cln_listing.h"
#include "tools/datakit/kit.h"

namespace {

// Runs a test inside the game folder, as the game runs.
class GameFolderTest : public ::testing::Test {
 protected:
  // The working folder belongs to the whole process, so the old one is kept in previous_ before
  // the change. OpenClnArchives is given no path, so the change of folder comes before it.
  void SetUp() override {
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    previous_ = cwd;
    ASSERT_EQ(::chdir(SARNHOLD_GAME_DIR), 0);
    OpenClnArchives();
  }
  // The archives are freed first, then the old folder is restored, so that later tests in the same
  // process start where this one did.
  void TearDown() override {
    FreeClnArchives();
    ASSERT_EQ(::chdir(previous_.c_str()), 0);
  }
  std::string previous_;
};

TEST_F(GameFolderTest, StringFilesHoldExactlyTheIndexedCounts) {
  std::string capture;
  // Debug output during the loop gathers here and must end up empty, so a complaint fails the test
  // even where the string itself came back right.
  os::SetDebugCapture(&capture);
  StringTable table;
  for (int file = 0; file < kStringFileCount; ++file) {
    // Only the low 16 bits of the table's value are the count.
    int count = static_cast<int>(kStringFileCounts[file] & 0xFFFF);
    for (int i = 0; i < count; ++i) EXPECT_STRNE(table.GetString(MakeStringId(file, i)), "") << file << ":" << i;
    // One string more than the count would be in the file means a line too many.
    FILE* f = fs::Open(kStringFileNames[file], "r");
    ASSERT_NE(f, nullptr);
    char line[4096];
    // Starting at -1 lets the header bring the count to 0, so a header and three strings give 3.
    // Lines beginning with # do not count.
    int lines = -1;  // the header
    while (std::fgets(line, sizeof line, f)) {
      // A newline in every read proves that one pass is one whole line. A line too long for the
      // buffer, or a last line without its end, would spoil the count.
      ASSERT_NE(std::strchr(line, '\n'), nullptr) << kStringFileNames[file];
      EXPECT_EQ(std::strchr(line, '\r'), nullptr);  // text mode drops the CR
      if (line[0] != '#') ++lines;
    }
    std::fclose(f);
    EXPECT_EQ(lines, count) << kStringFileNames[file];
  }
  // Detached while capture is still alive, since the debug code was given the address of a local.
  os::SetDebugCapture(nullptr);
  EXPECT_EQ(capture, "");
  EXPECT_STREQ(table.GetString(0x20002), "Player");
  EXPECT_STREQ(table.GetString(0x20020), "Mission: %s");
  EXPECT_STREQ(table.GetString(0x400B7), "MP_CAPTURE");
  EXPECT_STREQ(table.GetString(MakeStringId(4, 187)), "SP_MISSION");
}

TEST_F(GameFolderTest, StringFilesAreCrlfOnDisk) {
  // Binary mode keeps the CR that a text mode read drops.
  FILE* f = fs::Open("FONTS\\STRHUD.TXT", "rb");
  ASSERT_NE(f, nullptr);
  char line[256];
  ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
  std::fclose(f);
  EXPECT_STREQ(line, "183\t3\r\n");
}

TEST_F(GameFolderTest, ArchivesHoldThePalettes) {
  uint8_t table[1024];
  EXPECT_EQ(LoadBmpPalette("data\\bg.bmp", table), 1);
  EXPECT_EQ(FindArchiveEntry("data\\bg.bmp")->archive, 0);
  EXPECT_EQ(LoadBmpPalette("media\\palettes\\shellpal.bmp", table), 1);
  // Entries take four bytes, so entry 254 starts at byte 1016 of the 1024.
  EXPECT_EQ(table[254 * 4 + 0], 255);  // transparent magenta
  EXPECT_EQ(table[254 * 4 + 1], 0);
  // The name is in capitals on purpose: the lookup must ignore case.
  ASSERT_NE(FindArchiveEntry("MEDIA\\PALETTES\\SHELLPAL.BMP"), nullptr);
  EXPECT_EQ(FindArchiveEntry("media\\palettes\\shellpal.bmp")->archive, 1);
  EXPECT_NE(FindArchiveEntry("media\\palettes\\shellpal.bmp")->packedSize, 0u);
  ASSERT_NE(FindArchiveEntry("sound\\default.wav"), nullptr);
  EXPECT_EQ(FindArchiveEntry("sound\\default.wav")->archive, 2);
  EXPECT_EQ(FindArchiveEntry("sound\\default.wav")->packedSize, 0u);
  int w = 0, h = 0;
  uint8_t* px = nullptr;
  ASSERT_EQ(ReadBmpFile(&w, &h, &px, "data\\bg.bmp"), 1);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(px[63 * 64 + 63], 255);  // top right block is the last colour
  // The pixel buffer belongs to the caller and goes back through MemFree.
  MemFree(px);
  EXPECT_TRUE(fs::Exists("settings\\scrshts"));
}

TEST(DatakitProgram, ListsAnArchive) {
  std::string command = std::string(DATAKIT_EXE) + " list " + SARNHOLD_GAME_DIR + "/xshell.cln";
  FILE* p = ::popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  // Zero means that the program ended normally with status 0. The output has been read to its end
  // by then.
  EXPECT_EQ(::pclose(p), 0);
  EXPECT_NE(out.find("unpacked    packed  name"), std::string::npos);
  EXPECT_NE(out.find("media\\palettes\\shellpal.bmp"), std::string::npos);
  // Both a missing archive and a call with no arguments must give a failing status; their expected
  // messages are kept out of the test's output.
  EXPECT_EQ(std::system((std::string(DATAKIT_EXE) + " list /nonexistent.cln 2>/dev/null").c_str()) == 0, false);
  EXPECT_NE(std::system((std::string(DATAKIT_EXE) + " 2>/dev/null").c_str()), 0);
}

TEST(DatakitBuild, SourcesFollowTheManifestAndReplaceGeneratedFiles) {
  fs::TempFolder dir;
  // No rule covers grids/, so Level1.lfl below shows what happens to a file that the manifest
  // leaves out.
  ASSERT_TRUE(dir.WriteFile("data/manifest.txt",
                            "attribs/** xgame.cln:text\\attribs\\ crlf\nfonts/** loose:fonts\\ crlf\n"
                            "sources/bg.bmp xgame.cln:data\\ stored\n"));
  ASSERT_TRUE(dir.WriteFile("data/attribs/Unit.txt", "BEGIN UNIT A\nEND\n"));
  ASSERT_TRUE(dir.WriteFile("data/fonts/strerror.txt", "3\t1\r\na\nb\nc\n"));
  ASSERT_TRUE(dir.WriteFile("data/grids/Level1.lfl", "END_LFL_FILE\n"));
  ASSERT_TRUE(dir.WriteFile("data/sources/bg.bmp", "not really a bitmap"));
  std::string error;
  ASSERT_TRUE(datakit::BuildGameFolder(dir.Path() + "/data", dir.Path() + "/game", &error)) << error;
  // The header's CR LF stays as it was and only the bare LFs gain a CR.
  EXPECT_EQ(dir.ReadFile("game/fonts/strerror.txt"), "3\t1\r\na\r\nb\r\nc\r\n");
  EXPECT_EQ(dir.ReadFile("game/grids/Level1.lfl"), "END_LFL_FILE\n");
  EXPECT_EQ(dir.ReadFile("game/manifest.txt"), "");
  std::vector<datakit::ListedEntry> listed;
  ASSERT_TRUE(datakit::ReadArchiveListing(dir.Path() + "/game/xgame.cln", &listed, &error)) << error;
  // Besides what the generators put there (models, textures), the two sources.
  auto size = [&](const char* name) -> long long {
    // Names are compared exactly, case and backslashes included. The -1 for a missing name cannot
    // be mistaken for an empty entry's 0.
    for (const datakit::ListedEntry& e : listed) {
      if (e.name == name) return e.unpackedSize;
    }
    return -1;
  };
  EXPECT_EQ(size("data\\bg.bmp"), 19);             // the source replaced the generated palette
  // The source has 17 bytes and two line ends, and a CR added to each makes 19. That the false
  // bitmap is also 19 bytes long is chance.
  EXPECT_EQ(size("text\\attribs\\Unit.txt"), 19);  // with CR LF line ends

  // An empty source file fails the whole build, and the error names it.
  ASSERT_TRUE(dir.WriteFile("data/empty.txt", ""));
  EXPECT_FALSE(datakit::BuildGameFolder(dir.Path() + "/data", dir.Path() + "/game", &error));
  EXPECT_NE(error.find("empty.txt"), std::string::npos);
  ASSERT_TRUE(dir.WriteFile("data/manifest.txt", "x/** elsewhere\n"));
  EXPECT_FALSE(datakit::BuildGameFolder(dir.Path() + "/data", dir.Path() + "/game", &error));
  EXPECT_NE(error.find("line 1"), std::string::npos);
}

}  // namespace
