// The record layouts of PARM.SYS, VOLUME.SYS and the code files, as the source and dump name them.
//
// The offsets and widths are those of layouts/ (and store/file_parameter_record.h); the tables here
// only give each field its source name and kind. Record kinds that layouts/ does not describe yet
// (print forms, lists, headings, territories, activities, CODES.SYS) still give theirs as numbers.
// Repeated fields are numbered from 0 in the source (udf_name.0 is the first user-defined field
// entry).
#include "tools/mkinstall/field_records.h"

#include <cctype>

#include "layouts/code_file_layout.h"
#include "layouts/company.h"
#include "layouts/dictionary_layout.h"
#include "layouts/system_files_layout.h"
#include "layouts/volume_records.h"
#include "layouts/file_parameter_layout.h"
#include "layouts/printer_layout.h"
#include "platform/bytes/text.h"
#include "store/file_catalogue.h"

namespace mkinstall {
namespace {

using K = FieldKind;
namespace p = core::parm_rec;
namespace v = core::volume_rec;
namespace a = core::access_rec;
namespace f = store::file_parameter_rec;
namespace r = records::rep_code_rec;
namespace c = records::country_rec;
namespace pd = devices::printer_definition_rec;
namespace ps = devices::printer_state_rec;

// Each element count is an int because find_field compares it with the int parsed after the dot. A
// count of N takes the suffixes .0 to .N-1, and the dump writes the same suffixes.
constexpr int kAccessEntries = static_cast<int>(a::kEntries);
constexpr int kUserFields = static_cast<int>(v::kUserFieldEntryCount);

// Word i of an array of words at offset.
constexpr bytes::Field word(std::size_t offset, std::size_t i) { return {offset + 2 * i, 2}; }
// A field of the first entry of an array of entries at offset.
constexpr bytes::Field entry(std::size_t first, bytes::Field f) { return {first + f.offset, f.width}; }

// Cuts after the last backslash, slash or colon, so "C:\DATA\P3.DAT" and "C:P3.DAT" both give
// "P3.DAT". A path without any of them comes back whole, and one that ends in a separator gives an
// empty name. The result is a view into path and must not outlive it.
std::string_view base_name(std::string_view path) {
  std::size_t slash = path.find_last_of("\\/:");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The table is built on the first call and lives until the program ends, so callers may keep
// pointers to its layouts and fields. The other functions here that return a FileLayouts work the
// same way.
const FileLayouts& parameter_layouts() {
  // layout_of_key takes the first layout whose prefix starts the key, so the order of the entries
  // counts: a layout for one whole key has to stand before any shorter prefix that would also
  // match it. The printer prefix is a single char without a closing NUL, hence the view with an
  // explicit length of one. "port" has no fields; its records consist of the key and zero bytes.
  static const FileLayouts layouts{
      "PARM.SYS",
      {7, 1120, 16, {}},
      {
          {"system", p::kSystemKey, {}, 128,
           {{"printer_name", {p::kPrinterNames, p::kPrinterNameWidth}, K::text, static_cast<int>(p::kPrinterPorts),
             p::kPrinterNameWidth},
            {"dos_commands", p::dos_commands},
            {"word_processor_kind", p::word_processor_kind},
            {"word_processor", p::word_processor},
            {"letter_directory", p::letter_directory},
            {"letter_extension", p::letter_extension},
            {"typist_option", p::typist_option},
            {"option_flags", p::option_flags}}},
          {"modem", p::kModemKey, {}, 128, {{"reset", p::modem_reset}, {"setup", p::modem_setup}}},
          {"startup", p::kStartupKey, {}, p::kStartupLength,
           {{"normal_colour", word(p::kColours, 0), K::u16},
            {"frame_colour", word(p::kColours, 1), K::u16},
            {"highlight_colour", word(p::kColours, 2), K::u16},
            {"message_colour", word(p::kColours, 3), K::u16},
            {"background_colour", word(p::kColours, 4), K::u16},
            {"database", p::database_name},
            {"list_key", word(p::kListKey, 0), K::u16},
            {"startup_word", word(p::kStartupWord, 0), K::u16}}},
          {"printer", std::string_view(&pd::kPrefix, 1), {{"name", 6}}, pd::kSize,
           {{"status_test", pd::status_test},
            {"control", ps::control(0), K::cstring, ps::kControlCount, ps::kControlWidth}}},
          {"port", "x", {{"port", 1}}, 16, {}},
          {"print_form", "F", {{"name", 6}}, 132,
           {{"description", 9, 30},
            {"images", 40, 2, K::i16},
            {"lines", 42, 2, K::i16},
            {"characters", 44, 2, K::i16},
            {"continuous", 46, 1},
            {"test_pattern", 47, 1}}},
      }};
  return layouts;
}

// A record's key is its prefix followed by the database name. Layouts that end in true are form
// records: they have length 0 and no fields here, because parse_field_records takes their contents
// from form blocks and refuses them as record blocks.
const FileLayouts& volume_layouts() {
  // Shared by all the layouts below. With a two-character prefix such as "07" the key is 2 + 10 =
  // 12 bytes, so the record's data starts at 14, after the length word. volume_form_record pads
  // the database name to the same 10 characters; the two widths must change together.
  static const std::vector<KeyPart> db{{"database", 10}};
  // Repeated fields come in two shapes. The list records keep one array after another: eight
  // column offsets of 2 bytes from 30 to 45, the widths from 46, the decimals from 62 and the
  // one-byte types from 78. The territory record interleaves its fields in 100 entries of 24
  // bytes: low.3 is at 14 + 3 * 24 = 86, high.3 at 96 and rep.3 at 106. The last entry ends at 14
  // + 2400, which is the record length.
  static const FileLayouts layouts{
      "VOLUME.SYS",
      {12, 4244, 14, {}},
      {
          {"catalogue", core::catalogue_rec::kPrefix, db, 64, {{"description", core::catalogue_rec::description}}},
          {"settings", v::kSettingsPrefix, db, v::kUserFieldsLength,
           {{"company_name", v::company_name},
            {"database_directory", v::database_directory},
            {"activity_directory", v::activity_directory},
            {"letters_directory", v::letters_directory},
            {"database_switch", v::database_switch},
            {"default_country", v::default_country},
            {"switch_three", v::switch_three},
            {"switch_two", v::switch_two},
            {"switch_one", v::switch_one},
            {"level", v::level_digit},
            {"flags", v::database_flags},
            {"company_database", v::company_database},
            {"udf_name", entry(v::kUserFieldEntries, v::user_field::name), K::text, kUserFields, v::kUserFieldEntrySize},
            {"udf_kind", entry(v::kUserFieldEntries, {v::user_field::kKind, 1}), K::text, kUserFields, v::kUserFieldEntrySize},
            {"udf_prefix", entry(v::kUserFieldEntries, {v::user_field::kPrefix, 1}), K::text, kUserFields,
             v::kUserFieldEntrySize},
            {"udf_width", entry(v::kUserFieldEntries, {v::user_field::kWidth, 1}), K::byte, kUserFields,
             v::kUserFieldEntrySize}}},
          // A company database's record of its company fields: the settings record's layout
          // (directories from 44, user-defined field entries from 288) for the company file.
          {"company_fields", v::kCompanyFieldsPrefix, db, v::kUserFieldsLength,
           {{"database_directory", v::database_directory},
            {"activity_directory", v::activity_directory},
            {"letters_directory", v::letters_directory},
            {"udf_name", entry(v::kUserFieldEntries, v::user_field::name), K::text, kUserFields, v::kUserFieldEntrySize},
            {"udf_kind", entry(v::kUserFieldEntries, {v::user_field::kKind, 1}), K::text, kUserFields, v::kUserFieldEntrySize},
            {"udf_prefix", entry(v::kUserFieldEntries, {v::user_field::kPrefix, 1}), K::text, kUserFields,
             v::kUserFieldEntrySize},
            {"udf_width", entry(v::kUserFieldEntries, {v::user_field::kWidth, 1}), K::byte, kUserFields,
             v::kUserFieldEntrySize}}},
          {"contact_form_1", "02", db, 0, {}, true},
          {"contact_form_2", "03", db, 0, {}, true},
          {"activity_form", "04", db, 0, {}, true},
          {"contact_form_3", "09", db, 0, {}, true},
          {"company_form_1", "31", db, 0, {}, true},
          {"company_form_2", "32", db, 0, {}, true},
          {"company_form_3", "33", db, 0, {}, true},
          {"company_contact_form", "34", db, 0, {}, true},
          // Byte 7 of each: the keys a lookup offers in the contact and in the company file.
          {"control", core::control_rec::kDatabasePrefix, db, v::kControlRecordSize,
           {{"key_count", records::company_link::kContactKeyCountByte, 1, K::byte}}},
          {"company_control", core::control_rec::kCompanyPrefix, db, v::kControlRecordSize,
           {{"key_count", records::company_link::kCompanyKeyCountByte, 1, K::byte}}},
          {"numbering", core::numbering_rec::kPrefix, db, 64,
           {{"last_number", core::numbering_rec::last_number, K::u32}, {"prefix", core::numbering_rec::record_number_prefix}}},
          {"contact_list", "07", db, 128,
           {{"column_offset", 30, 2, K::u16, 8, 2},
            {"column_width", 46, 2, K::u16, 8, 2},
            {"column_decimals", 62, 2, K::u16, 8, 2},
            {"column_type", 78, 1, K::byte, 8, 1}}},
          {"company_list", "37", db, 128,
           {{"column_offset", 30, 2, K::u16, 8, 2},
            {"column_width", 46, 2, K::u16, 8, 2},
            {"column_decimals", 62, 2, K::u16, 8, 2},
            {"column_type", 78, 1, K::byte, 8, 1}}},
          {"access", a::kPrefix, db, a::kFirstEntry + a::kEntries * a::kEntrySize,
           {{"rep", entry(a::kFirstEntry, a::rep_code), K::text, kAccessEntries, a::kEntrySize},
            {"group", entry(a::kFirstEntry, a::group_letter), K::text, kAccessEntries, a::kEntrySize},
            {"level", entry(a::kFirstEntry, {a::kLevel, 2}), K::i16, kAccessEntries, a::kEntrySize}}},
          {"contact_heading", "10", db, 96, {{"heading", 14, 80}}},
          {"company_heading", "40", db, 96, {{"heading", 14, 80}}},
          {"territory", "41", db, 14 + 2400,
           {{"low", 14, 10, K::text, 100, 24}, {"high", 24, 10, K::text, 100, 24}, {"rep", 34, 3, K::text, 100, 24}}},
      }};
  return layouts;
}

// The first character of a key is the code table and the other nine are the code, so the country
// code "US" has the key "6US" padded to ten characters. The table= of a dictionary field names a
// table by this same prefix.
const FileLayouts& code_layouts() {
  // Used by the tables with a fixed prefix. The last layout has an empty prefix and so spells out
  // the table character as a key part of its own; both forms give a ten-byte key.
  static const std::vector<KeyPart> code{{"code", 9}};
  // One description serves all the layouts, since key 1 reads it at the same place in every record
  // whatever its table.
  static const FieldLayout description{"description", screen::code_rec::description};
  // Key 1 is made of 1 + 20 + 10 = 31 bytes. Because it ends with the whole of key 0, two codes of
  // one table with the same description still get different key values. The empty prefix of "code"
  // is a fallback in layout_of_key, so it does not take records away from the numbered tables.
  static const FileLayouts layouts{
      "P3.DAT",
      // Key 1: prefix, description, then key 0; it orders a table by description.
      {10, 330, 32, {{{{2, 1}, {12, 20}, {2, 10}}, false}}},
      {
          {"activity", "0", code, 32, {description}},
          {"followup", "1", code, 32, {description}},
          {"rep", "2", code, r::kLength,
           {description,
            {"outside_line", r::outside_line},
            {"alternate_phone", r::alternate_phone},
            {"dial_prefix", r::dial_prefix},
            {"dial_suffix", r::dial_suffix},
            {"regional_wats", r::regional_wats},
            {"national_wats", r::national_wats},
            {"name", r::name},
            {"title", r::title},
            {"company_phone", r::company_phone},
            {"company", r::company},
            {"address", r::address(0), K::text, static_cast<int>(r::kAddressLines), r::address(1).offset - r::address(0).offset}}},
          {"state", "3", code, 32, {description}},
          {"group", "4", code, 32, {description}},
          {"country", "6", code, c::kLength,
           {description, {"template", c::template_line(0), K::text, static_cast<int>(c::kTemplateLines), c::kTemplateWidth}}},
          {"title", "7", code, 330, {description}},
          {"folder", "8", code, 32, {description}},
          {"prefix", "9", code, 32, {description}},
          // Any other prefix: the tables of user-defined coded fields.
          {"code", "", {{"table", 1}, {"code", 9}}, 32, {description}},
      }};
  return layouts;
}

namespace {
// Reached through layouts_for alone. The single layout has an empty prefix and therefore fits each
// key of the file; the table character is given as the first key part in the source. The
// description starts after the length word and the ten key bytes, at 12, and its 60 characters
// fill the record to 72.
const FileLayouts& fixed_code_layouts() {
  // The fixed lists: descriptions of up to 60 characters, as wide as the widest list shows.
  static const FileLayouts layouts{
      "CODES.SYS", {10, 72, 32, {}}, {{"code", "", {{"table", 1}, {"code", 9}}, 72, {{"description", 12, 60}}}}};
  return layouts;
}
}  // namespace

// EMAIL.SYS: the last envelope and the recipients, each a person or a distribution list.
const FileLayouts& email_layouts() {
  // The envelope has a fixed key of eight asterisks and takes no key parts. Its ten recipients of
  // 7 bytes run from 10 to 79, the subject from 80 to 139 and the four note lines of 30 from 140
  // to the end at 260. In a recipient record the twenty members of 7 bytes start at 79 and end at
  // 219, the record length. A change to a count or width moves everything after it.
  static const FileLayouts layouts{
      "EMAIL.SYS",
      {8, 260, 10, {}},
      {{"envelope", "********", {}, 260,
        {{"recipient", 10, 7, K::text, 10, 7}, {"subject", 80, 60}, {"note", 140, 30, K::text, 4, 30}}},
       {"recipient", "U", {{"id", 7}}, 219,
        {{"name", 10, 30}, {"address", 40, 38}, {"list", 78, 1}, {"member", 79, 7, K::text, 20, 7}}}}};
  return layouts;
}

// Files the programs write, dumped for reading only (they have no source of their own here).
const FileLayouts& activity_layouts() {
  // The key parts take 10 + 8 + 1 = 19 bytes after the length word, which puts the first field at
  // 21. With an empty prefix this layout is the fallback for each key. The second key is the ten
  // bytes at 57, the same bytes as the company field. The amount lies at the odd offset 35, so it
  // has to be read bytewise and not through a double pointer.
  static const FileLayouts layouts{
      "P4.DAT",
      {19, 4807, 128, {{{{57, 10}}, true}}},
      {{"activity", "", {{"contact", 10}, {"date", 8}, {"sequence", 1}}, 128,
        {{"code", 21, 3},
         {"followup_date", 24, 8},
         {"followup_code", 32, 3},
         {"amount", 35, 8, K::f64},
         {"rep", 43, 3},
         {"completed_on", 46, 8},
         {"completed_by", 54, 3},
         {"company", 57, 10},
         {"comment", 67, 79, K::cstring}}}}};
  return layouts;
}

const FileLayouts& file_parameter_layouts() {
  // The whole key is the file name, blank-padded to 12 characters, and the empty prefix makes the
  // one layout fit each record.
  static const FileLayouts layouts{
      "BTPARMS.SYS",
      {12, 64, 64, {}},
      {{"file", "", {{"name", 12}}, 64,
        {{"key_length", f::key_length, K::u16}, {"minimum_length", f::minimum_length, K::u16},
         {"maximum_length", f::maximum_length, K::u16}, {"user_count", f::user_count, K::u16}}}}};
  return layouts;
}

// Chooses by the file's base name in any letter case, so a path such as "c:\data\volume.sys" finds
// the VOLUME.SYS layouts. The directory plays no part.
const FileLayouts* layouts_for(std::string_view file_name) {
  std::string name = bytes::upper(base_name(file_name));
  if (name == "PARM.SYS") return &parameter_layouts();
  if (name == "VOLUME.SYS") return &volume_layouts();
  if (name == "P3.DAT") return &code_layouts();
  if (name == "CODES.SYS") return &fixed_code_layouts();
  if (name == "EMAIL.SYS") return &email_layouts();
  if (name == "P4.DAT") return &activity_layouts();
  if (name == "BTPARMS.SYS") return &file_parameter_layouts();
  // A name without layouts gives null, which callers must test before use. DDB.SYS is such a name:
  // its records have a source form of their own in dictionary_source.h.
  return nullptr;
}

}  // namespace mkinstall
