/*
 * Checks that overrides replace the machine's own facts and can be lifted: 0 lifts the one for
 * memory, but the two flags need -1, since 0 there means no.
 */
#include "platform/os/system.h"

#include <gtest/gtest.h>

TEST(SystemFacts, PhysicalMemoryWithAndWithoutOverride) {
  EXPECT_GT(os::PhysicalMemoryBytes(), 0u);
  os::SetPhysicalMemoryOverride(30u * 1048576u);
  EXPECT_EQ(os::PhysicalMemoryBytes(), 30u * 1048576u);
  os::SetPhysicalMemoryOverride(0);
  EXPECT_NE(os::PhysicalMemoryBytes(), 30u * 1048576u);
}

TEST(SystemFacts, MouseAndFamilyAreThereUnlessOverridden) {
  EXPECT_TRUE(os::MousePresent());
  EXPECT_TRUE(os::IsWin95Family());
  os::SetMousePresentOverride(0);
  os::SetWin95FamilyOverride(0);
  EXPECT_FALSE(os::MousePresent());
  EXPECT_FALSE(os::IsWin95Family());
  os::SetMousePresentOverride(-1);
  os::SetWin95FamilyOverride(-1);
  EXPECT_TRUE(os::MousePresent());
  EXPECT_TRUE(os::IsWin95Family());
}
