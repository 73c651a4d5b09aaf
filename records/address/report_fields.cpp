// The report field table from the dictionary, and the value table over a record.
#include "records/address/report_fields.h"

#include <array>
#include <cstdio>

namespace records {
namespace {

using screen::FieldType;

// Builds two tables indexed by field number: what each field is, and where its value lies in a
// record. build_report_field_table lays down the twenty fixed fields first and the dictionary's
// fields after them. build_field_value_table then walks the first table and cuts a view of each
// database value out of the record, with value_table_length giving its size. Both tables grow
// through set, and reading a number outside a table gives nullptr or an empty view.
constexpr int type_code(FieldType t) { return static_cast<int>(t); }

struct FixedField {
  const char* name;
  int type;
  int length;
  int decimals;
};

// Numbers 1 to 20. The address lines are named by number, "Address Block %d".
constexpr std::array<FixedField, kReportFieldCount> kFixed{{
    {"System Date    ", type_code(FieldType::alpha), 16, 0},
    {"Page Number    ", type_code(FieldType::integer), 5, 0},
    {"Record Count   ", type_code(FieldType::integer), 5, 0},
    {"", type_code(FieldType::alpha), 37, 0},
    {"", type_code(FieldType::alpha), 37, 0},
    {"", type_code(FieldType::alpha), 37, 0},
    {"", type_code(FieldType::alpha), 37, 0},
    {"", type_code(FieldType::alpha), 37, 0},
    {"", type_code(FieldType::alpha), 37, 0},
    {"", type_code(FieldType::alpha), 37, 0},
    {"", type_code(FieldType::alpha), 37, 0},
    {"Activity Date  ", type_code(FieldType::date), 8, 0},
    {"Activity Code  ", type_code(FieldType::coded), 3, 0},
    {"Follow-up Date ", type_code(FieldType::date), 8, 0},
    {"Follow-up Code ", type_code(FieldType::coded), 3, 0},
    {"Amount         ", type_code(FieldType::dollar), 6, 2},
    {"Comment Lines  ", type_code(FieldType::alpha), 78, 0},
    {"Account Rep    ", type_code(FieldType::coded), 3, 0},
    {"Completed On   ", type_code(FieldType::date), 8, 0},
    {"Completed By   ", type_code(FieldType::coded), 3, 0},
}};

}  // namespace

// The pointer leads into the vector, so it must be used before the next set, which may move the
// fields.
const ReportField* ReportFieldTable::field(int number) const {
  if (number <= 0 || number >= end()) return nullptr;
  return &fields_[static_cast<std::size_t>(number)];
}

// Setting a number past the end fills the gap with default fields, whose type is kNoType, so
// defined() tells a skipped number from a real one.
void ReportFieldTable::set(int number, ReportField field) {
  if (number <= 0) return;
  if (number >= end()) fields_.resize(static_cast<std::size_t>(number) + 1);
  fields_[static_cast<std::size_t>(number)] = std::move(field);
}

ReportFieldTable build_report_field_table(const screen::Dictionary& dictionary, bool company, bool editor) {
  ReportFieldTable table;
  for (int n = 1; n <= kReportFieldCount; ++n) {
    const FixedField& f = kFixed[static_cast<std::size_t>(n - 1)];
    ReportField field{f.name, f.type, f.length, f.decimals};
    if (n >= kFirstAddressField && n < kFirstAddressField + kAddressFieldCount) {
      char name[32];
      // Numbers 4 to 11 become blocks 1 to 8: 4 - 4 + 1 is 1 and 11 - 4 + 1 is 8.
      std::snprintf(name, sizeof name, "Address Block %d", n - kFirstAddressField + 1);
      field.name = name;
    }
    if (n == 3 && editor) field.type = type_code(FieldType::numeric);
    // The whole field is replaced, so its length and decimals go back to their defaults along with
    // the type.
    if (company && n >= kFirstActivityField) field = ReportField{"N/A            "};
    table.set(n, std::move(field));
  }
  for (int i = 0; i < dictionary.field_count(); ++i) {
    screen::FieldDefinition d = dictionary.field(i);
    // An invalid definition still uses up its number: if place 2 is invalid, 23 is skipped and
    // place 3 keeps 24.
    if (!d.valid()) continue;
    table.set(kFirstDatabaseField + i, ReportField{d.name, d.type, d.length, d.decimals, d.option, d.value_offset});
  }
  return table;
}

bytes::ConstBytes FieldValueTable::value(int number) const {
  if (number <= 0 || number >= end()) return {};
  return values_[static_cast<std::size_t>(number)];
}

void FieldValueTable::set(int number, bytes::ConstBytes value) {
  if (number <= 0) return;
  if (number >= end()) values_.resize(static_cast<std::size_t>(number) + 1);
  values_[static_cast<std::size_t>(number)] = value;
}

int value_table_length(const ReportField& field, const screen::NationalSettings& settings) {
  switch (static_cast<FieldType>(field.type)) {
    case FieldType::integer: return 2;
    case FieldType::numeric:
    case FieldType::dollar:
    case FieldType::percent:
    case FieldType::date: return 8;
    case FieldType::phone: return settings.euro_phone ? 20 : 10;
    case FieldType::time: return 4;
    default: return field.length;
  }
}

FieldValueTable build_field_value_table(const ReportFieldTable& table, bytes::ConstBytes record,
                                        const screen::NationalSettings& settings) {
  FieldValueTable values;
  for (int n = kFirstDatabaseField; n < table.end(); ++n) {
    const ReportField* f = table.field(n);
    if (f == nullptr || !f->defined() || f->value_offset < 0) continue;
    // Offsets count from the byte after the two-byte length word: a date at offset 10 takes bytes
    // 12 to 19.
    const std::size_t at = 2 + static_cast<std::size_t>(f->value_offset);
    const std::size_t size = static_cast<std::size_t>(value_table_length(*f, settings));
    // A value that does not fit is not set, so values.end() can be lower than table.end().
    if (bytes::fits(record, at, size)) values.set(n, record.subspan(at, size));
  }
  return values;
}

}  // namespace records
