// Merging another user's changes into the record on the screen, field by field.
//
// When two users change one contact, the save finds that the stored record differs from the copy
// this user read. Each field is then compared as a whole: a field the other user changed (stored
// differs from the saved copy anywhere in it) takes the other user's whole value; every other
// field keeps this user's. Taking single bytes instead would splice two values into one that
// neither user typed ("Smith" changed to "Smyth" and to "Jones" would become "Joyes").
//
// The fields are those of the fixed part (layouts/contact.h) and of the database's dictionary.
// Fields that overlap are taken together as one unit, so a unit never splits a field of either
// table; bytes that no field names form units of their own between the fields, and everything
// past the last field up to the largest record is one unit. The length word and the key are never
// merged.
#pragma once

#include <span>
#include <vector>

#include "platform/bytes/record_bytes.h"
#include "screen/output/dictionary.h"

namespace records {

using MergeUnits = std::vector<bytes::Field>;

// The units from offset 12 to the largest contact: sorted, disjoint and covering it all. A
// dictionary field that lies outside the largest record is left out.
MergeUnits merge_units(const screen::Dictionary* dictionary);

// The same for another record kind of the same framing (a company): its named fixed fields after
// the key, and its largest length.
MergeUnits merge_units(std::span<const bytes::Field> fixed_fields, std::size_t max_length,
                       const screen::Dictionary* dictionary);

// Takes into working every unit in which stored differs from saved. Bytes beyond a buffer's end
// count as zeros. Answers whether anything differed; the working record's length word becomes the
// larger of its own and the stored one.
bool merge_changes(const MergeUnits& units, bytes::Bytes working, bytes::ConstBytes saved, bytes::ConstBytes stored);

}  // namespace records
