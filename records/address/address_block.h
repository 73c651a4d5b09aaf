// The address block: a record's postal address as up to 8 lines of 37 characters, laid out by the
// template of the record's country.
//
// A country record of the code file (prefix "6" and the 2-character code) holds 8 template lines
// of 25 characters: plain text and references "[n]" or "[nX]", n a number of the report field
// table and X an optional letter. A block is built line by line from the template:
//  1. A reference is replaced by the field's value (below); a reference to field 34 marks the line
//     to be squeezed. A "[" without its "]" is a reference that runs to the end of the line.
//  2. The line is cut to 37 characters. A "." or "," in the first place becomes a blank, and one
//     standing alone between blanks goes together with the blank after it, so the comma left
//     between two words by an empty field is dropped.
//  3. A squeezed line loses its leading blanks (unless it is all blank), and every run of blanks
//     after its first word becomes one blank.
//  4. A "+" in the first place and every control character become blanks; the line is padded with
//     blanks to 37.
// Then the lines that are not blank move up in their order and the rest are filled with NULs.
//
// Values: "D" in a reference asks for a description: of the state code of field 27 for [27D],
// otherwise of the country code of field 50 (in a company block, the company's country). By type:
// integers in decimal; numeric, dollar ("$" before) and percent ("%" after) as the number display
// without its leading blanks; dates by the letter: "A" "January 5, 1993", "B" "Tuesday, January 5,
// 1993" without the comma after the weekday ("%s %s %d, %4d"), "C" the weekday, "E" the year, "F"
// the date display, none the date display with a two-digit year; telephone numbers and times by
// their display; any other type its text, at most 35 characters. Trailing blanks are removed.
//
// A company block maps the contact numbers of the templates to the company dictionary (43 to 33,
// 44 to 34, 50 to 38, 52 to 40, numbers up to 31 stay, any other is empty), takes every value as
// text in its length, squeezes a marked line from its second character, takes every line's leading
// blanks away, and keeps control characters. "[37]" stays in a company block; in a contact block
// it is dropped unless the address option is on.
//
// A country record that cannot be read leaves the block empty; nothing is reported.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/address/report_fields.h"
#include "screen/output/national_settings.h"

namespace records {

inline constexpr int kAddressLines = 8;
inline constexpr std::size_t kAddressLineWidth = 37;
inline constexpr std::size_t kContactCountryOffset = 363;
inline constexpr std::size_t kCompanyCountryOffset = 213;
inline constexpr std::string_view kDefaultCountry = "US";

struct AddressBlock {
  // 8 lines of 37 bytes (296 in all); a line that is not used is all NULs.
  std::array<std::array<char, kAddressLineWidth>, kAddressLines> lines{};
  // Line i (0 to 7) as its 37 characters; empty for an unused line.
  std::string_view line(int i) const;
  // The lines in use.
  int count() const;
};

// Builds blocks over one open code file, keeping the last country record read for the next block
// while the country code stays the same. The code file is an open file number of the record layer.
class AddressBlockBuilder {
 public:
  explicit AddressBlockBuilder(int code_file, screen::NationalSettings settings = screen::national_settings())
      : code_file_(code_file), settings_(settings) {}

  AddressBlock contact_block(bytes::ConstBytes record, const ReportFieldTable& fields,
                             const FieldValueTable& values, bool address_option,
                             std::size_t country_offset = kContactCountryOffset);
  AddressBlock company_block(bytes::ConstBytes record, const ReportFieldTable& fields,
                             const FieldValueTable& values, std::size_t country_offset = kCompanyCountryOffset);

  // Forgets the kept country record (after the country table has changed).
  void forget_country() { country_code_.clear(); }

 private:
  struct Context;
  bool read_country(std::string_view code);
  AddressBlock build(const Context& context, std::size_t country_offset);
  std::string build_line(const Context& context, std::string_view line);
  std::string reference_value(const Context& context, std::string_view reference, bool& squeeze);
  std::string description(char prefix, bytes::ConstBytes code);

  int code_file_;
  screen::NationalSettings settings_;
  std::string country_code_;  // of the kept record; empty: none kept
  std::vector<std::uint8_t> country_;
};

// The value of a contact field as a reference without a letter shows it, for the types above.
std::string reference_text(const ReportField& field, bytes::ConstBytes value, char letter,
                           const screen::NationalSettings& settings);

}  // namespace records
