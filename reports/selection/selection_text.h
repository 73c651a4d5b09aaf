// NULs read as blanks: some programs pad or terminate record texts with NULs, and a comparison
// treats "a blank field" the same either way.
//
// The comparisons of criteria and keys read the bytes where they lie, with no copies: a NUL reads
// as a blank and every place past the end of a text as a blank, which is what "a blank field is
// filled with blanks" and "over the value's length" come to. Whole-file evaluations and scans
// call them for every record.
#pragma once

#include <string>
#include <string_view>

#include "platform/bytes/record_bytes.h"

namespace reports::detail {

// The bytes as text, every NUL turned into a blank.
std::string blank_filled(bytes::ConstBytes field);
std::string blank_filled(std::string_view text);

// Place i of the text: a NUL or a place past its end as a blank; folded with a-z raised.
inline unsigned char byte_at(std::string_view s, std::size_t i) {
  if (i >= s.size()) return ' ';
  const auto c = static_cast<unsigned char>(s[i]);
  return c == 0 ? ' ' : c;
}
inline unsigned char folded_at(std::string_view s, std::size_t i) {
  const unsigned char c = byte_at(s, i);
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// -1, 0 or 1 for the first n places of a and b as unsigned bytes (folded when asked).
inline int compare_over(std::string_view a, std::string_view b, std::size_t n, bool folded = false) {
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = folded ? folded_at(a, i) : byte_at(a, i);
    const unsigned char y = folded ? folded_at(b, i) : byte_at(b, i);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// The length without trailing blanks and NULs.
inline std::size_t trimmed_length(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\0')) --n;
  return n;
}

// Whether the first needle_length places of needle occur in haystack, in either case.
inline bool contains_over(std::string_view haystack, std::string_view needle, std::size_t needle_length) {
  if (needle_length == 0) return true;
  if (needle_length > haystack.size()) return false;
  for (std::size_t start = 0; start + needle_length <= haystack.size(); ++start) {
    std::size_t i = 0;
    while (i < needle_length && folded_at(haystack, start + i) == folded_at(needle, i)) ++i;
    if (i == needle_length) return true;
  }
  return false;
}

}  // namespace reports::detail
