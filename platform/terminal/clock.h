// The current date and time, behind an interface so that tests can fix it.
//
// SystemClock reads the local time; FixedClock holds a time the test sets and moves on only when
// told to. clock_text() is the 10-character time text the screen clock shows.
#pragma once

#include <string>

namespace terminal {

struct DateTime {
  int year = 1980;
  int month = 1;  // 1-12
  int day = 1;    // 1-31
  int hour = 0;
  int minute = 0;
  int second = 0;
  friend bool operator==(const DateTime&, const DateTime&) = default;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime now() const = 0;
};

class SystemClock final : public Clock {
 public:
  DateTime now() const override;
};

class FixedClock final : public Clock {
 public:
  explicit FixedClock(DateTime time = {}) : time_(time) {}
  DateTime now() const override { return time_; }
  void set(DateTime time) { time_ = time; }
  // Moves the time on by seconds (negative: back), carrying into minutes, hours, days, months and
  // years with the calendar's month lengths and leap years.
  void advance(long long seconds);

 private:
  DateTime time_;
};

// "  14:05:09": 24-hour time, right-aligned in 10 characters.
std::string clock_text(const DateTime& time);

}  // namespace terminal
