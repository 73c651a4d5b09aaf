// The nine tests: letter sums, key-test numbers and the lists by field type.
#include "reports/selection/test_codes.h"

#include <array>

#include "layouts/dictionary_layout.h"

namespace reports {
namespace {

// In key-test number order.
constexpr std::array<Test, 9> kKeyTests = {Test::pm, Test::ne, Test::lt, Test::gt, Test::le,
                                           Test::ge, Test::eq, Test::nf, Test::sf};
// Runs parallel to kKeyTests: one index gives both the test and its letters, so the two arrays
// must keep the same order.
constexpr std::array<std::string_view, 9> kKeyTestLetters = {"PM", "NE", "LT", "GT", "LE", "GE", "EQ", "NF", "SF"};

bool in_list(std::string_view list, std::string_view letters) {
  // The slash separates the entries, so letters holding one cannot name a test. A bare search
  // would find "Q/" inside "/EQ/NE/"; the slashes put around the letters below make a match cover
  // one whole entry.
  if (letters.size() != 2 || letters.find('/') != std::string_view::npos) return false;
  return list.find("/" + std::string(letters) + "/") != std::string_view::npos;
}

}  // namespace

int letter_sum(std::string_view letters) {
  if (letters.size() != 2) return 0;
  // The casts keep bytes above 127 positive where char is signed, so the sum stays within 0 to
  // 510.
  return static_cast<unsigned char>(letters[0]) + static_cast<unsigned char>(letters[1]);
}

std::string test_letters(Test test) {
  for (std::size_t i = 0; i < kKeyTests.size(); ++i)
    if (kKeyTests[i] == test) return std::string(kKeyTestLetters[i]);
  // Reached for a Test value outside the nine, such as one cast from some other letter sum.
  return "  ";
}

std::optional<int> key_test_number(Test test) {
  // The place in the array is the number itself: Test::eq stands at index 6 and answers 6.
  for (std::size_t i = 0; i < kKeyTests.size(); ++i)
    if (kKeyTests[i] == test) return static_cast<int>(i);
  return std::nullopt;
}

std::optional<Test> test_of_key_number(int number) {
  if (number < 0 || number >= static_cast<int>(kKeyTests.size())) return std::nullopt;
  return kKeyTests[static_cast<std::size_t>(number)];
}

std::optional<Test> parse_test(std::string_view letters) {
  // Letter sums are not unique among all pairs ("QE" sums like "EQ"), so the letters decide.
  for (std::size_t i = 0; i < kKeyTestLetters.size(); ++i)
    if (kKeyTestLetters[i] == letters) return kKeyTests[i];
  return std::nullopt;
}

bool numeric_type(int type) {
  using screen::FieldType;
  return type == static_cast<int>(FieldType::integer) || type == static_cast<int>(FieldType::numeric) ||
         type == static_cast<int>(FieldType::dollar) || type == static_cast<int>(FieldType::percent) ||
         type == static_cast<int>(FieldType::tiny_integer);
}

// Numeric fields get the six comparisons only; SF, PM and NF are added for the other types.
std::string_view allowed_tests(int type) { return numeric_type(type) ? kNumericTests : kTextTests; }

bool test_allowed(int type, std::string_view letters) { return in_list(allowed_tests(type), letters); }

std::string_view default_test(int type) { return numeric_type(type) ? "EQ" : "PM"; }

}  // namespace reports
