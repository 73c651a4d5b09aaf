// The field comparison of a criterion.
#include "reports/selection/field_comparison.h"

#include <cmath>
#include <cstring>
#include <algorithm>
#include <string_view>

#include "layouts/dictionary_layout.h"
#include "reports/selection/selection_text.h"
#include "reports/selection/test_codes.h"

namespace reports {
namespace {

using screen::FieldType;

// Decides whether one field passes a criterion's test against its value. The field type picks
// numbers, a fixed width for dates and times, or text; each path reduces the pair to a sign, a
// found flag or both, and one shared function turns these into the answer for the test code.
constexpr std::size_t kDateWidth = 8;
constexpr std::size_t kTimeWidth = 4;

using detail::compare_over;
using detail::trimmed_length;

// f is negative, zero or positive as the field is below, equal to or above the value; found
// matters to nf and sf alone.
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
  // NaN is neither above nor below a number, so the sign below would come out 0 and count as
  // equal. Instead ne and nf pass and the other known tests fail.
  if (std::isnan(field) || std::isnan(value)) {
    const Test t = static_cast<Test>(test);
    if (t == Test::ne || t == Test::nf) return true;
    if (t == Test::eq || t == Test::pm || t == Test::sf || t == Test::gt || t == Test::lt || t == Test::ge ||
        t == Test::le)
      return false;
    return true;
  }
  // For 5 against 7 this is 0 - 1 = -1, so lt, le and ne pass.
  const int f = (field > value) - (field < value);
  // Equality stands in for containment, so on numbers sf works as eq and nf as ne.
  return decide(test, f, f == 0);
}

// Dates and times: a fixed number of characters on both sides.
bool compare_fixed(int test, std::string_view field, std::string_view value, std::size_t width) {
  const Test t = static_cast<Test>(test);
  if (t == Test::nf || t == Test::sf) {
    // Both sides are cut to the width first, so characters beyond it cannot produce a match.
    const std::string_view v = value.substr(0, std::min(value.size(), width));
    return decide(test, 0, detail::contains_over(field.substr(0, std::min(field.size(), width)), v, trimmed_length(v)));
  }
  return decide(test, compare_over(field, value, width), false);
}

bool compare_text(int test, std::string_view field, std::string_view value) {
  const Test t = static_cast<Test>(test);
  // eq and ne compare over the longer of the two sizes; the remaining tests use the trimmed length
  // of the value. So pm and eq, alike in the shared decision, can differ on text.
  if (t == Test::eq || t == Test::ne)
    return decide(test, compare_over(field, value, std::max(field.size(), value.size())), false);
  const std::size_t n = trimmed_length(value);
  if (t == Test::nf || t == Test::sf) return decide(test, 0, detail::contains_over(field, value, n));
  return decide(test, compare_over(field, value, n), false);
}

std::string_view as_text(bytes::ConstBytes b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }

}  // namespace

// Widens the stored number to a double; a field too short for its type counts as 0. The one-byte
// type is signed, so byte 255 gives -1.
double field_number(int type, bytes::ConstBytes field) {
  switch (static_cast<FieldType>(type)) {
    case FieldType::integer: return field.size() >= 2 ? bytes::get_i16(field, 0) : 0.0;
    case FieldType::tiny_integer: return field.empty() ? 0.0 : static_cast<std::int8_t>(field[0]);
    default: return field.size() >= 8 ? bytes::get_f64(field, 0) : 0.0;
  }
}

bool compare_field(int test, int type, bytes::ConstBytes field, bytes::ConstBytes value) {
  if (numeric_type(type)) {
    // The criterion's value is read as an eight-byte double even when the field is an integer; a
    // shorter value counts as 0.
    const double v = value.size() >= 8 ? bytes::get_f64(value, 0) : 0.0;
    return compare_numbers(test, field_number(type, field), v);
  }
  if (type == static_cast<int>(FieldType::date)) return compare_fixed(test, as_text(field), as_text(value), kDateWidth);
  if (type == static_cast<int>(FieldType::time)) return compare_fixed(test, as_text(field), as_text(value), kTimeWidth);
  return compare_text(test, as_text(field), as_text(value));
}

}  // namespace reports
