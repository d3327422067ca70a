/*
 * Checks that the whole text must be a number from low to high, both ends included, and that a
 * refused text leaves the output alone.
 */
#include "platform/os/number_text.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* text;
  long low, high;
  bool ok;
  long value;
};

TEST(NumberText, TakesOnlyWholeNumbersInsideTheRange) {
  const Case cases[] = {
      {"42", 1, 100, true, 42},
      {"1", 1, 100, true, 1},
      {"100", 1, 100, true, 100},
      {"0", 1, 100, false, 0},
      {"101", 1, 100, false, 0},
      {"-5", -10, 10, true, -5},
      {"", 0, 10, false, 0},
      {"7x", 0, 10, false, 0},
      {"x7", 0, 10, false, 0},
      {"99999999999999999999", 0, 0x7fffffffL, false, 0},
      {"3 ", 0, 10, false, 0},
  };
  for (const Case& c : cases) {
    // A value that no row expects, so that a write on failure would show.
    long v = -1234;
    EXPECT_EQ(os::ParseBoundedNumber(c.text, c.low, c.high, &v), c.ok) << c.text;
    EXPECT_EQ(v, c.ok ? c.value : -1234) << c.text;
  }
  long v = 5;
  EXPECT_FALSE(os::ParseBoundedNumber(nullptr, 0, 10, &v));
  EXPECT_EQ(v, 5);
}

}  // namespace
