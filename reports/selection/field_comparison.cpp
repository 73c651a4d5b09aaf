// The field comparison of a criterion.
#include "reports/selection/field_comparison.h"

#include <cmath>
#include <cstring>
#include <algorithm>
#include <string_view>

#include "layouts/dictionary_layout.h"
#include "reports/selection/test_codes.h"

namespace reports {
namespace {

using screen::FieldType;

constexpr std::size_t kDateWidth = 8;
constexpr std::size_t kTimeWidth = 4;

// The comparisons below read the bytes where they lie, with no copies: a NUL reads as a blank and
// every place past the end of a text as a blank, which is what "a blank field is filled with
// blanks" and "over the value's length" come to. Whole-file evaluations call them for every
// criterion of every record.
unsigned char at(std::string_view s, std::size_t i) {
  if (i >= s.size()) return ' ';
  const auto c = static_cast<unsigned char>(s[i]);
  return c == 0 ? ' ' : c;
}
unsigned char upper_at(std::string_view s, std::size_t i) {
  const unsigned char c = at(s, i);
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// -1, 0 or 1 for the first n places of a and b, as unsigned bytes.
int compare_over(std::string_view a, std::string_view b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = at(a, i), y = at(b, i);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// The length without trailing blanks and NULs.
std::size_t trimmed_length(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\0')) --n;
  return n;
}

// Whether the first needle_length places of needle occur in haystack, in either case.
bool contains(std::string_view haystack, std::string_view needle, std::size_t needle_length) {
  if (needle_length == 0) return true;
  if (needle_length > haystack.size()) return false;
  for (std::size_t start = 0; start + needle_length <= haystack.size(); ++start) {
    std::size_t i = 0;
    while (i < needle_length && upper_at(haystack, start + i) == upper_at(needle, i)) ++i;
    if (i == needle_length) return true;
  }
  return false;
}

bool decide(int test, int f, bool found) {
  switch (static_cast<Test>(test)) {
    case Test::ge: return f >= 0;
    case Test::le: return f <= 0;
    case Test::ne: return f != 0;
    case Test::eq:
    case Test::pm: return f == 0;
    case Test::gt: return f > 0;
    case Test::lt: return f < 0;
    case Test::nf: return !found;
    case Test::sf: return found;
  }
  return true;  // any other test code passes
}

bool compare_numbers(int test, double field, double value) {
  if (std::isnan(field) || std::isnan(value)) {
    const Test t = static_cast<Test>(test);
    if (t == Test::ne || t == Test::nf) return true;
    if (t == Test::eq || t == Test::pm || t == Test::sf || t == Test::gt || t == Test::lt || t == Test::ge ||
        t == Test::le)
      return false;
    return true;
  }
  const int f = (field > value) - (field < value);
  return decide(test, f, f == 0);
}

// Dates and times: a fixed number of characters on both sides.
bool compare_fixed(int test, std::string_view field, std::string_view value, std::size_t width) {
  const Test t = static_cast<Test>(test);
  if (t == Test::nf || t == Test::sf) {
    const std::string_view v = value.substr(0, std::min(value.size(), width));
    return decide(test, 0, contains(field.substr(0, std::min(field.size(), width)), v, trimmed_length(v)));
  }
  return decide(test, compare_over(field, value, width), false);
}

bool compare_text(int test, std::string_view field, std::string_view value) {
  const Test t = static_cast<Test>(test);
  if (t == Test::eq || t == Test::ne)
    return decide(test, compare_over(field, value, std::max(field.size(), value.size())), false);
  const std::size_t n = trimmed_length(value);
  if (t == Test::nf || t == Test::sf) return decide(test, 0, contains(field, value, n));
  return decide(test, compare_over(field, value, n), false);
}

std::string_view as_text(bytes::ConstBytes b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }

}  // namespace

double field_number(int type, bytes::ConstBytes field) {
  switch (static_cast<FieldType>(type)) {
    case FieldType::integer: return field.size() >= 2 ? bytes::get_i16(field, 0) : 0.0;
    case FieldType::tiny_integer: return field.empty() ? 0.0 : static_cast<std::int8_t>(field[0]);
    default: return field.size() >= 8 ? bytes::get_f64(field, 0) : 0.0;
  }
}

bool compare_field(int test, int type, bytes::ConstBytes field, bytes::ConstBytes value) {
  if (numeric_type(type)) {
    const double v = value.size() >= 8 ? bytes::get_f64(value, 0) : 0.0;
    return compare_numbers(test, field_number(type, field), v);
  }
  if (type == static_cast<int>(FieldType::date)) return compare_fixed(test, as_text(field), as_text(value), kDateWidth);
  if (type == static_cast<int>(FieldType::time)) return compare_fixed(test, as_text(field), as_text(value), kTimeWidth);
  return compare_text(test, as_text(field), as_text(value));
}

}  // namespace reports
