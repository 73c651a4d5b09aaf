// The company record of a company database (P2.DAT), and the fields of the other records that
// link to a company.
//
// A company is at most 5,290 bytes: the fixed part below, then the company database's own fields
// at the places its dictionary (DCB.SYS) gives. Texts are blank-padded, never terminated; dates
// are "YYYYMMDD". Offsets count from the record's first byte, its length word. The name and
// address block has the contact record's shape (layouts/contact.h), so it is copied into a contact
// byte for byte.
//
//   OFFSET  SIZE  DESCRIPTION
//        0     2  record length word (the record's length, the word included)
//        2    10  company record number: key 0
//       12    30  company name
//       42    90  three address lines of 30
//      132    20  city
//      152     2  state code
//      154    10  postal code: the territory table's input
//      164    20  telephone
//      184     4  not used
//      188     1  telephone call type "1"-"6"
//      189     4  account rep: rep code (3) and group letter (1); the access rule's field
//      193     8  date of the last change
//      201     8  cleared (with the change date) when a company is copied to a new number
//      209     4  not used
//      213     2  country code: must be in the "Country Codes" table
//      215     8  a date cleared when a company is copied to a new number
//      223    20  second telephone (fax)
//      243     1  second telephone call type; every save writes "Y"
//      244        the database's own fields begin
//
// Blocks: 12-163 (name and address: copied into every contact that uses the company address),
// 12-183 (name, address and telephone: copied into a new contact of the company), 12-173 (what a
// company must at least have for a save without asking).
//
// Links: a contact names its company at contact offset 396 (contact_rec::company_number) and says
// at 395 whether it uses the company address; an activity carries its contact's company number at
// activity offset 57, P4.DAT's key 1.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/bytes/record_bytes.h"

namespace records::company_rec {

using bytes::Field;

inline constexpr std::size_t kMaxLength = 5290;
inline constexpr std::size_t kFixedLength = 244;

inline constexpr Field number{2, 10};
inline constexpr Field name{12, 30};
inline constexpr Field address_1{42, 30};
inline constexpr Field address_2{72, 30};
inline constexpr Field address_3{102, 30};
inline constexpr Field city{132, 20};
inline constexpr Field state{152, 2};
inline constexpr Field postal_code{154, 10};
inline constexpr Field telephone{164, 20};
inline constexpr Field call_type{188, 1};
inline constexpr Field rep{189, 4};
inline constexpr Field rep_code{189, 3};
inline constexpr Field group_letter{192, 1};
inline constexpr Field changed_on{193, 8};
inline constexpr Field copy_cleared_date{201, 8};
inline constexpr Field country{213, 2};
inline constexpr Field second_date{215, 8};
inline constexpr Field fax{223, 20};
inline constexpr Field fax_call_type{243, 1};

// Blocks.
inline constexpr Field address_block{12, 152};
inline constexpr Field new_contact_block{12, 172};
inline constexpr Field needed_block{12, 162};
inline constexpr Field copy_cleared{193, 16};  // the change date and the date after it

// The named fields of the fixed part after the key, in record order; the two unused spans between
// them are merge units of their own (field_merge.h).
inline constexpr std::array<Field, 16> kFixedFields{
    name, address_1,  address_2,         address_3, city,    state,       postal_code, telephone,
    call_type, rep, changed_on, copy_cleared_date, country, second_date, fax,         fax_call_type};

}  // namespace records::company_rec

namespace records::company_link {

using bytes::Field;

// The activity file's key on the company number of each activity's contact (activity_rec::company).
inline constexpr std::int16_t kActivityCompanyKey = 1;

// The control records "05" and "35" of a database (246 bytes each, kept whole in the session)
// hold their data after the key, from record offset 14. Their key counts are byte 7 of that data:
// the record's own byte 7 lies inside the database name of its key.
inline constexpr std::size_t kControlData = 14;

// In the database control record "05": the number of the contact file's keys a lookup offers,
// key 0 (the record number) included; in a company database also the number of the
// company-number key that follows them.
inline constexpr std::size_t kContactKeyCountByte = kControlData + 7;

// In the company control record "35": the number of the company file's keys a lookup offers, key 0
// (the company number) included.
inline constexpr std::size_t kCompanyKeyCountByte = kControlData + 7;

}  // namespace records::company_link
