// Territory lookup; see territory.h.
#include "records/contacts/territory.h"

#include <algorithm>

#include "layouts/contact_controls.h"
#include "platform/bytes/text.h"

namespace records {
namespace {

namespace t = territory_rec;

// Entry n's bytes, or an empty span when the record does not hold it whole.
bytes::ConstBytes entry(bytes::ConstBytes record, int n) {
  const std::size_t at = t::kFirstEntry + t::kEntrySize * static_cast<std::size_t>(n);
  if (!bytes::fits(record, at, t::kEntrySize)) return {};
  return record.subspan(at, t::kEntrySize);
}

bool blank(std::string_view s) { return bytes::blank_or_nul(s); }

// The postal code against a bound, over the bound's length: <0, 0 or >0.
int compare_over(std::string_view code, std::string_view bound) {
  return bytes::padded(code, bound.size()).compare(bound);
}

}  // namespace

int territory_entries(bytes::ConstBytes record) {
  int n = 0;
  for (; n < t::kEntries; ++n) {
    bytes::ConstBytes e = entry(record, n);
    if (e.empty() || blank(bytes::raw_text(e, t::low))) break;
  }
  return n;
}

std::string territory_rep(bytes::ConstBytes record, std::string_view postal_code) {
  while (!postal_code.empty() && postal_code.back() == ' ') postal_code.remove_suffix(1);
  if (postal_code.empty()) return {};
  const int entries = territory_entries(record);
  for (int n = 0; n < entries; ++n) {
    bytes::ConstBytes e = entry(record, n);
    const std::string_view low = bytes::text(e, t::low), high = bytes::text(e, t::high);
    if (compare_over(postal_code, low) >= 0 && compare_over(postal_code, high) <= 0) return std::string(bytes::text(e, t::rep));
  }
  return {};
}

}  // namespace records
