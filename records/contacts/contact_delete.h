// Deleting a contact with every activity it has.
//
// Activities (P4.DAT) are keyed by the contact's 10-character record number, then their date and
// a sequence byte, so a contact's activities are the keys that begin with its number: reading
// starts at the number and stops at the first key with another one. A contact "AB      1" has
// none of the activities of "AB      12", because the number is compared whole, blanks included.
//
// delete_contact asks nothing and shows nothing but what its caller wants said: the screen
// checks the rights and asks message 82 first (see contact_screen). The contact's lock is
// released after its record is gone.
#pragma once

#include <cstdint>
#include <string_view>

namespace records {

inline constexpr int kMsgConfirmDelete = 82;
inline constexpr int kMsgDeleting = 121;
inline constexpr int kMsgDeleteNotAllowed = 564;

// Deletes every activity of the contact. Answers 0 or the failed status (through check_io).
std::int16_t delete_activities(int activities_file, std::string_view number);

// Deletes the activities, then the contact, then unlocks it.
std::int16_t delete_contact(int contacts_file, int activities_file, std::string_view number);

}  // namespace records
