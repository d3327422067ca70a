/*
 * Checks that a force-feedback stick library can be loaded, searched by entry name and called
 * through the pointers found. Most tests put a fake stick behind the library, set its port,
 * position or missing entries, and then read back the calls it recorded. Entry points exist only
 * between LoadLibrary and FreeLibrary, so each test loads first and the fixture frees at the end.
 * The last test uses the SDL backend instead and needs a machine without a joystick.
 */
#include "platform/haptics/stick_library.h"

#include <gtest/gtest.h>

#include "platform/haptics/fake_stick.h"

namespace {

// The leading underscore is part of the name that is looked up.
const char* const kEntryNames[] = {
    "_InitStick", "_GetStickStatus", "_Echo", "_GetStickError", "_EnableForces",
    "_DisableForces", "_ClearForces", "_CloseStick", "_SetJoystickPort", "_Jolt",
    "_ButtonReflexJolt", "_ButtonReflexClear", "_XVibration", "_XVibrationClear", "_YVibration",
    "_YVibrationClear", "_Buffeting", "_BuffetingClear", "_VectorForce", "_VectorForceClear",
    "_XYVectorForce", "_EnablePositionReporting", "_DisablePositionReporting",
    "_GetStickPosition", "_XSpring", "_XSpringClear", "_YSpring", "_YSpringClear"};

class StickLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { haptics::SetStickBackend(&stick); }
  // The stick is a member and dies with the fixture, so the library is freed and the backend
  // pointer taken back while it still exists.
  void TearDown() override {
    haptics::FreeLibrary();
    haptics::SetStickBackend(nullptr);
  }
  haptics::FakeStick stick;
};

TEST_F(StickLibraryTest, EveryEntryIsFoundByNameOnceLoaded) {
  EXPECT_EQ(haptics::FindEntryPoint("_InitStick"), nullptr);  // not loaded yet
  ASSERT_TRUE(haptics::LoadLibrary());
  for (const char* name : kEntryNames) EXPECT_NE(haptics::FindEntryPoint(name), nullptr) << name;
  EXPECT_EQ(haptics::FindEntryPoint("_Nothing"), nullptr);
  haptics::FreeLibrary();
  // A name that was found before must no longer be found after the library is freed.
  EXPECT_EQ(haptics::FindEntryPoint("_Jolt"), nullptr);
}

TEST_F(StickLibraryTest, EntriesReachTheBackend) {
  ASSERT_TRUE(haptics::LoadLibrary());
  stick.stickPort = 2;
  stick.position = {12, -7, 0, 0x21};
  // The lookup knows nothing of signatures, so each cast must name the type that fits its entry;
  // the compiler cannot check it.
  auto port = reinterpret_cast<haptics::ValueEntry>(haptics::FindEntryPoint("_SetJoystickPort"));
  auto init = reinterpret_cast<haptics::InfoEntry>(haptics::FindEntryPoint("_InitStick"));
  auto pos = reinterpret_cast<haptics::PositionEntry>(haptics::FindEntryPoint("_GetStickPosition"));
  auto jolt = reinterpret_cast<haptics::EffectEntry>(haptics::FindEntryPoint("_Jolt"));
  auto clear = reinterpret_cast<haptics::CallEntry>(haptics::FindEntryPoint("_YSpringClear"));
  auto echo = reinterpret_cast<haptics::ValueEntry>(haptics::FindEntryPoint("_Echo"));
  char info[haptics::kStickInfoSize];
  // The fake stick sits on port 2, so starting it on port 1 fails with 0 and on port 2 succeeds
  // with 1.
  port(1);
  EXPECT_EQ(init(info), 0);
  port(2);
  EXPECT_EQ(init(info), 1);
  haptics::StickPosition p{};
  EXPECT_EQ(pos(&p), 1);
  EXPECT_EQ(p.x, 12);
  EXPECT_EQ(p.buttons, 0x21u);
  EXPECT_EQ(pos(nullptr), 0);
  EXPECT_EQ(jolt(5000, 80), 1);
  EXPECT_EQ(clear(), 1);
  EXPECT_EQ(echo(77), 77);
  // The list holds calls in order, including the failed Init on port 1. The position reads and the
  // echo leave no record.
  EXPECT_EQ(stick.calls, (std::vector<std::string>{"SetPort:1", "Init", "SetPort:2", "Init",
                                                   "Jolt:5000,80", "YSpringClear"}));
}

TEST_F(StickLibraryTest, AnAbsentLibraryOrEntryIsNotFound) {
  stick.present = false;
  EXPECT_FALSE(haptics::LoadLibrary());
  EXPECT_FALSE(haptics::LibraryLoaded());
  stick.present = true;
  // One missing entry does not stop the library from loading; only that name fails to resolve.
  stick.missingEntries = {"_XSpring"};
  ASSERT_TRUE(haptics::LoadLibrary());
  EXPECT_EQ(haptics::FindEntryPoint("_XSpring"), nullptr);
  EXPECT_NE(haptics::FindEntryPoint("_YSpring"), nullptr);
}

// Without a joystick the SDL form offers no library (the game then runs on keyboard and mouse).
TEST(SdlStick, NoJoystickMeansNoLibrary) {
  haptics::SetStickBackend(nullptr);
  // The outcome depends on the hardware, so a machine with a joystick skips the test instead of
  // failing it.
  if (haptics::SdlStickBackend().Available()) GTEST_SKIP() << "a joystick is attached";
  EXPECT_FALSE(haptics::LoadLibrary());
  EXPECT_EQ(haptics::FindEntryPoint("_InitStick"), nullptr);
}

}  // namespace
