// The forms of the contact screen: the database's entry forms from VOLUME.SYS ("02", "03", "09")
// and the system's own from CONTROL.SYS ("SYSTEM", "KWPM20", "KWPM21").
//
// A VOLUME.SYS form record holds the form from record offset 12, whose first word then becomes
// (record length - 12): the form record as Form::load takes it. Every form goes through the
// form buffer's validation before it is used; a form that cannot be read or does not hold
// together shows message 9999 ("FE: %d <%s>", the status and the key) and the page has no form.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace records {

inline constexpr int kMsgFormError = 9999;

// Reads a database form into `form` (the record as Form::load takes it). Answers the status: 0,
// the read's, or the form loader's; anything but 0 has been shown as message 9999.
std::int16_t read_volume_form(int volume_file, std::string_view code, std::string_view database_name,
                              std::vector<std::uint8_t>& form);

// Reads a CONTROL.SYS form by its 6-character name, likewise.
std::int16_t read_control_form(int control_file, std::string_view name, std::vector<std::uint8_t>& form);

// Whether a database form holds fields: one that loads with at least one field.
bool form_has_fields(const std::vector<std::uint8_t>& form);

// Loads the form into the form buffer; a form that does not load leaves it empty.
void load_into_form_buffer(const std::vector<std::uint8_t>& form);

}  // namespace records
