// The three national settings: how dates, telephone numbers and accented letters are handled.
//
// Each is on when its environment variable is present, whatever its value (an empty value counts):
//   EURODATE  dates are shown and typed day first (day/month/year) instead of month/day/year;
//   EUROPHON  telephone numbers are 20 characters of free text instead of ten digits;
//   EUROCHAR  text entry also takes the accented letters 0x80 to 0xB0 of code page 437.
// The environment is read once, on the first call of national_settings(); the formatting and
// entry functions take the settings as a value, so tests build a NationalSettings directly.
#pragma once

#include <cstdint>

namespace screen {

struct NationalSettings {
  bool euro_date = false;
  bool euro_phone = false;
  bool euro_char = false;
  friend bool operator==(const NationalSettings&, const NationalSettings&) = default;
};

// Reads the three variables now.
NationalSettings read_national_settings();

// The settings of this run: read on first use and kept for the rest of it.
const NationalSettings& national_settings();

// Whether a key ends a text or number entry and goes back to the caller as a key: every extended
// key, and the characters from 0xC0 up with EUROCHAR (from 0x80 up without it).
bool ends_entry(std::uint16_t key, const NationalSettings& settings);

}  // namespace screen
