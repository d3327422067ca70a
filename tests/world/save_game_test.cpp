// The mission save: a round trip of a mission with objects of several types and players
// (equal world-state hash, byte-equal re-save), the file written through a temporary file
// (a failed or full-disk write keeps the old one),
// and damaged saves (every cut, wrong tags, bad types, impossible lengths) refused with a
// message.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/fs/replace_file.h"
#include "platform/os/clock.h"
#include "world/player_fixture.h"

using mission::MissionWorld;
using mission::TestShip;
using mission::TestTank;
using mission::TestUnit;
using Bytes = std::vector<unsigned char>;

namespace {

// The offset of the tagged int item with that value at or after from; npos when none.
size_t FindInt(const Bytes& b, int32_t value, size_t from = 0, uint32_t tag = kSaveTagInt) {
  unsigned char item[8];
  std::memcpy(item, &tag, 4);
  std::memcpy(item + 4, &value, 4);
  for (size_t i = from; i + 8 <= b.size(); ++i) {
    if (std::memcmp(&b[i], item, 8) == 0) return i;
  }
  return std::string::npos;
}

size_t FindBytes(const Bytes& b, const void* bytes, size_t n) {
  for (size_t i = 0; i + n <= b.size(); ++i) {
    if (std::memcmp(&b[i], bytes, n) == 0) return i;
  }
  return std::string::npos;
}

size_t FindText(const Bytes& b, const char* text) { return FindBytes(b, text, std::strlen(text)); }

void PutWord(Bytes* b, size_t at, int32_t value) { std::memcpy(&b->at(at), &value, 4); }

// Every offset that holds an item tag (the record has no raw word that looks like one).
std::vector<size_t> TagOffsets(const Bytes& b) {
  std::vector<size_t> out;
  for (size_t i = 0; i + 4 <= b.size(); ++i) {
    if (b[i + 1] == 0xBA && b[i + 2] == 0xDC && b[i + 3] == 0xFE && (b[i] & 0xF0) >= 0x90 && (b[i] & 0xF0) <= 0xA0)
      out.push_back(i);
  }
  return out;
}

}  // namespace

class SaveGameTest : public PlayersTest {
 protected:
  // A fresh level of the same mission, as a level start builds it before reading a save.
  void FreshLevel() {
    world.ResetLevel();
    for (int i = 0; i < kNumDebriefLines; ++i) Script().SetDebriefLine(i, 0, nullptr);
    Script().SetDebriefSummary(nullptr);
    std::memset(world.script.globals, 0, sizeof world.script.globals);
    std::memset(world.script.ints, 0, sizeof world.script.ints);
    std::memset(world.script.locs, 0, sizeof world.script.locs);
    std::memset(world.script.intList0, 0, sizeof world.script.intList0);
    std::memset(world.script.intList1, 0, sizeof world.script.intList1);
    std::memset(world.script.locList0, 0, sizeof world.script.locList0);
    std::memset(world.script.locList1, 0, sizeof world.script.locList1);
    for (auto& u : world.script.units) u.object = nullptr, u.flag = 0;
    for (auto& pair : world.battle.powerups) pair[0] = 1, pair[1] = 100;
  }

  Bytes SavedMission() {
    world.BuildMission();
    return MissionWorld::SaveToBytes();
  }

  // Loads a damaged record into a fresh level: it must be refused with a message.
  void ExpectRefused(const Bytes& bytes, const char* what, const char* message = nullptr) {
    FreshLevel();
    EXPECT_FALSE(MissionWorld::LoadFromBytes(bytes)) << what;
    EXPECT_NE(SaveGameError()[0], '\0') << what;
    if (message) {
      EXPECT_NE(std::string(SaveGameError()).find(message), std::string::npos) << what << ": " << SaveGameError();
    }
  }
};

TEST_F(SaveGameTest, AMissionLoadsBackToTheSameState) {
  const Bytes saved = SavedMission();
  ASSERT_FALSE(saved.empty()) << SaveGameError();
  const uint64_t before = HashSavedWorldState(&mission::HashTestFields);

  FreshLevel();
  EXPECT_NE(HashSavedWorldState(&mission::HashTestFields), before);
  ASSERT_TRUE(MissionWorld::LoadFromBytes(saved)) << SaveGameError();
  EXPECT_EQ(HashSavedWorldState(&mission::HashTestFields), before);
  EXPECT_EQ(MissionWorld::SaveToBytes(), saved);  // the re-saved file is byte for byte the same

  // What the hash covers, looked at directly.
  EXPECT_EQ(gGameTick, 1000);
  EXPECT_EQ(CurrentTargetTick(), 1001);  // the first frame runs exactly one tick
  auto* tank = static_cast<TestTank*>(Human(0)->m_tank);
  EXPECT_EQ(tank->ammo, 37);
  EXPECT_EQ(tank->m_placement.yaw, 512);
  EXPECT_STREQ(Human(0)->m_name, "Tester");
  EXPECT_EQ(Human(0)->m_areaCount, 1234);
  EXPECT_STREQ(Script().DebriefText(0), "Targets destroyed");
  EXPECT_EQ(Script().DebriefValue(3), -2);
  EXPECT_EQ(Script().DebriefText(1), nullptr);
  EXPECT_STREQ(Script().DebriefSummary(), "Well done, commander.");
  EXPECT_EQ(world.battle.powerups[0][1], 100);

  // The ordered list in its saved order; references resolved across owners.
  auto* wing = static_cast<TestUnit*>(Human(0)->OrderedList()->m_ownerNext);
  ASSERT_NE(wing, nullptr);
  auto* leader = static_cast<TestUnit*>(wing->m_ownerNext);
  ASSERT_NE(leader, nullptr);
  EXPECT_EQ(wing->m_type, kTypeSoldier);
  EXPECT_EQ(leader->m_type, kTypeAITank);
  EXPECT_EQ(wing->leader, leader);
  auto* enemy = static_cast<TestUnit*>(gPlayerArray[8]->OrderedList()->m_ownerNext->m_ownerNext);
  EXPECT_EQ(enemy->leader, leader);
  EXPECT_EQ(FindObjectByGUID(enemy->m_GUID), enemy);
  EXPECT_TRUE(enemy->ListLink::IsLinked());  // back in the world grid
  // Named units bound again by identity; one bound to nothing stays unbound.
  EXPECT_EQ(world.script.units[0].object, leader);
  EXPECT_EQ(world.script.units[0].flag, 1);
  EXPECT_EQ(world.script.units[1].object, enemy);
  EXPECT_EQ(world.script.units[2].object, nullptr);
  EXPECT_EQ(world.script.units[2].flag, 3);
  // Objects a save leaves out: flagged OF_NOT_SAVED, and mobile objects other than ships.
  for (GameObject* o = gPlayerArray[8]->OrderedList()->m_ownerNext; o; o = o->m_ownerNext)
    EXPECT_NE(o->m_type, kTypeConvoyTruck);
  EXPECT_EQ(Human(0)->MobileList()->m_ownerNext, nullptr);
  ASSERT_NE(gPlayerArray[8]->MobileList()->m_ownerNext, nullptr);
  EXPECT_EQ(static_cast<TestShip*>(gPlayerArray[8]->MobileList()->m_ownerNext)->cargo, 6);
}

TEST_F(SaveGameTest, AScriptWithoutVariablesWritesZeroCounts) {
  world.script.declares = false;
  const Bytes saved = MissionWorld::SaveToBytes();
  ASSERT_GE(saved.size(), size_t(6 * 8));
  // After the 80 raw words: four zero counts, the named units' count, then the tick.
  const size_t tail = saved.size() - 6 * 8;
  for (int i = 0; i < 6; ++i) EXPECT_EQ(FindInt(saved, 0, tail + size_t(i) * 8), tail + size_t(i) * 8) << i;
  FreshLevel();
  EXPECT_TRUE(MissionWorld::LoadFromBytes(saved)) << SaveGameError();
}

TEST_F(SaveGameTest, SaveGameReplacesTheFileOnlyWhenTheNewOneIsWhole) {
  char folder[] = "/tmp/sarnhold-save-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/mission.sfl";
  auto read = [&](const std::string& p) {
    Bytes b;
    if (FILE* f = std::fopen(p.c_str(), "rb")) {
      int c;
      while ((c = std::fgetc(f)) != EOF) b.push_back(static_cast<unsigned char>(c));
      std::fclose(f);
    }
    return b;
  };
  world.BuildMission();
  ASSERT_TRUE(SaveGame(path.c_str())) << SaveGameError();
  const Bytes first = read(path);
  EXPECT_EQ(first, MissionWorld::SaveToBytes());
  EXPECT_TRUE(read(path + ".tmp").empty());

  // A save that fails half-way (the tank is missing) keeps the old file as it was.
  GameObject* tank = Human(0)->m_tank;
  Human(0)->m_tank = nullptr;
  EXPECT_FALSE(SaveGame(path.c_str()));
  EXPECT_NE(std::string(SaveGameError()).find("no tank"), std::string::npos);
  Human(0)->m_tank = tank;
  EXPECT_EQ(read(path), first);
  EXPECT_TRUE(read(path + ".tmp").empty());

  EXPECT_FALSE(SaveGame((std::string(folder) + "/missing/mission.sfl").c_str()));
  world.net.network = true;
  EXPECT_FALSE(SaveGame(path.c_str()));
  world.net.network = false;

  // A full disk keeps the old file whole, and says so.
  for (long long space : {0LL, 64LL, static_cast<long long>(first.size()) - 1}) {
    fs::SetReplacingFileSpaceForTests(space);
    gGameTick = 1000;
    EXPECT_FALSE(SaveGame(path.c_str())) << space;
    fs::SetReplacingFileSpaceForTests(-1);
    EXPECT_NE(std::string(SaveGameError()).find("No space left"), std::string::npos) << SaveGameError();
    EXPECT_EQ(read(path), first) << space;
    EXPECT_TRUE(read(path + ".tmp").empty());
  }

  // A later successful save replaces it.
  gGameTick = 2000;
  ASSERT_TRUE(SaveGame(path.c_str()));
  EXPECT_NE(read(path), first);
  std::remove(path.c_str());
  rmdir(folder);
}

TEST_F(SaveGameTest, EveryCutOfTheRecordIsRefused) {
  const Bytes saved = SavedMission();
  for (size_t n = 0; n < saved.size(); ++n) {
    FreshLevel();
    const Bytes cut(saved.begin(), saved.begin() + long(n));
    ASSERT_FALSE(MissionWorld::LoadFromBytes(cut)) << "cut at " << n;
    ASSERT_NE(SaveGameError()[0], '\0') << "cut at " << n;
  }
}

TEST_F(SaveGameTest, EveryWrongTagIsRefused) {
  const Bytes saved = SavedMission();
  const std::vector<size_t> tags = TagOffsets(saved);
  ASSERT_GT(tags.size(), 100u);
  for (size_t at : tags) {
    Bytes bad = saved;
    bad[at] = bad[at] == 0x92 ? 0x90 : 0x92;  // int <-> long, or anything -> int
    FreshLevel();
    ASSERT_FALSE(MissionWorld::LoadFromBytes(bad)) << "tag at " << at;
  }
}

TEST_F(SaveGameTest, ObjectTypesWithoutAClassOrInTheWrongListAreRefused) {
  struct Case {
    const char* what;
    int type;
    const char* message;
  };
  const Case cases[] = {
      {"killer-satellite attacks have no class", kTypeKillerSatAttack, "has no class"},
      {"a type nobody registered", kTypeStickyProjectile, "has no class"},
      {"an effect type", kTypeSmoke, "no saved object has"},
      {"no type at all", 200, "no saved object has"},
      {"a building among the units", kTypeBasicBuilding, "cannot be among its ordered objects"},
  };
  for (const Case& c : cases) {
    FreshLevel();
    world.BuildMission();
    // The last saved unit of the world player: the one before it is read first.
    GameObject* unit = gPlayerArray[8]->OrderedList()->m_ownerNext;
    while (unit->m_ownerNext) unit = unit->m_ownerNext;
    const uint8_t type = unit->m_type;
    unit->m_type = uint8_t(c.type);
    const Bytes saved = MissionWorld::SaveToBytes();
    unit->m_type = type;
    ExpectRefused(saved, c.what, c.message);
    // The world player's objects read before the bad one are taken out again.
    EXPECT_EQ(gPlayerArray[8]->OrderedList()->m_ownerNext, nullptr) << c.what;
    EXPECT_EQ(gPlayerArray[8]->StaticList()->m_ownerNext, nullptr) << c.what;
  }
}

TEST_F(SaveGameTest, ImpossibleLengthsCountsAndValuesAreRefused) {
  const int32_t worldCounter = 0x2345;  // marks where the world player's record begins
  world.BuildMission();
  gPlayerArray[8]->m_guidCounter = worldCounter;
  const Bytes saved = MissionWorld::SaveToBytes();
  const size_t counter = FindInt(saved, worldCounter);
  const size_t debrief = FindText(saved, "Targets destroyed");
  const size_t version = FindInt(saved, kHumanPlayerRecordVersion);
  const int32_t firstGlobals[2] = {1000, 1001};  // the script's raw words
  const size_t globals = FindBytes(saved, firstGlobals, sizeof firstGlobals);
  const size_t waves = FindText(saved, "WAVES");
  const size_t name = FindText(saved, "Tester");
  ASSERT_NE(counter, std::string::npos);
  ASSERT_NE(debrief, std::string::npos);
  ASSERT_NE(version, std::string::npos);
  ASSERT_NE(globals, std::string::npos);
  ASSERT_NE(waves, std::string::npos);
  ASSERT_NE(name, std::string::npos);
  const size_t scriptCounts = globals + 80;
  struct Case {
    const char* what;
    size_t at;  // the value word to change
    int32_t value;
    const char* message;
  };
  const Case cases[] = {
      {"levels folder name too long", 4, 1 << 30, "impossible length"},
      {"levels folder name of length 0", 4, 0, "impossible length"},
      {"levels folder name longer than it is", 4, 7, "does not end"},
      {"record version", version + 4, 14, "Old save game version 14 not compatible with 15"},
      {"identity counter 0", counter + 4, 0, "identity counter"},
      {"a huge object count", counter + 12, 1 << 30, "not a possible count"},
      {"a negative object count", counter + 12, -1, "not a possible count"},
      {"more objects than there are", counter + 12, 40, "cut off"},
      {"a huge debrief text", debrief - 8, 1 << 30, "debrief text"},
      {"a debrief text longer than it is", debrief - 8, 30, "debrief text"},
      {"a negative debrief text", debrief - 8, -5, "debrief text"},
      {"more integer variables than the script has", scriptCounts + 4, 3, "integer variables"},
      {"a huge variable count", scriptCounts + 4, 1 << 30, "integer variables"},
      {"a list of another length", waves + 32 + 4, 1000000, "elements"},
      {"a negative game tick", saved.size() - 4, -1, "game tick"},
  };
  for (const Case& c : cases) {
    Bytes bad = saved;
    PutWord(&bad, c.at, c.value);
    ExpectRefused(bad, c.what, c.message);
  }
  // A name field without its end.
  Bytes unterminated = saved;
  std::memset(&unterminated[name], 'x', kPlayerNameChars);
  ExpectRefused(unterminated, "a name without its end", "no end");
}

TEST_F(SaveGameTest, ADamagedPlayerRecordChangesNothingOfThatPlayer) {
  const Bytes saved = SavedMission();
  // Cut inside the local player's statistics: its objects were read, then the record failed.
  const size_t statsCut = FindInt(saved, 77) + 4;  // inside the local player's bonus
  Bytes cutStats(saved.begin(), saved.begin() + long(statsCut));
  FreshLevel();
  const int32_t counter = gPlayerArray[8]->m_guidCounter;
  gPlayerArray[0]->m_stats.bonus = 5;
  EXPECT_FALSE(MissionWorld::LoadFromBytes(cutStats));
  EXPECT_EQ(gPlayerArray[0]->m_stats.bonus, 5);
  EXPECT_EQ(gPlayerArray[0]->OrderedList()->m_ownerNext, nullptr);
  EXPECT_EQ(gPlayerArray[0]->StaticList()->m_ownerNext, nullptr);
  EXPECT_EQ(gPlayerArray[8]->m_guidCounter, counter);
  EXPECT_STREQ(Script().DebriefText(0), nullptr);
}

TEST_F(SaveGameTest, NamesAndSettingsAreAppliedOnlyWhenWhole) {
  const Bytes saved = SavedMission();
  FreshLevel();
  std::snprintf(gLevelName, sizeof gLevelName, "%s", "other.lfl");
  // Only the first item: the level name is missing.
  Bytes names(saved.begin(), saved.begin() + 8 + 4 + 6);  // "grids" with its zero
  FILE* f = fmemopen(names.data(), names.size(), "rb");
  EXPECT_FALSE(LoadSaveNames(f));
  std::fclose(f);
  EXPECT_STREQ(gLevelName, "other.lfl");
  EXPECT_STREQ(gLevelsFolderName, "grids");
}

// The seed of the save reader's fuzz target is a save of this mission; it must stay one as the
// record evolves. SARNHOLD_UPDATE_SEEDS=1 writes it anew.
TEST_F(SaveGameTest, TheFuzzSeedIsASaveOfThisMission) {
  const std::string seed = std::string(SARNHOLD_SOURCE_DIR) + "/tests/fuzz/corpus/save_game/mission.sfl";
  const Bytes saved = SavedMission();
  if (const char* update = std::getenv("SARNHOLD_UPDATE_SEEDS"); update && update[0] == '1') {
    FILE* f = std::fopen(seed.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(saved.data(), 1, saved.size(), f);
    std::fclose(f);
  }
  Bytes bytes;
  if (FILE* f = std::fopen(seed.c_str(), "rb")) {
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<unsigned char>(c));
    std::fclose(f);
  }
  EXPECT_EQ(bytes, saved) << "run with SARNHOLD_UPDATE_SEEDS=1 to write the seed again";
}
