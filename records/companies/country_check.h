// The country code of a company: it must be in the "Country Codes" table before the country field
// can be left.
//
// The table is the code file's records of prefix "6" (P3.DAT, key "6" and the 2-character code).
// A blank code needs no record: a company without a country is a domestic one.
#pragma once

#include <cstdint>
#include <string_view>

namespace records {

// Sets known; answers 0 or the failed status of the read (check_io has shown it).
std::int16_t country_code_known(int codes_file, std::string_view code, bool& known);

}  // namespace records
