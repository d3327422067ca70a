// The I-FORCE stick's library over a stand-in stick: the entries, the search on the ports and
// the force effects.

#include "app/input/iforce.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/haptics/fake_stick.h"
#include "platform/os/clock.h"

namespace {

class IForceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With the virtual clock the waits between calls can be summed exactly, as the port search
    // test does.
    os::UseVirtualClock(true);
    haptics::SetStickBackend(&stick_);
    // The effect states are globals and outlive a test, so each test starts them from zero.
    for (ForceEffectState& e : gForceEffects) e = ForceEffectState{};
  }
  void TearDown() override {
    // The library goes first, while the fake stick is still its backend; the backend is then
    // cleared because stick_ ends with the fixture.
    UnloadIForceDll();
    haptics::SetStickBackend(nullptr);
    os::UseVirtualClock(false);
  }
  haptics::FakeStick stick_;
};

TEST_F(IForceTest, TheLibraryNeedsEveryEntry) {
  EXPECT_EQ(LoadIForceDll(), 1);
  UnloadIForceDll();
  // One missing entry is enough for the load to fail as a whole.
  stick_.missingEntries = {"_YSpringClear"};
  EXPECT_EQ(LoadIForceDll(), 0);
  stick_.missingEntries.clear();
  stick_.present = false;
  EXPECT_EQ(LoadIForceDll(), 0);
  int32_t status[4];
  // After a failed load the calls are still allowed and answer 0.
  EXPECT_EQ(IForceGetStickPosition(status), 0);
  EXPECT_EQ(DetectIForceStick(), 0);
}

TEST_F(IForceTest, TheStickIsFoundOnItsPort) {
  ASSERT_EQ(LoadIForceDll(), 1);
  stick_.stickPort = 3;
  // Two refusals, then success: hence three EnableForces calls on port 3 below.
  stick_.enableFailures = 2;
  const uint32_t start = os::GetTimeMs();
  EXPECT_EQ(DetectIForceStick(), 1);
  EXPECT_EQ(stick_.calls, (std::vector<std::string>{
                              "SetPort:1", "Init", "Close", "SetPort:2", "Init", "Close", "SetPort:3", "Init",
                              "EnableForces", "EnableForces", "EnableForces", "EnablePositionReporting:10"}));
  EXPECT_EQ(os::GetTimeMs() - start, 100u + 100u + 50u + 50u + 200u);
}

// The forces may never come up: the search gives up on them after a bound and keeps the stick.

TEST_F(IForceTest, EnablingTheForcesIsTriedABoundedNumberOfTimes) {
  ASSERT_EQ(LoadIForceDll(), 1);
  // A negative count never runs out, so no attempt succeeds.
  stick_.enableFailures = -1;
  EXPECT_EQ(DetectIForceStick(), 1);
  EXPECT_EQ(stick_.Count("EnableForces"), kEnableForcesTries);
  EXPECT_EQ(stick_.Count("EnablePositionReporting:10"), 1);
}

TEST_F(IForceTest, NoStickOnAnyPort) {
  ASSERT_EQ(LoadIForceDll(), 1);
  // Port 0 is none of the ports tried, so each of 1 to 4 is opened and closed again.
  stick_.stickPort = 0;
  EXPECT_EQ(DetectIForceStick(), 0);
  EXPECT_EQ(stick_.Count("Close"), 4);
  EXPECT_EQ(stick_.Count("SetPort:4"), 1);
}

// Each pass compares what is requested with what is running and calls the stick only on a
// difference. The third parameter of the vector force picks the call: -1 gives VectorForce with
// the first two values, 11 gives XYVectorForce with the first and third. The jolt has no clear
// call; its running flag is simply 0 at the end.
TEST_F(IForceTest, TheEffectPump) {
  ASSERT_EQ(LoadIForceDll(), 1);
  gForceEffects[kForceXVibration] = {1, {300, 40, 0}, 0};
  gForceEffects[kForceVectorForce] = {1, {500, 7, -1}, 0};
  gForceEffects[kForceJolt] = {1, {900, 60, 0}, 0};
  UpdateForceEffects();
  UpdateForceEffects();  // running: nothing more
  gForceEffects[kForceXVibration].requested = 0;
  gForceEffects[kForceJolt].requested = 0;
  gForceEffects[kForceVectorForce].requested = 0;
  UpdateForceEffects();
  gForceEffects[kForceVectorForce] = {1, {500, 7, 11}, 0};
  UpdateForceEffects();
  EXPECT_EQ(stick_.calls, (std::vector<std::string>{"Jolt:900,60", "XVibration:300,40", "VectorForce:500,7",
                                                    "XVibrationClear", "VectorForceClear", "XYVectorForce:500,11"}));
  EXPECT_EQ(gForceEffects[kForceJolt].running, 0);
  EXPECT_EQ(gForceEffects[kForceVectorForce].running, 1);
  // A clear that fails leaves the effect running, to be cleared at the next pass.
  stick_.clearAnswer = 0;
  gForceEffects[kForceVectorForce].requested = 0;
  UpdateForceEffects();
  EXPECT_EQ(gForceEffects[kForceVectorForce].running, 1);
  gForceEffects[kForceBuffeting].requested = 1;
  ClearBuffetingForce();
  EXPECT_EQ(gForceEffects[kForceBuffeting].requested, 0);
}

// A fresh handle has slot -1, and all three calls must accept that without indexing the effects.
TEST_F(IForceTest, AHandleWithoutASlotDoesNothing) {
  ForceEffectHandle handle;
  EXPECT_EQ(handle.m_inUse, 0);
  EXPECT_EQ(handle.m_slot, -1);
  handle.Start();
  handle.Stop();
  handle.Release();
  EXPECT_EQ(handle.m_slot, -1);
}

}  // namespace
