// Unit attribute records: defaults, keywords and their value readers, inheritance, weapon
// links, name lookups and the pointer patch.

#include <cstring>
#include <string>

#include "unit_attrib_fixture.h"

namespace {

// Exercises unit records from text to resolved pointers. Each test feeds short BEGIN UNIT blocks
// through Load and reads the result back by attribute key, by name or through the links between
// records, while the fixture's log shows which messages the parse produced. Weapons are defined
// before units, so a unit finds its weapons while it is parsed; links to other units wait as names
// until the patch at the end of Load. Unknown names mostly end at record 0 plus a message, so many
// tests check both the value and the log.
const char* const kWeapons =
    "BEGIN WEAPON CANNON\r\n UNIT_NAME SHELL\r\nEND\r\n"
    "BEGIN WEAPON MG\r\n UNIT_NAME BULLET\r\nEND\r\n"
    "BEGIN WEAPON ROCKETS\r\n UNIT_NAME ROCKET\r\nEND\r\n";
// These three units are the projectiles that kWeapons names. Without them the weapon patch would
// log unknown units and break the tests that expect an empty log. They also take unit indices 0 to
// 2 and the first six lines of the unit text.
const std::string kProjectiles =
    "BEGIN UNIT SHELL\r\nEND\r\nBEGIN UNIT BULLET\r\nEND\r\nBEGIN UNIT ROCKET\r\nEND\r\n";

using UnitAttribTest = AttribsTest;

TEST_F(UnitAttribTest, BareBlockHasTheDefaults) {
  Load("", "BEGIN UNIT PLAIN\r\nEND\r\n");
  UnitAttrib* unit = Unit("PLAIN");
  ASSERT_NE(unit, nullptr);
  struct IntDefault {
    int key, value;
  } ints[] = {{kUANumWeapons, 0}, {kUAObjectType, 0}, {kUAHitPoints, 0}, {kUAGenerationDelay, 580}, {kUASoundEnterWorld, -1}, {kUASoundDeath, -1}, {kUASoundMoving, -1}, {kUASoundMoving2, -1}, {kUASoundImpact, -1}, {kUASoundGround, -1}, {kUAIntelligence, 99}, {kUAAggression, 50}, {kUAFiringAccuracy, 99}, {kUASensorAccuracy, 99}, {kUADiscipline, 99}, {kUAImportance, 51}, {kUATargetsGround, 1}, {kUATargetsAir, 1}, {kUALifespan, -1}, {kUAVisibleInWorld, 1}, {kUAVisibleOnRadar, 1}, {kUAProperties, 0}, {kUAEffectDeath, 0}, {kUAArmorType, 0}};
  // The key goes out in hex because a failure inside the loop would otherwise not tell which field
  // was wrong.
  for (const auto& d : ints) EXPECT_EQ(*unit->IntAttrib(d.key), d.value) << std::hex << d.key;
  struct FloatDefault {
    int key;
    float value;
  } floats[] = {{kUASpeed, 0.0f}, {kUATurretMaxPitch, -90.0f}, {kUATurretMinPitch, 30.0f}, {kUATurretYawRange, 360.0f}, {kUAVisualRange, 8192.0f}, {kUATurningSpeed, 5.0f}, {kUAAttackStrafeDistMin, 5000.0f}, {kUAWorldSize, 0.0f}};
  for (const auto& d : floats) EXPECT_EQ(*unit->FloatAttrib(d.key), d.value) << std::hex << d.key;
  // An unset text is a null pointer, unlike a keyword given without a value, which leaves an empty
  // string.
  for (int i = 0; i < kUANumStringFields; ++i) EXPECT_EQ(unit->StringAttrib(AttribKey(kAttribUnitString, i)), nullptr);
  EXPECT_EQ(unit->NumWeapons(), 0);
  EXPECT_EQ(unit->ExplosionUnit(), nullptr);
  EXPECT_TRUE(log.empty()) << log;
}

// Lower case input reaches the readers in upper case: ai_tank, engine_loop and fx names are all
// matched against upper case tables. PROPERTIES group 3 powerup_ammo gives 7 for the group part
// and 8 for the ammo part, so 15.
TEST_F(UnitAttribTest, KeywordValuesGoThroughTheirReaders) {
  // The lookup knows one sound and compares case exactly, so a 7 for SOUND_MOVING proves that
  // engine_loop was converted before the call. SILENCE also ends as -1, but without an
  // unknown-sound message, as the empty log shows.
  SetSoundNameLookup([](const char* name) { return std::strcmp(name, "ENGINE_LOOP") == 0 ? 7 : -1; });
  Load(kWeapons, kProjectiles +
                     "BEGIN UNIT TANK\r\n"
                     "  OBJECT_TYPE ai_tank\r\n  HIT_POINTS 450\r\n  ARMOR 12\r\n  ARMOR_TYPE M_VEH\r\n"
                     "  DAMAGE 30\r\n  DAMAGE_TYPE H_GUN\r\n  SOUND_MOVING engine_loop\r\n  SOUND_DEATH Silence\r\n"
                     "  EFFECT_DEATH FX_EXPL_LRG\r\n  AI_TYPE HEAVY\r\n  FORCE_EFFECT FORCE_CLICK\r\n"
                     "  SPEED 12.5\r\n  TURRET_MIN_PITCH -4\r\n  LIFESPAN -1\r\n"
                     "  PROPERTIES group 3 powerup_ammo\r\n"
                     "  DESCRIPTION Heavy   battle tank\r\n  TARGET_NAME the  big one\r\n  EXTRA_INFO topple_over\r\n"
                     "END\r\n");
  // The lookup outlives the test unless it is removed. This stands before the first ASSERT so that
  // an early exit cannot leave it installed for other tests.
  SetSoundNameLookup(nullptr);
  UnitAttrib* unit = Unit("TANK");
  ASSERT_NE(unit, nullptr);
  struct Expect {
    int key, value;
  } ints[] = {{kUAObjectType, 5}, {kUAHitPoints, 450}, {kUAArmor, 12}, {kUAArmorType, 5}, {kUADamage, 30}, {kUADamageType, 3}, {kUASoundMoving, 7}, {kUASoundDeath, -1}, {kUAEffectDeath, 12}, {kUAAIType, 2}, {kUAForceEffect, 1}, {kUALifespan, -1}, {kUAProperties, 15}};
  for (const auto& e : ints) EXPECT_EQ(*unit->IntAttrib(e.key), e.value) << std::hex << e.key;
  // 12.5 and -4 have exact float forms, so plain equality is enough.
  EXPECT_EQ(*unit->FloatAttrib(kUASpeed), 12.5f);
  EXPECT_EQ(*unit->FloatAttrib(kUATurretMinPitch), -4.0f);
  // Text values run to the end of the line, are put in upper case, and have each run of blanks
  // reduced to one.
  EXPECT_STREQ(unit->StringAttrib(kUADescription), "HEAVY BATTLE TANK");
  EXPECT_STREQ(unit->StringAttrib(kUATargetName), "THE BIG ONE");
  EXPECT_STREQ(unit->StringAttrib(kUAExtraInfo), "TOPPLE_OVER");
  EXPECT_TRUE(log.empty()) << log;
}

TEST_F(UnitAttribTest, UnknownValueNamesGiveTheirFallbacksAndMessages) {
  struct Case {
    const char* line;
    int key;
    int value;
    const char* message;
  } cases[] = {
      {"OBJECT_TYPE HOVERCRAFT", kUAObjectType, 0, "UNIT ATTRIB:  Unknown Game object type - HOVERCRAFT\n"},
      {"ARMOR_TYPE PAPER", kUAArmorType, -1, "UnitAttrib:  Unknown Armor Type Name - PAPER\n"},
      {"SOUND_DEATH BOOM", kUASoundDeath, -1, "UnitAttrib:  Unknown Sound Name - BOOM\n"},
      {"FORCE_EFFECT RUMBLE", kUAForceEffect, -1, "UnitAttrib:  Unknown Force Effect Name - RUMBLE\n"},
      {"EFFECT_GLOW FX_RAINBOW", kUAEffectGlow, -1, "UnitAttrib:  Unknown Multi Effect Name - FX_RAINBOW\n"},
      {"AI_TYPE GENIUS", kUAAIType, -1, "UnitAttrib:  Unknown AITypeToIndex Name - GENIUS\n"},
      {"DAMAGE_TYPE LASER", kUADamageType, 0, "WeaponAttrib:  Unknown damage type - LASER\n"},
      {"WEAPON_SYSTEM RAILGUN", kUANumWeapons, 1,
       "UnitAttrib:  Unknown Weapon name (weapon declaration has to be before this one.) - RAILGUN\n"},
      {"HIT_POINTS LOTS", kUAHitPoints, 0, "Error: Unknown symbol 'LOTS' in settings file attribs\\Unit.txt(LOCAL), line 7"},
  };
  for (const auto& c : cases) {
    // The log collects over the whole test, so without this a message from an earlier case could
    // satisfy a later one.
    log.clear();
    Load(kWeapons, kProjectiles + "BEGIN UNIT U\r\n" + c.line + "\r\nEND\r\n");
    UnitAttrib* unit = Unit("U");
    ASSERT_NE(unit, nullptr) << c.line;
    EXPECT_EQ(*unit->IntAttrib(c.key), c.value) << c.line;
    EXPECT_NE(log.find(c.message), std::string::npos) << c.line << "\n"
                                                      << log;
    // An unknown weapon still takes up a slot, which is why the expected count is 1 and not 0.
    if (c.key == kUANumWeapons) {
      EXPECT_EQ(unit->Weapon(0), WeaponAttribAt(0));  // the unknown weapon: weapon 0
    }
  }
}

TEST_F(UnitAttribTest, UnknownKeywordsAreReportedAndSkipped) {
  Load("", "BEGIN UNIT U\r\n HIT_POINTS 5\r\n WINGSPAN\r\n ARMOR 2\r\nEND\r\n");
  // The keyword is skipped on its own and the block goes on, so ARMOR after it is still read. The
  // count of 1 also shows that only one of the two passes reports it.
  EXPECT_EQ(Count("INFO:  UnitAttrib::Parse ignored token WINGSPAN\n"), 1);
  EXPECT_EQ(*Unit("U")->IntAttrib(kUAHitPoints), 5);
  EXPECT_EQ(*Unit("U")->IntAttrib(kUAArmor), 2);
}

// A plain list keyword starts the list over and its EXTRA_ form appends. BASE has CANNON and MG,
// so WEAPON_SYSTEM ROCKETS leaves 1 weapon in REPLACED, while EXTRA_WEAPON_SYSTEM ROCKETS leaves 3
// in ADDED. Art files follow the same rule.
TEST_F(UnitAttribTest, ExpandsCopiesTheParentAndKeywordsOverrideOrAdd) {
  Load(kWeapons, kProjectiles +
                     "BEGIN UNIT BASE\r\n HIT_POINTS 100\r\n SPEED 4\r\n WEAPON_SYSTEM CANNON\r\n EXTRA_WEAPON_SYSTEM MG\r\n"
                     " ART_FILE base.mdl\r\n EXTRA_ART_FILE turret.mdl\r\n DESCRIPTION Base tank\r\n"
                     " UNIT_TO_PRODUCE BASE\r\nEND\r\n"
                     "BEGIN UNIT REPLACED\r\n EXPANDS BASE\r\n WEAPON_SYSTEM ROCKETS\r\n ART_FILE other.mdl\r\n HIT_POINTS 150\r\nEND\r\n"
                     "BEGIN UNIT ADDED\r\n EXPANDS BASE\r\n EXTRA_WEAPON_SYSTEM ROCKETS\r\n EXTRA_ART_FILE gun.mdl\r\nEND\r\n");
  UnitAttrib* base = Unit("BASE");
  UnitAttrib* replaced = Unit("REPLACED");
  UnitAttrib* added = Unit("ADDED");
  ASSERT_TRUE(base && replaced && added);

  // The weapon count is held both as an int field and as the length of the list, and the two have
  // to agree after a replace as well as after an append.
  EXPECT_EQ(*replaced->IntAttrib(kUANumWeapons), 1);
  ASSERT_EQ(replaced->NumWeapons(), 1);
  EXPECT_STREQ(replaced->Weapon(0)->Name(), "ROCKETS");
  ASSERT_EQ(replaced->NumArtFiles(), 1);
  EXPECT_STREQ(replaced->ArtFile(0), "OTHER.MDL");
  EXPECT_EQ(*replaced->IntAttrib(kUAHitPoints), 150);
  EXPECT_EQ(*replaced->FloatAttrib(kUASpeed), 4.0f);
  EXPECT_STREQ(replaced->StringAttrib(kUADescription), "BASE TANK");

  EXPECT_EQ(*added->IntAttrib(kUANumWeapons), 3);
  ASSERT_EQ(added->NumWeapons(), 3);
  EXPECT_STREQ(added->Weapon(0)->Name(), "CANNON");
  EXPECT_STREQ(added->Weapon(1)->Name(), "MG");
  EXPECT_STREQ(added->Weapon(2)->Name(), "ROCKETS");
  ASSERT_EQ(added->NumArtFiles(), 3);
  EXPECT_STREQ(added->ArtFile(2), "GUN.MDL");
  EXPECT_EQ(*added->IntAttrib(kUAHitPoints), 100);
  // The production list came along by name and was resolved by the patch.
  ASSERT_EQ(added->NumProductionUnits(), 1);
  // BASE produces itself, and the copied name still leads to BASE, not to the unit that inherited
  // it.
  EXPECT_EQ(added->ProductionUnit(0), base);

  // The parent is untouched and its copies own their texts.
  EXPECT_EQ(base->NumWeapons(), 2);
  EXPECT_EQ(base->NumArtFiles(), 2);
  // Different pointers for equal text mean that each record has its own storage, so changing or
  // freeing one leaves the other's text alone.
  EXPECT_NE(base->StringAttrib(kUADescription), added->StringAttrib(kUADescription));
  EXPECT_TRUE(log.empty()) << log;
}

TEST_F(UnitAttribTest, ExpandsOfAnUnknownParentCopiesTheFirstRecord) {
  Load("", "BEGIN UNIT FIRST\r\n HIT_POINTS 9\r\nEND\r\nBEGIN UNIT CHILD\r\n EXPANDS NOBODY\r\nEND\r\n");
  EXPECT_EQ(Count("UnitNameToUnitAttrib:  Unknown unit attrib - NOBODY\n"), 1);
  // An unknown parent does not leave CHILD with the defaults: it takes the 9 of the record at
  // index 0.
  EXPECT_EQ(*Unit("CHILD")->IntAttrib(kUAHitPoints), 9);
}

TEST_F(UnitAttribTest, UnitsNameWeaponsDefinedAnywhereInTheWeaponFile) {
  // The weapon file is defined whole before the units, so the order inside it is free.
  Load("BEGIN WEAPON EARLY\r\nEND\r\nBEGIN WEAPON LATE\r\nEND\r\n",
       "BEGIN UNIT U\r\n WEAPON_SYSTEM LATE\r\n EXTRA_WEAPON_SYSTEM EARLY\r\nEND\r\n");
  ASSERT_EQ(Unit("U")->NumWeapons(), 2);
  // LATE comes second in the weapon text but is the unit's first weapon, since the list follows
  // the order of the unit's own keywords.
  EXPECT_EQ(Unit("U")->Weapon(0), Weapon("LATE"));
  EXPECT_EQ(Unit("U")->Weapon(1), Weapon("EARLY"));
  EXPECT_TRUE(log.empty()) << log;
}

TEST_F(UnitAttribTest, LookupsByNameAreExactAndFallBackToTheFirstRecord) {
  Load("", "BEGIN UNIT ALPHA\r\nEND\r\nBEGIN UNIT BETA\r\nEND\r\nBEGIN UNIT 9TH_GUARD\r\nEND\r\nBEGIN UNIT _X\r\nEND\r\n");
  EXPECT_EQ(UnitNameToUnitAttrib("BETA"), UnitAttribAt(1));
  EXPECT_EQ(UnitNameToUnitAttribIndex("BETA"), 1);
  // Names that begin with a digit or an underscore are found like any other.
  EXPECT_EQ(FindUnitAttribIndex("9TH_GUARD"), 2);
  EXPECT_EQ(FindUnitAttribIndex("_X"), 3);
  EXPECT_TRUE(log.empty()) << log;

  // The lookup does not change case itself. Names passed from code have to be in upper case
  // already, unlike values read from a text.
  EXPECT_EQ(FindUnitAttribIndex("beta"), -1);
  EXPECT_EQ(FindUnitAttribIndex("GAMMA"), -1);
  EXPECT_TRUE(log.empty()) << log;  // FindUnitAttribIndex answers without a message
  EXPECT_EQ(UnitNameToUnitAttrib("GAMMA"), UnitAttribAt(0));
  EXPECT_EQ(Count("UnitNameToUnitAttrib:  Unknown unit attrib - GAMMA\n"), 1);
  // Index 0 is the answer both for ALPHA and for an unknown name. Code that must tell them apart
  // needs FindUnitAttribIndex, which gives -1.
  EXPECT_EQ(UnitNameToUnitAttribIndex("GAMMA"), 0);
  EXPECT_EQ(Count("UnitNameToUnitAttribIndex:  Unknown unit attrib - GAMMA\n"), 1);
}

TEST_F(UnitAttribTest, LookupsWithoutAnyRecordAnswerNull) {
  EXPECT_EQ(UnitNameToUnitAttrib("ANY"), nullptr);
  // Without records the index form still answers 0, although no record has that index.
  // AddNeededUnit refuses it because it checks the range.
  EXPECT_EQ(UnitNameToUnitAttribIndex("ANY"), 0);
  EXPECT_EQ(AddNeededUnit(0), 0);
}

// FACTORY names TRUCK and JEEP before their blocks appear, so these links can be resolved only
// after the whole text is read.
TEST_F(UnitAttribTest, PatchResolvesExplosionAndProductionUnits) {
  Load("",
       "BEGIN UNIT BLAST\r\nEND\r\n"
       "BEGIN UNIT FACTORY\r\n UNIT_FOR_EXPLOSION BLAST\r\n UNIT_TO_PRODUCE TRUCK\r\n"
       " EXTRA_UNIT_TO_PRODUCE JEEP\r\n EXTRA_UNIT_TO_PRODUCE GHOST\r\nEND\r\n"
       "BEGIN UNIT TRUCK\r\nEND\r\nBEGIN UNIT JEEP\r\n UNIT_FOR_EXPLOSION NOWHERE\r\nEND\r\n");
  UnitAttrib* factory = Unit("FACTORY");
  EXPECT_EQ(factory->ExplosionUnit(), Unit("BLAST"));
  ASSERT_EQ(factory->NumProductionUnits(), 3);
  EXPECT_EQ(factory->ProductionUnit(0), Unit("TRUCK"));
  EXPECT_EQ(factory->ProductionUnit(1), Unit("JEEP"));
  EXPECT_EQ(factory->ProductionUnit(2), UnitAttribAt(0));  // unknown: the first record
  // The names are dropped once they are turned into pointers; the pointer list is what remains to
  // be used.
  EXPECT_EQ(factory->NumProductionNames(), 0);
  EXPECT_EQ(Unit("JEEP")->ExplosionUnit(), UnitAttribAt(0));
  // The message prefix differs by path: production names are resolved through the index lookup,
  // explosion names through the pointer lookup.
  EXPECT_EQ(Count("UnitNameToUnitAttribIndex:  Unknown unit attrib - GHOST\n"), 1);
  EXPECT_EQ(Count("UnitNameToUnitAttrib:  Unknown unit attrib - NOWHERE\n"), 1);
  // A unit without UNIT_FOR_EXPLOSION keeps a null link and does not fall back to record 0, so
  // callers have to test for null.
  EXPECT_EQ(Unit("TRUCK")->ExplosionUnit(), nullptr);
}

TEST_F(UnitAttribTest, KeysOutsideTheRecordReachAScratchZero) {
  Load("", "BEGIN UNIT U\r\nEND\r\n");
  UnitAttrib* unit = Unit("U");
  // 38, 40, 99 and 0xFFFF all lie past the int fields, and such keys get a usable address instead
  // of a null one.
  EXPECT_EQ(*unit->IntAttrib(AttribKey(kAttribUnitInt, 38)), 0);
  *unit->IntAttrib(AttribKey(kAttribUnitInt, 0xFFFF)) = 5;  // writes go nowhere that matters
  // The 5 written through the other bad key must not show up here.
  EXPECT_EQ(*unit->IntAttrib(AttribKey(kAttribUnitInt, 40)), 0);
  EXPECT_EQ(*unit->FloatAttrib(AttribKey(kAttribUnitFloat, 12)), 0.0f);
  EXPECT_EQ(unit->StringAttrib(AttribKey(kAttribUnitString, 8)), nullptr);
  // The setter ignores a bad key too. The default of 580 read below shows that no real field was
  // hit.
  unit->SetIntAttrib(AttribKey(kAttribUnitInt, 99), 1);
  EXPECT_EQ(*unit->IntAttrib(kUAGenerationDelay), 580);
}

// Three damaged blocks in a row: A lacks a number, B lacks a text, and C has no END. If a missing
// value were filled from the next line, A would use up its own END and run on into B.
TEST_F(UnitAttribTest, MissingValuesAndCutOffBlocksNeverSwallowTheNextBlock) {
  Load("",
       "BEGIN UNIT A\r\n HIT_POINTS\r\nEND\r\n"
       "BEGIN UNIT B\r\n DESCRIPTION\r\n HIT_POINTS 4\r\nEND\r\n"
       "BEGIN UNIT C\r\n SPEED 3\r\n");
  ASSERT_EQ(NumUnitAttribs(), 3);
  EXPECT_EQ(*Unit("A")->IntAttrib(kUAHitPoints), 0);
  EXPECT_EQ(Count("Error: missing value of HIT_POINTS in settings file attribs\\Unit.txt(LOCAL), line 1"), 1);
  EXPECT_STREQ(Unit("B")->StringAttrib(kUADescription), "");
  EXPECT_EQ(*Unit("B")->IntAttrib(kUAHitPoints), 4);
  // The cut-off block still gives a record with the values read before the end of the text.
  EXPECT_EQ(*Unit("C")->FloatAttrib(kUASpeed), 3.0f);
  EXPECT_EQ(Count("Unexpect end of file in the middle of a block in settings file attribs\\Unit.txt(LOCAL)"), 1);
  EXPECT_EQ(Count("Unknown command"), 0);
}

// GROUP sets bit 0 and its number is placed above it: GROUP 1 gives 1 + 2 = 3, and GROUP 3 gives 1
// + 6 = 7. The powerups add 8 for ammo, 0x10 for health and 0x20 for strike, so POWERUP_STRIKE
// GROUP 1 is 0x20 + 3 = 0x23.
TEST_F(UnitAttribTest, PropertiesBits) {
  struct Case {
    const char* text;
    int bits;
  } cases[] = {{"GROUP 3 POWERUP_AMMO", 15},
               {"POWERUP_HEALTH", 0x10},
               {"POWERUP_STRIKE GROUP 1", 0x23},
               {"MY_POWERUP_AMMO_BOX", 8},  // substring containment
               {"GROUP", 1},
               {"NOTHING", 0}};
  for (const auto& c : cases) EXPECT_EQ(PropertiesToBits(c.text), c.bits) << c.text;
}

TEST_F(UnitAttribTest, ManyRecordsOfEveryInitialAreAllFound) {
  std::string weapons, units;
  // i = 27 gives B27_W and B27_U. 300 names over 26 letters put 11 or 12 names on each initial, so
  // a lookup has to tell apart many names that begin alike.
  for (int i = 0; i < 300; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%c%d_W", 'A' + i % 26, i);
    weapons += std::string("BEGIN WEAPON ") + name + "\r\nEND\r\n";
    std::snprintf(name, sizeof name, "%c%d_U", 'A' + i % 26, i);
    units += std::string("BEGIN UNIT ") + name + "\r\nEND\r\n";
  }
  Load(weapons, units);
  // The texts are read in two passes, yet each block has one record: the definition pass fills the
  // declared record and does not add a second.
  ASSERT_EQ(NumUnitAttribs(), 300);
  ASSERT_EQ(NumWeaponAttribs(), 300);
  for (int i = 0; i < 300; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%c%d_U", 'A' + i % 26, i);
    // The index equals the block's position in the text, even though the initials come round again
    // every 26 names.
    EXPECT_EQ(FindUnitAttribIndex(name), i);
    std::snprintf(name, sizeof name, "%c%d_W", 'A' + i % 26, i);
    EXPECT_EQ(FindWeaponAttribIndex(name), i);
  }
}

}  // namespace
