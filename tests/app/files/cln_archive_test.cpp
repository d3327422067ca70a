// The archive reader against archives built byte by byte here, so that the file layout is
// checked independently of the data kit's writer.
#include "app/files/cln_archive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/memory/memory.h"
#include "platform/fs/temp_folder.h"
#include "platform/os/debug.h"

namespace {

// One archive entry as BuildArchive writes it. unpacked and zeroOffset let a test put a header in
// the file that disagrees with the data.
struct Entry {
  Entry(std::string n, std::string d, std::string p = "", uint32_t u = 0)
      : name(std::move(n)), data(std::move(d)), packed(std::move(p)), unpacked(u) {}
  std::string name;
  std::string data;       // the unpacked bytes
  std::string packed;     // pairs; empty = stored
  uint32_t unpacked = 0;  // 0: data.size()
  bool zeroOffset = false;
};

// Appends v in little-endian order, lowest byte first.
void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>(v >> (8 * i));
}

// Writes the count, then for each entry the name length, name, unpacked size, packed size and
// offset, and after the whole directory the data blocks. Offsets count from the start of the file,
// so the directory's size is needed first. For a\one and a\two with one byte each it is 4 + 21 +
// 21 = 46, which puts the blocks at 46 and 46 + 12 + 1 = 59.
std::string BuildArchive(const std::vector<Entry>& entries) {
  std::size_t dirSize = 4;
  for (const Entry& e : entries) dirSize += 16 + e.name.size();
  std::string dir, blocks;
  Put32(dir, static_cast<uint32_t>(entries.size()));
  for (const Entry& e : entries) {
    const std::string& body = e.packed.empty() ? e.data : e.packed;
    Put32(dir, static_cast<uint32_t>(e.name.size()));
    dir += e.name;
    Put32(dir, e.unpacked ? e.unpacked : static_cast<uint32_t>(e.data.size()));
    // A packed size of 0 marks a stored entry.
    Put32(dir, static_cast<uint32_t>(e.packed.size()));
    // Points at the block header, not at the body, and must be taken before blocks grows.
    Put32(dir, e.zeroOffset ? 0 : static_cast<uint32_t>(dirSize + blocks.size()));
    blocks += std::string(12, '\x55');  // block header, skipped by the reader
    blocks += body;
  }
  return dir + blocks;
}

// With a null buffer ReadArchiveEntry allocates the result, which is released with MemFree.
// Missing and refused entries both come back as "<absent>".
std::string ReadEntry(const char* path) {
  int size = -1;
  void* data = ReadArchiveEntry(path, &size, nullptr);
  if (!data) return "<absent>";
  std::string out(static_cast<char*>(data), static_cast<std::size_t>(size));
  MemFree(data);
  return out;
}

class ClnArchiveTest : public ::testing::Test {
 protected:
  // Runs before the fixture's members are destroyed, so the archives are let go while the folder
  // still exists.
  void TearDown() override { FreeClnArchives(); }
  void Write(const char* archive, const std::vector<Entry>& entries) {
    ASSERT_TRUE(dir.WriteFile(archive, BuildArchive(entries)));
  }
  fs::TempFolder dir;
};

// Archives are read in the order xgame, xshell, xsound, numbered from 0. A later one overrides an
// earlier one, as does a later header within one archive, and letter case matters neither in entry
// names nor in archive file names.
TEST_F(ClnArchiveTest, LaterArchivesAndLaterHeadersWin) {
  Write("xgame.cln", {{"text\\flash.stg", "game"}, {"data\\same.bin", "first"}, {"data\\same.bin", "second"}});
  Write("xshell.cln", {{"text\\flash.stg", "shell"}, {"media\\dibs\\menu.bmp", "menu"}});
  Write("XSOUND.CLN", {{"text\\flash.stg", "sound"}});
  OpenClnArchives();
  EXPECT_EQ(ReadEntry("text\\flash.stg"), "sound");
  EXPECT_EQ(ReadEntry("data\\same.bin"), "second");
  EXPECT_EQ(ReadEntry("media\\dibs\\menu.bmp"), "menu");
  ASSERT_NE(FindArchiveEntry("TEXT\\Flash.STG"), nullptr);
  EXPECT_EQ(FindArchiveEntry("TEXT\\Flash.STG")->archive, 2);
  // The entry holds the name as stored, without its folder.
  EXPECT_STREQ(FindArchiveEntry("Media\\DIBS\\Menu.bmp")->name, "menu.bmp");
}

TEST_F(ClnArchiveTest, MissingFirstArchiveReadsNone) {
  Write("xshell.cln", {{"media\\a.bmp", "a"}});
  Write("xsound.cln", {{"sound\\b.wav", "b"}});
  OpenClnArchives();
  EXPECT_EQ(FindArchiveEntry("media\\a.bmp"), nullptr);
  EXPECT_EQ(FindArchiveEntry("sound\\b.wav"), nullptr);
}

// Opening ends at the first gap: xgame stays usable, but xsound is not reached.
TEST_F(ClnArchiveTest, MissingMiddleArchiveStopsTheScan) {
  Write("xgame.cln", {{"text\\a.txt", "a"}});
  Write("xsound.cln", {{"sound\\b.wav", "b"}});
  OpenClnArchives();
  EXPECT_EQ(ReadEntry("text\\a.txt"), "a");
  EXPECT_EQ(FindArchiveEntry("sound\\b.wav"), nullptr);
}

TEST_F(ClnArchiveTest, PackedEntriesExpandToExactlyTheirSize) {
  // A pair is a count byte and the byte to repeat, so one pair gives at most 255: 600 = 255 + 255
  // + 90, and 90 is 0x5A.
  std::string big(600, 'z');
  std::string bigPacked = std::string(
      "\xFF"
      "z"
      "\xFF"
      "z"
      "\x5A"
      "z",
      6);
  // Explicit lengths keep the zero bytes that would otherwise end the literals early.
  Write("xgame.cln", {{"a\\abab", "AAAB", std::string("\x03\x41\x01\x42", 4)},
                      {"a\\big", big, bigPacked},
                      {"a\\zeros", std::string(5, '\0'), std::string("\x00\x07\x05\x00", 4)}});
  OpenClnArchives();
  EXPECT_EQ(ReadEntry("a\\abab"), "AAAB");
  EXPECT_EQ(ReadEntry("a\\big"), big);
  EXPECT_EQ(ReadEntry("a\\zeros"), std::string(5, '\0'));  // a pair of count 0 gives nothing
  char buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  int size = 0;
  // A buffer passed in is filled and returned instead of a new allocation.
  ASSERT_EQ(ReadArchiveEntry("A\\ABAB", &size, buffer), buffer);
  EXPECT_EQ(size, 4);
  EXPECT_EQ(std::string(buffer, 8), "AAAB####");  // nothing beyond the unpacked size
}

// The pairs give 5 bytes where the header says 3, 3 where it says 5, and a last count without its
// value byte.
TEST_F(ClnArchiveTest, PairsThatDoNotGiveTheSizeAreRefused) {
  std::string capture;
  os::SetDebugCapture(&capture);
  Write("xgame.cln", {{"a\\over", "AAA", std::string("\x05\x41", 2)},
                      {"a\\under", "AAAA", std::string("\x02\x41\x01\x41", 4), 5},
                      {"a\\odd", "AA", std::string("\x02\x41\x01", 3)}});
  OpenClnArchives();
  char buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(ReadArchiveEntry("a\\over", nullptr, buffer), nullptr);
  // Expansion must stop at the stated size, even though the entry is refused afterwards.
  EXPECT_EQ(std::string(buffer + 3, 5), "#####");
  EXPECT_EQ(ReadEntry("a\\under"), "<absent>");
  EXPECT_EQ(ReadEntry("a\\odd"), "<absent>");
  // The capture points at a local string, so it is switched off before that string goes away.
  os::SetDebugCapture(nullptr);
  EXPECT_NE(capture.find("cannot be read"), std::string::npos);
}

// Left out are a size of 0, an offset of 0 and a name without a folder. A bare folder, with or
// without its backslash, finds nothing either.
TEST_F(ClnArchiveTest, IgnoredAndUnfindableEntries) {
  Entry zeroSize{"a\\empty", ""};
  Entry zeroOffset{"a\\nooffset", "x"};
  zeroOffset.zeroOffset = true;
  Write("xgame.cln", {zeroSize, zeroOffset, {"toplevel", "t"}, {"a\\ok", "ok"}});
  OpenClnArchives();
  EXPECT_EQ(FindArchiveEntry("a\\empty"), nullptr);
  EXPECT_EQ(FindArchiveEntry("a\\nooffset"), nullptr);
  EXPECT_EQ(FindArchiveEntry("toplevel"), nullptr);
  EXPECT_EQ(FindArchiveEntry("a"), nullptr);
  EXPECT_EQ(FindArchiveEntry("a\\"), nullptr);
  EXPECT_EQ(FindArchiveEntry("b\\ok"), nullptr);
  EXPECT_EQ(FindArchiveEntry(nullptr), nullptr);
  EXPECT_EQ(ReadEntry("a\\ok"), "ok");
}

TEST_F(ClnArchiveTest, DamagedDirectoriesKeepWhatCameBefore) {
  std::string capture;
  os::SetDebugCapture(&capture);
  // The first header takes bytes 4 to 24 and the second starts at 25, which is the 4 + 16 + 5 in
  // the cases below.
  std::string good = BuildArchive({{"a\\one", "1"}, {"a\\two", "2"}});
  struct Case {
    const char* what;
    std::string bytes;
    bool oneFound, twoFound;
  } cases[] = {
      {"empty file", "", false, false},
      {"short count", std::string("\x02\x00", 2), false, false},
      {"count beyond the headers", [&] { std::string s = good; s[0] = 9; return s; }(), true, true},
      {"huge name length", [&] { std::string s = good; s[4 + 16 + 5 + 3] = '\x7F'; return s; }(), true, false},
      {"cut inside a header", good.substr(0, 4 + 16 + 5 + 10), false, false},  // its data went too
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(dir.WriteFile("xgame.cln", c.bytes));
    // Opening again without freeing must replace the previous directory; otherwise entries found
    // in one case would still be found in the next.
    OpenClnArchives();
    EXPECT_EQ(FindArchiveEntry("a\\one") != nullptr, c.oneFound) << c.what;
    EXPECT_EQ(FindArchiveEntry("a\\two") != nullptr, c.twoFound) << c.what;
  }
  os::SetDebugCapture(nullptr);
}

TEST_F(ClnArchiveTest, EntriesReachingBeyondTheFileAreLeftOut) {
  std::string bytes = BuildArchive({{"a\\cut", "0123456789"}, {"a\\fine", "f"}});
  // Point the first entry's data near the end, so that its bytes would run past the file.
  uint32_t nearEnd = static_cast<uint32_t>(bytes.size() - 4);
  // Skips the count, the name length, the five-letter name and both sizes, which leads to the
  // offset field at byte 21.
  for (int i = 0; i < 4; ++i) bytes[4 + 4 + 5 + 8 + i] = static_cast<char>(nearEnd >> (8 * i));
  ASSERT_TRUE(dir.WriteFile("xgame.cln", bytes));
  std::string capture;
  os::SetDebugCapture(&capture);
  OpenClnArchives();
  os::SetDebugCapture(nullptr);
  EXPECT_EQ(FindArchiveEntry("a\\cut"), nullptr);
  EXPECT_EQ(ReadEntry("a\\fine"), "f");

  // A packed entry claiming more bytes than its pairs could ever give.
  ASSERT_TRUE(dir.WriteFile("xgame.cln", BuildArchive({{"a\\bomb", "AA", std::string("\x02\x41", 2), 0x7FFFFFFF}})));
  OpenClnArchives();
  // Two packed bytes are one pair and give 255 bytes at most, so the claim is turned down when the
  // directory is read, before any memory is asked for.
  EXPECT_EQ(FindArchiveEntry("a\\bomb"), nullptr);
}

// The stream handed out is the archive's own file, shared with whole-entry reads. Reading another
// entry in between moves it, so the position has to be put back: after "MODE" the next five bytes
// must be "LDATA".
TEST_F(ClnArchiveTest, BorrowedStreamKeepsItsPositionAcrossWholeReads) {
  Write("xgame.cln", {{"models\\tank.mdl", "MODELDATA"}, {"textures\\t.bmp", "TEX"}});
  OpenClnArchives();
  int size = 0;
  FILE* f = OpenArchiveEntryStream("MODELS\\TANK.MDL", &size);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(size, 9);
  EXPECT_TRUE(ArchiveIsBorrowed(0));
  char head[5] = {};
  ASSERT_EQ(std::fread(head, 1, 4, f), 4u);
  EXPECT_STREQ(head, "MODE");
  EXPECT_EQ(ReadEntry("textures\\t.bmp"), "TEX");
  char rest[6] = {};
  ASSERT_EQ(std::fread(rest, 1, 5, f), 5u);
  EXPECT_STREQ(rest, "LDATA");
  // Ends the borrowing but keeps the archive open, as the later open of the same entry shows.
  CloseArchiveFile(f);
  EXPECT_FALSE(ArchiveIsBorrowed(0));
  CloseArchiveFile(nullptr);
  ReleaseArchiveStream(stdin);  // a file of no archive is ignored
  // The entry exists only in an archive: with 2 it is not found, with 1 the shared archive file
  // comes back.
  EXPECT_EQ(OpenArchiveFile("models\\tank.mdl", 2), nullptr);
  FILE* g = OpenArchiveFile("models\\tank.mdl", 1);
  EXPECT_EQ(g, ArchiveFile(0));
  CloseArchiveFile(g);
  EXPECT_EQ(OpenArchiveEntryStream("models\\none.mdl", nullptr), nullptr);
  // A failed open must not leave the archive marked as borrowed.
  EXPECT_FALSE(ArchiveIsBorrowed(0));
}

}  // namespace
