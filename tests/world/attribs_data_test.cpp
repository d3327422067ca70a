// The demo data set's attribute files: they parse without a diagnostic, hold every record
// the game asks for by name, cover every unit class and projectile kind, and make tanks
// and weapons the game code can use.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/files/cln_archive.h"
#include "unit_attrib_fixture.h"
#include "app/core/object_types.h"
#include "world/unit_attrib_dump.h"

namespace {

// Reads in binary so that the carriage returns survive for the line-end check. A file that cannot
// be opened gives an empty string, which the first test reports by name.
std::string ReadSource(const char* file) {
  std::ifstream in(std::string(SARNHOLD_SOURCE_DIR) + "/data/attribs/" + file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The order matters: texts is filled in the same order, and the tests use one index for both.
const char* const kFiles[] = {"Weapon.txt", "Unit.txt", "ShadowTank.txt", "Building.txt"};

// Sound names read from the data set's sound table when it is there; without it any name
// is taken (the sound table is checked by its own tests).
std::set<std::string> gSoundNames;
// The id is the name's rank in the sorted set, not its line in the table, so it only tells known
// from unknown. The comparison is exact against upper-case names, and a missing name gives -1.
int LookUpSound(const char* name) {
  if (gSoundNames.empty()) return 0;
  int id = 0;
  for (const auto& known : gSoundNames) {
    if (known == name) return id;
    ++id;
  }
  return -1;
}

// The name is the part of a line before the first comma, space, tab or carriage return, in upper
// case: "boom, 3" gives BOOM. Lines under two characters are skipped, which covers a blank line
// that holds just its carriage return. If the file is missing, the set stays empty and LookUpSound
// accepts any name.
void LoadSoundNames() {
  gSoundNames.clear();
  std::ifstream in(std::string(SARNHOLD_SOURCE_DIR) + "/data/fonts/audioinfo.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() < 2 || line.rfind("//", 0) == 0) continue;
    std::string name = line.substr(0, line.find_first_of(", \t\r"));
    // The cast is needed because toupper is undefined for negative values, which a plain char may
    // hold.
    for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    gSoundNames.insert(name);
  }
}

class AttribsDataTest : public AttribsTest {
 protected:
  // The steps depend on each other: the sound lookup must be in place before the texts are read,
  // and the pointers can be patched only once both passes have run over all the files.
  void SetUp() override {
    AttribsTest::SetUp();
    LoadSoundNames();
    SetSoundNameLookup(LookUpSound);
    for (const char* file : kFiles) texts.push_back(ReadSource(file));
    // The pass is the outer loop, so each file has declared its records before the first
    // definition is read. A unit can then name a weapon, and a weapon a unit, whichever file comes
    // first.
    for (int pass : {kSettingsDeclarePass, kSettingsDefinePass})
      for (std::size_t i = 0; i < texts.size(); ++i)
        ReadSettingsText(texts[i].data(), texts[i].size(), (std::string("attribs\\") + kFiles[i] + "(LOCAL)").c_str(),
                         pass);
    // Turns the names that records use for each other into pointers. The tests below follow them
    // through Weapon, ProjectileUnit and ProductionUnit.
    PatchUnitAttribPointers();
    PatchWeaponAttribPointers();
  }
  void TearDown() override {
    // The lookup is global, so it is cleared here or later tests would go on using this file's
    // sound names.
    SetSoundNameLookup(nullptr);
    AttribsTest::TearDown();
  }

  // The raw file contents, one for each entry of kFiles at the same index.
  std::vector<std::string> texts;
};

TEST_F(AttribsDataTest, FilesAreCrLfAndParseWithoutDiagnostics) {
  for (std::size_t i = 0; i < texts.size(); ++i) {
    ASSERT_FALSE(texts[i].empty()) << kFiles[i];
    // Looks at the byte before each line feed. The test for at > 0 comes first, so a file that
    // opens with a line feed fails without reading before the start of the text.
    for (std::size_t at = texts[i].find('\n'); at != std::string::npos; at = texts[i].find('\n', at + 1))
      ASSERT_TRUE(at > 0 && texts[i][at - 1] == '\r') << kFiles[i] << " has a bare line feed at byte " << at;
  }
  // SetUp has already parsed the files, so a complaint from either pass or from the patching would
  // be in the log by now.
  EXPECT_TRUE(log.empty()) << log;
  EXPECT_GT(NumUnitAttribs(), 40);
  EXPECT_GT(NumWeaponAttribs(), 20);
}

TEST_F(AttribsDataTest, EveryRecordTheGameNamesExists) {
  // A missing record has index -1, so 0 is a valid result and the test is for at least 0.
  for (const char* name : {"DEFAULT_UNIT", "BASIC_WRECKAGE", "PU_HEALTH", "PU_AMMO", "PU_STRIKE", "PU_LIVES",
                           "DRAVOK", "DRAVOK2", "DRAVOK3", "DRAVOK4", "DRAVOK6", "DRAVOK_MP", "DRAVOK_MP2",
                           "DRAVOK_MP3", "DRAVOK_MP4", "DRAVOK_MP6", kExtraUnitName})
    EXPECT_GE(FindUnitAttribIndex(name), 0) << name;
  for (const char* name : {"STRIKE_MLRS_OUTER_RING_PROJL_SYSTEM", "STRIKE_MLRS_INNER_RING_PROJL_SYSTEM"})
    EXPECT_GE(FindWeaponAttribIndex(name), 0) << name;
  EXPECT_EQ(*Unit("PU_HEALTH")->IntAttrib(kUAObjectType), kTypePowerup);
  EXPECT_EQ(*Unit("BASIC_WRECKAGE")->IntAttrib(kUAObjectType), kTypeWreckage);
  EXPECT_EQ(*Unit("PU_AMMO")->IntAttrib(kUAProperties), kUAPropPowerupAmmo);
  EXPECT_EQ(*Unit("PU_STRIKE")->IntAttrib(kUAProperties), kUAPropPowerupStrike);
}

TEST_F(AttribsDataTest, EveryUnitClassAndProjectileKindHasARecord) {
  std::set<int> types;
  // Collects the object type of each unit record once. A kind that no record uses is then reported
  // by its type name.
  for (int i = 0; i < NumUnitAttribs(); ++i) types.insert(*UnitAttribAt(i)->IntAttrib(kUAObjectType));
  for (int type : {kTypeLaser, kTypeStickyProjectile, kTypeHeatSeekingMissile, kTypeHumanTank, kTypeSoldier,
                   kTypeAITank, kTypeAAV, kTypeBomber, kTypeTurret, kTypeBasicBuilding, kTypeConvoyTruck,
                   kTypeTransportShip, kTypeExplosion, kTypeTeleporter, kTypeTeleporterBuilding, kTypeGate, kTypeBomb,
                   kTypeMLRS, kTypeWreckage, kTypePowerup, kTypeCheckpoint, kTypeWorldObject})
    EXPECT_TRUE(types.count(type)) << ObjectTypeName(type);
}

TEST_F(AttribsDataTest, WeaponsLaunchProjectilesTheGameCanFly) {
  std::set<WeaponAttrib*> carried;  // the weapons some unit fires from its gunports
  // Weapons are collected by pointer, so one shared by several units counts once. The set is used
  // below to decide which weapons must have a gunport.
  for (int u = 0; u < NumUnitAttribs(); ++u)
    for (int i = 0; i < UnitAttribAt(u)->NumWeapons(); ++i) carried.insert(UnitAttribAt(u)->Weapon(i));
  for (int i = 0; i < NumWeaponAttribs(); ++i) {
    WeaponAttrib* weapon = WeaponAttribAt(i);
    UnitAttrib* projectile = weapon->ProjectileUnit();
    ASSERT_NE(projectile, nullptr) << weapon->Name();
    // A pointer that is not null is not enough: it must lead to the record whose name is written
    // in the weapon.
    EXPECT_STREQ(projectile->Name(), weapon->StringAttrib(kWAUnitName)) << weapon->Name();
    int kind = weapon->UnitIntAttrib(kUAObjectType);
    // Relies on the order of the type constants, where the flying projectile kinds are numbered up
    // to kTypeHeatSeekingMissile.
    if (kind <= kTypeHeatSeekingMissile) {
      // The projectile's lifetime is its flight distance over its speed.
      EXPECT_GT(*weapon->FloatAttrib(kWASpeed) + weapon->UnitFloatAttrib(kUASpeed), 0.0f) << weapon->Name();
      // The weapon's and the projectile's speeds add up, so either may be 0 but not both. A flight
      // distance of 500 at a speed of 100 gives a lifetime of 5, and a distance of 0 would leave
      // no flight at all.
      EXPECT_GT(*weapon->FloatAttrib(kWAFlightDistance), 0.0f) << weapon->Name();
      EXPECT_GE(projectile->NumArtFiles(), 1) << weapon->Name();
    } else {
      EXPECT_TRUE(kind == kTypeBomb || kind == kTypeMLRS) << weapon->Name();
    }
    // A weapon that no unit carries, such as one used only for a strike, may do without gunports.
    if (carried.count(weapon)) {
      EXPECT_GE(weapon->NumGunports(), 1) << weapon->Name();
    }
    // An explosion is optional. If there is one, it must be of the explosion type and have a size.
    if (UnitAttrib* blast = projectile->ExplosionUnit()) {
      EXPECT_EQ(*blast->IntAttrib(kUAObjectType), kTypeExplosion) << weapon->Name();
      EXPECT_GT(*blast->FloatAttrib(kUAWorldSize), 0.0f) << weapon->Name();
    }
  }
}

TEST_F(AttribsDataTest, PlayerTanksCarryPrimaryMainAndFlareWeaponsInOrder) {
  for (const char* name : {"DRAVOK", "DRAVOK2", "DRAVOK3", "DRAVOK4", "DRAVOK6", "DRAVOK_MP", "DRAVOK_MP2",
                           "DRAVOK_MP3", "DRAVOK_MP4", "DRAVOK_MP6"}) {
    UnitAttrib* tank = Unit(name);
    ASSERT_NE(tank, nullptr) << name;
    EXPECT_EQ(*tank->IntAttrib(kUAObjectType), kTypeHumanTank) << name;
    // The count written in the record must equal the length of the resolved list, since the loops
    // below use it as the bound for Weapon(i).
    int count = *tank->IntAttrib(kUANumWeapons);
    ASSERT_EQ(count, tank->NumWeapons()) << name;
    ASSERT_GE(count, 3) << name;
    EXPECT_EQ(tank->Weapon(0)->UnitIntAttrib(kUAObjectType), kTypeLaser) << name;
    EXPECT_EQ(*tank->Weapon(1)->IntAttrib(kWASystemType), kProjectileWeaponSystem) << name;
    // The flares (sticky projectiles) form the end of the list, four support kinds.
    int firstFlare = -1;
    for (int i = 0; i < count; ++i) {
      bool flare = tank->Weapon(i)->UnitIntAttrib(kUAObjectType) == kTypeStickyProjectile;
      // Keeps the first flare's index. From there on each weapon must be a flare too, so a cannon
      // placed after a flare fails.
      if (flare && firstFlare < 0) firstFlare = i;
      if (firstFlare >= 0) {
        EXPECT_TRUE(flare) << name << " weapon " << i;
      }
    }
    // DRAVOK has four weapons ahead of its flares, so its count is 8, its first flare is at index
    // 4, and 8 - 4 = 4.
    EXPECT_EQ(count - firstFlare, 4) << name;
    // A flare works by calling in a production unit, so one without any would have nothing to
    // call.
    for (int i = firstFlare; i < count; ++i)
      EXPECT_GE(tank->Weapon(i)->ProjectileUnit()->NumProductionUnits(), 1) << name << " flare " << i;
    EXPECT_GT(*tank->IntAttrib(kUAHitPoints), 0) << name;
    EXPECT_GT(*tank->FloatAttrib(kUASpeed), 0.0f) << name;
  }
  // The bomb-drop and MLRS flares call strike units of the kinds their support calls use.
  EXPECT_EQ(*Weapon("FLARE_BOMB_DROP")->ProjectileUnit()->ProductionUnit(0)->IntAttrib(kUAObjectType), kTypeBomb);
  EXPECT_EQ(*Weapon("FLARE_MLRS")->ProjectileUnit()->ProductionUnit(0)->IntAttrib(kUAObjectType), kTypeMLRS);
  EXPECT_EQ(*Weapon("FLARE_AIR_STRIKE")->ProjectileUnit()->ProductionUnit(0)->IntAttrib(kUAObjectType), kTypeBomber);
}

TEST_F(AttribsDataTest, UnitsThatDieOrFightHaveWhatTheyNeed) {
  for (int i = 0; i < NumUnitAttribs(); ++i) {
    UnitAttrib* unit = UnitAttribAt(i);
    int type = *unit->IntAttrib(kUAObjectType);
    // Explosions alone may have no art file.
    EXPECT_GE(unit->NumArtFiles(), type == kTypeExplosion ? 0 : 1) << unit->Name();
    EXPECT_GE(*unit->IntAttrib(kUAHitPoints), 1) << unit->Name();  // or nothing could touch it
    // These types fight, so each needs at least one weapon.
    if (type == kTypeAITank || type == kTypeAAV || type == kTypeTurret || type == kTypeSoldier) {
      EXPECT_GE(unit->NumWeapons(), 1) << unit->Name();
    }
    if (type == kTypeAITank) {
      EXPECT_LE(unit->NumWeapons(), 2) << unit->Name();  // the AI tank has two weapon slots
    }
  }
}

TEST_F(AttribsDataTest, NeededSetOfALevelResolvesEverySeed) {
  AddNeededUnit("MEDIUM_TANK");
  AddNeededUnit("DRAVOK");
  // Drops what was logged so far, so that the count below covers just the loading of the needed
  // set.
  log.clear();
  LoadNeededAttribs(0);
  EXPECT_EQ(Count("Unknown"), 0) << log;
  // Only the first two names were asked for. The others must be reached through references, as
  // from a tank to its cannon, on to the shell and then to the blast.
  for (const char* name : {"MEDIUM_TANK", "DRAVOK", "MT_CANNON", "TANK_SHELL", "DEFAULT_UNIT", "STRIKE_BOMBER",
                           "STRIKE_MLRS_CARRIER", "MLRS_MISSILE", "MLRS_BLAST", "CANNON_BLAST", "BOMB_BLAST"}) {
    // The list mixes units and weapons, so a name may be found in either table.
    EXPECT_TRUE(FindUnitAttribIndex(name) >= 0 || FindWeaponAttribIndex(name) >= 0) << name;
  }
  // SetUp had read every record, so these two being absent shows that the needed set has replaced
  // the full one.
  EXPECT_EQ(FindUnitAttribIndex("TRANSPORT_SHIP"), -1);
  EXPECT_EQ(FindUnitAttribIndex("DRAVOK2"), -1);
}

TEST_F(AttribsDataTest, DumpListsTheParsedFields) {
  char* buffer = nullptr;
  std::size_t size = 0;
  FILE* out = open_memstream(&buffer, &size);
  ASSERT_NE(out, nullptr);
  DumpAttribs(out);
  // The buffer and its size are only valid after the stream is flushed or closed, so the dump is
  // copied after this call. The buffer belongs to the caller and is freed by hand.
  std::fclose(out);
  std::string dump(buffer, size);
  std::free(buffer);

  // Cuts one record out of the dump. The line feed after the header keeps DRAVOK from matching
  // DRAVOK2, and the block ends at whichever comes first, the next unit or the next weapon. The +
  // 1 keeps the last field's line feed, which the searches below include. An unknown header gives
  // an empty string, so those searches fail.
  auto block = [&](const std::string& header) {
    std::size_t at = dump.find(header + "\n");
    if (at == std::string::npos) return std::string();
    std::size_t end = dump.find("\nUNIT ", at + 1);
    std::size_t endWeapon = dump.find("\nWEAPON ", at + 1);
    return dump.substr(at, std::min(end, endWeapon) + 1 - at);
  };
  std::string dravok = block("UNIT " + std::to_string(FindUnitAttribIndex("DRAVOK")) + " DRAVOK");
  EXPECT_NE(dravok.find("\n  HIT_POINTS 1200\n"), std::string::npos) << dravok;
  EXPECT_NE(dravok.find("\n  SPEED 42\n"), std::string::npos) << dravok;
  // Has no line feed at the end because more flares follow on the same line.
  EXPECT_NE(dravok.find("\n  WEAPONS DRAVOK_LASER DRAVOK_CANNON DRAVOK_ROCKETS DRAVOK_SAM FLARE_AIR_STRIKE"),
            std::string::npos)
      << dravok;
  EXPECT_NE(dravok.find("\n  ART_FILES MODELS\\DRAVOK.BDM\n"), std::string::npos) << dravok;
  std::string mp = block("UNIT " + std::to_string(FindUnitAttribIndex("DRAVOK_MP2")) + " DRAVOK_MP2");
  EXPECT_NE(mp.find("\n  HIT_POINTS 1100\n"), std::string::npos) << mp;
  EXPECT_NE(mp.find("\n  ARMOR 6\n"), std::string::npos) << mp;  // inherited from DRAVOK2
  std::string laser = block("WEAPON " + std::to_string(FindWeaponAttribIndex("DRAVOK_LASER")) + " DRAVOK_LASER");
  EXPECT_NE(laser.find("\n  AMMO -1\n"), std::string::npos) << laser;
  EXPECT_NE(laser.find("\n  GUNPORTS 0 1\n"), std::string::npos) << laser;
  EXPECT_NE(laser.find("\n  PROJECTILE LASER_BOLT\n"), std::string::npos) << laser;
  EXPECT_NE(laser.find("\n  DESCRIPTION TWIN PULSE LASER\n"), std::string::npos) << laser;
}

// The data kit puts the attribute files into the game folder (loose under fonts\ or in the
// archives under text\); the game reads them from there as from the sources.
TEST(AttribsGameFolderTest, GameFolderCopiesReadLikeTheSources) {
  std::string folder = std::string(SARNHOLD_GAME_DIR);
  bool loose = std::ifstream(folder + "/fonts/attribs/Unit.txt").good();
  bool archived = std::ifstream(folder + "/xgame.cln").good();
  // A folder that has not been filled is no error, so the test is skipped instead of failed.
  if (!loose && !archived) GTEST_SKIP() << "no attribute files in the game folder " << folder;
  // The archives and files are looked up relative to the working directory, so the test moves into
  // the game folder and must return before it can skip or end normally.
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(folder.c_str()), 0);
  std::string log;
  os::SetDebugCapture(&log);
  OpenClnArchives();
  int found = ReadAttribFiles();
  FreeClnArchives();
  // The capture points to the local log, so it must be cleared before that string goes out of
  // scope.
  os::SetDebugCapture(nullptr);
  ASSERT_EQ(chdir(cwd), 0);
  // Comes after the directory and the capture are restored, because skipping leaves the test at
  // once.
  if (found == 0) GTEST_SKIP() << "the game folder holds no attribute files yet";
  EXPECT_EQ(found, kNumAttribFiles);
  EXPECT_GE(FindUnitAttribIndex("DRAVOK"), 0);
  EXPECT_GE(FindWeaponAttribIndex("DRAVOK_LASER"), 0);
  EXPECT_EQ(log.find("ignored token"), std::string::npos) << log;
  // This test has no fixture to clean up after it, so it frees the records it read itself.
  FreeAttribs();
}

}  // namespace
