// The start file: its header and sections, the start locations, the objects and their owners,
// the movement paths, gate chains and checkpoint routes, the teleporters' identities, the slot
// count and the files that do not parse.

#include <algorithm>

#include "world/movement_path.h"
#include "start_file_fixture.h"
#include "world/unit_attrib.h"

namespace {

using level_test::FatalCodeOf;
using level_test::SlkParts;

class StartFileTest : public level_test::LevelWorldTest {
 protected:
  void SetUp() override {
    // The base has to run first: it makes the player records that the seating then activates.
    LevelWorldTest::SetUp();
    SeatSinglePlayer();
  }
  int Load(const SlkParts& parts) {
    WriteSlk(parts);
    return LoadSlkFile();
  }
  // The level after the start file: the needed set cut down, prototypes, then the objects.
  void CreateObjects() {
    // The object lines have already added their units to the needed set, so the set can be cut
    // down here without losing them. The prototypes are made from what remains, and the objects
    // need the prototypes.
    LoadNeededAttribs(0);
    ObBank::MakePrototypes();
    CreateSlkObjects();
  }
};

TEST(StartFileAngles, DegreesBecome2048StepsTruncated) {
  // A full circle is 2048 steps, so 90 degrees give 90 * 2048 / 360 = 512. The result is kept in
  // 0..2047: 360 wraps to 0 and -90 to 1536. One degree is 5.69 steps and is cut to 5.
  EXPECT_EQ(DegreesToAngle(90.0f), 512);
  EXPECT_EQ(DegreesToAngle(360.0f), 0);
  EXPECT_EQ(DegreesToAngle(45.0f), 256);
  EXPECT_EQ(DegreesToAngle(-90.0f), 1536);
  EXPECT_EQ(DegreesToAngle(1.0f), 5);
  EXPECT_EQ(DegreesToAngle(1e30f), 0);  // out of range: no undefined conversion
}

TEST(StartFileTanks, ChoicesNameTheTankOfTheKindOfGame) {
  EXPECT_STREQ(TankChoiceName(0, false), "DRAVOK");
  EXPECT_STREQ(TankChoiceName(4, false), "DRAVOK6");
  EXPECT_STREQ(TankChoiceName(2, true), "DRAVOK_MP3");
  // A choice beyond the list gives the plain name without a number instead of failing.
  EXPECT_STREQ(TankChoiceName(9, true), "DRAVOK_MP");
}

TEST_F(StartFileTest, SlotsAreCellsAndDegreesAndTheRestCopyTheFirst) {
  SlkParts parts;
  // The fraction in 30.5 shows that cells are not rounded: 30.5 * 512 = 15616. The 360 degrees of
  // the same line wrap to yaw 0.
  parts.slots = "slots 2\n10 20 90\n30.5 40 360\n";
  ASSERT_EQ(Load(parts), 1);
  EXPECT_EQ(gNumStartLocations, 2);
  EXPECT_FLOAT_EQ(gStartLocations[0].position.x, 5120.0f);
  EXPECT_FLOAT_EQ(gStartLocations[0].position.z, 10240.0f);
  EXPECT_FLOAT_EQ(gStartLocations[0].position.y, 0.0f);
  EXPECT_EQ(gStartLocations[0].yaw, 512);
  EXPECT_FLOAT_EQ(gStartLocations[1].position.x, 15616.0f);
  EXPECT_EQ(gStartLocations[1].yaw, 0);
  for (int i = 2; i < kMaxStartLocations; ++i) {
    EXPECT_FLOAT_EQ(gStartLocations[i].position.x, 5120.0f) << i;
    EXPECT_EQ(gStartLocations[i].yaw, 512) << i;
  }
}

TEST_F(StartFileTest, NoSlotsGiveOneLocationInTheMiddle) {
  SlkParts parts;
  parts.slots = "slots 0\n";
  ASSERT_EQ(Load(parts), 1);
  EXPECT_EQ(gNumStartLocations, 1);
  // 65536 is cell 128, the middle of a world 256 cells wide, although the terrain section here has
  // just 4 x 4 cells. Entry 8 is read to show that the single location also reaches the world
  // player's slot.
  EXPECT_FLOAT_EQ(gStartLocations[8].position.x, 65536.0f);
  EXPECT_FLOAT_EQ(gStartLocations[8].position.z, 65536.0f);
}

TEST_F(StartFileTest, AStartLocationThatDoesNotParseEndsTheProgram) {
  SlkParts parts;
  parts.slots = "slots 2\n10 20 90\n30 forty 0\n";
  // A bad slot line ends the program, unlike a bad object line, which makes LoadSlkFile return 0.
  EXPECT_EQ(FatalCodeOf([&] { Load(parts); }), 0);
}

TEST_F(StartFileTest, ObjectLinesNeedElevenFields) {
  SlkParts parts;
  // This line has ten fields and fails; the next has eleven and loads. The message names twelve,
  // as the last one may be left out.
  parts.objects = "objects 1\nLIGHT_TANK 8 10 10 0 0 tank1 NULL NULL 0\n";
  EXPECT_EQ(Load(parts), 0);
  EXPECT_TRUE(Logged("expected \"unit owner x z y yaw script name linked a b c\""));
  parts.objects = "objects 1\nLIGHT_TANK 8 10 10 0 0 tank1 NULL NULL 0 0\n";
  EXPECT_EQ(Load(parts), 1);
}

TEST_F(StartFileTest, ObjectsAreCreatedOnlyOnceThePrototypesExist) {
  SlkParts parts;
  parts.objects =
      "objects 3\n"
      "LIGHT_TANK 8 10 12 5 90 tank1 NULL NULL 0 0 0\n"
      "CRATE 0 20 22 0 0 NULL NULL NULL 0 0 0\n"
      "CRATE 12 30 32 0 0 NULL NULL NULL 0 0 0\n";
  ASSERT_EQ(Load(parts), 1);
  // Parsing alone places nothing, since the prototypes the objects are made from do not exist yet.
  EXPECT_TRUE(Owned(8).empty());
  // Every object line added its unit to the needed set.
  EXPECT_GE(NeededUnitSet().NumPending() + NeededUnitSet().NumDone(), 2);
  CreateObjects();
  const std::vector<GameObject*> world = Owned(8);
  ASSERT_EQ(world.size(), 1u);
  EXPECT_EQ(world[0]->m_type, kTypeAITank);
  EXPECT_FLOAT_EQ(world[0]->m_placement.position.x, 5120.0f);
  EXPECT_FLOAT_EQ(world[0]->m_placement.position.y, 5.0f);
  EXPECT_FLOAT_EQ(world[0]->m_placement.position.z, 6144.0f);
  EXPECT_EQ(world[0]->m_placement.yaw, 512);
  // The first identity of slot 8: 8 | 1 << 6 is 72, as the shift binds tighter than the or.
  EXPECT_EQ(world[0]->m_GUID, 8 | 1 << 6);
  EXPECT_STREQ(world[0]->m_attrib->Name(), "LIGHT_TANK");
  // Owner 0 is the local player; an owner outside 0..8 becomes 0.
  EXPECT_EQ(Owned(0).size(), 2u);
}

TEST_F(StartFileTest, ObjectsOfAnUnseatedSlotGoToSlotZeroAndThoseOfInactivePlayersAreSkipped) {
  SlkParts parts;
  parts.objects = "objects 1\nCRATE 3 20 22 0 0 NULL NULL NULL 0 0 0\n";
  ASSERT_EQ(Load(parts), 1);
  EXPECT_TRUE(Logged("nobody sits on slot 3; slot 0 takes it"));
  CreateObjects();
  EXPECT_EQ(Owned(0).size(), 1u);

  gPlayerArray[0]->m_active = 0;
  ASSERT_EQ(Load(parts), 1);
  // The prototypes of the first pass still stand, so only the last step is repeated. The count
  // stays at the one crate made before the player became inactive.
  CreateSlkObjects();
  EXPECT_EQ(Owned(0).size(), 1u);
}

TEST_F(StartFileTest, TheMultiplayerSettingsCanForbidTheObjects) {
  gMultiplayerSettings[kMpNoSlkObjects] = 1;
  SlkParts parts;
  parts.objects = "objects 1\nCRATE 8 20 22 0 0 NULL NULL NULL 0 0 0\n";
  // The setting does not make the load fail; it shows in the world staying empty after the
  // objects' turn.
  ASSERT_EQ(Load(parts), 1);
  CreateObjects();
  EXPECT_TRUE(Owned(8).empty());
}

TEST_F(StartFileTest, LongNamesAreCutAndTheLineStillParses) {
  SlkParts parts;
  parts.objects = "objects 1\n" + std::string(200, 'Q') + " 8 20 22 0 0 " + std::string(200, 's') +
                  " NULL NULL 0 0 0\n";
  // Only the parsing is checked here: the fields after each overlong name must still be found in
  // their places, or the line would be refused.
  EXPECT_EQ(Load(parts), 1);
}

TEST_F(StartFileTest, GatesAndCheckpointsNeedAScript) {
  SlkParts parts;
  parts.paths =
      "movement_paths 3\n"
      "movement_paths GateNorth 2 0\n10 10 0\n12 10 0\n"
      "cp_1 2 0\n20 20 0\n22 20 0\n"
      "road 3 7\n1 1 0\n2 2 0\n999 3 0\n";
  ASSERT_EQ(Load(parts), 1);
  // Without a script the first two entries stay ordinary movement paths, which is why three are
  // counted and road has index 2.
  EXPECT_EQ(gNumGateChains, 0);
  EXPECT_EQ(gNumCheckpointRoutes, 0);
  ASSERT_EQ(gNumMovementPaths, 3);
  EXPECT_STREQ(gMovementPaths[2]->m_name, "road");
  EXPECT_EQ(gMovementPaths[2]->m_count, 3);
  EXPECT_EQ(gMovementPaths[2]->m_flags, 7);
  // Cell 2 times 512 units. In the road line, 3 is the number of points and 7 the flags.
  EXPECT_FLOAT_EQ(gMovementPaths[2]->m_points[1].x, 1024.0f);
  EXPECT_TRUE(Logged("Movement path road: point 2"));  // outside the world: noted only

  // The tables of the first load are freed before the same parts are read again with a script. The
  // first two entries then become a gate chain and a checkpoint route, and road moves to index 0.
  FreeSlkTables();
  gMultiplayerSettings[kMpHasScript] = 1;
  ASSERT_EQ(Load(parts), 1);
  EXPECT_EQ(gNumGateChains, 1);
  EXPECT_EQ(gNumCheckpointRoutes, 1);
  ASSERT_EQ(gNumMovementPaths, 1);
  EXPECT_STREQ(gMovementPaths[0]->m_name, "road");
}

TEST_F(StartFileTest, PathNamesAreCutTo31Characters) {
  SlkParts parts;
  parts.paths = "movement_paths 1\n" + std::string(80, 'p') + " 1 0\n1 1 0\n";
  ASSERT_EQ(Load(parts), 1);
  ASSERT_EQ(gNumMovementPaths, 1);
  // The point count and flags after the name must still be read, so the cut may not leave the
  // other 49 characters in the line.
  EXPECT_EQ(std::string(gMovementPaths[0]->m_name), std::string(31, 'p'));
}

TEST_F(StartFileTest, TeleportersTakeTheirIdentitiesInFileOrderButEnterTheWorldLater) {
  SlkParts parts;
  parts.objects = "objects 1\nCRATE 8 20 22 0 0 NULL NULL NULL 0 0 0\n";
  parts.teleporters =
      "teleporters 2\n"
      "tp_a 90 10 10 0 100 100 0\n"
      "tp_b 0 12 12 0 110 110 0\n";
  ASSERT_EQ(Load(parts), 1);
  // Two identities per teleporter (the building's first) were taken while the file was read.
  EXPECT_EQ(gPlayerArray[8]->m_guidCounter, 5);
  EXPECT_TRUE(Owned(8).empty());
  CreateObjects();
  std::vector<int32_t> buildings, teleporters;
  int32_t crate = 0;
  for (GameObject* o : Owned(8)) {
    if (o->m_type == kTypeTeleporterBuilding) buildings.push_back(o->m_GUID);
    if (o->m_type == kTypeTeleporter) teleporters.push_back(o->m_GUID);
    if (o->m_type == kTypeWorldObject) crate = o->m_GUID;
  }
  // Owned walks the three lists of a player one after the other, and their order need not be that
  // of the identities, so both sets are sorted before comparing.
  std::sort(buildings.begin(), buildings.end());
  std::sort(teleporters.begin(), teleporters.end());
  EXPECT_EQ(buildings, (std::vector<int32_t>{8 | 1 << 6, 8 | 3 << 6}));
  EXPECT_EQ(teleporters, (std::vector<int32_t>{8 | 2 << 6, 8 | 4 << 6}));
  EXPECT_EQ(crate, 8 | 5 << 6);
}

TEST_F(StartFileTest, WhatALinePlacesOutsideTheWorldFailsTheLoadWithAClearMessage) {
  // Each case replaces one section by a pointer to member and leaves the others at their valid
  // defaults, so the failure can come from that section alone. The nan case matters because
  // comparisons with it are false: a test for too small or too large would let it through.
  const struct {
    std::string SlkParts::*section;
    const char* text;
    const char* what;
  } cases[] = {
      {&SlkParts::slots, "slots 2\n10 20 90\n-1 40 0\n", "start location"},
      {&SlkParts::slots, "slots 1\n10 300 0\n", "start location"},
      {&SlkParts::objects, "objects 1\nCRATE 8 -5 22 0 0 NULL NULL NULL 0 0 0\n", "object"},
      {&SlkParts::objects, "objects 1\nCRATE 8 20 22 99999 0 NULL NULL NULL 0 0 0\n", "object"},
      {&SlkParts::objects, "objects 1\nCRATE 8 nan 22 0 0 NULL NULL NULL 0 0 0\n", "object"},
      // "0-5" reads as the yaw 0 and the x -5.
      {&SlkParts::teleporters, "teleporters 2\npadA 0-5 5 0 9 9 0\npadB 90 9 9 0 5 5 0\n", "teleporter"},
      {&SlkParts::teleporters, "teleporters 1\npadA 0 5 400 0 9 9 0\n", "teleporter"},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so that a message of an earlier one cannot satisfy the checks below.
    debug_.clear();
    SlkParts parts;
    parts.*c.section = c.text;
    EXPECT_EQ(Load(parts), 0) << c.text;
    EXPECT_TRUE(Logged(std::string(c.what) + " at (")) << c.text;
    EXPECT_TRUE(Logged("lies outside the world")) << c.text;
    // A load can fail after some sections were already read, so the tables are freed before the
    // next case.
    FreeSlkTables();
  }
  // Lines that keep inside the world load, and what they place enters it.
  SlkParts parts;
  // 255 is the last whole cell inside the world; the case with 300 above lies beyond it.
  parts.slots = "slots 1\n255 1 0\n";
  parts.objects = "objects 1\nCRATE 8 20 22 0 0 NULL NULL NULL 0 0 0\n";
  parts.teleporters = "teleporters 1\npadA 0 5 5 0 9 9 0\n";
  ASSERT_EQ(Load(parts), 1) << debug_;
  CreateObjects();
  // The crate, plus the building and the teleporter that one teleporter line makes.
  EXPECT_EQ(Owned(8).size(), 3u);
}

TEST_F(StartFileTest, TheOldFormatsCarryABlockAfterTheSlots) {
  SlkParts parts;
  parts.version = "1.5";
  // The block starts with a binary count, here 2, low byte first, ahead of eight bytes of data.
  // The length is passed because the literal holds zero bytes, and the literal is split because
  // the letters A and B would otherwise be read as more digits of the last hex escape.
  parts.extra = "block\n" + std::string(
                                "\x02\x00\x00\x00"
                                "AAAABBBB",
                                12);
  EXPECT_EQ(Load(parts), 1);
  // A count of 9 cannot be met by the four bytes that follow it.
  parts.extra = "block\n" + std::string(
                                "\x09\x00\x00\x00"
                                "AAAA",
                                8);
  EXPECT_EQ(Load(parts), 0);
  parts.version = "2.5";  // a newer file has no block: the word is taken as the citadel line
  parts.extra = "block\n";
  EXPECT_EQ(Load(parts), 0);
}

TEST_F(StartFileTest, CitadelsAreReadForTheirForm) {
  SlkParts parts;
  // In a citadel line the second number matches the rows of four before the claim, the third the
  // rows after the upgrades: 2 and 1 in the first citadel, none in the second. A number after
  // these and a word after the claim are accepted.
  parts.citadels =
      "num_citadels 2\n"
      "citadel 1 2 1 7\n1 2 3 4\n5 6 7 8\nclaim\n1 1 1 1\nbase 10 10 90\nupgrades\n1 2 3 4\n"
      "citadel 2 0 0\nclaim area\n0 0 0 0\nbase 3 3 0\nupgrades\n";
  EXPECT_EQ(Load(parts), 1);
  // One row is announced, but it has three numbers instead of four.
  parts.citadels = "num_citadels 1\ncitadel 1 1 0\n1 2 3\nclaim\n0 0 0 0\nbase 1 1 1\nupgrades\n";
  EXPECT_EQ(Load(parts), 0);
  // The claim is left out, and the base line may not take its place.
  parts.citadels = "num_citadels 1\ncitadel 1 0 0\nbase 1 1 1\n";
  EXPECT_EQ(Load(parts), 0);
}

TEST_F(StartFileTest, HeadersAndCountsThatCannotBeRightFailWithoutReading) {
  const char* const files[] = {
      "",
      "RIRAZ 2.5\n",
      "RIRAZ 2.5\nterrain 30\n",
      "RIRAZ 2.5\nterrain 9999999\nslots 40\n",
      "RIRAZ x\nterrain 30\nslots 40\n",
  };
  for (const char* file : files) {
    // Written directly, since MakeSlk fills in offsets that fit its sections and could not produce
    // these headers.
    Write("grids/t.slk", file);
    EXPECT_EQ(LoadSlkFile(), 0) << file;
  }
  // Two thousand million still fits a 32-bit int, so it is the range of the count that must be
  // checked, not just its form.
  for (const char* section : {"objects 2000000000\n", "objects -1\n"}) {
    SlkParts parts;
    parts.objects = section;
    EXPECT_EQ(Load(parts), 0) << section;
  }
}

TEST_F(StartFileTest, AMissingStartFileFailsTheLoadWithAClearMessage) {
  std::snprintf(gLevelVars.slkFile, sizeof gLevelVars.slkFile, "absent.slk");
  EXPECT_EQ(LoadSlkFile(), 0);
  EXPECT_TRUE(Logged("Could not open start file grids\\absent.slk"));
  std::string message;
  // Counting the slots ends the program when the file is absent, whereas loading it returns 0.
  EXPECT_EQ(FatalCodeOf([] { CountSlkSlots("absent.slk"); }, &message), 0);
  EXPECT_NE(message.find("grids\\absent.slk"), std::string::npos);
}

TEST_F(StartFileTest, CountSlotsLeavesOneToTheWorldSide) {
  const struct {
    const char* slots;
    int count;
  } cases[] = {{"slots 0\n", 1}, {"slots 1\n0 0 0\n", 1}, {"slots 2\n", 1}, {"slots 5\n", 4}, {"slots 9\n", 8}};
  // The result is the number of slots less one, but at least 1: 5 gives 4, while 0, 1 and 2 give
  // 1. Most cases have no slot lines at all, so the count must come from the heading.
  for (const auto& c : cases) {
    SlkParts parts;
    parts.slots = c.slots;
    WriteSlk(parts);
    EXPECT_EQ(CountSlkSlots("t.slk"), c.count) << c.slots;
  }
  SlkParts parts;
  parts.slots = "slots 10\n";
  WriteSlk(parts);
  // Nine slots are the most a file may have; ten end the program.
  EXPECT_EQ(FatalCodeOf([] { CountSlkSlots("t.slk"); }), 0);
}

TEST_F(StartFileTest, ThePlayersTanksStandOnTheirSlots) {
  ASSERT_EQ(Load(SlkParts{}), 1);
  CreateObjects();
  // The tanks come after CreateObjects because they are made from prototypes too.
  PlacePlayerTanks();
  GameObject* tank = gLocalPlayer->m_tank;
  ASSERT_NE(tank, nullptr);
  EXPECT_EQ(tank->m_type, kTypeHumanTank);
  EXPECT_FLOAT_EQ(tank->m_placement.position.x, 5120.0f);
  EXPECT_EQ(tank->m_placement.yaw, 512);
  // No object line used slot 0, so the tank takes that slot's first identity, 64.
  EXPECT_EQ(tank->m_GUID, 0 | 1 << 6);
  EXPECT_STREQ(tank->m_attrib->Name(), "DRAVOK");
}

}  // namespace
