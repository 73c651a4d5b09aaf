// The work file of an activity listing; see listing_work_file.h.
#include "records/activities/listing_work_file.h"

#include <vector>

#include "platform/bytes/record_bytes.h"

namespace records::activities {

namespace {

// The date, sequence and kind fields lie at the same offsets in both layouts. Offset 10 is where
// they part: a company entry has its contact there, a contact's entry already has its text.
constexpr bytes::Field kDate{0, 8};
constexpr std::size_t kSequenceAt = 8;
constexpr std::size_t kKindAt = 9;
constexpr std::size_t kTextWidth = 82;
constexpr bytes::Field kContact{10, 10};  // company listing

}  // namespace

// Adds one zero-filled entry to the end of out and sets its fields in place. The view b is made
// after the resize because growing the vector may move its storage, and it must not be used once
// out grows again.
void ListingWorkFile::encode_to(std::vector<std::uint8_t>& out, std::string_view date, std::uint8_t sequence,
                                LineKind kind, std::string_view text, std::string_view contact) const {
  const std::size_t at = out.size();
  out.resize(at + entry_size(), 0);
  const bytes::Bytes b(out.data() + at, entry_size());
  bytes::set_text(b, kDate, date);
  b[kSequenceAt] = sequence;
  b[kKindAt] = static_cast<std::uint8_t>(kind);
  if (of_ == ListingOf::kCompany) bytes::set_text(b, kContact, contact);
  // The text is placed from the entry's end, so one expression serves both layouts: 92 - 82 = 10
  // for a contact, 102 - 82 = 20 for a company.
  bytes::set_text(b, {entry_size() - kTextWidth, kTextWidth}, text);
}

std::vector<std::uint8_t> ListingWorkFile::encode(const ListingEntry& e) const {
  std::vector<std::uint8_t> b;
  encode_to(b, e.date, e.sequence, e.kind, e.text, e.contact);
  return b;
}

ListingEntry ListingWorkFile::decode(const std::vector<std::uint8_t>& b) const {
  ListingEntry e;
  e.date = std::string(bytes::raw_text(b, kDate));
  e.sequence = b[kSequenceAt];
  e.kind = static_cast<LineKind>(b[kKindAt]);
  if (of_ == ListingOf::kCompany) e.contact = std::string(bytes::raw_text(b, kContact));
  e.text = std::string(bytes::text(b, {entry_size() - kTextWidth, kTextWidth}));
  return e;
}

bool ListingWorkFile::create() {
  count_ = 0;
  return file_.create(kWorkFileBase) == 0;
}

bool ListingWorkFile::append(const ListingEntry& entry) {
  // The count moves on only after a good write, so a failed append leaves size() unchanged and the
  // next append writes to the same place.
  if (!file_.write_at(count_ * entry_size(), encode(entry))) return false;
  ++count_;
  return true;
}

bool ListingWorkFile::append(const std::vector<ListingEntry>& entries) {
  std::vector<std::uint8_t> bytes_out;
  bytes_out.reserve(entries.size() * entry_size());
  for (const auto& e : entries) encode_to(bytes_out, e.date, e.sequence, e.kind, e.text, e.contact);
  return append_encoded(bytes_out);
}

bool ListingWorkFile::append_encoded(std::span<const std::uint8_t> entries) {
  // A partial entry would put every later one off its multiple of entry_size().
  if (entries.size() % entry_size() != 0) return false;
  if (!file_.write_at(count_ * entry_size(), entries)) return false;
  count_ += entries.size() / entry_size();
  return true;
}

bool ListingWorkFile::read(std::size_t index, ListingEntry& entry) const {
  if (index >= count_) return false;
  std::vector<std::uint8_t> b(entry_size());
  if (!file_.read_at(index * entry_size(), b)) return false;
  entry = decode(b);
  return true;
}

bool ListingWorkFile::replace(std::size_t index, const ListingEntry& entry) {
  return index < count_ && file_.write_at(index * entry_size(), encode(entry));
}

bool ListingWorkFile::erase(std::size_t first, std::size_t count) {
  // Testing first before subtracting keeps count_ - first from wrapping below zero, and first +
  // count, which could overflow, is not formed until both are known to fit.
  if (first > count_ || count > count_ - first) return false;
  const std::size_t tail = count_ - first - count;
  // The whole tail is read before it is written, since the two ranges may overlap. With 10
  // entries, erase(3, 2) reads entries 5 to 9, writes them from 3 on and cuts the file to 8
  // entries.
  std::vector<std::uint8_t> moved(tail * entry_size());
  if (tail > 0 && !file_.read_at((first + count) * entry_size(), moved)) return false;
  if (tail > 0 && !file_.write_at(first * entry_size(), moved)) return false;
  count_ -= count;
  return file_.truncate(count_ * entry_size());
}

}  // namespace records::activities
