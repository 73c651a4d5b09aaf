// The data dictionary's records and values; see dictionary.h. The field listing is in
// field_listing.cpp.
#include "screen/output/dictionary.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/bytes/text.h"
#include "platform/recmgr/recmgr.h"
#include "screen/output/field_formats.h"
#include "screen/output/messages.h"
#include "store/record_file.h"

namespace screen {
namespace {

// Turns a dictionary record's raw bytes into field definitions and uses them to find, measure and
// display values in data records. read_dictionary fetches the record and Dictionary::load checks
// it before copying it in; until that succeeds, field() answers invalid definitions. The
// definitions it hands out then drive listed_length, field_value and field_display_text.
// code_description goes on from a field's name to its coded-field record, and from that record's
// table prefix plus the value to the code file. The only state kept is each Dictionary's own
// buffer and field count.
constexpr std::size_t kDescriptionWidth = code_rec::description.width;

// "F" + the name in upper case, blank-padded to 15: the key of a coded-field record.
std::string coded_field_key(std::string_view name) {
  // For the name "state" the key is "FSTATE" followed by 10 blanks, 16 characters in all.
  return "F" + bytes::padded(bytes::upper(name), 15);
}

// Reads the coded-field record of a field name. A record longer than the buffer is read as far
// as it goes: only its first bytes matter.
std::int16_t read_coded_field(int dictionary_file, std::string_view name,
                              std::array<std::uint8_t, coded_field_rec::kBufferSize>& record) {
  // Bytes the read does not set must be 0, since callers test the flag byte without asking how
  // long the record was.
  record.fill(0);
  std::int16_t status = store::read_record(dictionary_file, coded_field_key(name), record);
  return status == recmgr::kDataBufferTooShort ? std::int16_t{0} : status;
}

// The text of a value's first `length` bytes (stopping at a NUL), blank-padded to length.
std::string padded_text(bytes::ConstBytes value, int length) {
  // A negative length is raised to 0 first, because the cast to size_t would turn it into an
  // enormous one.
  return bytes::padded(bytes::c_text(value, {0, value.size()}), static_cast<std::size_t>(std::max(length, 0)));
}

std::string_view as_text(bytes::ConstBytes value) {
  return {reinterpret_cast<const char*>(value.data()), value.size()};
}

// The value must hold field_storage_size bytes, as field_display_text ensures, because the numeric
// cases read a fixed 2 or 8 bytes.
std::string display_of(const FieldDefinition& f, bytes::ConstBytes v, const NationalSettings& settings) {
  switch (static_cast<FieldType>(f.type)) {
    case FieldType::integer:
      return format_integer(bytes::get_i16(v, 0), f.length);
    case FieldType::numeric:
      return format_number(bytes::get_f64(v, 0), f.length, f.decimals);
    case FieldType::dollar:
    case FieldType::percent:
      // The definition's own decimals are ignored here: these two types show two.
      return format_number(bytes::get_f64(v, 0), f.length, 2);
    case FieldType::date:
      return show_date(as_text(v), settings);
    case FieldType::phone:
      return show_phone(as_text(v), settings);
    case FieldType::time:
      return show_time(as_text(v));
    case FieldType::tiny_integer:
      // The byte is taken as signed, so 0xFF in a field of length 3 shows as " -1".
      return format_tiny_integer(static_cast<std::int8_t>(v.empty() ? 0 : v[0]), f.length);
    default:
      return padded_text(v, f.length);
  }
}

}  // namespace

std::string_view dictionary_error_text(std::int16_t status) {
  switch (status) {
    case kDictionaryBadFieldCount:
      return "the dictionary's field count is below 0 or above 200";
    case kDictionaryPastRecord:
      return "the dictionary's field definitions run past the end of its record";
    default:
      return "";
  }
}

// The count is stored only after every check has passed, so any refusal leaves the dictionary as
// clear() made it.
std::int16_t Dictionary::load(bytes::ConstBytes record) {
  clear();
  // The record's extent: its length word, as far as the bytes given (and the buffer) reach.
  const std::size_t extent =
      std::min({static_cast<std::size_t>(bytes::record_length_word(record)), record.size(), buffer_.size()});
  // Both bytes of the count must lie inside the extent before they are read.
  if (extent < dictionary_rec::kFieldCount + 2) return kDictionaryPastRecord;
  const int count = bytes::get_i16(record, dictionary_rec::kFieldCount);
  if (count < 0 || count > dictionary_rec::kMaxFields) return kDictionaryBadFieldCount;
  // field_offset(count) is where one more definition would start, which is the end of the last
  // real one. field() relies on this test when it cuts out a definition without checking the
  // buffer again.
  if (dictionary_rec::field_offset(count) > extent) return kDictionaryPastRecord;
  std::copy_n(record.begin(), extent, buffer_.begin());
  field_count_ = count;
  return 0;
}

void Dictionary::clear() {
  buffer_.fill(0);
  field_count_ = 0;
}

// The result owns a copy of the name, so it stays usable after the dictionary is cleared or loaded
// again.
FieldDefinition Dictionary::field(int n) const {
  FieldDefinition f;
  if (n < 0 || n >= field_count_) return f;
  const bytes::ConstBytes def =
      bytes::ConstBytes(buffer_).subspan(dictionary_rec::field_offset(n), dictionary_rec::kFieldSize);
  f.number = n;
  f.name = std::string(bytes::text(def, field_def::name));
  f.type = def[field_def::kType];
  f.length = def[field_def::kLength];
  f.decimals = def[field_def::kDecimals];
  f.option = def[field_def::kOption];
  f.value_offset = bytes::get_u16(def, field_def::kValueOffset);
  return f;
}

std::string dictionary_path(std::string_view data_directory, bool company_database, std::string_view given_name) {
  if (bytes::contains_folded(given_name, "DDB") || bytes::contains_folded(given_name, "DCB"))
    return std::string(given_name);
  std::string path(data_directory);
  // A bare drive such as "C:" stays as it is, since a backslash would turn its current directory
  // into its root. "C:\DATA" does get one.
  if (path.size() > 2 && path.back() != '\\') path += '\\';
  path += company_database ? dictionary_rec::kCompanyFile : dictionary_rec::kContactFile;
  return path;
}

std::int16_t read_dictionary(int file_number, std::string_view key, Dictionary& dictionary) {
  // Cleared before the read, so a failed read cannot leave the previous dictionary's fields in
  // use.
  dictionary.clear();
  std::vector<std::uint8_t> record(dictionary_rec::kBufferSize, 0);
  std::int16_t status = store::read_record(file_number, key, record);
  // A record longer than the buffer is used as far as it was read; load() checks that its
  // definitions lie inside that part.
  if (status != 0 && status != recmgr::kDataBufferTooShort) return status;
  return dictionary.load(record);
}

// The size is also the step between occurrences in field_value, so changing one moves every later
// occurrence. It must also agree with the widths display_of reads.
int field_storage_size(int type, int length) {
  switch (type) {
    case static_cast<int>(FieldType::integer):
      return 2;
    case static_cast<int>(FieldType::numeric):
    case static_cast<int>(FieldType::dollar):
    case static_cast<int>(FieldType::percent):
    case static_cast<int>(FieldType::date):
      return 8;
    case static_cast<int>(FieldType::phone):
    case static_cast<int>(FieldType::intl_phone):
      return 20;
    case static_cast<int>(FieldType::time):
      return 4;
    case static_cast<int>(FieldType::tiny_integer):
      return 1;
    default:
      return length;
  }
}

std::string field_type_name(int type, const NationalSettings& settings) {
  // Indexed by the type number, so the order of the names must follow FieldType's values.
  static constexpr std::array<std::string_view, kLastFieldType + 1> kNames = {
      "Alpha",   "ALPHA",   "ALPHA",   "ALPHA",        "Logical",            "Zoned", "Integer",     "Numeric",
      "Dollar",  "Percent", "Date",    "Phone Number", "Int'l Phone Number", "Time",  "Tiny Integer"};
  if (type < 0 || type > kLastFieldType) return "?";
  if (type == static_cast<int>(FieldType::phone) && settings.euro_phone) return "Int'l Phone Number";
  return std::string(kNames[static_cast<std::size_t>(type)]);
}

int listed_length(const FieldDefinition& f, const NationalSettings& settings) {
  // A length of 7 gives 2, as in 1,234,567; a length of 0 gives -1 / 3, which truncates to 0.
  const int groups = (f.length - 1) / 3;  // separators between groups of three digits
  switch (static_cast<FieldType>(f.type)) {
    case FieldType::integer:
      return f.length + groups + 1;
    case FieldType::numeric:
      // No column is counted for a sign, unlike number_width: length 5 with 2 decimals lists as 5
      // + 1 + 2 + 1 = 9, while the value is formatted 10 wide.
      return f.length + groups + f.decimals + (f.decimals > 0 ? 1 : 0);
    case FieldType::dollar:
      return f.length + groups + 3;
    case FieldType::percent:
      return 6;
    case FieldType::date:
      return 8;
    case FieldType::phone:
      return settings.euro_phone ? 20 : 14;
    case FieldType::time:
      return 5;
    case FieldType::tiny_integer:
      return 3;
    default:
      return f.length;
  }
}

// Value offsets count from after the record's first two bytes. An Integer at value_offset 10,
// occurrence 3, starts at 2 + 10 + 3 * 2 = 18. The answer is a view into the record and is valid
// only as long as the record's bytes are.
bytes::ConstBytes field_value(const FieldDefinition& f, bytes::ConstBytes record, int occurrence) {
  if (!f.valid() || occurrence < 0) return {};
  const std::size_t size = static_cast<std::size_t>(std::max(field_storage_size(f.type, f.length), 0));
  const std::size_t offset = 2 + static_cast<std::size_t>(f.value_offset) + static_cast<std::size_t>(occurrence) * size;
  if (!bytes::fits(record, offset, size)) return {};
  return record.subspan(offset, size);
}

std::string field_display_text(const FieldDefinition& f, bytes::ConstBytes record, int occurrence,
                               const NationalSettings& settings) {
  if (!f.valid()) return {};
  const std::size_t size = static_cast<std::size_t>(std::max(field_storage_size(f.type, f.length), 0));
  bytes::ConstBytes value = field_value(f, record, occurrence);
  // field_value answers an empty view for a value outside the record, so the sizes differ unless
  // the field itself takes 0 bytes.
  if (value.size() == size) return display_of(f, value, settings);
  // Outside the record: as wide as the field shows, all blanks.
  const std::vector<std::uint8_t> blank(size, ' ');
  // The blanks are formatted only to learn the display width. A Date gives 10 blanks, without its
  // slashes.
  return std::string(display_of(f, blank, settings).size(), ' ');
}

CodeDescription code_description(const Dictionary& dictionary, int dictionary_file, int code_file,
                                 int field_number, std::string_view value) {
  CodeDescription result;
  // Set before the first exit, so the early returns and the failures already carry blank text of
  // full width.
  result.text.assign(kDescriptionWidth, ' ');
  const FieldDefinition f = dictionary.field(field_number);
  if (!f.valid()) return result;

  std::array<std::uint8_t, coded_field_rec::kBufferSize> coded{};
  std::int16_t status = read_coded_field(dictionary_file, f.name, coded);
  if (status == recmgr::kKeyNotFound) return result;
  if (status != 0) {
    result.kind = CodeDescription::Kind::failed;
    result.status = status;
    return result;
  }
  if (coded[coded_field_rec::kCodedFlag] != static_cast<std::uint8_t>(coded_field_rec::kCoded)) {
    result.kind = CodeDescription::Kind::not_coded;
    result.text = message_text(kMsgNotCodedField, {field_number, f.name});
    return result;
  }

  // The code table keeps its codes blank-padded, so the key is too.
  std::string key(1, static_cast<char>(coded[coded_field_rec::kTablePrefix]));
  // Characters past the field's length are dropped. With prefix 'S', length 2 and value "NYC", the
  // key is "SNY" before padding.
  key += value.substr(0, std::min<std::size_t>(value.size(), static_cast<std::size_t>(f.length)));
  key = store::blank_padded_key(code_file, key);

  std::vector<std::uint8_t> record(code_rec::kBufferSize, 0);
  status = store::read_record(code_file, key, record);
  // Set before the status is looked at, so a missing code still counts as a description, with the
  // blanks from above.
  result.kind = CodeDescription::Kind::description;
  if (status == recmgr::kKeyNotFound) return result;  // a code not in its table: blank
  if (status != 0 && status != recmgr::kDataBufferTooShort) {
    result.kind = CodeDescription::Kind::failed;
    result.status = status;
    return result;
  }
  // The description as far as the record reaches; blanks past its end.
  const std::size_t extent = std::min<std::size_t>(bytes::record_length_word(record), record.size());
  // If the record ends 5 bytes into the description, those 5 characters are copied and the rest
  // stay blank.
  for (std::size_t i = 0; i < kDescriptionWidth; ++i) {
    const std::size_t at = code_rec::description.offset + i;
    if (at < extent) result.text[i] = static_cast<char>(record[at]);
  }
  return result;
}

// A failed read answers false just as a missing record does, so the caller cannot tell the two
// apart.
bool listed_as_coded(int dictionary_file, std::string_view field_name) {
  std::array<std::uint8_t, coded_field_rec::kBufferSize> coded{};
  if (read_coded_field(dictionary_file, field_name, coded) != 0) return false;
  const char flag = static_cast<char>(coded[coded_field_rec::kCodedFlag]);
  return flag == 'F' || flag == 'f';
}

}  // namespace screen
