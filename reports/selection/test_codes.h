// The nine tests of a criterion and which field types allow which.
//
// A test is written as two letters. Inside the program it is known by the sum of the character
// codes of its letters (PM 157, NE 147, LT 160, GT 155, LE 145, GE 140, EQ 150, NF 148, SF 153),
// and the key test of a lookup criterion also by a small number (PM 0 to SF 8, in that order).
// A stored criterion holds the two letters, so a test read from a file may be anything: every
// function here answers something defined for any two bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace reports {

// Letter sums.
enum class Test : int {
  pm = 'P' + 'M',
  ne = 'N' + 'E',
  lt = 'L' + 'T',
  gt = 'G' + 'T',
  le = 'L' + 'E',
  ge = 'G' + 'E',
  eq = 'E' + 'Q',
  nf = 'N' + 'F',
  sf = 'S' + 'F',
};

// The letter sum of two letters; 0 for a text that is not two characters long.
int letter_sum(std::string_view letters);

// The two letters of a test ("PM" ...), and the key-test number (0-8) or none.
std::string test_letters(Test test);
std::optional<int> key_test_number(Test test);
std::optional<Test> test_of_key_number(int number);

// The test named by two letters, when they are one of the nine (upper case only).
std::optional<Test> parse_test(std::string_view letters);

// The tests each kind of field allows, as "/"-separated lists in the order they are offered.
inline constexpr std::string_view kNumericTests = "/EQ/NE/GT/LT/GE/LE/";
inline constexpr std::string_view kTextTests = "/EQ/NE/GT/LT/GE/LE/SF/PM/NF/";
inline constexpr std::string_view kLookupTests = "/PM/NE/GT/LT/GE/LE/EQ/NF/SF/";

// Whether a field type compares as a number: the doubles (7-9), and the binary integers (6, 14),
// whose stored bytes mean nothing as text.
bool numeric_type(int type);
// The list of tests a field of this type allows, and whether the test is among them.
std::string_view allowed_tests(int type);
bool test_allowed(int type, std::string_view letters);
// The test a criterion starts with: "EQ" for numbers, "PM" otherwise.
std::string_view default_test(int type);

}  // namespace reports
