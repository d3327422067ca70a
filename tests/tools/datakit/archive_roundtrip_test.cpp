// Archives written by the kit and read by the game's reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/files/cln_archive.h"
#include "app/memory/memory.h"
#include "platform/fs/temp_folder.h"
#include "tools/datakit/cln_listing.h"
#include "tools/datakit/cln_writer.h"
#include "tools/datakit/kit_output.h"

namespace {

using datakit::Packing;

// Checks the kit's archive writer against the game's own reader: entries go through BuildArchive
// or KitOutput into a temporary folder and come back through OpenClnArchives and Read. The kit's
// listing is checked on the way, since it shows the packed size that reading hides. The reader is
// given no path, so the archives must lie in the folder the game runs in, and each OpenClnArchives
// is paired with a FreeClnArchives.
std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Copies the entry out and frees the reader's block, which belongs to the caller. A missing entry
// gives a marker text, so it cannot be mistaken for an empty one.
std::string Read(const char* path) {
  int size = 0;
  void* data = ReadArchiveEntry(path, &size, nullptr);
  if (!data) return "<absent>";
  std::string out(static_cast<char*>(data), static_cast<std::size_t>(size));
  MemFree(data);
  return out;
}

TEST(DatakitArchive, PackRunsSplitsLongRuns) {
  std::vector<uint8_t> data(600, 7);
  data.push_back(8);
  std::vector<uint8_t> packed = datakit::PackRuns(data);
  // Packing writes pairs of count and value, and a count has to fit in one byte: 600 = 255 + 255 +
  // 90, then a single 8.
  EXPECT_EQ(packed, (std::vector<uint8_t>{255, 7, 255, 7, 90, 7, 1, 8}));
  EXPECT_TRUE(datakit::PackRuns({}).empty());
}

TEST(DatakitArchive, StoredPackedAndAutoEntriesReadBackExactly) {
  fs::TempFolder dir;
  std::string runs(1000, 'r');
  runs += "tail";
  std::string text = "ABCDEFGH";
  std::vector<datakit::ArchiveEntry> entries = {
      {"Text\\Stored.txt", Bytes(text), Packing::kStored},
      {"text\\packed.txt", Bytes(text), Packing::kPacked},  // packs larger, still packed
      {"data\\runs.bin", Bytes(runs), Packing::kAuto},
      {"data\\short.bin", Bytes("xy"), Packing::kAuto},
  };
  std::vector<uint8_t> archive;
  std::string error;
  ASSERT_TRUE(datakit::BuildArchive(entries, &archive, &error)) << error;
  ASSERT_TRUE(dir.WriteFile("xgame.cln", std::string(archive.begin(), archive.end())));

  std::vector<datakit::ListedEntry> listed;
  ASSERT_TRUE(datakit::ReadArchiveListing(dir.Path() + "/xgame.cln", &listed, &error)) << error;
  ASSERT_EQ(listed.size(), 4u);
  EXPECT_EQ(listed[0].name, "Text\\Stored.txt");
  EXPECT_EQ(listed[0].packedSize, 0u);
  // Eight different letters make eight pairs, 16 bytes for 8, and kPacked keeps them even so.
  EXPECT_EQ(listed[1].packedSize, 16u);
  // 1000 = 3 * 255 + 235 makes four pairs, and the four letters of the tail make four more, at 2
  // bytes each.
  EXPECT_EQ(listed[2].packedSize, 4u * 2 + 4u * 2);
  // Two different letters would pack to 4 bytes, so kAuto stores them; a packed size of 0 marks a
  // stored entry.
  EXPECT_EQ(listed[3].packedSize, 0u);
  std::string text_listing = datakit::FormatListing(listed);
  EXPECT_NE(text_listing.find("         8    stored  Text\\Stored.txt\n"), std::string::npos) << text_listing;
  EXPECT_NE(text_listing.find("      1004        16  data\\runs.bin\n"), std::string::npos) << text_listing;

  OpenClnArchives();
  EXPECT_EQ(Read("text\\stored.txt"), text);
  EXPECT_EQ(Read("TEXT\\PACKED.TXT"), text);
  EXPECT_EQ(Read("data\\runs.bin"), runs);
  EXPECT_EQ(Read("data\\short.bin"), "xy");
  int size = 0;
  FILE* f = OpenArchiveEntryStream("text\\stored.txt", &size);
  ASSERT_NE(f, nullptr);
  // One byte more than is read, so the zero left at the end closes the string.
  char got[9] = {};
  ASSERT_EQ(std::fread(got, 1, 8, f), 8u);
  EXPECT_STREQ(got, "ABCDEFGH");
  ReleaseArchiveStream(f);
  FreeClnArchives();
}

TEST(DatakitArchive, RefusesEntriesTheGameCouldNotFind) {
  std::vector<uint8_t> out;
  std::string error;
  // An entry needs a folder, contents and a file name; each of these three lacks one of them.
  EXPECT_FALSE(datakit::BuildArchive({{"nofolder.txt", Bytes("x")}}, &out, &error));
  EXPECT_FALSE(datakit::BuildArchive({{"a\\empty", {}}}, &out, &error));
  EXPECT_FALSE(datakit::BuildArchive({{"a\\", Bytes("x")}}, &out, &error));
  EXPECT_TRUE(datakit::BuildArchive({}, &out, &error));
  EXPECT_EQ(out, (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST(DatakitArchive, KitOutputWritesAllThreeArchivesInOverrideOrder) {
  fs::TempFolder dir;
  datakit::KitOutput out;
  out.Add("xgame.cln", "text\\same.txt", std::string("game"));
  out.Add("xshell.cln", "text\\same.txt", std::string("shell"));
  out.Add("xsound.cln", "text\\same.txt", std::string("sound"));
  out.Add("xgame.cln", "text\\only.txt", std::string("first"));
  // Same archive and same name but for case, so it replaces the entry before it.
  out.Add("xgame.cln", "TEXT\\Only.txt", std::string("replaced"));
  out.Add("loose", "fonts\\Loose.txt", std::string("loose"));
  out.AddFolder("settings\\saves");
  ASSERT_EQ(out.Notes().size(), 1u);
  std::string error;
  ASSERT_TRUE(out.Write(dir.Path() + "/game", &error)) << error;
  EXPECT_EQ(dir.ReadFile("game/fonts/Loose.txt"), "loose");

  fs::TempFolder run;  // the game runs in its folder
  ASSERT_TRUE(run.WriteFile("xgame.cln", dir.ReadFile("game/xgame.cln")));
  ASSERT_TRUE(run.WriteFile("xshell.cln", dir.ReadFile("game/xshell.cln")));
  ASSERT_TRUE(run.WriteFile("xsound.cln", dir.ReadFile("game/xsound.cln")));
  OpenClnArchives();
  EXPECT_EQ(Read("text\\same.txt"), "sound");
  EXPECT_EQ(Read("text\\only.txt"), "replaced");
  FreeClnArchives();

  // A second run that no longer makes the loose file removes it.
  datakit::KitOutput again;
  // Nothing was added to this output, yet the archives are still written; only the loose file
  // goes.
  ASSERT_TRUE(again.Write(dir.Path() + "/game", &error)) << error;
  EXPECT_EQ(dir.ReadFile("game/fonts/Loose.txt"), "");
  EXPECT_NE(dir.ReadFile("game/xsound.cln"), "");
}

}  // namespace
