// The wreck parts of the demo data: the models of the demo level register parts of each of the
// three wreck size classes, and the wreck test model's drum, larger than every class, is
// registered without a class and makes no wreck.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "demo_run.h"
#include "render/model.h"
#include "tank/wreckage.h"
#include "render/wreckage_models.h"
#include "world/obbank.h"
#include "app/core/object_types.h"
#include "world/player.h"
#include "world/game_object.h"

namespace {

TEST(BattleFxDemoData, TheDemoLevelsWreckPartsFillEveryClassAndTheTestDrumHasNone) {
  if (!test_game::BuiltGameHas("grids/demo.lfl")) GTEST_SKIP() << "no demo level";
  test_game::HeadlessGame game("tank_demo");
  ENTER_DEMO_LEVEL(game, "");
  std::set<int> classes;
  for (int i = 0; i < WreckageModelCount(); ++i) classes.insert(GetWreckageModelClass(i));
  const int before = WreckageModelCount();
  Model model;
  model.Load("models\\wreck_test.bdm");
  const int after = WreckageModelCount();
  const int drumClass = GetWreckageModelClass(before);
  ModelNode* drum = GetWreckageModel(before);
  bool spawned = true;
  if (drum) {
    auto* wreck = static_cast<Wreckage*>(ObBank::CreateObject(kTypeWreckage));
    Placement at;
    at.position = Vector3{20000.0f, 900.0f, 20000.0f};
    spawned = wreck && wreck->Spawn(kWorldPlayerSlot | (1 << 6), at, 0, -1, kWreckMoving, 9, drum, nullptr, 0);
  }
  FlushDeferredRemovals();
  game.Stop();

  EXPECT_EQ(classes.count(0), 1u) << "a part of class 0";
  EXPECT_EQ(classes.count(1), 1u) << "a part of class 1";
  EXPECT_EQ(classes.count(2), 1u) << "a part of class 2";
  EXPECT_EQ(classes.count(-1), 0u) << "no part of the level's models is too large";
  ASSERT_EQ(after, before + 1) << "the test model carries one wreck part";
  ASSERT_NE(drum, nullptr);
  EXPECT_EQ(drumClass, -1);
  EXPECT_FALSE(spawned) << "the drum makes no wreck";
}

}  // namespace
