// Which telephone format a contact's phone fields take: the national format for a contact at home
// (country code blank, "US" or "CN"), free form for any other country, whose numbers the
// national pattern cannot hold.
//
// On a form the national phone fields (type 11) are then edited and shown as free-form phones
// (type 12): free_form_phone_form gives the form record with those fields retyped.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/bytes/record_bytes.h"

namespace records {

bool free_form_phones(std::string_view country_code);

// The form record (as Form::load takes it) with every type 11 field made type 12. A record the
// form loader refuses comes back unchanged.
std::vector<std::uint8_t> free_form_phone_form(bytes::ConstBytes form_record);

}  // namespace records
