/*
 * Checks how a fatal code becomes an exit status; the exit tests run FatalExit in a child process
 * and match its stderr text.
 */
#include "platform/os/fatal.h"

#include <gtest/gtest.h>

TEST(FatalStatus, KeepsLowBitsAndNeverReportsSuccess) {
  struct Case {
    int code;
    int status;
  };
  // The low 8 bits are kept: 666 is 0x29A, which leaves 0x9A, or 154. 0 and 256 both leave 0,
  // which would read as success, so they become 1.
  const Case cases[] = {{666, 154}, {244, 244}, {13579, 11}, {-50, 206}, {-55, 201}, {0, 1}, {256, 1}, {static_cast<int>(0xF000000D), 13}, {12, 12}};
  for (const Case& c : cases) EXPECT_EQ(os::FatalStatus(c.code), c.status) << c.code;
}

TEST(FatalExit, PrintsCodeAndReasonAndExits) {
  EXPECT_EXIT(FatalExit(666, "object outside the world at %d", 7),
              ::testing::ExitedWithCode(154), "code 666.*object outside the world at 7");
}

// The banner names the status the process exits with beside the code it was given.
TEST(FatalExit, TheBannerShowsTheExitStatus) {
  EXPECT_EXIT(FatalExit(-50, "the start-up tables could not be built"), ::testing::ExitedWithCode(206),
              "code -50, exit status 206\\).*the start-up tables could not be built");
  EXPECT_EXIT(FatalExit(0, "no data"), ::testing::ExitedWithCode(1), "code 0, exit status 1\\)");
}
