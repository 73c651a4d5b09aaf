// Field numbers of criteria: activity fields and dictionary fields.
#include "reports/selection/selection_fields.h"

#include <algorithm>
#include <array>

#include "layouts/selection_layout.h"
#include "platform/bytes/text.h"
#include "reports/selection/selection_text.h"

namespace reports {
namespace {

using screen::FieldType;

// Turns a criterion's field number and source into a SelectionField, which says which record holds
// the value, where its bytes start and how many there are. selection_field picks the lookup by
// source: activity numbers index a fixed table, database numbers ask a dictionary passed in by the
// caller. field_bytes then cuts the value out of a record by that offset and storage, while the
// comment field goes through joined_comment instead, because its text spans many lines of varying
// length.
struct ActivityField {
  const char* name;
  FieldType type;
  int length;
  std::size_t offset;
};

// Fields 12 to 20, in order. Amount is a double shown with 2 decimals.
constexpr std::array<ActivityField, 9> kActivityFields = {{
    {"Activity Date", FieldType::date, 8, 12},
    {"Activity Code", FieldType::coded_upper, 3, 21},
    {"Follow-up Date", FieldType::date, 8, 24},
    {"Follow-up Code", FieldType::coded_upper, 3, 32},
    {"Amount", FieldType::numeric, 7, 35},
    {"Comment Lines", FieldType::alpha, 78, 67},
    {"Account Rep", FieldType::coded_upper, 3, 43},
    {"Completed On", FieldType::date, 8, 46},
    {"Completed By", FieldType::coded_upper, 3, 54},
}};

// Same offset as the Comment Lines row of the table above; the two must change together.
constexpr std::size_t kCommentOffset = 67;
constexpr int kCommentLines = 60;

std::optional<SelectionField> dictionary_field(int number, RecordKind kind, const screen::Dictionary* dictionary) {
  if (dictionary == nullptr || number < kFirstDatabaseField) return std::nullopt;
  // The dictionary counts its fields from 0, so number 21 asks for place 0 and 24 for place 3.
  const screen::FieldDefinition def = dictionary->field(number - kFirstDatabaseField);
  if (!def.valid()) return std::nullopt;
  SelectionField f;
  f.number = number;
  f.record = kind;
  f.name = def.name;
  f.type = def.type;
  f.length = def.length;
  f.decimals = def.decimals;
  // The 2 steps over the length word, since SelectionField counts from the record's first byte: a
  // value_offset of 10 becomes 12.
  f.offset = 2 + static_cast<std::size_t>(def.value_offset);
  // A negative size would wrap to a huge std::size_t in the cast, so it is held at 0.
  f.storage = static_cast<std::size_t>(std::max(0, screen::field_storage_size(def.type, def.length)));
  return f;
}

}  // namespace

std::optional<SelectionField> activity_field(int number) {
  if (number < kFirstActivityField || number > kLastActivityField) return std::nullopt;
  // Number 12 takes row 0 and 20 takes row 8, so the order of the rows is part of the numbering.
  const ActivityField& a = kActivityFields[static_cast<std::size_t>(number - kFirstActivityField)];
  SelectionField f;
  f.number = number;
  f.record = RecordKind::activity;
  f.name = a.name;
  f.type = static_cast<int>(a.type);
  f.length = a.length;
  f.decimals = a.type == FieldType::numeric ? 2 : 0;
  f.offset = a.offset;
  f.storage = static_cast<std::size_t>(screen::field_storage_size(f.type, f.length));
  f.comment = number == kCommentField;
  return f;
}

std::optional<SelectionField> selection_field(int number, char source, const screen::Dictionary* contact_dictionary,
                                              const screen::Dictionary* company_dictionary) {
  switch (source) {
    case kSourceActivity: return activity_field(number);
    case kSourceCompany: return dictionary_field(number, RecordKind::company, company_dictionary);
    case kSourceContact: return dictionary_field(number, RecordKind::contact, contact_dictionary);
    default:
      if (auto a = activity_field(number)) return a;
      return dictionary_field(number, RecordKind::contact, contact_dictionary);
  }
}

bytes::ConstBytes field_bytes(const SelectionField& field, bytes::ConstBytes record) {
  if (!bytes::fits(record, field.offset, field.storage)) return {};
  return record.subspan(field.offset, field.storage);
}

std::string joined_comment(bytes::ConstBytes activity) {
  // Takes the smaller of the two, so a length word larger than the buffer cannot lead the scan
  // past it.
  std::size_t end = std::min<std::size_t>(activity.size(), bytes::record_length_word(activity));
  std::string out;
  std::size_t at = kCommentOffset;
  // An empty line still adds its separating blank: "AB", "" and "CD" join to "AB  CD" with two
  // blanks.
  for (int line = 0; line < kCommentLines && at < end; ++line) {
    std::size_t stop = at;
    while (stop < end && activity[stop] != 0) ++stop;
    if (line > 0) out += ' ';
    out.append(reinterpret_cast<const char*>(activity.data()) + at, stop - at);
    at = stop + 1;
  }
  return bytes::upper(bytes::trimmed_blank_or_nul(out));
}

}  // namespace reports
