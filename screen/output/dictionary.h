// The data dictionary: each database's own fields, by number.
//
// Every screen, selection, report, merge, export and import finds a field's name, type, length,
// decimals and place in a record here. The dictionary comes from a file a site may change, so a
// record is validated when it is read: a field count below 0, above 200, or running past the
// record's own length is refused with a status of its own (kDictionary...), and the buffer is left
// empty (no fields). Field accessors are bounds-checked besides, so a Dictionary can never make a
// caller read outside its buffer, and a field whose value lies (partly) outside a data record
// reads as blank or zero.
//
// Listed lengths (the "Length" column of the field listing) follow the type table: text types
// their length; Integer length + (length - 1) / 3 + 1; Numeric length + (length - 1) / 3 +
// decimals + (decimals > 0); Dollar length + (length - 1) / 3 + 3; Percent 6; Date 8; Phone Number
// 14 (20 with EUROPHON); Int'l Phone Number its length; Time 5; Tiny Integer 3.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/bytes/record_bytes.h"
#include "layouts/dictionary_layout.h"
#include "screen/output/national_settings.h"

namespace screen {

// Statuses of read_dictionary beside the record layer's (which a caller hands to check_io).
inline constexpr std::int16_t kDictionaryBadFieldCount = 1201;  // below 0 or above 200
inline constexpr std::int16_t kDictionaryPastRecord = 1202;     // definitions run past the record

// A short English description of a dictionary status, for the programs that report it.
std::string_view dictionary_error_text(std::int16_t status);

// Messages of this file.
inline constexpr int kMsgNotCodedField = 159;  // field number, field name
inline constexpr int kMsgListMore = 19;        // page full: Esc, a letter, PgUp or any key
inline constexpr int kMsgListEnd = 73;         // after the last field

// One field definition, copied out.
struct FieldDefinition {
  int number = -1;   // -1: no such field
  std::string name;  // trailing blanks removed
  int type = 0;
  int length = 0;
  int decimals = 0;
  int option = 0;
  int value_offset = 0;
  bool valid() const { return number >= 0; }
  bool is_type(FieldType t) const { return type == static_cast<int>(t); }
};

// A dictionary record in its 4462-byte buffer.
class Dictionary {
 public:
  Dictionary() { buffer_.fill(0); }

  // Copies a record in and validates it; on a refusal the dictionary is left empty.
  std::int16_t load(bytes::ConstBytes record);
  void clear();

  bytes::ConstBytes buffer() const { return buffer_; }
  int field_count() const { return field_count_; }
  // Field n (0 to field_count() - 1); an invalid definition for any other n.
  FieldDefinition field(int n) const;

 private:
  std::array<std::uint8_t, dictionary_rec::kBufferSize> buffer_{};
  int field_count_ = 0;
};

// The dictionary file of a database: given_name unchanged when it contains "DDB" or "DCB" (any
// case); otherwise the data directory, a backslash when the directory text is longer than 2
// characters (and does not end in one already), and "DCB.SYS" for a company database or "DDB.SYS".
std::string dictionary_path(std::string_view data_directory, bool company_database,
                            std::string_view given_name = {});

// Reads the dictionary record under key from the open file: the status of read_record, or a
// kDictionary... status for a record that does not hold together.
std::int16_t read_dictionary(int file_number, std::string_view key, Dictionary& dictionary);

// Bytes a value of the type takes in a record: 2 for Integer, 8 for Numeric, Dollar, Percent and
// Date, 20 for the phone types, 4 for Time, 1 for Tiny Integer, and the length for the others.
int field_storage_size(int type, int length);

// The name in listings: "Alpha", "ALPHA", ... ("Int'l Phone Number" for Phone Number with
// EUROPHON); "?" for a type above 14.
std::string field_type_name(int type, const NationalSettings& settings);
// The listed length, as in the table above.
int listed_length(const FieldDefinition& field, const NationalSettings& settings);

// The bytes of occurrence `occurrence` of the field's value in a data record; empty when they do
// not lie wholly inside it.
bytes::ConstBytes field_value(const FieldDefinition& field, bytes::ConstBytes record, int occurrence = 0);

// The value shown in its display form: dates, times and phones as their display forms, numbers in
// their width (Integer and Tiny Integer 0 as blanks, Dollar and Percent with 2 decimals), every
// other type as text left-justified in its length. A value outside the record shows as blanks.
std::string field_display_text(const FieldDefinition& field, bytes::ConstBytes record, int occurrence,
                               const NationalSettings& settings);

// The outcome of a code description lookup.
struct CodeDescription {
  enum class Kind {
    description,  // text is the code's 20-character description (blanks for a missing code)
    not_coded,    // the field has a coded-field record not marked coded: text is message 159
    no_record,    // the field has no coded-field record: text is 20 blanks
    failed,       // a read answered status: text is 20 blanks
  };
  Kind kind = Kind::no_record;
  std::string text;
  std::int16_t status = 0;
};

// The description of a coded field's value: the coded-field record of the field is read from the
// dictionary file, then the code record (table prefix + the value's first length characters,
// blank-padded to the code table's 9) from the code file. Both files are open file numbers. A
// field number outside the dictionary has no record.
CodeDescription code_description(const Dictionary& dictionary, int dictionary_file, int code_file,
                                 int field_number, std::string_view value);

// Whether the dictionary file holds a coded-field record for the field name marked 'F' or 'f'.
bool listed_as_coded(int dictionary_file, std::string_view field_name);

// Lists fields first to end - 1 a page at a time and lets the user choose one by its line's
// letter. full: the full listing over rows 4 to 20 with types and lengths; otherwise the picker,
// a block window titled "Fields" beside the cursor. dictionary_file is the path of the dictionary
// file, opened read-only to tell coded fields (and closed again unless it was open already).
// Answers the chosen field's number + number_offset, or 0 when nothing was chosen.
int list_fields(const Dictionary& dictionary, int first, int end, int number_offset,
                std::string_view dictionary_file, bool full);

}  // namespace screen
