// Territory assignment: the rep a postal code falls to, from the database's territory table
// (VOLUME.SYS "41", layouts/contact_controls.h).
//
// Entries are scanned from the first, at most 100; an entry with a blank low code ends the table.
// Each bound is trimmed of trailing blanks and the postal code is compared with it over the
// bound's trimmed length, so "100" to "199" holds "10000" and "19999" alike. The first entry with
// low <= code <= high gives its rep. A record shorter than the full table ends the table at its
// last whole entry.
#pragma once

#include <string>
#include <string_view>

#include "platform/bytes/record_bytes.h"

namespace records {

// The rep code (3 characters, trailing blanks removed) for the postal code, or empty when no
// entry holds it or the code is blank.
std::string territory_rep(bytes::ConstBytes territory_record, std::string_view postal_code);

// How many entries the table holds before its end.
int territory_entries(bytes::ConstBytes territory_record);

}  // namespace records
