// The field comparison of a criterion.
#include "reports/selection/field_comparison.h"

#include <cmath>
#include <cstring>
#include <string>

#include "layouts/dictionary_layout.h"
#include "reports/selection/selection_text.h"
#include "reports/selection/test_codes.h"

namespace reports {
namespace {

using screen::FieldType;

constexpr std::size_t kDateWidth = 8;
constexpr std::size_t kTimeWidth = 4;

// -1, 0 or 1 as memcmp orders the bytes (unsigned).
int sign_of_compare(std::string_view a, std::string_view b) {
  const int c = a.compare(b);  // char_traits<char>::compare orders as unsigned char
  return (c > 0) - (c < 0);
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
  const std::string a = detail::fitted(detail::blank_filled(field), width);
  const std::string b = detail::fitted(detail::blank_filled(value), width);
  const Test t = static_cast<Test>(test);
  if (t == Test::nf || t == Test::sf) {
    const std::string needle(detail::trim_right(b));
    return decide(test, 0, detail::upper(a).find(detail::upper(needle)) != std::string::npos);
  }
  return decide(test, sign_of_compare(a, b), false);
}

bool compare_text(int test, std::string_view field_bytes, std::string_view value_bytes) {
  const Test t = static_cast<Test>(test);
  const std::string field = detail::blank_filled(field_bytes);
  std::string value = detail::blank_filled(value_bytes);
  if (t == Test::eq || t == Test::ne) {
    const std::size_t n = std::max(field.size(), value.size());
    return decide(test, sign_of_compare(detail::fitted(field, n), detail::fitted(value, n)), false);
  }
  value = std::string(detail::trim_right(value));
  if (t == Test::nf || t == Test::sf)
    return decide(test, 0, detail::upper(field).find(detail::upper(value)) != std::string::npos);
  return decide(test, sign_of_compare(detail::fitted(field, value.size()), value), false);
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
