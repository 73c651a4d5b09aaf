// Carrying a company's name and address into the contacts that use it.
//
// A contact of a company database whose use-address byte (offset 395) is "Y" keeps a copy of its
// company's name and address block (12-163) and country code. When the company is saved with a
// changed block or country, update_company_contacts walks the company's contacts by the contact
// file's company-number key and rewrites each one that uses the address and differs, with its
// fax call type set to "Y" as every contact save sets it. A contact that does not use the address,
// or already matches, is not written. Contacts are written without locking them; another user who
// holds one locked (it is on their screen) keeps the record manager from writing it: that contact
// is passed over, and takes the address when it is next shown, so neither user's change is lost.
// The contacts are written in one bulk transaction (store/record_file.h): the update becomes
// durable at its end, all of it, and a failure other than a held contact writes none of it.
//
// From the second contact read on, a window on rows 22-23 says "Update in progress..." and
// names each contact written ("Updating Contact Record: " and "%10.10s %20.20s", the number and
// last name); it is closed at the end.
//
// refresh_from_company is the same copy for one contact on the screen: it answers whether the
// contact changed.
#pragma once

#include <cstdint>

#include "platform/bytes/record_bytes.h"

namespace records {

inline constexpr const char* kUpdateInProgress = "Update in progress...";
inline constexpr const char* kUpdatingContact = "Updating Contact Record: ";

// Whether the contact's address block or country differs from the company's.
bool address_differs(bytes::ConstBytes contact, bytes::ConstBytes company);

// Copies the company's block and country into a contact that uses the company address; answers
// whether anything changed. A contact whose use-address byte is not "Y" is left alone.
bool refresh_from_company(bytes::Bytes contact, bytes::ConstBytes company);

// The same copy from the contact's company as the file holds it, for a contact being shown. A
// contact whose company number names no company, or that does not use the address, is left as it
// is. Answers 0 or the failed status (check_io has shown it); changed says whether it was copied.
std::int16_t refresh_from_company_file(int companies_file, bytes::Bytes contact, bool& changed);

// Answers 0 or the failed status (check_io has shown it). written counts the contacts written,
// skipped those another user holds locked.
std::int16_t update_company_contacts(int contacts_file, std::int16_t company_key, bytes::ConstBytes company,
                                     int* written = nullptr, int* skipped = nullptr);

}  // namespace records
