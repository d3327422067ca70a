#include "platform/os/fatal.h"

#include <gtest/gtest.h>

TEST(FatalStatus, KeepsLowBitsAndNeverReportsSuccess) {
  struct Case { int code; int status; };
  const Case cases[] = {{666, 154}, {244, 244}, {13579, 11}, {-50, 206}, {-55, 201},
                        {0, 1}, {256, 1}, {static_cast<int>(0xF000000D), 13}, {12, 12}};
  for (const Case& c : cases) EXPECT_EQ(os::FatalStatus(c.code), c.status) << c.code;
}

TEST(FatalExit, PrintsCodeAndReasonAndExits) {
  EXPECT_EXIT(FatalExit(666, "object outside the world at %d", 7),
              ::testing::ExitedWithCode(154), "code 666.*object outside the world at 7");
}
