// The record layouts of PARM.SYS, VOLUME.SYS and the code files, as the source and dump name them.
//
// Offsets count from the start of the record (the length word); keys begin at offset 2. Repeated
// fields are numbered from 0 in the source (udf_name.0 is the first user-defined field entry).
#include "tools/mkinstall/field_records.h"

#include <cctype>

#include "platform/bytes/text.h"
#include "store/file_catalogue.h"

namespace mkinstall {
namespace {

using K = FieldKind;

std::string_view base_name(std::string_view path) {
  std::size_t slash = path.find_last_of("\\/:");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

const FileLayouts& parameter_layouts() {
  static const FileLayouts layouts{
      "PARM.SYS",
      {7, 1120, 16, {}},
      {
          {"system", "*******", {}, 128,
           {{"printer_name", 14, 6, K::text, 4, 6},
            {"dos_commands", 38, 1},
            {"word_processor_kind", 39, 1},
            {"word_processor", 40, 30},
            {"letter_directory", 70, 30},
            {"letter_extension", 100, 3},
            {"typist_option", 103, 1},
            {"option_flags", 104, 10}}},
          {"modem", "*MODEM ", {}, 128, {{"reset", 9, 40}, {"setup", 49, 40}}},
          {"startup", "STARTUP", {}, 258,
           {{"normal_colour", 10, 2, K::u16},
            {"frame_colour", 12, 2, K::u16},
            {"highlight_colour", 14, 2, K::u16},
            {"message_colour", 16, 2, K::u16},
            {"background_colour", 18, 2, K::u16},
            {"database", 20, 10},
            {"list_key", 30, 2, K::u16},
            {"startup_word", 32, 2, K::u16}}},
          {"printer", "P", {{"name", 6}}, 820,
           {{"status_test", 39, 1}, {"control", 40, 30, K::cstring, 26, 30}}},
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

const FileLayouts& volume_layouts() {
  static const std::vector<KeyPart> db{{"database", 10}};
  static const FileLayouts layouts{
      "VOLUME.SYS",
      {12, 4244, 14, {}},
      {
          {"catalogue", "00", db, 64, {{"description", 14, 30}}},
          {"settings", "01", db, 2808,
           {{"company_name", 14, 30},
            {"database_directory", 44, 66},
            {"activity_directory", 110, 66},
            {"letters_directory", 176, 66},
            {"database_switch", 255, 1},
            {"default_country", 256, 2},
            {"switch_three", 258, 1},
            {"switch_two", 259, 1},
            {"switch_one", 261, 1},
            {"level", 262, 1},
            {"flags", 277, 10},
            {"company_database", 287, 1},
            {"udf_name", 288, 10, K::text, 63, 40},
            {"udf_kind", 298, 1, K::text, 63, 40},
            {"udf_prefix", 299, 1, K::text, 63, 40},
            {"udf_width", 300, 1, K::byte, 63, 40}}},
          {"contact_form_1", "02", db, 0, {}, true},
          {"contact_form_2", "03", db, 0, {}, true},
          {"activity_form", "04", db, 0, {}, true},
          {"contact_form_3", "09", db, 0, {}, true},
          {"company_contact_form", "34", db, 0, {}, true},
          {"control", "05", db, 246, {}},
          {"company_control", "35", db, 246, {}},
          {"numbering", "06", db, 64, {{"last_number", 14, 4, K::u32}, {"prefix", 34, 3}}},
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
          {"access", "08", db, 14 + 180 * 6,
           {{"rep", 14, 3, K::text, 180, 6}, {"group", 17, 1, K::text, 180, 6}, {"level", 18, 2, K::i16, 180, 6}}},
          {"contact_heading", "10", db, 96, {{"heading", 14, 80}}},
          {"company_heading", "40", db, 96, {{"heading", 14, 80}}},
          {"territory", "41", db, 14 + 2400,
           {{"low", 14, 10, K::text, 100, 24}, {"high", 24, 10, K::text, 100, 24}, {"rep", 34, 3, K::text, 100, 24}}},
      }};
  return layouts;
}

const FileLayouts& code_layouts() {
  static const std::vector<KeyPart> code{{"code", 9}};
  static const FieldLayout description{"description", 12, 20};
  static const FileLayouts layouts{
      "P3.DAT",
      // Key 1: prefix, description, then key 0; it orders a table by description.
      {10, 330, 32, {{{{2, 1}, {12, 20}, {2, 10}}, false}}},
      {
          {"activity", "0", code, 32, {description}},
          {"followup", "1", code, 32, {description}},
          {"rep", "2", code, 330,
           {description,
            {"outside_line", 32, 10},
            {"alternate_phone", 42, 20},
            {"dial_prefix", 62, 20},
            {"dial_suffix", 82, 15},
            {"regional_wats", 97, 15},
            {"national_wats", 112, 15},
            {"name", 127, 30},
            {"title", 157, 30},
            {"company_phone", 187, 20},
            {"company", 207, 30},
            {"address", 237, 30, K::text, 3, 30}}},
          {"state", "3", code, 32, {description}},
          {"group", "4", code, 32, {description}},
          {"country", "6", code, 256, {description, {"template", 32, 25, K::text, 8, 25}}},
          {"title", "7", code, 330, {description}},
          {"folder", "8", code, 32, {description}},
          {"prefix", "9", code, 32, {description}},
          // Any other prefix: the tables of user-defined coded fields.
          {"code", "", {{"table", 1}, {"code", 9}}, 32, {description}},
      }};
  return layouts;
}

namespace {
const FileLayouts& fixed_code_layouts() {
  // The fixed lists: descriptions of up to 60 characters, as wide as the widest list shows.
  static const FileLayouts layouts{
      "CODES.SYS", {10, 72, 32, {}}, {{"code", "", {{"table", 1}, {"code", 9}}, 72, {{"description", 12, 60}}}}};
  return layouts;
}
}  // namespace

// EMAIL.SYS: the last envelope and the recipients, each a person or a distribution list.
const FileLayouts& email_layouts() {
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
  static const FileLayouts layouts{
      "BTPARMS.SYS",
      {12, 64, 64, {}},
      {{"file", "", {{"name", 12}}, 64,
        {{"key_length", 14, 2, K::u16}, {"minimum_length", 16, 2, K::u16}, {"maximum_length", 18, 2, K::u16},
         {"user_count", 20, 2, K::u16}}}}};
  return layouts;
}

const FileLayouts* layouts_for(std::string_view file_name) {
  std::string name = bytes::upper(base_name(file_name));
  if (name == "PARM.SYS") return &parameter_layouts();
  if (name == "VOLUME.SYS") return &volume_layouts();
  if (name == "P3.DAT") return &code_layouts();
  if (name == "CODES.SYS") return &fixed_code_layouts();
  if (name == "EMAIL.SYS") return &email_layouts();
  if (name == "P4.DAT") return &activity_layouts();
  if (name == "BTPARMS.SYS") return &file_parameter_layouts();
  return nullptr;
}

}  // namespace mkinstall
