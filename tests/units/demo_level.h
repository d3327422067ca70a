#pragma once
// The demo level (or another level) of the game folder (the data kit's) started headless in the test's own
// process, as levelrun plays it: frames of one tick on the virtual clock, the computer units
// of levelrun, and helpers that find and add the level's objects.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

#include "common/headless_game.h"
#include "tools/levelrun/headless_level.h"
#include "units/ai_object.h"
#include "world/game_object.h"
#include "world/obbank.h"
#include "world/player.h"
#include "world/sim_ticks.h"
#include "world/unit_attrib.h"

class DemoLevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string level = LevelFile();
    if (!test_game::BuiltGameHas("grids/" + level)) GTEST_SKIP() << "no level " << level << " in " << test_game::BuiltGameDir();
    START_HEADLESS_GAME(m_game);
    ASSERT_TRUE(m_game.EnterLevel(level.c_str()));
  }
  void TearDown() override { m_game.Stop(); }

  // The level of the grids folder that the test plays.
  virtual const char* LevelFile() const { return "demo.lfl"; }

  // Plays tick by tick until the condition holds after a tick (true) or the ticks are played.
  template <class Condition>
  static bool PlayUntil(int ticks, Condition holds) {
    for (int i = 0; i < ticks; ++i) {
      levelrun::RunFrame();
      if (holds()) return true;
    }
    return false;
  }

  // World units of a cell position (the middle of the cell for whole numbers plus 0.5).
  static float At(double cell) { return float(cell * 512.0); }

  // A unit of the attribute record entered at (x, z) for the player of the slot, as the start
  // file enters its objects.
  static GameObject* AddUnit(const char* attribName, float x, float z, int slot) {
    UnitAttrib* attrib = UnitNameToUnitAttrib(attribName);
    Player* owner = slot >= 0 && slot < kNumPlayerSlots ? gPlayerArray[slot] : nullptr;
    if (!attrib || !owner) return nullptr;
    GameObject* object = ObBank::CreateObject(*attrib->IntAttrib(kUAObjectType));
    if (!object) return nullptr;
    Placement placement;
    placement.position = Vector3{x, 0.0f, z};
    object->AddToWorld(owner->AllocLocalGUID(), attrib, placement);
    owner->AddObject(object);
    object->SettleOnTerrain();
    return object;
  }

  // The first live object of the type of any player, or null.
  static GameObject* FindOfType(int type) {
    for (Player* p : gPlayerArray) {
      if (!p) continue;
      for (GameObject* head : {p->StaticList(), p->OrderedList(), p->MobileList()})
        for (GameObject* o = head->NextLive(); o; o = o->NextLive())
          if (o->m_type == type) return o;
    }
    return nullptr;
  }

  test_game::HeadlessGame m_game{"units_demo"};
};
