// The work file of an activity listing; see listing_work_file.h.
#include "records/activities/listing_work_file.h"

#include <array>
#include <vector>

#include "platform/bytes/record_bytes.h"

namespace records::activities {

namespace {

using EntryBytes = std::array<std::uint8_t, kEntrySize>;

constexpr bytes::Field kDate{0, 8};
constexpr std::size_t kSequenceAt = 8;
constexpr std::size_t kKindAt = 9;
constexpr bytes::Field kText{10, 82};

EntryBytes encode(const ListingEntry& e) {
  EntryBytes b{};
  bytes::set_text(b, kDate, e.date);
  b[kSequenceAt] = e.sequence;
  b[kKindAt] = static_cast<std::uint8_t>(e.kind);
  bytes::set_text(b, kText, e.text);
  return b;
}

ListingEntry decode(const EntryBytes& b) {
  ListingEntry e;
  e.date = std::string(bytes::raw_text(b, kDate));
  e.sequence = b[kSequenceAt];
  e.kind = static_cast<LineKind>(b[kKindAt]);
  e.text = std::string(bytes::text(b, kText));
  return e;
}

}  // namespace

bool ListingWorkFile::create() {
  count_ = 0;
  return file_.create(kWorkFileBase) == 0;
}

bool ListingWorkFile::append(const ListingEntry& entry) {
  if (!file_.write_at(count_ * kEntrySize, encode(entry))) return false;
  ++count_;
  return true;
}

bool ListingWorkFile::append(const std::vector<ListingEntry>& entries) {
  std::vector<std::uint8_t> bytes_out;
  bytes_out.reserve(entries.size() * kEntrySize);
  for (const auto& entry : entries) {
    const EntryBytes b = encode(entry);
    bytes_out.insert(bytes_out.end(), b.begin(), b.end());
  }
  if (!file_.write_at(count_ * kEntrySize, bytes_out)) return false;
  count_ += entries.size();
  return true;
}

bool ListingWorkFile::read(std::size_t index, ListingEntry& entry) const {
  if (index >= count_) return false;
  EntryBytes b{};
  if (!file_.read_at(index * kEntrySize, b)) return false;
  entry = decode(b);
  return true;
}

bool ListingWorkFile::replace(std::size_t index, const ListingEntry& entry) {
  return index < count_ && file_.write_at(index * kEntrySize, encode(entry));
}

bool ListingWorkFile::erase(std::size_t first, std::size_t count) {
  if (first > count_ || count > count_ - first) return false;
  const std::size_t tail = count_ - first - count;
  std::vector<std::uint8_t> moved(tail * kEntrySize);
  if (tail > 0 && !file_.read_at((first + count) * kEntrySize, moved)) return false;
  if (tail > 0 && !file_.write_at(first * kEntrySize, moved)) return false;
  count_ -= count;
  return file_.truncate(count_ * kEntrySize);
}

}  // namespace records::activities
