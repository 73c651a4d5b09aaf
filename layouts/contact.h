// The contact record: the fixed part that every contact of every database shares.
//
// A contact is at most 5,290 bytes: the fixed part below, then the database's own fields at the
// places its data dictionary gives. Texts are blank-padded, never terminated; dates are
// "YYYYMMDD". Offsets count from the record's first byte, its length word.
//
//   OFFSET  SIZE  DESCRIPTION
//        0     2  record length word (the record's length, the word included)
//        2    10  record number: key 0; a left-justified prefix, the counter right-justified
//       12    30  company name
//       42    90  three address lines of 30
//      132    20  city
//      152     2  state code
//      154    10  postal code: the territory table's input
//      164    20  telephone (national format, or free form for a foreign country)
//      184     4  telephone extension
//      188     1  telephone call type "1"-"6"
//      189    10  prefix (courtesy title) from the "Prefixes" table
//      199    15  first name
//      214     1  middle initial
//      215    20  last name
//      235    30  salutation
//      265    30  job title from the "Titles" table
//      295     8  date of the earliest activity        } the activity summary: kept by the
//      303     8  date of the latest activity          } activities, never typed
//      311     3  code of the latest activity          }
//      314     8  next follow-up date                  }
//      322     3  next follow-up code                  }
//      325     4  account rep: rep code (3) and group letter (1)
//      329     6  auto letter: the letter chosen for this contact
//      335     8  auto letter date
//      343     8  date of the last change
//      351    12  three reserved words of 4
//      363     2  country code
//      365     8  a date cleared when a contact is added
//      373    20  fax number
//      393     1  fax call type; every save writes "Y"
//      394     1  spare
//      395     1  "Y": the contact uses its company's address
//      396    10  record number of the linked company
//      406        the database's own fields begin
//
// Blocks the record operations treat whole: 12-163 (company name and address, taken from a linked
// company), 12-173 (what a contact without a name must at least have), 189-234 (the name block)
// and 199-324 (what a copy to a new number clears).
#pragma once

#include <array>
#include <cstddef>

#include "platform/bytes/record_bytes.h"

namespace records::contact_rec {

using bytes::Field;

inline constexpr std::size_t kMaxLength = 5290;
inline constexpr std::size_t kFixedLength = 406;

inline constexpr Field number{2, 10};
inline constexpr Field company{12, 30};
inline constexpr Field address_1{42, 30};
inline constexpr Field address_2{72, 30};
inline constexpr Field address_3{102, 30};
inline constexpr Field city{132, 20};
inline constexpr Field state{152, 2};
inline constexpr Field postal_code{154, 10};
inline constexpr Field telephone{164, 20};
inline constexpr Field extension{184, 4};
inline constexpr Field call_type{188, 1};
inline constexpr Field prefix{189, 10};
inline constexpr Field first_name{199, 15};
inline constexpr Field initial{214, 1};
inline constexpr Field last_name{215, 20};
inline constexpr Field salutation{235, 30};
inline constexpr Field title{265, 30};
inline constexpr Field first_activity{295, 8};
inline constexpr Field last_activity{303, 8};
inline constexpr Field last_activity_code{311, 3};
inline constexpr Field follow_up_date{314, 8};
inline constexpr Field follow_up_code{322, 3};
inline constexpr Field rep{325, 4};
inline constexpr Field rep_code{325, 3};
inline constexpr Field group_letter{328, 1};
inline constexpr Field auto_letter{329, 6};
inline constexpr Field auto_letter_date{335, 8};
inline constexpr Field changed_on{343, 8};
inline constexpr Field reserved_1{351, 4};
inline constexpr Field reserved_2{355, 4};
inline constexpr Field reserved_3{359, 4};
inline constexpr Field country{363, 2};
inline constexpr Field added_date{365, 8};
inline constexpr Field fax{373, 20};
inline constexpr Field fax_call_type{393, 1};
inline constexpr Field spare{394, 1};
inline constexpr Field uses_company_address{395, 1};
inline constexpr Field company_number{396, 10};

// Blocks.
inline constexpr Field company_block{12, 152};
inline constexpr Field name_needed_block{12, 162};
inline constexpr Field name_block{189, 46};
inline constexpr Field person_names{199, 36};   // first name, initial, last name
inline constexpr Field activity_summary{295, 30};
inline constexpr Field copy_cleared{199, 126};  // first name through the next follow-up
inline constexpr Field auto_letter_block{329, 30};  // cleared on a new contact (to 358)

// Every field of the fixed part after the key, in record order, each exactly once and together
// covering 12 to 405: the units a merge of two users' changes takes whole.
inline constexpr std::array<Field, 35> kFixedFields{
    company,        address_1,      address_2,      address_3,  city,        state,
    postal_code,    telephone,      extension,      call_type,  prefix,      first_name,
    initial,        last_name,      salutation,     title,      first_activity, last_activity,
    last_activity_code, follow_up_date, follow_up_code, rep,    auto_letter, auto_letter_date,
    changed_on,     reserved_1,     reserved_2,     reserved_3, country,     added_date,
    fax,            fax_call_type,  spare,          uses_company_address, company_number};

}  // namespace records::contact_rec
