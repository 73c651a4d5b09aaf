// The field comparison: each field type against each kind of test, and values that are not what a
// well-behaved editor would store.
#include "reports/selection/field_comparison.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <limits>
#include <string>
#include <vector>

#include "layouts/dictionary_layout.h"
#include "reports/selection/test_codes.h"

namespace {

using reports::compare_field;
using reports::letter_sum;
using screen::FieldType;

std::vector<std::uint8_t> text_bytes(std::string_view s, std::size_t width) {
  std::vector<std::uint8_t> b(width, ' ');
  for (std::size_t i = 0; i < s.size() && i < width; ++i) b[i] = static_cast<std::uint8_t>(s[i]);
  return b;
}

std::vector<std::uint8_t> double_bytes(double v, std::size_t width) {
  std::vector<std::uint8_t> b(width, 0);
  bytes::put_f64(b, 0, v);
  return b;
}

struct TextCase {
  const char* name;
  const char* test;
  int type;
  std::string field;  // exactly the field's width
  std::string value;  // blank-padded to 24
  bool holds;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class TextComparison : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextComparison, DecidesByTheTable) {
  const TextCase& c = GetParam();
  const auto field = text_bytes(c.field, c.field.size());
  const auto value = text_bytes(c.value, 24);
  EXPECT_EQ(compare_field(letter_sum(c.test), c.type, field, value), c.holds);
}

constexpr int kAlpha = static_cast<int>(FieldType::alpha);
constexpr int kDate = static_cast<int>(FieldType::date);
constexpr int kTime = static_cast<int>(FieldType::time);
constexpr int kLogical = static_cast<int>(FieldType::logical);
constexpr int kPhone = static_cast<int>(FieldType::phone);

INSTANTIATE_TEST_SUITE_P(
    Fields, TextComparison,
    ::testing::Values(
        // PM and EQ with a two-letter value: PM finds every name beginning with the letters, EQ only
        // a field holding exactly them.
        TextCase{"pm_two_letters_prefix", "PM", kAlpha, "Smithson            ", "Sm", true},
        TextCase{"pm_two_letters_exact", "PM", kAlpha, "Sm                  ", "Sm", true},
        TextCase{"pm_other_letters", "PM", kAlpha, "Stannard            ", "Sm", false},
        TextCase{"eq_two_letters_longer_field", "EQ", kAlpha, "Smithson            ", "Sm", false},
        TextCase{"eq_two_letters_exact", "EQ", kAlpha, "Sm                  ", "Sm", true},
        TextCase{"ne_two_letters_longer_field", "NE", kAlpha, "Smithson            ", "Sm", true},
        TextCase{"pm_is_case_sensitive", "PM", kAlpha, "smith               ", "Sm", false},
        // GT, LT, GE, LE look at as many characters as the value has.
        TextCase{"gt_over_value_length", "GT", kAlpha, "Tanner              ", "S", true},
        TextCase{"gt_equal_prefix_is_not_above", "GT", kAlpha, "Smith               ", "S", false},
        TextCase{"ge_equal_prefix", "GE", kAlpha, "Smith               ", "S", true},
        TextCase{"lt_below", "LT", kAlpha, "Abbot               ", "B", true},
        TextCase{"le_equal_prefix", "LE", kAlpha, "Baker               ", "B", true},
        TextCase{"le_above", "LE", kAlpha, "Carter              ", "B", false},
        // A field narrower than the 24-character value: EQ compares the whole field with the
        // whole value, reading nothing past the field.
        TextCase{"eq_narrow_field", "EQ", kAlpha, "MA", "MA", true},
        TextCase{"eq_narrow_field_differs", "EQ", kAlpha, "MA", "MAX", false},
        // A field wider than the value is equal only when the rest of it is blank.
        TextCase{"eq_wide_field_blank_rest", "EQ", kAlpha, "Bramblecote Office            ",
                 "Bramblecote Office", true},
        TextCase{"eq_wide_field_more_text", "EQ", kAlpha, "Bramblecote Office Furniture  ",
                 "Bramblecote Office Furni", false},
        // NF and SF look anywhere, in either case.
        TextCase{"sf_inside_any_case", "SF", kAlpha, "Cinderford Precision", "precis", true},
        TextCase{"sf_absent", "SF", kAlpha, "Cinderford Precision", "tools", false},
        TextCase{"nf_absent", "NF", kAlpha, "Cinderford Precision", "tools", true},
        TextCase{"nf_present", "NF", kAlpha, "Cinderford Precision", "FORD", false},
        // Yes/no and telephone fields are text of their width.
        TextCase{"logical_eq_yes", "EQ", kLogical, "Y", "Y", true},
        TextCase{"logical_eq_no", "EQ", kLogical, "N", "Y", false},
        TextCase{"phone_pm_area_code", "PM", kPhone, "6175550123          ", "617", true},
        // Dates compare 8 characters and times 4.
        TextCase{"date_ge", "GE", kDate, "20261224", "20261201", true},
        TextCase{"date_lt", "LT", kDate, "20261224", "20261201", false},
        TextCase{"date_eq", "EQ", kDate, "20261224", "20261224", true},
        TextCase{"date_blank_field_is_below", "LT", kDate, "        ", "20261201", true},
        TextCase{"date_question_years_as_text", "PM", kDate, "20261224", "????????", false},
        TextCase{"time_gt", "GT", kTime, "1430", "0900", true},
        TextCase{"time_eq", "EQ", kTime, "0900", "0900", true},
        // An unknown test passes.
        TextCase{"unknown_test_passes", "XX", kAlpha, "anything            ", "nothing", true}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST(FieldComparison, NulBytesCountAsBlanks) {
  std::vector<std::uint8_t> field(20, 0);
  const auto value = text_bytes("", 24);
  EXPECT_TRUE(compare_field(letter_sum("EQ"), kAlpha, field, value));
  std::vector<std::uint8_t> date(8, 0);
  EXPECT_TRUE(compare_field(letter_sum("EQ"), kDate, date, text_bytes("        ", 24)));
}

TEST(FieldComparison, MissingFieldReadsAsBlankOrZero) {
  const auto value = text_bytes("A", 24);
  EXPECT_TRUE(compare_field(letter_sum("LT"), kAlpha, {}, value));
  EXPECT_TRUE(compare_field(letter_sum("EQ"), static_cast<int>(FieldType::dollar), {}, double_bytes(0.0, 24)));
}

struct NumberCase {
  const char* name;
  const char* test;
  FieldType type;
  double field;
  double value;
  bool holds;
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

class NumberComparison : public ::testing::TestWithParam<NumberCase> {};

// The field's stored form by its type: a double, 16 or 8 bits signed.
std::vector<std::uint8_t> number_field(FieldType type, double v) {
  if (type == FieldType::integer) {
    std::vector<std::uint8_t> b(2);
    bytes::put_i16(b, 0, static_cast<std::int16_t>(v));
    return b;
  }
  if (type == FieldType::tiny_integer) return {static_cast<std::uint8_t>(static_cast<std::int8_t>(v))};
  return double_bytes(v, 8);
}

TEST_P(NumberComparison, ComparesAsNumbers) {
  const NumberCase& c = GetParam();
  EXPECT_EQ(compare_field(letter_sum(c.test), static_cast<int>(c.type), number_field(c.type, c.field),
                          double_bytes(c.value, 24)),
            c.holds);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Fields, NumberComparison,
    ::testing::Values(NumberCase{"dollar_gt", "GT", FieldType::dollar, 1500.5, 1500.0, true},
                      NumberCase{"dollar_eq", "EQ", FieldType::dollar, 1500.0, 1500.0, true},
                      NumberCase{"numeric_le", "LE", FieldType::numeric, -2.0, -1.0, true},
                      NumberCase{"percent_ne", "NE", FieldType::percent, 12.5, 12.5, false},
                      // As numbers, 9 is below 10 (their digits as text would sort the other way),
                      // and a negative integer is below a positive one (its bytes would not be).
                      NumberCase{"integer_lt", "LT", FieldType::integer, 9, 10, true},
                      NumberCase{"integer_negative_lt", "LT", FieldType::integer, -3, 2, true},
                      NumberCase{"integer_ge", "GE", FieldType::integer, 250, 250, true},
                      NumberCase{"tiny_integer_gt", "GT", FieldType::tiny_integer, 100, 20, true},
                      NumberCase{"tiny_integer_negative", "LT", FieldType::tiny_integer, -1, 0, true},
                      // NaN is unordered: only NE holds.
                      NumberCase{"nan_value_eq", "EQ", FieldType::dollar, 0.0, kNaN, false},
                      NumberCase{"nan_value_ne", "NE", FieldType::dollar, 0.0, kNaN, true},
                      NumberCase{"nan_value_ge", "GE", FieldType::dollar, 0.0, kNaN, false},
                      NumberCase{"nan_value_le", "LE", FieldType::dollar, 0.0, kNaN, false},
                      NumberCase{"nan_field_lt", "LT", FieldType::numeric, kNaN, 5.0, false},
                      NumberCase{"nan_field_ne", "NE", FieldType::numeric, kNaN, 5.0, true}),
    [](const ::testing::TestParamInfo<NumberCase>& info) { return std::string(info.param.name); });

TEST(TestCodes, LetterSumsKeyNumbersAndListsByType) {
  EXPECT_EQ(letter_sum("PM"), 157);
  EXPECT_EQ(letter_sum("SF"), 153);
  EXPECT_EQ(letter_sum("P"), 0);
  EXPECT_EQ(reports::key_test_number(reports::Test::ge), 5);
  EXPECT_EQ(reports::test_letters(*reports::test_of_key_number(8)), "SF");
  EXPECT_FALSE(reports::test_of_key_number(9));
  EXPECT_FALSE(reports::parse_test("QE"));  // sums like EQ, is not a test
  EXPECT_TRUE(reports::test_allowed(static_cast<int>(FieldType::integer), "GE"));
  EXPECT_FALSE(reports::test_allowed(static_cast<int>(FieldType::tiny_integer), "SF"));
  EXPECT_FALSE(reports::test_allowed(static_cast<int>(FieldType::dollar), "PM"));
  EXPECT_TRUE(reports::test_allowed(static_cast<int>(FieldType::date), "PM"));
  EXPECT_FALSE(reports::test_allowed(kAlpha, "E/"));
  EXPECT_EQ(reports::default_test(static_cast<int>(FieldType::percent)), "EQ");
  EXPECT_EQ(reports::default_test(kAlpha), "PM");
}

}  // namespace
