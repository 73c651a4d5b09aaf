// Moving a contact's activities with it when the contact is moved to another company.
//
// Every activity carries its contact's company number (offset 57, P4.DAT's key 1), so that a
// company's activities can be listed and deleted by that key. When the company number of a contact
// changes, each of the contact's activities is rewritten with the new number; the walk goes by key
// 0 (the contact's number, date and sequence), which the rewrite leaves as it is. The contact's
// number is compared whole, so "AB      1" moves none of the activities of "AB      12".
#pragma once

#include <cstdint>
#include <string_view>

namespace records {

// Answers 0 or the failed status (check_io has shown it); moved counts the activities rewritten.
std::int16_t move_contact_activities(int activities_file, std::string_view contact_number,
                                     std::string_view new_company, int* moved = nullptr);

}  // namespace records
