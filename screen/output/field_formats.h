// Display forms of the stored values: dates, times, telephone numbers, numbers and integers.
//
// Stored forms are fixed: a date is "YYYYMMDD", a time "HHMM", a telephone number 20 bytes (the
// first ten the digits of area code, exchange and line, or 20 free characters with EUROPHON).
// Each function answers its own text; nothing is kept between calls. Stored texts are read the
// way a C string is: a part stops at a NUL byte, and a part that is short is right-aligned.
//
// Numbers with d integer digits and p decimals are shown W = d + (d-1)/3 + p + (p>0) + 1 wide,
// at most kMaxNumberWidth: the value with p decimals, a comma between every group of three digits
// left of the point, right-aligned in W. The point is always "." and the separator always ",".
// A value above 2147483647 or below -2147483647, NaN, or a value whose text does not fit in W,
// shows as W asterisks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "screen/output/national_settings.h"

namespace screen {

inline constexpr int kMaxNumberWidth = 23;

// "MM/DD/YYYY", or "DD/MM/YYYY" with EURODATE; a blank date shows as "  /  /    ".
std::string show_date(std::string_view stored, const NationalSettings& settings = national_settings());

// "HH:MM".
std::string show_time(std::string_view stored);

// "(AAA) EEE-LLLL" (14 characters) of the first ten bytes; with EUROPHON the 20 bytes as they stand.
std::string show_phone(std::string_view stored, const NationalSettings& settings = national_settings());

// The width W of a number with `digits` integer digits and `decimals` decimals.
int number_width(int digits, int decimals);

std::string format_number(double value, int digits, int decimals);

// A 16-bit integer field of `digits` digits: as a number with no decimals; 0 shows as W blanks.
std::string format_integer(std::int16_t value, int digits);

// A tiny integer field: the decimal value right-aligned in `length` columns, 0 as blanks, and
// asterisks when the value needs more columns than the field has.
std::string format_tiny_integer(std::int8_t value, int length);

}  // namespace screen
