// DDB.SYS from its source, and back: the dictionary record and the coded-field records.
//
// Source:
//
//   dictionary fPROSPECT
//   field 21 "Record Number" upper length=10 at=2 lookup
//   field 50 "Country" coded-upper length=2 at=363 table=6
//
// One line a field, numbered from 21 in order without gaps (the number is the report field number:
// 21 + the field's place in the dictionary). at= is the value's offset in the data record counted
// from its first byte (the length word), as the record layouts give it; the dictionary stores it
// counted from the byte after the length word. type is a number or a name as in forms (alpha ...
// tiny). decimals= and option= (default 2; below 2 lets reports read the value as a rep code) are
// optional. table=X makes the coded-field record ("F" + the name in upper case) that ties the field
// to code table X of P3.DAT. lookup marks a field that is a lookup key of the data file: the
// contact file gets one further key a lookup field, in the order written.
//
// The lookup keys are kept in the dictionary record's free bytes so that a dump shows them: byte
// 18 holds their count (at most 8) and bytes 19 on the place of each key's field in the dictionary.
// A coded-field record that no field names is written "coded NAME table=X".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "layouts/dictionary_layout.h"
#include "tools/mkinstall/record_files.h"
#include "tools/mkinstall/source_text.h"

namespace mkinstall {

namespace dictionary_extra {
inline constexpr std::size_t kLookupCount = screen::dictionary_rec::kLookupCount;
inline constexpr std::size_t kLookupFields = screen::dictionary_rec::kLookupFields;
inline constexpr int kMaxLookupKeys = screen::dictionary_rec::kMaxLookupKeys;
}  // namespace dictionary_extra

struct DictionaryField {
  int number = 0;  // report field number, from 21
  std::string name;
  int type = 0, length = 0, decimals = 0, option = 2;
  int record_offset = 0;  // from the record's first byte
  std::string table;      // code table prefix, empty for none
  bool lookup = false;
};

struct Dictionary {
  std::string key = "fPROSPECT";
  std::vector<DictionaryField> fields;
  std::vector<std::pair<std::string, std::string>> orphan_codes;  // name, table
};

std::optional<SourceError> parse_dictionary(const Source& source, Dictionary& out);
std::vector<Record> dictionary_records(const Dictionary& d);
FileShape dictionary_file_shape();
std::string dump_dictionary(const std::vector<Record>& records);

// Data records (P1.DAT) shown field by field through their dictionary record: for reading only.
std::string dump_through_dictionary(const std::vector<Record>& records, const Record& dictionary);

// Storage bytes of a field type (repeated values step by it).
int field_storage_size(int type, int length);
// The type name used by forms and the dictionary source; a number for an unnamed type.
std::string field_type_name(int type);
std::optional<int> field_type_code(std::string_view text);

}  // namespace mkinstall
