/*
 * Wraps MissionWorld in a GoogleTest fixture, so a fresh mission world is built before each test
 * and torn down after it, with shortcuts to its players.
 */
#pragma once
// The GoogleTest fixture over the small mission of player_mission.h.

#include <gtest/gtest.h>

#include "world/player_mission.h"

class PlayersTest : public ::testing::Test {
 protected:
  void SetUp() override { world.SetUp(); }
  void TearDown() override {
    world.script.FreeNeutralDebrief();
    world.TearDown();
  }

  static HumanPlayer* Human(int slot) { return mission::MissionWorld::Human(slot); }
  static Player* World() { return gPlayerArray[kWorldPlayerSlot]; }

  mission::MissionWorld world;
};
