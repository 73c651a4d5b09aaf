// Small records for the selection tests: a dictionary built from a few fields, and contact and
// activity records with values at the places the dictionary names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "layouts/dictionary_layout.h"
#include "platform/bytes/record_bytes.h"
#include "screen/output/dictionary.h"

namespace selection_test {

// One row of a test dictionary. A field's number comes from its place in the vector: the first is
// 21, so index 1 is field 22.
struct TestField {
  std::string name;
  screen::FieldType type;
  int length;
  int decimals;
  int record_offset;  // from the record's first byte
};

// Builds the dictionary's stored bytes and loads them, so the tests go through the same parsing as
// a dictionary read from a file.
inline screen::Dictionary make_dictionary(const std::vector<TestField>& fields) {
  // The offset of the definition after the last one is also the length of the whole record.
  const std::size_t length = screen::dictionary_rec::field_offset(static_cast<int>(fields.size()));
  std::vector<std::uint8_t> rec(length, 0);
  bytes::put_u16(rec, 0, static_cast<std::uint16_t>(length));
  bytes::set_text(rec, screen::dictionary_rec::key, screen::dictionary_rec::kContactKey);
  bytes::put_i16(rec, screen::dictionary_rec::kFieldCount, static_cast<std::int16_t>(fields.size()));
  for (std::size_t n = 0; n < fields.size(); ++n) {
    auto def = std::span<std::uint8_t>(rec).subspan(screen::dictionary_rec::field_offset(static_cast<int>(n)),
                                                    screen::dictionary_rec::kFieldSize);
    bytes::set_text(def, screen::field_def::name, fields[n].name);
    def[screen::field_def::kType] = static_cast<std::uint8_t>(fields[n].type);
    def[screen::field_def::kLength] = static_cast<std::uint8_t>(fields[n].length);
    def[screen::field_def::kDecimals] = static_cast<std::uint8_t>(fields[n].decimals);
    // The stored offset does not count the record's two length bytes: Last Name at byte 12 is
    // written as 10. An offset below 2 would wrap round in the unsigned cast.
    bytes::put_u16(def, screen::field_def::kValueOffset, static_cast<std::uint16_t>(fields[n].record_offset - 2));
  }
  screen::Dictionary d;
  // If the load fails the caller gets an empty dictionary and no error, so the tests' field
  // lookups would then find nothing.
  if (d.load(rec) != 0) d.clear();
  return d;
}

// Fields 21 to 26 of the tests' contact dictionary.
inline const std::vector<TestField>& contact_fields() {
  static const std::vector<TestField> fields = {
      {"Record Number", screen::FieldType::alpha_upper, 10, 0, 2},  // 21
      {"Last Name", screen::FieldType::alpha, 20, 0, 12},           // 22
      {"State", screen::FieldType::coded_upper, 2, 0, 32},          // 23
      {"Follow-up", screen::FieldType::date, 8, 0, 34},             // 24
      {"Annual Sales", screen::FieldType::dollar, 9, 2, 42},        // 25
      {"Employees", screen::FieldType::integer, 5, 0, 50},          // 26
      {"Rating", screen::FieldType::tiny_integer, 3, 0, 52},        // 27
  };
  return fields;
}
inline constexpr std::size_t kContactLength = 60;

// Offsets here repeat those of contact_fields(), and both must change together. Bytes not set stay
// blank, the record number at 2 to 11 among them.
inline std::vector<std::uint8_t> contact_record(std::string_view last_name, std::string_view state,
                                                std::string_view follow_up, double sales, std::int16_t employees,
                                                std::int8_t rating = 0) {
  std::vector<std::uint8_t> rec(kContactLength, ' ');
  bytes::put_u16(rec, 0, static_cast<std::uint16_t>(rec.size()));
  bytes::set_text(rec, {12, 20}, last_name);
  bytes::set_text(rec, {32, 2}, state);
  bytes::set_text(rec, {34, 8}, follow_up);
  bytes::put_f64(rec, 42, sales);
  bytes::put_i16(rec, 50, employees);
  rec[52] = static_cast<std::uint8_t>(rating);
  return rec;
}

// An activity record with its comment lines packed as stored: each line's text and a NUL.
inline std::vector<std::uint8_t> activity_record(std::string_view date, const std::vector<std::string>& comment) {
  std::vector<std::uint8_t> rec(67, ' ');
  bytes::set_text(rec, {12, 8}, date);
  for (const std::string& line : comment) {
    rec.insert(rec.end(), line.begin(), line.end());
    rec.push_back(0);
  }
  // Written last, since the length is known only when the comment lines are in.
  bytes::put_u16(rec, 0, static_cast<std::uint16_t>(rec.size()));
  return rec;
}

}  // namespace selection_test
