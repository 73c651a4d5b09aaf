// The report field table and the field value table: every field a report, a letter, a selection
// or an address block names by number.
//
// Numbers 1 to 20 are the report's own fields (system date, page number, record count, the eight
// address block lines and the nine activity fields); the database's fields follow from 21 in
// dictionary order (21 + the field's place in the dictionary). The report field table gives each
// number its name, type, length and decimals; the field value table says where each value lies
// in the current records and how many bytes it has.
//
// The value table holds views into the caller's buffers: it is built again whenever the current
// record moves, and must not outlive the buffers. A database field whose value lies (partly)
// outside the record has an empty value, so nothing built on the table reads outside it.
#pragma once

#include <string>
#include <vector>

#include "platform/bytes/record_bytes.h"
#include "screen/output/dictionary.h"
#include "screen/output/national_settings.h"

namespace records {

inline constexpr int kReportFieldCount = 20;
inline constexpr int kFirstDatabaseField = 21;
inline constexpr int kFirstAddressField = 4;    // "Address Block 1" ... 8 at 4 to 11
inline constexpr int kAddressFieldCount = 8;
inline constexpr int kFirstActivityField = 12;  // 12 to 20
inline constexpr int kNoType = -1;              // a company table's activity numbers

struct ReportField {
  std::string name;  // 15 characters as listed
  int type = kNoType;
  int length = 0;
  int decimals = 0;
  int option = 2;
  int value_offset = -1;  // database fields: from the byte after the record length word
  bool defined() const { return type != kNoType; }
};

class ReportFieldTable {
 public:
  // Number 0 and numbers beyond the table have no field.
  const ReportField* field(int number) const;
  // The highest number + 1.
  int end() const { return static_cast<int>(fields_.size()); }
  void set(int number, ReportField field);

 private:
  std::vector<ReportField> fields_;
};

// The table for a dictionary. company: the company layout, whose numbers 12 to 20 have no type
// and are named "N/A            ". editor: the definition editor's table, whose record count is
// numeric.
ReportFieldTable build_report_field_table(const screen::Dictionary& dictionary, bool company = false,
                                          bool editor = false);

class FieldValueTable {
 public:
  // The value bytes of a number; empty for a number without a value.
  bytes::ConstBytes value(int number) const;
  void set(int number, bytes::ConstBytes value);
  int end() const { return static_cast<int>(values_.size()); }

 private:
  std::vector<bytes::ConstBytes> values_;
};

// The bytes a value of a database field takes in the table: 2 for integers, 8 for numeric,
// dollar, percent and dates, 20 for telephone numbers with EUROPHON and 10 without, 4 for times,
// the defined length for the others.
int value_table_length(const ReportField& field, const screen::NationalSettings& settings);

// The values of the database fields (21 and up) in record; 1 to 20 are left for the caller to set
// (the report's counters and lines, the current activity).
FieldValueTable build_field_value_table(const ReportFieldTable& table, bytes::ConstBytes record,
                                        const screen::NationalSettings& settings = screen::national_settings());

}  // namespace records
