// Effect entities stepped per frame by the elapsed ticks, and attachment watchers.

#include "world/attach_watcher.h"
#include "world_fixture.h"

namespace {

using EffectsAndWatchers = WorldTest;

// Builds a smoke entity through the object bank, puts it into the world and links it into the
// global effect list. The cast holds only while the bank makes TestEffect objects for kTypeSmoke.
// A new entity goes to the head of the list, so a walk meets the latest spawn first. The caller
// must take the entity out of the world again, or destroy the whole list.
TestEffect* Spawn(float x, float z) {
  auto* e = static_cast<TestEffect*>(ObBank::CreateEffect(kTypeSmoke));
  e->AddToWorld(Vector3{x, 0, z});
  e->LinkTo(&gEffectEntities);
  return e;
}

TEST_F(EffectsAndWatchers, EntitiesCatchUpOverTheSameSpan) {
  TestEffect* a = Spawn(100, 100);
  TestEffect* b = Spawn(5000, 100);
  EXPECT_EQ(a->m_type, kTypeSmoke);
  // The second entity, at x 5000, lies in another grid cell, so the first one heads cell 0.
  EXPECT_EQ(gWorldGrid.m_effects[0].m_next, static_cast<ListLink*>(a));
  gEffectTick = 10;
  gFrameTick = 13;
  // The steps run from gEffectTick up to but not including gFrameTick: 10, 11 and 12 for a frame
  // at 13. Both entities see the same three ticks because the walk leaves gEffectTick alone.
  TickEffectEntities(3);
  EXPECT_EQ(a->ticksSeen, (std::vector<int32_t>{10, 11, 12}));
  EXPECT_EQ(b->ticksSeen, (std::vector<int32_t>{10, 11, 12}));
  EXPECT_EQ(gEffectTick, 10);  // the frame step advances it afterwards

  gEffectTick = gFrameTick;  // no ticks elapsed: no steps
  TickEffectEntities(0);
  EXPECT_EQ(a->ticksSeen.size(), 3u);
  a->RemoveFromWorld();
  b->RemoveFromWorld();
}

TEST_F(EffectsAndWatchers, EntityLeavingInItsOwnStepsStopsAndTheWalkGoesOn) {
  TestEffect* last = Spawn(100, 100);
  TestEffect* middle = Spawn(200, 100);
  TestEffect* first = Spawn(300, 100);
  // The middle entity leaves the list during its second step, while the walk stands on it. The
  // walk must still reach the entity behind it, and the leaver must get none of its three
  // remaining steps.
  middle->removeAfter = 2;
  gEffectTick = 0;
  gFrameTick = 5;
  TickEffectEntities(5);
  EXPECT_EQ(first->ticksSeen.size(), 5u);
  EXPECT_EQ(middle->ticksSeen.size(), 2u);
  EXPECT_EQ(last->ticksSeen.size(), 5u);
  EXPECT_FALSE(middle->m_active);
  // List order was first, middle, last, so the two outer entities must now be linked to each other
  // in both directions.
  EXPECT_EQ(first->m_listNext, last);
  EXPECT_EQ(last->m_listPrev, first);
  EXPECT_EQ(ObBank::RecycledCount(kTypeSmoke), 1);
  first->RemoveFromWorld();
  last->RemoveFromWorld();
}

TEST_F(EffectsAndWatchers, EntityThatHandlesItsFrameGetsNoSteps) {
  TestEffect* e = Spawn(100, 100);
  e->handlesFrame = true;
  gFrameTick = 4;
  TickEffectEntities(4);
  EXPECT_TRUE(e->ticksSeen.empty());
  e->RemoveFromWorld();
}

TEST_F(EffectsAndWatchers, DestroyAllDeletesTheListedEntities) {
  Spawn(100, 100);
  Spawn(100, 100);
  const int before = render.visualsDeleted;
  DestroyAllEffectEntities();
  EXPECT_EQ(gEffectEntities.m_listNext, nullptr);
  // Destroying the list also clears the grid cell, so no entity needs RemoveFromWorld here.
  EXPECT_EQ(gWorldGrid.m_effects[0].m_next, nullptr);
  EXPECT_EQ(render.visualsDeleted, before);  // the test entities have no visual
}

TEST_F(EffectsAndWatchers, WatchersReleaseOnDeathRecyclingAndTimeOut) {
  FakeModel stuckA, stuckB, stuckC, stuckD;
  TestUnit* dies = Enter(kTypeSoldier, 5000, 5000);
  TestUnit* recycled = Enter(kTypeAITank, 5000, 5000);
  TestUnit* lives = Enter(kTypeAAV, 5000, 5000);
  gGameTick = 100;
  InitAttachWatchers();
  // One watcher for each way to be released: a dead target, a recycled target, a time limit and no
  // target. The first argument is an absolute game tick, not a duration: 101 set at tick 100 runs
  // out at tick 101.
  AddAttachWatcher(new TimedAttachWatcher(1000, reinterpret_cast<Model*>(&stuckA), dies));
  AddAttachWatcher(new TimedAttachWatcher(1000, reinterpret_cast<Model*>(&stuckB), recycled));
  AddAttachWatcher(new TimedAttachWatcher(101, reinterpret_cast<Model*>(&stuckC), lives));
  AddAttachWatcher(new TimedAttachWatcher(1000, reinterpret_cast<Model*>(&stuckD), nullptr));
  EXPECT_EQ(CountAttachWatchers(), 4);

  PollAttachWatchers();  // the one without a target goes at once
  EXPECT_EQ(CountAttachWatchers(), 3);
  EXPECT_EQ(stuckD.returned, 1);
  EXPECT_EQ(stuckD.detached, 1);

  dies->m_hitPoints = 0;
  recycled->RemoveFromWorld();
  // The bank hands the same object out again, so its address alone cannot tell the watcher that
  // its target is gone.
  TestUnit* again = Enter(kTypeAITank, 5000, 5000);  // same object, new identity
  ASSERT_EQ(again, recycled);
  gGameTick = 101;  // the third watcher expires exactly now
  PollAttachWatchers();
  EXPECT_EQ(CountAttachWatchers(), 0);
  EXPECT_EQ(stuckA.returned, 1);
  EXPECT_EQ(stuckB.returned, 1);
  EXPECT_EQ(stuckC.returned, 1);
  ClearAttachWatchers();
  for (TestUnit* o : {dies, again, lives}) o->RemoveFromWorld();
}

TEST_F(EffectsAndWatchers, ClearingReleasesTheWatchersStillListed) {
  FakeModel stuck;
  TestUnit* target = Enter(kTypeSoldier, 5000, 5000);
  gGameTick = 0;
  // All the watchers share one model, so its counter gives the total number of releases.
  for (int i = 0; i < 150; ++i) AddAttachWatcher(new TimedAttachWatcher(1000, reinterpret_cast<Model*>(&stuck), target));
  EXPECT_EQ(CountAttachWatchers(), 150);  // past the first block of nodes
  // The target lives and tick 0 is far below the limit of 1000, so polling must release none of
  // them.
  PollAttachWatchers();
  EXPECT_EQ(stuck.returned, 0);
  ClearAttachWatchers();
  EXPECT_EQ(stuck.returned, 150);
  EXPECT_EQ(CountAttachWatchers(), 0);
  target->RemoveFromWorld();
}

TEST_F(EffectsAndWatchers, WatcherIdentity) {
  TimedAttachWatcher timed(0, nullptr, nullptr);
  AttachWatcher& base = timed;
  EXPECT_EQ(base.ClassId(), 41);
  EXPECT_TRUE(base.IsKindOf(40));
  EXPECT_TRUE(base.IsKindOf(41));
  EXPECT_TRUE(base.IsDone());  // nothing attached
}

}  // namespace
