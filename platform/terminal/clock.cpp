// Clocks.
#include "platform/terminal/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace terminal {

// Supplies wall-clock time, moves a held time by calendar arithmetic and formats a time as text.
// The C library counts years from 1900 and months from 0, hence the two offsets.
DateTime SystemClock::now() const {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

void FixedClock::advance(long long seconds) {
  using namespace std::chrono;
  // The month must be 1-12 for a defined result. A day past the month's end rolls over: 31
  // February becomes 3 March in a common year.
  const sys_days date{year_month_day{year{time_.year}, month{static_cast<unsigned>(time_.month)},
                                     day{static_cast<unsigned>(time_.day)}}};
  const long long within_day = time_.hour * 3600LL + time_.minute * 60LL + time_.second;
  const long long total = within_day + seconds;
  // Floor division, so that going back past midnight lands on the day before.
  long long days = total / 86400;
  long long rest = total % 86400;
  // C++ division truncates toward zero. From 00:00:10, advancing by -20 gives total -10, days 0,
  // rest -10; the correction makes that 86390 and day -1, so 23:59:50.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  const year_month_day ymd{date + std::chrono::days{days}};
  time_.year = static_cast<int>(ymd.year());
  time_.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  time_.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  time_.hour = static_cast<int>(rest / 3600);
  time_.minute = static_cast<int>(rest / 60 % 60);
  time_.second = static_cast<int>(rest % 60);
}

std::string clock_text(const DateTime& time) {
  // Clamped so that a nonsense time still fills exactly ten characters.
  auto two = [](int v) { return v < 0 ? 0 : v > 99 ? 99 : v; };
  char text[16];
  std::snprintf(text, sizeof text, "  %02d:%02d:%02d", two(time.hour), two(time.minute),
                two(time.second));
  return text;
}

}  // namespace terminal
