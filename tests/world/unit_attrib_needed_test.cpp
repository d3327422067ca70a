// The needed-set closure: what a level keeps of the attribute set, with and without
// "-allattribs".

#include <string>
#include <vector>

#include "app/core/app_globals.h"
#include "unit_attrib_fixture.h"

namespace {

// Checks which attribute records survive LoadNeededAttribs, and in what order. The two texts form
// a small graph: a unit leads to its weapons, its produced units and its explosion unit, and a
// weapon leads to its projectile unit. Load puts the full set in place, AddNeededUnit marks
// starting points, and LoadNeededAttribs then cuts the set down to what those points and the
// built-in seeds reach. The cut replaces the loaded set, so marking comes before it and a second
// run needs a fresh Load.
const char* const kWeapons =
    "BEGIN WEAPON UNUSED_GUN\r\n UNIT_NAME UNUSED_SHELL\r\nEND\r\n"
    "BEGIN WEAPON CANNON\r\n UNIT_NAME SHELL\r\nEND\r\n"
    "BEGIN WEAPON STRIKE_MLRS_OUTER_RING_PROJL_SYSTEM\r\n UNIT_NAME MLRS_ROCKET\r\nEND\r\n"
    "BEGIN WEAPON STRIKE_MLRS_INNER_RING_PROJL_SYSTEM\r\n UNIT_NAME MLRS_ROCKET\r\nEND\r\n";

// No record refers to LONELY, and UNUSED_SHELL is named only by UNUSED_GUN, so both have to drop
// out of a reduced set. The position of a block here is its index before the reduction, 0 to 13.
const char* const kUnits =
    "BEGIN UNIT DEFAULT_UNIT\r\nEND\r\n"
    "BEGIN UNIT UNUSED_SHELL\r\nEND\r\n"
    "BEGIN UNIT BASIC_WRECKAGE\r\nEND\r\n"
    "BEGIN UNIT PU_HEALTH\r\nEND\r\n"
    "BEGIN UNIT PU_AMMO\r\nEND\r\n"
    "BEGIN UNIT PU_STRIKE\r\nEND\r\n"
    "BEGIN UNIT SHELL\r\n UNIT_FOR_EXPLOSION SHELL_BLAST\r\nEND\r\n"
    "BEGIN UNIT SHELL_BLAST\r\nEND\r\n"
    "BEGIN UNIT MLRS_ROCKET\r\n UNIT_FOR_EXPLOSION BIG_BLAST\r\nEND\r\n"
    "BEGIN UNIT BIG_BLAST\r\nEND\r\n"
    "BEGIN UNIT TRUCK\r\nEND\r\n"
    "BEGIN UNIT DEPOT\r\n UNIT_TO_PRODUCE TRUCK\r\n WEAPON_SYSTEM CANNON\r\nEND\r\n"
    "BEGIN UNIT LONELY\r\nEND\r\n"
    "BEGIN UNIT BONUS_TANK\r\nEND\r\n";

class NeededAttribsTest : public AttribsTest {
 protected:
  void TearDown() override {
    // The flag is a global, so it is put back here even when a test stopped at a failed ASSERT.
    // Left set, it would switch off the reduction in later tests.
    gAllAttribsFlag = 0;
    AttribsTest::TearDown();
  }
  static std::vector<std::string> UnitNames() {
    std::vector<std::string> names;
    for (int i = 0; i < NumUnitAttribs(); ++i) names.push_back(UnitAttribAt(i)->Name());
    return names;
  }
  static std::vector<std::string> WeaponNames() {
    std::vector<std::string> names;
    for (int i = 0; i < NumWeaponAttribs(); ++i) names.push_back(WeaponAttribAt(i)->Name());
    return names;
  }
};

TEST_F(NeededAttribsTest, KeepsTheNamedUnitTheSeedsAndEverythingTheyReach) {
  Load(kWeapons, kUnits);
  EXPECT_EQ(AddNeededUnit("DEPOT"), 1);
  EXPECT_EQ(AddNeededUnit("DEPOT"), 0);  // already pending
  // DEPOT pulls in TRUCK and CANNON. The weapons then give MLRS_ROCKET, once although two strike
  // weapons name it, and SHELL through CANNON. The next look at the units adds BIG_BLAST and
  // SHELL_BLAST.
  LoadNeededAttribs(0);

  // Done order: the start file's unit, the five seeds, then what each sweep reached.
  EXPECT_EQ(UnitNames(), (std::vector<std::string>{"DEPOT", "DEFAULT_UNIT", "BASIC_WRECKAGE", "PU_HEALTH", "PU_AMMO",
                                                   "PU_STRIKE", "TRUCK", "MLRS_ROCKET", "SHELL", "BIG_BLAST",
                                                   "SHELL_BLAST"}));
  EXPECT_EQ(WeaponNames(), (std::vector<std::string>{"STRIKE_MLRS_OUTER_RING_PROJL_SYSTEM",
                                                     "STRIKE_MLRS_INNER_RING_PROJL_SYSTEM", "CANNON"}));

  // Indices, names and links all point into the kept set.
  for (int i = 0; i < NumUnitAttribs(); ++i) {
    // DEPOT moves from index 11 in the file to 0 here, so an index taken before the reduction does
    // not hold after it.
    EXPECT_EQ(UnitAttribAt(i)->Index(), i);
    EXPECT_EQ(FindUnitAttribIndex(UnitAttribAt(i)->Name()), i);
  }
  EXPECT_EQ(FindUnitAttribIndex("LONELY"), -1);
  EXPECT_EQ(FindWeaponAttribIndex("UNUSED_GUN"), -1);
  UnitAttrib* depot = UnitNameToUnitAttrib("DEPOT");
  ASSERT_EQ(depot->NumWeapons(), 1);
  EXPECT_EQ(depot->Weapon(0), WeaponNameToWeaponAttrib("CANNON"));
  ASSERT_EQ(depot->NumProductionUnits(), 1);
  EXPECT_EQ(depot->ProductionUnit(0), UnitNameToUnitAttrib("TRUCK"));
  EXPECT_EQ(depot->Weapon(0)->ProjectileUnit(), UnitNameToUnitAttrib("SHELL"));
  EXPECT_EQ(UnitNameToUnitAttrib("SHELL")->ExplosionUnit(), UnitNameToUnitAttrib("SHELL_BLAST"));
  EXPECT_EQ(WeaponAttribAt(0)->ProjectileUnit(), UnitNameToUnitAttrib("MLRS_ROCKET"));
  EXPECT_EQ(Count("Unknown"), 0) << log;
}

TEST_F(NeededAttribsTest, AllAttribsKeepsEveryRecordInFileOrder) {
  Load(kWeapons, kUnits);
  gAllAttribsFlag = 1;
  LoadNeededAttribs(0);
  ASSERT_EQ(NumUnitAttribs(), 14);
  ASSERT_EQ(NumWeaponAttribs(), 4);
  EXPECT_STREQ(UnitAttribAt(1)->Name(), "UNUSED_SHELL");
  EXPECT_STREQ(UnitAttribAt(13)->Name(), "BONUS_TANK");
  EXPECT_STREQ(WeaponAttribAt(0)->Name(), "UNUSED_GUN");
}

TEST_F(NeededAttribsTest, ExtraUnitSwitchKeepsTheBonusUnit) {
  Load(kWeapons, kUnits);
  LoadNeededAttribs(1);
  EXPECT_GE(FindUnitAttribIndex(kExtraUnitName), 0);
  // The first reduction has already dropped records, so the texts are loaded again to compare both
  // switch values on the same set.
  Load(kWeapons, kUnits);
  LoadNeededAttribs(0);
  EXPECT_EQ(FindUnitAttribIndex(kExtraUnitName), -1);
}

TEST_F(NeededAttribsTest, MissingSeedsFallBackToTheFirstUnitAndAbsentStrikeWeaponsAreLeftOut) {
  Load("BEGIN WEAPON GUN\r\nEND\r\n", "BEGIN UNIT ONLY\r\n WEAPON_SYSTEM GUN\r\nEND\r\nBEGIN UNIT OTHER\r\nEND\r\n");
  LoadNeededAttribs(0);
  // The missing seeds resolve to index 0, and a record already pending is not added twice, so ONLY
  // appears once and OTHER is dropped.
  EXPECT_EQ(UnitNames(), std::vector<std::string>{"ONLY"});
  // ONLY's weapon is kept through it; the strike weapons are not defined and not added.
  EXPECT_EQ(WeaponNames(), std::vector<std::string>{"GUN"});
  EXPECT_EQ(Count("UnitNameToUnitAttribIndex:  Unknown unit attrib - DEFAULT_UNIT\n"), 1);
}

TEST_F(NeededAttribsTest, AddNeededRefusesIndicesOutsideTheRecords) {
  Load(kWeapons, kUnits);
  EXPECT_EQ(AddNeededUnit(-1), 0);
  // The count itself is the first index past the end: 14 for units and 4 for weapons.
  EXPECT_EQ(AddNeededUnit(NumUnitAttribs()), 0);
  EXPECT_EQ(AddNeededWeapon(NumWeaponAttribs()), 0);
  EXPECT_EQ(AddNeededWeapon(1), 1);
  EXPECT_EQ(AddNeededWeapon(1), 0);
}

TEST_F(NeededAttribsTest, EmptySetIsHarmless) {
  // Nothing is loaded, so the set is the empty one left by SetUp.
  LoadNeededAttribs(0);
  EXPECT_EQ(NumUnitAttribs(), 0);
  EXPECT_EQ(NumWeaponAttribs(), 0);
}

}  // namespace
