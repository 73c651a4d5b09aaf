// The code lookup of a form field: a value found (or not) in the table its check data names, and
// the description shown beside the field.
//
// The lookup opens the named file read-only (or uses it when it is open already, leaving it open),
// reads the record keyed prefix + value and takes the description from the record's bytes at the
// description offset. A blank value is not looked up. A description that would lie outside the
// record reads as blanks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "screen/editor/form_record.h"

namespace screen {

inline constexpr char kNotFoundText[] = "Not Found";

struct CodeLookup {
  enum class Outcome { blank, found, not_found, unavailable };
  Outcome outcome = Outcome::blank;
  std::string description;  // description length characters when found
  std::int16_t status = 0;  // of the open or the read when not found or unavailable
};

CodeLookup look_up_code(const LookupSpec& spec, std::string_view value);

// Writes the outcome at the description's row and column in fill + highlight: the description
// when found, "Not Found" (kind 1 only) when not, blanks for a blank value. A lookup without a
// description place (length 0) writes nothing.
void show_code_description(const FieldDescriptor& field, const CodeLookup& lookup);

}  // namespace screen
