// The read loop that lists and browsing share: from the criterion's place on, the next record
// that passes the key test, the second condition and the see rule.
#pragma once

#include <span>

#include "reports/selection/lookup_dialog.h"
#include "reports/selection/scan_progress.h"

namespace reports::detail {

// The first call on a criterion starts reading at its start key; later calls go on from the
// file's reading place. With lock set (and in network mode) the record found is locked, and one
// that another user holds is passed over after message 486. Every record passed over counts in
// progress, through which the user may stop the scan.
LookupResult next_match(const LookupContext& context, LookupCriterion& criterion, bool forward,
                        std::span<std::uint8_t> record, bool lock, ScanProgress& progress);

// The lookup key of the number, or nullptr.
const LookupKey* key_of(const LookupContext& context, int key_number);

// The record number (key 0) of a record, trailing blanks kept.
std::string record_number(const LookupContext& context, bytes::ConstBytes record);

}  // namespace reports::detail
