// The lookup criterion: one key of the contact or company file, one test and one value, and
// optionally a second condition on any field. The screens keep two while the program runs, one
// for lists (F7) and one for browsing (PgUp, PgDn).
//
// key_scan_test decides for each record read during a list or a browse whether it matches, is
// passed over, or ends the scan. The key read from the record is upper-cased, and so is the value
// (the file's keys order without regard to case, so a value typed in lower case must meet the
// keys it started among). The value is compared with the key over the value's length: the value
// trimmed of trailing blanks for PM, LT, NF and SF, cut or blank-padded to the key's width for the
// others. With D the comparison of the value with the key:
//
//   test    match when                      when it fails
//   NE      D != 0                          skip
//   LT      key below value (D > 0)         stop
//   GT      key above value (D < 0)         equal: skip; else stop
//   LE      D >= 0                          stop
//   GE      D <= 0                          stop
//   NF      value not contained in the key  skip
//   SF      value contained in the key      skip
//   PM, EQ  D = 0                           stop
//
// A record that matches the key test must also pass the second condition when one is set
// (field comparison of field_comparison.h); one that fails it is skipped.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/bytes/record_bytes.h"

namespace reports {

inline constexpr std::size_t kLookupValueWidth = 32;
inline constexpr std::size_t kSecondValueWidth = 31;
inline constexpr std::size_t kSecondTextWidth = 30;
inline constexpr std::size_t kStartKeyWidth = 101;

struct LookupCriterion {
  std::string value;          // the key value typed, at most 32 characters
  int key_number = 0;         // the key of the file searched
  int value_length = 0;       // length of the value as typed
  int key_test = 0;           // key-test number: 0 PM ... 8 SF
  int second_test = 0;        // letter sum of the second test
  int second_field = 0;       // report field number (21 and up), 0 for none
  int second_type = 0;        // from the dictionary
  int second_width = 0;
  int second_decimals = 0;
  int second_offset = 0;      // the field's value offset (from the byte after the length word)
  std::array<std::uint8_t, kSecondValueWidth> second_value{};  // text, date, time or a double
  std::array<std::uint8_t, kStartKeyWidth> start_key{};        // where the scan starts
  int start_key_length = 0;
  // Set once a browse has started reading by this criterion; later steps go on from the file's
  // reading place. A new criterion starts again at its start key.
  bool started = false;

  bool has_second_condition() const { return second_field != 0; }
  void clear_second_condition();
};

enum class ScanStep { match, skip, stop };

// The key test alone, for a key as read from a record (its full width).
ScanStep key_scan_test(const LookupCriterion& criterion, std::string_view key);

// The key test and then the second condition against the record the key was read from.
ScanStep scan_test(const LookupCriterion& criterion, std::string_view key, bytes::ConstBytes record);

// Ends a dialog with a list or browse request: trims the value for PM, LT, NF and SF and sets the
// start key (the value; 30 blanks for NE, LT, LE, NF and SF so that the scan starts at the
// beginning of the key; for GT the value followed by byte 255 when it is shorter than the key, or
// at the key's full width the value with its last character raised by one).
void prepare_start_key(LookupCriterion& criterion, std::size_t key_width);

}  // namespace reports
