// Entry forms of CONTROL.SYS for the selection screens, and the one-field forms they edit values
// with.
//
// The selection screens draw the picture and the function-key labels of a stored form and edit
// values whose type is only known at run time (the type of a lookup key or of a criterion's
// field). Such a value is edited through a descriptor of its own: entry_field builds a one-field
// form for it, so the field editor's entry by type, help, code lists and checks all apply.
#pragma once

#include <cstdint>
#include <string_view>

#include "screen/editor/form_record.h"

namespace reports {

inline constexpr std::string_view kControlFile = "CONTROL.SYS";
inline constexpr std::string_view kCodesFile = "CODES.SYS";

// A field's code list from a table of CODES.SYS: the prefix names the table, and the description
// that the list shows beside each code begins after the key.
screen::LookupSpec codes_sys_lookup(std::string_view prefix);

// Reads the form into the form buffer: 0, or the status of the open or the read (through
// check_io, which ends the program on a fatal one), or the form's own load status.
std::int16_t load_control_form(std::string_view name);

// A form holding the one field described (at value offset 0 of record 0 unless the description
// says otherwise); its field(0) is the descriptor to edit with.
screen::Form entry_field(const screen::FieldSpec& field);

}  // namespace reports
