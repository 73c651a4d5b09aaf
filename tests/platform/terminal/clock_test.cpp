/*
 * Checks calendar arithmetic on a settable clock, the fixed-width time text and the host's own
 * clock. The first two run on given dates and so repeat exactly; the last needs a host set to 2024
 * or later.
 */
#include "platform/terminal/clock.h"

#include <gtest/gtest.h>

namespace terminal {
namespace {

TEST(Clock, FixedClockAdvancesThroughTheCalendar) {
  struct Case {
    DateTime from;
    long long seconds;
    DateTime to;
  };
  // A negative step borrows through the same fields: 86420 seconds back from 1 March 00:00:10 is
  // 29 February 00:00:10 after the day, then 28 February 23:59:50.
  const Case cases[] = {
      {{2024, 3, 5, 10, 59, 58}, 3, {2024, 3, 5, 11, 0, 1}},
      {{2024, 3, 5, 23, 59, 59}, 1, {2024, 3, 6, 0, 0, 0}},
      {{2024, 2, 28, 23, 0, 0}, 3600, {2024, 2, 29, 0, 0, 0}},   // leap year
      {{2023, 2, 28, 23, 0, 0}, 3600, {2023, 3, 1, 0, 0, 0}},
      {{1999, 12, 31, 23, 59, 59}, 1, {2000, 1, 1, 0, 0, 0}},
      {{2000, 1, 1, 0, 0, 0}, -1, {1999, 12, 31, 23, 59, 59}},
      {{2024, 3, 1, 0, 0, 10}, -86400 - 20, {2024, 2, 28, 23, 59, 50}},
      {{2024, 1, 31, 12, 0, 0}, 40LL * 86400, {2024, 3, 11, 12, 0, 0}},
  };
  for (const Case& c : cases) {
    FixedClock clock(c.from);
    clock.advance(c.seconds);
    EXPECT_EQ(clock.now(), c.to) << c.seconds;
  }
}

TEST(Clock, ClockTextIsTenCharacters) {
  EXPECT_EQ(clock_text({2024, 1, 2, 14, 5, 9}), "  14:05:09");
  EXPECT_EQ(clock_text({2024, 1, 2, 0, 0, 0}), "  00:00:00");
  // Out-of-range fields must keep the width too; their text is left open.
  EXPECT_EQ(clock_text({2024, 1, 2, -3, 120, 7}).size(), 10u);
}

TEST(Clock, SystemClockGivesAPlausibleTime) {
  const DateTime now = SystemClock().now();
  EXPECT_GE(now.year, 2024);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  EXPECT_GE(now.day, 1);
  EXPECT_LE(now.day, 31);
  EXPECT_LE(now.hour, 23);
}

}  // namespace
}  // namespace terminal
