// Decimal text to number, the way the hand-off file and KW3.MAC write their numbers.
//
// Leading blanks are skipped, an optional sign is taken, then digits; the first other character
// ends the number, and a text without digits is 0. Unlike the C library's conversion it never
// overflows: the value saturates at plus or minus kDecimalLimit, which is beyond every number these
// texts hold, so callers clamp it to their own range.
#pragma once

#include <string_view>

namespace core {

inline constexpr long kDecimalLimit = 1000000;

long decimal_value(std::string_view text);

}  // namespace core
