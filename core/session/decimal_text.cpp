// Decimal text to number (see decimal_text.h).
#include "core/session/decimal_text.h"

#include <algorithm>

namespace core {

long decimal_value(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  long value = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    // Clamping after each digit keeps the product small: 1234567 becomes 1000000 at its seventh
    // digit, and an eighth digit 8 gives 10000008, clamped again.
    value = std::min(value * 10 + (s[i] - '0'), kDecimalLimit);
  }
  return negative ? -value : value;
}

}  // namespace core
