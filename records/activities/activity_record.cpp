// Packing and unpacking of the activity record; see activity_record.h.
#include "records/activities/activity_record.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/bytes/text.h"
#include "records/activities/packed_comment.h"

namespace records::activities {

namespace a = activity_rec;

namespace {

// The cast matters where char is signed: bytes from 128 up would be negative there, pass the test
// for below 32 and be blanked.
void blank_controls(std::string& text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
}

void blank_controls(bytes::Bytes rec, bytes::Field f) {
  for (std::size_t i = 0; i < f.width; ++i)
    if (rec[f.offset + i] < 32) rec[f.offset + i] = ' ';
}

}  // namespace

std::string comment_line(std::string_view text) { return bytes::padded(text, a::kCommentWidth); }

bool comment_line_blank(std::string_view line) { return bytes::blank(line); }

namespace {

// The binary fields are set after the fill: eight blanks read as a double are not 0, and a blank
// sequence byte would be 32.
ActivityHead blank_head() {
  ActivityHead head;
  std::fill(head.begin(), head.end(), static_cast<std::uint8_t>(' '));
  bytes::put_u16(head, bytes::kLengthWord, 0);
  head[a::kSequence] = 0;
  bytes::put_f64(head, a::kAmount, 0.0);
  return head;
}

}  // namespace

Activity blank_activity() {
  Activity act;
  act.head = blank_head();
  for (auto& line : act.comment) line = comment_line("");
  return act;
}

// Contact number, date and sequence are kept, so the activity keeps its key.
void clear_after_date(Activity& activity) {
  for (bytes::Field f : {a::code, a::follow_up_date, a::follow_up_code, a::rep, a::completed_on,
                         a::completed_by, a::company})
    bytes::set_text(activity.bytes(), f, "");
  bytes::put_f64(activity.bytes(), a::kAmount, 0.0);
  for (auto& line : activity.comment) line = comment_line("");
}

ActivityHead unpack_head(bytes::ConstBytes record) {
  // A short record: the fields it does not reach stay as a new activity has them.
  ActivityHead head = blank_head();
  // A record that ends at byte 40 overwrites the first 40 bytes and leaves the other 27 as
  // blank_head made them.
  const std::size_t fixed = std::min(stored_activity_end(record), a::kFixedLength);
  if (fixed > 0) std::memcpy(head.data(), record.data(), fixed);
  return head;
}

Activity unpack_activity(bytes::ConstBytes record) {
  Activity act = blank_activity();
  act.head = unpack_head(record);
  PackedComment comment(record);
  // lines_read() already counts the line just given, hence the - 1. The reader must stop at 60
  // lines, or this would write past the array.
  for (std::string_view line; comment.next(line);) act.comment[comment.lines_read() - 1] = comment_line(line);
  return act;
}

// The cleaning comes before the copy into rec, so memory and file hold the same text. It is done
// even when the record is then refused.
PackedActivity pack_activity(Activity& activity, std::size_t minimum_length, std::size_t maximum_length) {
  blank_controls(activity.bytes(), a::cleaned_block);
  std::vector<std::uint8_t> rec(activity.head.begin(), activity.head.end());
  for (auto& line : activity.comment) {
    line = comment_line(line);
    blank_controls(line);
    const std::string text = bytes::trimmed(line);
    rec.insert(rec.end(), text.begin(), text.end());
    // An empty line still gets its NUL, because unpacking tells lines apart by their position.
    rec.push_back(0);
  }
  const std::size_t used = rec.size();
  // An empty comment uses 67 + 60 = 127 bytes, and (127 + 63) / 64 * 64 gives 128; 129 bytes would
  // give 192.
  std::size_t length = (used + a::kLengthStep - 1) / a::kLengthStep * a::kLengthStep;
  length = std::max(length, minimum_length);
  length = std::min(length, maximum_length);
  // The greatest length may have cut the record below what the text needs, and the length word has
  // 16 bits.
  if (length < used || length > 0xFFFF) return {{}, false};
  rec.resize(length, 0);
  bytes::set_record_length_word(rec, static_cast<std::uint16_t>(length));
  // The new length word goes back into the activity, so that its head equals the stored one.
  std::memcpy(activity.head.data(), rec.data(), 2);
  return {std::move(rec), true};
}

double shown_amount(double amount) {
  // NaN needs its own test, as both comparisons are false for it.
  if (std::isnan(amount) || amount > 9999999.0 || amount < -9999999.0) return 0.0;
  return amount;
}

double stored_amount(const Activity& activity) { return bytes::get_f64(activity.bytes(), a::kAmount); }

// Padding keeps the date at offset 10 and the sequence at 18 for short numbers too; an empty date
// becomes 8 blanks.
std::string activity_key(std::string_view contact_number, std::string_view date, std::uint8_t sequence) {
  std::string key = bytes::padded(contact_number, a::contact.width) + bytes::padded(date, a::date.width);
  key.push_back(static_cast<char>(sequence));
  return key;
}

std::string activity_key(const Activity& activity) {
  return std::string(bytes::raw_text(activity.bytes(), a::key));
}

bool is_private(const Activity& activity) {
  return bytes::text(activity.bytes(), a::code) == a::kPrivateCode;
}

// The rep is not looked at, so a new activity with just the rep filled in by the screen still
// counts as empty.
bool nothing_to_save(const Activity& activity) {
  return bytes::blank_or_nul(bytes::raw_text(activity.bytes(), a::cleaned_block)) &&
         comment_line_blank(activity.comment[0]);
}

// The comments are compared as strings, so both must hold lines padded to 78; a trimmed line would
// count as a difference.
bool same_activity(const Activity& x, const Activity& y) {
  // The length word is the file's business, not the activity's.
  return std::equal(x.head.begin() + 2, x.head.end(), y.head.begin() + 2) && x.comment == y.comment;
}

}  // namespace records::activities
