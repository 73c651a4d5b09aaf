// Walking the records that belong to one company: its contacts by the contact file's company-number
// key, its activities by the activity file's key 1.
//
// Both keys allow duplicates, so a company's records are the run of equal keys from the company
// number on. The walk compares the number whole (blanks included), so "AB      1" owns nothing
// of "AB      12". A callback may rewrite the record just read (its key stays the same, so the
// place in the run is kept) or delete it; after a delete the walk starts again at the number, so
// it never depends on the place of a record that is gone.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "platform/bytes/record_bytes.h"

namespace records {

// The contact file's company-number key: it follows key 0 and the lookup keys, whose count with
// key 0 is byte 7 of the database control record "05".
std::int16_t contact_company_key(bytes::ConstBytes database_control_record);

// What to do after a record of the run was handled.
enum class LinkStep { next, deleted, stop };

// Reads every record of file whose key key_number equals the company number, the field at
// company_field of each record, into record, and calls visit for it. Answers 0 or the first
// failed status (check_io has shown it); stop ends the walk with 0.
std::int16_t walk_company_records(int file, std::int16_t key_number, bytes::Field company_field,
                                  std::string_view company_number, std::span<std::uint8_t> record,
                                  const std::function<std::int16_t(LinkStep&)>& visit);

}  // namespace records
