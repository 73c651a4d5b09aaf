// The text helpers of every layer: trimming, case folding, blank tests and padding, written once.
//
// Record texts are blank-padded to their field's width, and some programs pad or terminate them with
// NULs instead. So "blank" has two meanings, and each has its own name: blank() is blanks only (a
// NUL is a character like any other), blank_or_nul() counts NULs as blanks too. The same holds for
// trimming: trimmed() removes trailing blanks, trimmed_blank_or_nul() trailing blanks and NULs.
//
// Case folding is ASCII only: the texts are code page 437, whose letters above 127 have no case
// mapping in the C library, and a folded key must not change with the user's locale.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace bytes {

// The text without its trailing blanks.
inline std::string trimmed(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

// The text without its trailing blanks and NULs, in any mix.
inline std::string trimmed_blank_or_nul(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  return std::string(text);
}

// The text without its leading blanks.
inline std::string_view without_leading_blanks(std::string_view text) {
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  return text;
}

// True when the text holds nothing but blanks (or nothing at all).
inline bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// True when the text holds nothing but blanks and NULs (or nothing at all).
inline bool blank_or_nul(std::string_view text) {
  return text.find_first_not_of(std::string_view(" \0", 2)) == std::string_view::npos;
}

// a-z raised to A-Z; every other byte as it is.
inline char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string upper(std::string_view text) {
  std::string raised(text);
  for (char& c : raised) c = upper(c);
  return raised;
}

// Comparisons with both sides folded by upper().
inline bool equal_folded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}
inline bool starts_with_folded(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equal_folded(text.substr(0, prefix.size()), prefix);
}
inline bool contains_folded(std::string_view text, std::string_view part) {
  if (part.size() > text.size()) return false;
  for (std::size_t i = 0; i + part.size() <= text.size(); ++i)
    if (equal_folded(text.substr(i, part.size()), part)) return true;
  return false;
}

// The text cut or blank-padded to exactly width characters.
inline std::string padded(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

}  // namespace bytes
