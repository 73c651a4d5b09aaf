// Saving the company on the screen: the contact save's checks and merge, for the company record,
// and the update of the contacts that use the company address.
//
// The screen works on two 5,290-byte buffers as the contact screen does: the working record and
// the saved copy of the record as read (mark_all_changed for a new company). save_company, in
// order:
//  1. a blank record number, or a working record equal to the saved copy: nothing is written;
//  2. the change rule refuses the saved copy's rep (offset 189): message 191, nothing is written
//     (a company has no activity summary, so any change at all is refused);
//  3. name, address and telephone (12-173) all blank: message 123 must be answered "Y"/"y";
//  4. several users: the stored company is read again; when it differs from the saved copy the
//     other user's changes are merged in field by field, the saved copy becomes the stored
//     record, message 124 names it, and nothing is written;
//  5. the change date (193) becomes today and the fax call type (243) "Y"; when the address block
//     (12-163) or the country differs from the saved copy, the contacts that use the company
//     address are updated (contact_update.h); then the company is written and the saved copy
//     becomes the working record.
// The contacts are updated before the company is written, so a failure between the two leaves
// the company's old address beside contacts that already carry the new one, and the next save of
// the company (whose saved copy still differs) updates them again.
#pragma once

#include "platform/bytes/record_bytes.h"
#include "records/companies/company_delete.h"
#include "records/contacts/contact_save.h"

namespace records {

// The merge units of a company of the database with that dictionary (nullptr: the fixed part).
MergeUnits company_merge_units(const screen::Dictionary* dictionary);

SaveOutcome save_company(const CompanyFiles& files, bytes::Bytes working, bytes::Bytes saved,
                         const SaveSettings& settings);

}  // namespace records
