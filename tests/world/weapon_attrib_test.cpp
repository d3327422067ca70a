// Weapon attribute records: defaults, value readers, gunports, inheritance and the
// projectile unit.

#include <string>

#include "unit_attrib_fixture.h"

namespace {

using WeaponAttribTest = AttribsTest;

// Exercises weapon records: defaults, value readers, gunport lists, EXPANDS copies and the link to
// the projectile unit. Weapon text goes through Load like the unit text, and the weapon patch at
// its end turns UNIT_NAME into a unit pointer. That pointer then serves the calls that read unit
// fields through a weapon, so those tests supply both texts. The log is checked beside the values,
// because a fallback value alone can look like a valid one.
TEST_F(WeaponAttribTest, BareBlockHasTheDefaults) {
  Load("BEGIN WEAPON PLAIN\r\nEND\r\n", "");
  WeaponAttrib* weapon = Weapon("PLAIN");
  ASSERT_NE(weapon, nullptr);
  EXPECT_EQ(*weapon->IntAttrib(kWAHeatSeeksAir), 1);
  EXPECT_EQ(*weapon->IntAttrib(kWAHeatSeeksGround), 1);
  EXPECT_EQ(*weapon->IntAttrib(kWAFireSound), -1);
  EXPECT_EQ(*weapon->IntAttrib(kWAAmmo), 0);
  EXPECT_EQ(*weapon->IntAttrib(kWANumGunports), 0);
  EXPECT_EQ(*weapon->FloatAttrib(kWAHeatSeekingPower), 5.0f);
  EXPECT_EQ(*weapon->FloatAttrib(kWASpeed), 0.0f);
  // With no UNIT_NAME there is no name to look up, so the projectile link stays null and no
  // message is logged.
  EXPECT_EQ(weapon->StringAttrib(kWAUnitName), nullptr);
  EXPECT_EQ(weapon->NumGunports(), 0);
  EXPECT_EQ(weapon->ProjectileUnit(), nullptr);
  // The calls that go through the projectile have to cope with the null link: an int field reads
  // as 0 and the effect name is null.
  EXPECT_EQ(weapon->UnitIntAttrib(kUAObjectType), 0);
  EXPECT_EQ(weapon->ForceEffectName(), nullptr);
  EXPECT_TRUE(log.empty()) << log;
}

TEST_F(WeaponAttribTest, KeywordsAndValueReaders) {
  Load(
      "BEGIN WEAPON GUN\r\n"
      " SYSTEM_TYPE NON_WEAPON_SYSTEM\r\n DAMAGE 40\r\n DAMAGE_TYPE M_ATGM\r\n AMMO -1\r\n"
      " BURST_RATE 10\r\n PULSE_RATE 2\r\n PULSES 3\r\n STAGGER_FIRE 1\r\n MUZZLE_FLASH_TYPE muzzle_flash_spin\r\n"
      " MUZZLE_FLASH_DELTA_ANGLE 300\r\n EFFECT_FIRE FX_MUZZLE_MID\r\n SPEED 250.5\r\n FLIGHT_DISTANCE 9000\r\n"
      " HEAT_SEEKING_POWER 2\r\n DESCRIPTION Twin  auto cannon\r\n MUZZLE_FLASH_ART flash.mdl\r\n UNIT_NAME SHELL\r\n"
      "END\r\n",
      "BEGIN UNIT SHELL\r\n OBJECT_TYPE LASER\r\n SPEED 80\r\n FORCE_EFFECT FORCE_LASER\r\nEND\r\n");
  WeaponAttrib* weapon = Weapon("GUN");
  ASSERT_NE(weapon, nullptr);
  struct Expect {
    int key, value;
  } ints[] = {{kWASystemType, kNonWeaponSystem}, {kWADamage, 40}, {kWADamageType, 6}, {kWAAmmo, -1}, {kWABurstRate, 10}, {kWAPulseRate, 2}, {kWAPulses, 3}, {kWAStaggerFire, 1}, {kWAMuzzleFlashType, 2}, {kWAMuzzleFlashDeltaAngle, 300}, {kWAEffectFire, 2}};
  // AMMO -1 shows that negative numbers are kept as they are, and muzzle_flash_spin that value
  // names may be written in lower case.
  for (const auto& e : ints) EXPECT_EQ(*weapon->IntAttrib(e.key), e.value) << std::hex << e.key;
  // Weapon and projectile each have their own SPEED: 250.5 here and 80 on SHELL, read further down
  // through UnitFloatAttrib.
  EXPECT_EQ(*weapon->FloatAttrib(kWASpeed), 250.5f);
  EXPECT_EQ(*weapon->FloatAttrib(kWAFlightDistance), 9000.0f);
  EXPECT_EQ(*weapon->FloatAttrib(kWAHeatSeekingPower), 2.0f);
  EXPECT_STREQ(weapon->StringAttrib(kWADescription), "TWIN AUTO CANNON");
  EXPECT_STREQ(weapon->StringAttrib(kWAMuzzleFlashArt), "FLASH.MDL");
  // The projectile's fields through the weapon.
  EXPECT_EQ(weapon->ProjectileUnit(), Unit("SHELL"));
  // LASER is object type 0, the same number an unknown type falls back to. The empty log at the
  // end is what shows that the name was recognised.
  EXPECT_EQ(weapon->UnitIntAttrib(kUAObjectType), 0);
  EXPECT_EQ(weapon->UnitFloatAttrib(kUASpeed), 80.0f);
  // The unit stores its force effect as a number, and this call turns it back into the name used
  // in the text.
  EXPECT_STREQ(weapon->ForceEffectName(), "FORCE_LASER");
  EXPECT_TRUE(log.empty()) << log;
}

// System and damage types fall back to 0, the other readers here to -1. A null message marks a
// case that must stay silent: SILENCE is a known sound name that stands for -1.
TEST_F(WeaponAttribTest, UnknownValueNamesGiveTheirFallbacksAndMessages) {
  struct Case {
    const char* line;
    int key;
    int value;
    const char* message;
  } cases[] = {
      {"SYSTEM_TYPE RAYGUN", kWASystemType, 0, "WeaponAttrib:  Unknown Weapon System Type - RAYGUN\n"},
      {"DAMAGE_TYPE HOT", kWADamageType, 0, "WeaponAttrib:  Unknown damage type - HOT\n"},
      {"MUZZLE_FLASH_TYPE SPARKLE", kWAMuzzleFlashType, -1, "UnitAttrib:  Unknown MUZZLE_FLASH_TYPE Name - SPARKLE\n"},
      {"FIRE_SOUND SILENCE", kWAFireSound, -1, nullptr},
      {"EFFECT_FIRE FX_CONFETTI", kWAEffectFire, -1, "UnitAttrib:  Unknown Multi Effect Name - FX_CONFETTI\n"},
  };
  for (const auto& c : cases) {
    // Cleared for each case, since the silent one requires an empty log and would fail on the
    // messages of the cases before it.
    log.clear();
    Load(std::string("BEGIN WEAPON W\r\n") + c.line + "\r\nEND\r\n", "");
    ASSERT_NE(Weapon("W"), nullptr) << c.line;
    EXPECT_EQ(*Weapon("W")->IntAttrib(c.key), c.value) << c.line;
    if (c.message)
      EXPECT_NE(log.find(c.message), std::string::npos) << c.line << "\n"
                                                        << log;
    else
      EXPECT_TRUE(log.empty()) << log;
  }
}

// GUNPORT starts the list over and EXTRA_GUNPORT appends to it. TWIN holds 2 and 5, so SINGLE ends
// with 1 alone, and COPY with 2, 5 and 7.
TEST_F(WeaponAttribTest, GunportsStartAddAndInherit) {
  Load(
      "BEGIN WEAPON TWIN\r\n GUNPORT 2\r\n EXTRA_GUNPORT 5\r\nEND\r\n"
      "BEGIN WEAPON SINGLE\r\n EXPANDS TWIN\r\n GUNPORT 1\r\nEND\r\n"
      "BEGIN WEAPON COPY\r\n EXPANDS TWIN\r\n EXTRA_GUNPORT 7\r\nEND\r\n",
      "");
  WeaponAttrib* twin = Weapon("TWIN");
  ASSERT_EQ(twin->NumGunports(), 2);
  // The int field and the list length are separate values that every change of the list has to
  // keep equal.
  EXPECT_EQ(*twin->IntAttrib(kWANumGunports), 2);
  EXPECT_EQ(twin->Gunport(0)->Index(), 2);
  EXPECT_EQ(twin->Gunport(1)->Index(), 5);

  WeaponAttrib* single = Weapon("SINGLE");
  ASSERT_EQ(single->NumGunports(), 1);
  EXPECT_EQ(*single->IntAttrib(kWANumGunports), 1);
  EXPECT_EQ(single->Gunport(0)->Index(), 1);

  WeaponAttrib* copy = Weapon("COPY");
  ASSERT_EQ(copy->NumGunports(), 3);
  EXPECT_EQ(*copy->IntAttrib(kWANumGunports), 3);
  EXPECT_EQ(copy->Gunport(0)->Index(), 2);
  EXPECT_EQ(copy->Gunport(2)->Index(), 7);
  // Inherited gunports are the copy's own, with a zero offset.
  EXPECT_NE(copy->Gunport(0), twin->Gunport(0));
  // The offset is set after loading, so a gunport shared between the two records would show x = 1
  // in the copy as well.
  twin->Gunport(0)->SetOffset({1.0f, 2.0f, 3.0f});
  EXPECT_EQ(copy->Gunport(0)->Offset().x, 0.0f);
  EXPECT_EQ(twin->Gunport(0)->Offset().z, 3.0f);
  EXPECT_TRUE(log.empty()) << log;
}

TEST_F(WeaponAttribTest, ExpandsOfALaterWeaponCopiesTheFirstRecord) {
  Load(
      "BEGIN WEAPON FIRST\r\n DAMAGE 11\r\nEND\r\n"
      "BEGIN WEAPON EARLY\r\n EXPANDS LATER\r\nEND\r\n"
      "BEGIN WEAPON LATER\r\n DAMAGE 99\r\nEND\r\n"
      "BEGIN WEAPON ORPHAN\r\n EXPANDS NOBODY\r\nEND\r\n",
      "");
  // LATER is declared but not yet filled when EARLY is parsed, so EARLY gets the 11 of record 0
  // and not 99. A parent weapon therefore has to stand above its children in the text, whereas
  // units may name weapons in any order.
  EXPECT_EQ(*Weapon("EARLY")->IntAttrib(kWADamage), 11);
  EXPECT_EQ(Count("WeaponNameToWeaponAttrib:  Using EXPANDS keyword for weapon attrib LATER that hasn't been "
                  "defined yet - LATER\n"),
            1);
  // A parent that is declared but not defined gives two messages, the EXPANDS one and this one.
  // NOBODY was not declared at all and gives only the second.
  EXPECT_EQ(Count("WeaponNameToWeaponAttrib:  Unknown weapon attrib - LATER\n"), 1);
  EXPECT_EQ(*Weapon("ORPHAN")->IntAttrib(kWADamage), 11);
  EXPECT_EQ(Count("WeaponNameToWeaponAttrib:  Unknown weapon attrib - NOBODY\n"), 1);
  // Once everything is defined the search finds the later record.
  EXPECT_EQ(WeaponNameToWeaponAttrib("LATER"), Weapon("LATER"));
}

// Three outcomes of the link: a known name gives its unit, an unknown name gives unit 0 with a
// message, and no name gives null without one. FIRST is placed ahead of BULLET so that the
// fallback cannot be taken for a real match.
TEST_F(WeaponAttribTest, ProjectileUnitResolvesByName) {
  Load(
      "BEGIN WEAPON GOOD\r\n UNIT_NAME BULLET\r\nEND\r\n"
      "BEGIN WEAPON LOST\r\n UNIT_NAME NOTHING_HERE\r\nEND\r\n"
      "BEGIN WEAPON NONE\r\nEND\r\n",
      "BEGIN UNIT FIRST\r\nEND\r\nBEGIN UNIT BULLET\r\n OBJECT_TYPE STICKY_PROJECTILE\r\nEND\r\n");
  EXPECT_EQ(Weapon("GOOD")->ProjectileUnit(), Unit("BULLET"));
  // STICKY_PROJECTILE is object type 1, a value that differs from the 0 given when there is no
  // projectile.
  EXPECT_EQ(Weapon("GOOD")->UnitIntAttrib(kUAObjectType), 1);
  EXPECT_EQ(Weapon("LOST")->ProjectileUnit(), Unit("FIRST"));
  EXPECT_EQ(Count("UnitNameToUnitAttribIndex:  Unknown unit attrib - NOTHING_HERE\n"), 1);
  EXPECT_EQ(Weapon("NONE")->ProjectileUnit(), nullptr);
}

TEST_F(WeaponAttribTest, LookupsByName) {
  Load("BEGIN WEAPON A_GUN\r\nEND\r\nBEGIN WEAPON B_GUN\r\nEND\r\n", "");
  EXPECT_EQ(WeaponNameToWeaponAttrib("B_GUN"), WeaponAttribAt(1));
  EXPECT_EQ(FindWeaponAttribIndex("B_GUN"), 1);
  EXPECT_EQ(FindWeaponAttribIndex("C_GUN"), -1);
  EXPECT_TRUE(log.empty()) << log;
  // The fallback is A_GUN, a real record, so a caller sees a mistyped name only in the log.
  EXPECT_EQ(WeaponNameToWeaponAttrib("C_GUN"), WeaponAttribAt(0));
  EXPECT_EQ(Count("WeaponNameToWeaponAttrib:  Unknown weapon attrib - C_GUN\n"), 1);
  FreeAttribs();
  // A_GUN existed a moment ago. With the set freed there is no record 0 to fall back on, so the
  // answer is null.
  EXPECT_EQ(WeaponNameToWeaponAttrib("A_GUN"), nullptr);
  EXPECT_EQ(NumWeaponAttribs(), 0);
}

TEST_F(WeaponAttribTest, BlocksDefinedWithoutADeclarationPassStillGetRecords) {
  const std::string text = "BEGIN WEAPON ONE\r\nEND\r\nBEGIN WEAPON TWO\r\nEND\r\n";
  // This calls the reader directly because Load would run the declaration pass first. The pointer
  // patches are not run either, which does no harm as neither block names a unit.
  ReadSettingsText(text.data(), text.size(), "w.txt", kSettingsDefinePass);
  // A definition block whose name was not declared adds its own record, in text order, and is
  // found by name like the others.
  ASSERT_EQ(NumWeaponAttribs(), 2);
  EXPECT_EQ(FindWeaponAttribIndex("TWO"), 1);
}

}  // namespace
