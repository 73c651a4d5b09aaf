// A company record as read from P2.DAT, made whole, and the company dictionary it is read with.
//
// A company record comes from a file another program or an older version may have written, so one
// shorter than the fixed part is lengthened to it with its missing fields blank, and a length word
// larger than the buffer is cut to it: every field of the fixed part then holds text, and nothing
// NUL-filled is copied into the contacts that use the company address. The database's own fields
// past the fixed part are left as the dictionary reads them (blank or zero when missing).
//
// The company dictionary is the record "fCOMPANY   " of the database's DCB.SYS, read and checked
// as every dictionary is (screen/output/dictionary.h): a field count that runs past its record is
// refused with a status and leaves the dictionary empty.
#pragma once

#include <cstdint>

#include "platform/bytes/record_bytes.h"
#include "screen/output/dictionary.h"

namespace records {

// Answers whether the record had to be mended.
bool make_company_whole(bytes::Bytes company);

std::int16_t read_company_dictionary(int dictionary_file, screen::Dictionary& dictionary);

}  // namespace records
