// Units in a save of the demo level started headless: a computer tank saved in play comes back
// on its own attribute record, with the weapons and the model that record gives it, and fights;
// a save whose object word is 0 (as older saves wrote it), out of the table or naming a record
// of another object type loads with the default record.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/files/save_stream.h"
#include "demo_level.h"
#include "tank/weapon_system.h"
#include "units/ai_tank.h"
#include "world/human_player.h"
#include "app/core/object_types.h"
#include "world/player.h"
#include "world/save_game.h"

namespace {

class UnitsCoreDemoSave : public DemoLevelTest {
 protected:
  void TearDown() override {
    for (const std::string& f : m_files) std::remove(f.c_str());
    DemoLevelTest::TearDown();
  }
  // A save file of this process (the game's name, and the path from the game folder).
  std::string SaveName(const char* tag) {
    const std::string stem = std::string("units_core_") + tag + "_" + std::to_string(getpid()) + ".sfl";
    m_files.push_back("settings/saves/" + stem);
    return "settings\\saves\\" + stem;
  }
  static std::vector<unsigned char> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Sets the word that stands between an AI unit's type and its record: found from the unit's
  // identity, the first item of its object record after its AI flags. False when the layout
  // is not there.
  static bool SetObjectWord(std::vector<unsigned char>* bytes, int32_t guid, int32_t word) {
    auto tag = [](uint32_t t, unsigned char* out) { std::memcpy(out, &t, 4); };
    unsigned char pattern[8];
    tag(kSaveTagLong, pattern);
    std::memcpy(pattern + 4, &guid, 4);
    for (size_t p = 18; p + 8 <= bytes->size(); ++p) {
      if (std::memcmp(bytes->data() + p, pattern, 8) != 0) continue;
      unsigned char intTag[4], charTag[4];
      tag(kSaveTagInt, intTag);
      tag(kSaveTagChar, charTag);
      unsigned char* b = bytes->data();
      if (std::memcmp(b + p - 13, intTag, 4) != 0 || std::memcmp(b + p - 18, charTag, 4) != 0) continue;
      std::memcpy(b + p - 9, &word, 4);
      return true;
    }
    return false;
  }
  // The computer tank of the identity, or null.
  static AITankObject* TankOf(int32_t guid) {
    GameObject* o = FindObjectByGUID(guid);
    return o && o->m_type == kTypeAITank ? static_cast<AITankObject*>(o) : nullptr;
  }

  std::vector<std::string> m_files;
};

TEST_F(UnitsCoreDemoSave, AReloadedComputerTankKeepsItsAttributeRecordAndFires) {
  GameObject* player = static_cast<HumanPlayer*>(gPlayerArray[0])->m_tank;
  ASSERT_NE(player, nullptr);
  const Vector3 at = player->m_placement.position;
  // A computer tank of the world side within its sight (9000) of the player's tank.
  GameObject* made = AddUnit("LIGHT_TANK", at.x, at.z + 6000.0f, kWorldPlayerSlot);
  ASSERT_NE(made, nullptr);
  const int32_t guid = made->m_GUID;
  ASSERT_NE(TankOf(guid), nullptr);
  ASSERT_NE(TankOf(guid)->m_weapons[0], nullptr);
  const Vector3 probe = TankOf(guid)->m_groundProbes[1];
  ASSERT_NE(probe.x, 0.0f);
  const std::string save = SaveName("tank");
  ASSERT_TRUE(SaveGame(save.c_str())) << SaveGameError();

  levelrun::LeaveHeadlessLevel();
  ASSERT_TRUE(levelrun::EnterHeadlessLevel("demo.lfl", save.c_str())) << SaveGameError();
  AITankObject* tank = TankOf(guid);
  ASSERT_NE(tank, nullptr);
  ASSERT_NE(tank->m_attrib, nullptr);
  EXPECT_STREQ(tank->m_attrib->Name(), "LIGHT_TANK");
  EXPECT_EQ(tank->m_attrib, UnitNameToUnitAttrib("LIGHT_TANK"));
  ASSERT_NE(tank->m_weapons[0], nullptr);
  EXPECT_NE(tank->m_model, nullptr);
  EXPECT_FLOAT_EQ(tank->m_visualRange, 9000.0f);
  EXPECT_FLOAT_EQ(tank->m_groundProbes[1].x, probe.x);
  EXPECT_FLOAT_EQ(tank->m_groundProbes[1].z, probe.z);
  // It takes the player's tank on and fires at it.
  const int32_t firstBurst = tank->m_weapons[0]->m_lastBurstTick;
  const bool fired = PlayUntil(1500, [&] {
    return tank->m_GUID == guid && tank->m_weapons[0] && tank->m_weapons[0]->m_lastBurstTick != firstBurst;
  });
  EXPECT_TRUE(fired);
}

TEST_F(UnitsCoreDemoSave, AnOlderOrForeignObjectWordLoadsWithTheDefaultRecord) {
  GameObject* player = static_cast<HumanPlayer*>(gPlayerArray[0])->m_tank;
  ASSERT_NE(player, nullptr);
  GameObject* made =
      AddUnit("LIGHT_TANK", player->m_placement.position.x, player->m_placement.position.z + 6000.0f, kWorldPlayerSlot);
  ASSERT_NE(made, nullptr);
  const int32_t guid = made->m_GUID;
  const std::string save = SaveName("words");
  ASSERT_TRUE(SaveGame(save.c_str())) << SaveGameError();
  const std::vector<unsigned char> saved = ReadAll(m_files.back());
  ASSERT_FALSE(saved.empty());
  const int gunship = FindUnitAttribIndex("AAV_GUNSHIP");
  ASSERT_GE(gunship, 0);
  // 0 as older saves hold; past the table; before it; a record of another object type.
  for (const int32_t word : {0, 1000000, -5, gunship + 1}) {
    std::vector<unsigned char> bytes = saved;
    ASSERT_TRUE(SetObjectWord(&bytes, guid, word));
    {
      std::ofstream out(m_files.back(), std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    levelrun::LeaveHeadlessLevel();
    ASSERT_TRUE(levelrun::EnterHeadlessLevel("demo.lfl", save.c_str())) << word << ": " << SaveGameError();
    AITankObject* tank = TankOf(guid);
    ASSERT_NE(tank, nullptr) << word;
    ASSERT_NE(tank->m_attrib, nullptr) << word;
    EXPECT_STREQ(tank->m_attrib->Name(), "DEFAULT_UNIT") << word;
    EXPECT_EQ(tank->m_weapons[0], nullptr) << word;
    PlayUntil(50, [] { return false; });
  }
}

}  // namespace
