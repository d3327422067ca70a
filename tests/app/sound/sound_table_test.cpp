// The sound table's rules, and the table of the demo data.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/files/cln_archive.h"
#include "app/sound/sound_man.h"
#include "app/sound/sound_sample.h"
#include "platform/os/crand.h"
#include "platform/os/debug.h"
#include "sound_fixture.h"

namespace {

// ParseAudioInfo writes through a bare pointer, so the vector has all kNumSounds rows before the
// call.
std::vector<AudioInfoEntry> Parse(const std::string& text, int* count = nullptr) {
  std::vector<AudioInfoEntry> rows(kNumSounds);
  const int n = ParseAudioInfo(text.data(), text.size(), rows.data());
  if (count) *count = n;
  return rows;
}

// The columns are name, file, voices, range, group and type. The path is built from the group and
// the bare file name, so a.wav in group 3 becomes sound\group03\a.wav.
TEST(SoundTable, LineRules) {
  struct Case {
    const char* what;
    const char* text;
    int rows;
    const char* firstName;
    const char* firstPath;
  } cases[] = {
      {"CR LF lines", "A, a.wav, 2, 100, 3, 2\r\nB, b.wav, 1, 0, 0, 2\r\n", 2, "A", "sound\\group03\\a.wav"},
      {"the character before LF is dropped even when it is no CR",
       "A, abc.wav, 2, 0, 1, 2 \nB, b, 1, 0, 0, 2x\n", 2, "A", "sound\\group01\\abc.wav"},
      {"comments and short lines take no row", "// note\r\nx\r\n\r\nC\tc.wav\t1\t0\t4\t2\r\n", 1, "C",
       "sound\\group04\\c.wav"},
      {"a last line without a newline is ignored", "A, a.wav, 1, 0, 0, 2\r\nB, b.wav, 1, 0, 0, 2", 1, "A",
       "sound\\group00\\a.wav"},
      {"folders and extensions leave the file column", "A, sub\\dir\\name.ogg.wav, 1, 0, 5, 2\r\n", 1, "A",
       "sound\\group05\\name.ogg.wav"},
      {"a name too long for its field is cut",
       "ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJXYZ, a.wav, 1, 0, 0, 2\r\n", 1,
       "ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHI", "sound\\group00\\a.wav"},
  };
  // In the second case the space and the x before LF are the dropped characters. In the last, the
  // name keeps 49 of its 53 characters.
  for (const Case& c : cases) {
    int n = 0;
    const std::vector<AudioInfoEntry> rows = Parse(c.text, &n);
    EXPECT_EQ(n, c.rows) << c.what;
    EXPECT_STREQ(rows[0].name, c.firstName) << c.what;
    EXPECT_STREQ(rows[0].path, c.firstPath) << c.what;
  }
  const std::vector<AudioInfoEntry> rows = Parse("SHOT, shot.wav, 300, 2500.5, 7, 1\r\n");
  // 300 is 256 + 44, so 44 voices remain.
  EXPECT_EQ(rows[0].voices, 300 & 0xFF);  // kept in 8 bits
  EXPECT_FLOAT_EQ(rows[0].range, 2500.5f);
  EXPECT_EQ(rows[0].group, 7);
  EXPECT_EQ(rows[0].type, 1);
  // A path too long for its field is cut too.
  const std::vector<AudioInfoEntry> longPath =
      Parse("P, " + std::string(80, 'f') + ".wav, 1, 0, 0, 2\r\n");
  EXPECT_EQ(std::strlen(longPath[0].path), static_cast<size_t>(kAudioInfoNameSize - 1));
}

TEST(SoundTable, GroupTwoRunsKeepOneAlternativeChosenByTheRuntimeRandom) {
  const std::string text =
      "BANG, bang1.wav, 1, 0, 2, 0\r\n// between\r\nBANG, bang2.wav, 1, 0, 2, 0\r\n"
      "BANG, bang3.wav, 1, 0, 2, 0\r\nOTHER, other.wav, 1, 0, 2, 0\r\n";
  for (uint32_t seed : {1u, 7u, 12345u}) {
    // Draws the number the parser will draw, then seeds again so that the parser gets the same
    // one. With r = 20000, 60000 / 32768 is 1, which picks bang2.wav. This holds only while the
    // choice is the parser's first draw.
    os::Srand(seed);
    const int r = os::Rand();
    const int chosen = r * 3 / 32768;
    os::Srand(seed);
    int n = 0;
    const std::vector<AudioInfoEntry> rows = Parse(text, &n);
    // The comment line in between does not break the run: three BANG lines give one row and OTHER
    // gives the second.
    EXPECT_EQ(n, 2);
    EXPECT_STREQ(rows[0].path, ("sound\\group02\\bang" + std::to_string(chosen + 1) + ".wav").c_str());
    EXPECT_STREQ(rows[1].name, "OTHER");
  }
  // Other groups have no alternatives; a run stops after ten lines.
  int n = 0;
  Parse("A, a.wav, 1, 0, 3, 0\r\nA, a2.wav, 1, 0, 3, 0\r\n", &n);
  EXPECT_EQ(n, 2);
  std::string eleven;
  for (int i = 0; i < 11; ++i) eleven += "R, r.wav, 1, 0, 2, 0\r\n";
  Parse(eleven, &n);
  // Lines one to ten make one row and the eleventh starts another.
  EXPECT_EQ(n, 2);
}

TEST(SoundTable, LinesBeyondTheLastRowAreReportedAndDropped) {
  std::string text;
  for (int i = 0; i < kNumSounds + 2; ++i) text += "S" + std::to_string(i) + ", s.wav, 1, 0, 0, 2\r\n";
  std::string log;
  os::SetDebugCapture(&log);
  int n = 0;
  const std::vector<AudioInfoEntry> rows = Parse(text, &n);
  os::SetDebugCapture(nullptr);
  EXPECT_EQ(n, kNumSounds);
  // Rows count from 0, so with 286 rows S285 is the last one kept and S286 the first one reported.
  EXPECT_STREQ(rows[kNumSounds - 1].name, "S285");
  EXPECT_NE(log.find("numsounds failed cur = 286, max = 286.  Line info: S286, s.wav, 1, 0, 0, 2"),
            std::string::npos);
}

using SoundTableData = SoundFixture;

TEST_F(SoundTableData, TheDemoTableFillsEveryRowAndEveryFileIsInTheArchives) {
  CreateSoundManager();
  ASSERT_NE(gSoundTable, nullptr);
  for (int i = 0; i < kNumSounds; ++i) {
    const AudioInfoEntry& row = gSoundTable[i];
    EXPECT_NE(row.name[0], '\0') << "row " << i;
    EXPECT_GT(row.voices, 0) << row.name;
    ClnFileEntry* entry = FindArchiveEntry(row.path);
    ASSERT_NE(entry, nullptr) << row.path;
    // CreateSoundStream refuses a packed entry, so the file of a streamed row must be stored
    // unpacked.
    if (row.type == kSoundTypeStreamed) {
      EXPECT_EQ(entry->packedSize, 0u) << row.path;
    }
  }
  EXPECT_NE(FindArchiveEntry(kDefaultSoundPath), nullptr);
}

TEST(SoundTableDeath, AMissingTableEndsTheProgramWithAClearMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A failed setup exits with 2, so it cannot pass for the expected exit with 1. The body runs in
  // a child process, so its chdir leaves the other tests alone.
  EXPECT_EXIT(
      {
        char pattern[] = "/tmp/sarnhold_sound_XXXXXX";
        if (!mkdtemp(pattern) || chdir(pattern) != 0) std::exit(2);
        SoundMan man(nullptr, nullptr);
      },
      ::testing::ExitedWithCode(1), "fonts.audioinfo.txt is missing");
}

}  // namespace
