// The key scan test of a lookup criterion and its start key.
#include "reports/selection/lookup_criterion.h"

#include <algorithm>

#include "platform/bytes/text.h"
#include "reports/selection/field_comparison.h"
#include "reports/selection/selection_text.h"
#include "reports/selection/test_codes.h"

namespace reports {
namespace {

constexpr std::size_t kBlankStartKey = 30;

bool trimmed_test(int key_test) {
  const auto t = test_of_key_number(key_test);
  return t && (*t == Test::pm || *t == Test::lt || *t == Test::nf || *t == Test::sf);
}

}  // namespace

void LookupCriterion::clear_second_condition() {
  second_test = 0;
  second_field = 0;
  second_type = 0;
  second_width = 0;
  second_decimals = 0;
  second_offset = 0;
  second_value.fill(0);
}

ScanStep key_scan_test(const LookupCriterion& criterion, std::string_view key) {
  // The key and the value are both compared folded, in place: this runs for every record a list
  // or a browse reads.
  const std::string_view value = criterion.value;
  const bool trimmed = trimmed_test(criterion.key_test);
  const std::size_t n = trimmed ? detail::trimmed_length(value) : key.size();
  const auto test = test_of_key_number(criterion.key_test).value_or(Test::pm);
  if (test == Test::nf || test == Test::sf) {
    const bool found = detail::contains_over(key, value, n);
    return found == (test == Test::sf) ? ScanStep::match : ScanStep::skip;
  }
  const int d = detail::compare_over(value, key, n, true);
  switch (test) {
    case Test::ne: return d != 0 ? ScanStep::match : ScanStep::skip;
    case Test::lt: return d > 0 ? ScanStep::match : ScanStep::stop;
    case Test::gt: return d < 0 ? ScanStep::match : d == 0 ? ScanStep::skip : ScanStep::stop;
    case Test::le: return d >= 0 ? ScanStep::match : ScanStep::stop;
    case Test::ge: return d <= 0 ? ScanStep::match : ScanStep::stop;
    default: return d == 0 ? ScanStep::match : ScanStep::stop;
  }
}

ScanStep scan_test(const LookupCriterion& criterion, std::string_view key, bytes::ConstBytes record) {
  const ScanStep step = key_scan_test(criterion, key);
  if (step != ScanStep::match || !criterion.has_second_condition()) return step;
  // The second field's value lies at 2 + its offset; a record too short for it reads as blank.
  const std::size_t offset = 2 + static_cast<std::size_t>(std::max(0, criterion.second_offset));
  const int storage = criterion.second_width;
  bytes::ConstBytes field;
  if (storage > 0 && bytes::fits(record, offset, static_cast<std::size_t>(storage)))
    field = record.subspan(offset, static_cast<std::size_t>(storage));
  return compare_field(criterion.second_test, criterion.second_type, field, criterion.second_value) ? ScanStep::match
                                                                                                    : ScanStep::skip;
}

void prepare_start_key(LookupCriterion& criterion, std::size_t key_width) {
  key_width = std::min(key_width, kStartKeyWidth - 1);
  std::string value = criterion.value.substr(0, std::min(criterion.value.size(), kLookupValueWidth));
  // The trimmed tests look at the value as typed; the others at the value with its blanks, as
  // wide as the key (or as the value can be, for a key wider than that).
  if (trimmed_test(criterion.key_test))
    value = std::string(bytes::trimmed_blank_or_nul(value));
  else
    value = bytes::padded(value, std::min(key_width, kLookupValueWidth));
  criterion.value = value;
  criterion.value_length = static_cast<int>(value.size());
  std::string start = value.substr(0, std::min(value.size(), key_width));
  const auto test = test_of_key_number(criterion.key_test).value_or(Test::pm);
  if (test == Test::ne || test == Test::lt || test == Test::le || test == Test::nf || test == Test::sf) {
    start.assign(kBlankStartKey, ' ');
  } else if (test == Test::gt) {
    if (start.size() < key_width) {
      start += '\xFF';
    } else if (!start.empty() && static_cast<unsigned char>(start.back()) < 0xFF) {
      start.back() = static_cast<char>(static_cast<unsigned char>(start.back()) + 1);
    }
  }
  criterion.start_key.fill(0);
  std::copy(start.begin(), start.end(), criterion.start_key.begin());
  criterion.start_key_length = static_cast<int>(start.size());
  criterion.started = false;
}

}  // namespace reports
