// What the lookup dialog and the selection editor share to enter a test or a value: the test
// field (two upper-case letters checked against the "Tests" of CODES.SYS, F7 listing them) and the
// code table of a coded field.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "screen/editor/form_record.h"
#include "screen/output/dictionary.h"

namespace reports {

// What a field number that cannot be selected shows in place of the field's name.
inline constexpr char kInvalidFieldText[] = "Invalid Field #";

// The test field at (row, column) with its help identifier.
screen::FieldSpec test_field_spec(int row, int column);

// The code table of a coded field, from its coded-field record in the dictionary file (none when
// the field is not coded or either file is not given or cannot be read).
std::optional<screen::LookupSpec> code_table(std::string_view dictionary_file, std::string_view code_file,
                                             const screen::FieldDefinition& field);

}  // namespace reports
