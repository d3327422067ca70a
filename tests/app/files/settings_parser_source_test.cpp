// Where a settings file comes from: a loose copy under fonts\ is read in place of the archive
// copy under text\, and the messages name which one was read.

#include <cstdint>
#include <string>

#include "app/files/cln_archive.h"
#include "platform/fs/temp_folder.h"
#include "world/unit_attrib_fixture.h"

namespace {

// Appends the value low byte first, the order in which the archive's numbers are stored: 1 becomes
// 01 00 00 00.
void PutU32(std::string* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(char((v >> (8 * i)) & 0xFF));
}

// An archive of one stored entry.
std::string OneEntryArchive(const std::string& path, const std::string& bytes) {
  std::string archive;
  PutU32(&archive, 1);
  PutU32(&archive, uint32_t(path.size()));
  archive += path;
  PutU32(&archive, uint32_t(bytes.size()));
  PutU32(&archive, 0);  // stored
  // The offset points just past this field, hence the 4 added for the field itself. For the
  // 21-character path below, 37 bytes precede it and the block header starts at 41.
  PutU32(&archive, uint32_t(archive.size() + 4));
  archive += std::string(12, '\0');  // block header
  archive += bytes;
  return archive;
}

class SettingsSourceTest : public AttribsTest {
 protected:
  // Runs even when an ASSERT leaves a test early, so an opened archive can't be found by the next
  // test.
  void TearDown() override {
    FreeClnArchives();
    AttribsTest::TearDown();
  }
};

TEST_F(SettingsSourceTest, ArchiveCopyIsReadAndNamedCln) {
  fs::TempFolder folder;
  ASSERT_TRUE(folder.WriteFile("xgame.cln", OneEntryArchive("text\\attribs\\Unit.txt",
                                                            "STRAY\r\nBEGIN UNIT PACKED\r\nEND\r\n")));
  OpenClnArchives();
  EXPECT_EQ(ReadSettingsFile("attribs\\Unit.txt", kSettingsBothPasses), 1);
  EXPECT_GE(FindUnitAttribIndex("PACKED"), 0);
  EXPECT_NE(log.find("Unknown command STRAY in settings file attribs\\Unit.txt(CLN), line 0"), std::string::npos)
      << log;
}

TEST_F(SettingsSourceTest, LooseCopyUnderFontsWinsAndIsNamedLocal) {
  fs::TempFolder folder;
  ASSERT_TRUE(folder.WriteFile("xgame.cln", OneEntryArchive("text\\attribs\\Unit.txt",
                                                            "BEGIN UNIT PACKED\r\nEND\r\n")));
  ASSERT_TRUE(folder.WriteFile("fonts/attribs/unit.TXT", "\nSTRAY\nBEGIN UNIT LOOSE\nEND\n"));
  OpenClnArchives();
  EXPECT_EQ(ReadSettingsFile("attribs\\Unit.txt", kSettingsBothPasses), 1);
  EXPECT_GE(FindUnitAttribIndex("LOOSE"), 0);
  EXPECT_EQ(FindUnitAttribIndex("PACKED"), -1);
  EXPECT_NE(log.find("Unknown command STRAY in settings file attribs\\Unit.txt(LOCAL), line 1"), std::string::npos)
      << log;
}

TEST_F(SettingsSourceTest, MissingFileReadsNothing) {
  fs::TempFolder folder;
  OpenClnArchives();
  EXPECT_EQ(ReadSettingsFile("attribs\\Unit.txt", kSettingsBothPasses), 0);
  // The result counts the files read, so a missing set gives 0 and leaves both tables empty.
  EXPECT_EQ(ReadAttribFiles(), 0);
  EXPECT_EQ(NumUnitAttribs(), 0);
  EXPECT_EQ(NumWeaponAttribs(), 0);
}

TEST_F(SettingsSourceTest, AttribFilesAreReadWeaponsFirstInBothPasses) {
  fs::TempFolder folder;
  // A tank of ShadowTank.txt expands a unit of Unit.txt, which names a weapon of Weapon.txt:
  // the files are defined in that order.
  ASSERT_TRUE(folder.WriteFile("fonts/attribs/Weapon.txt", "BEGIN WEAPON GUN\r\n UNIT_NAME BULLET\r\nEND\r\n"));
  // GUN in Weapon.txt already refers to BULLET, which is defined only here. That works because the
  // declaration pass has named the units before a weapon is defined.
  ASSERT_TRUE(folder.WriteFile("fonts/attribs/Unit.txt",
                               "BEGIN UNIT BULLET\r\nEND\r\nBEGIN UNIT TANK\r\n WEAPON_SYSTEM GUN\r\nEND\r\n"));
  ASSERT_TRUE(folder.WriteFile("fonts/attribs/ShadowTank.txt", "BEGIN UNIT DRAVOK\r\n EXPANDS TANK\r\nEND\r\n"));
  ASSERT_TRUE(folder.WriteFile("fonts/attribs/Building.txt", "BEGIN UNIT HUT\r\nEND\r\n"));
  EXPECT_EQ(ReadAttribFiles(), kNumAttribFiles);
  // BULLET, TANK, DRAVOK and HUT. DRAVOK names no weapon itself: it takes GUN from TANK, so TANK
  // must be fully defined when DRAVOK expands it.
  EXPECT_EQ(NumUnitAttribs(), 4);
  UnitAttrib* dravok = UnitNameToUnitAttrib("DRAVOK");
  ASSERT_EQ(dravok->NumWeapons(), 1);
  EXPECT_STREQ(dravok->Weapon(0)->Name(), "GUN");
  EXPECT_EQ(dravok->Weapon(0)->ProjectileUnit(), UnitNameToUnitAttrib("BULLET"));
  // A name that could not be resolved would have left a message, so an empty log covers the
  // references not checked above.
  EXPECT_TRUE(log.empty()) << log;
}

}  // namespace
