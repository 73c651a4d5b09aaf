// The salutation of a contact and the name line the contact screen shows.
//
// The salutation (30 characters) is rebuilt when the user leaves the name fields, from the name
// block as it is now and as it was remembered (when the record was shown, or after the last
// rebuild):
//  1. A salutation that is not blank stays while the name block is unchanged.
//  2. No first name, initial or last name: "Sir/Madam".
//  3. Informal style: the first name, unless it is no name at all (0 or 1 characters, two
//     characters ending in ".", or two initials "J. R.") - then the formal style. An unchanged
//     first name leaves the salutation as it is.
//  4. Formal style: the prefix (when there is one), a blank and the last name; unchanged prefix
//     and last name leave the salutation as it is.
//
// The name line (65 characters): prefix, first name, the initial with ". ", last name, each only
// when it is not blank; blank when the person has no name at all.
#pragma once

#include <string>

#include "platform/bytes/record_bytes.h"

namespace records {

enum class SalutationStyle { formal, informal };

inline constexpr std::string_view kSirMadam = "Sir/Madam";
inline constexpr std::size_t kNameLineWidth = 65;

// Rebuilds the salutation of the contact; remembered_name_block is the 46-byte name block as it
// was remembered. Answers whether the salutation changed.
bool build_salutation(bytes::Bytes contact, bytes::ConstBytes remembered_name_block, SalutationStyle style);

std::string name_line(bytes::ConstBytes contact);

}  // namespace records
