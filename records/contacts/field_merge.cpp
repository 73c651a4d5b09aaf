// Field-by-field merge; see field_merge.h.
#include "records/contacts/field_merge.h"

#include <algorithm>

#include "layouts/contact.h"

namespace records {
namespace {

// Turns the fields of a record into ordered byte ranges and copies the ranges another user changed
// into the working record. merge_units collects fixed and dictionary fields, sorts them by start
// and sweeps over them once, joining overlaps and filling gaps. merge_changes then needs the saved
// copy as it was read, since that alone shows what the other user changed.
constexpr std::size_t kMergeStart = contact_rec::company.offset;

std::uint8_t byte_at(bytes::ConstBytes b, std::size_t i) { return i < b.size() ? b[i] : 0; }

}  // namespace

MergeUnits merge_units(const screen::Dictionary* dictionary) {
  return merge_units(contact_rec::kFixedFields, contact_rec::kMaxLength, dictionary);
}

MergeUnits merge_units(std::span<const bytes::Field> fixed_fields, std::size_t max_length,
                       const screen::Dictionary* dictionary) {
  struct Span {
    std::size_t begin, end;
  };
  std::vector<Span> spans;
  for (const bytes::Field& f : fixed_fields) spans.push_back({f.offset, f.offset + f.width});
  if (dictionary != nullptr) {
    for (int n = 0; n < dictionary->field_count(); ++n) {
      const screen::FieldDefinition d = dictionary->field(n);
      const int size = screen::field_storage_size(d.type, d.length);
      if (!d.valid() || size <= 0) continue;
      // Dictionary offsets count from behind the two-byte length word, so value offset 98 is byte
      // 100 of the record.
      const std::size_t begin = 2 + static_cast<std::size_t>(d.value_offset);
      const std::size_t end = begin + static_cast<std::size_t>(size);
      if (begin < kMergeStart || end > max_length) continue;
      spans.push_back({begin, end});
    }
  }
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; });
  MergeUnits units;
  std::size_t at = kMergeStart;
  // Here at is the first byte not yet covered. From 12, fields 12-42, 40-50 and 60-70 (ends
  // excluded) give units 12-50, 50-60 for the gap, and 60-70. Fields that merely touch stay
  // separate units.
  for (std::size_t i = 0; i < spans.size();) {
    if (spans[i].begin > at) units.push_back({at, spans[i].begin - at});  // bytes no field names
    std::size_t begin = std::max(at, spans[i].begin), end = spans[i].end;
    for (++i; i < spans.size() && spans[i].begin < end; ++i) end = std::max(end, spans[i].end);
    if (end > begin) units.push_back({begin, end - begin});
    at = std::max(at, end);
  }
  if (at < max_length) units.push_back({at, max_length - at});
  return units;
}

bool merge_changes(const MergeUnits& units, bytes::Bytes working, bytes::ConstBytes saved, bytes::ConstBytes stored) {
  bool any = false;
  for (const bytes::Field& u : units) {
    bool changed = false;
    for (std::size_t i = u.offset; i < u.offset + u.width && !changed; ++i)
      changed = byte_at(stored, i) != byte_at(saved, i);
    if (!changed) continue;
    any = true;
    // Where the stored record is shorter, zeros are copied, so no tail of this user's value
    // remains.
    for (std::size_t i = u.offset; i < u.offset + u.width && i < working.size(); ++i) working[i] = byte_at(stored, i);
  }
  const std::uint16_t length = std::max(bytes::record_length_word(working), bytes::record_length_word(stored));
  bytes::put_u16(working, 0, std::min<std::uint16_t>(length, static_cast<std::uint16_t>(working.size())));
  return any;
}

}  // namespace records
