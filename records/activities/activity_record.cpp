// Packing and unpacking of the activity record; see activity_record.h.
#include "records/activities/activity_record.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/bytes/text.h"

namespace records::activities {

namespace a = activity_rec;

namespace {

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

Activity blank_activity() {
  Activity act;
  std::fill(act.head.begin(), act.head.end(), static_cast<std::uint8_t>(' '));
  bytes::put_u16(act.bytes(), bytes::kLengthWord, 0);
  act.head[a::kSequence] = 0;
  bytes::put_f64(act.bytes(), a::kAmount, 0.0);
  for (auto& line : act.comment) line = comment_line("");
  return act;
}

void clear_after_date(Activity& activity) {
  for (bytes::Field f : {a::code, a::follow_up_date, a::follow_up_code, a::rep, a::completed_on,
                         a::completed_by, a::company})
    bytes::set_text(activity.bytes(), f, "");
  bytes::put_f64(activity.bytes(), a::kAmount, 0.0);
  for (auto& line : activity.comment) line = comment_line("");
}

Activity unpack_activity(bytes::ConstBytes record) {
  Activity act = blank_activity();
  // The length word says where the comment ends; a word that points outside the bytes read is not
  // believed, and the bytes read end it instead.
  std::size_t end = bytes::record_length_word(record);
  if (end < a::kFixedLength || end > record.size()) end = record.size();
  const std::size_t fixed = std::min(end, a::kFixedLength);
  std::memcpy(act.head.data(), record.data(), fixed);
  if (fixed < a::kFixedLength) {
    // A short record: the fields it does not reach stay as a new activity has them.
    Activity blank = blank_activity();
    std::memcpy(act.head.data() + fixed, blank.head.data() + fixed, a::kFixedLength - fixed);
  }
  std::size_t at = a::kComment;
  for (std::size_t line = 0; line < a::kCommentLines && at < end; ++line) {
    const auto* start = record.data() + at;
    const auto* stop = static_cast<const std::uint8_t*>(std::memchr(start, 0, end - at));
    const std::size_t length = stop ? static_cast<std::size_t>(stop - start) : end - at;
    act.comment[line] = comment_line({reinterpret_cast<const char*>(start), length});
    at += length + 1;
  }
  return act;
}

PackedActivity pack_activity(Activity& activity, std::size_t minimum_length, std::size_t maximum_length) {
  blank_controls(activity.bytes(), a::cleaned_block);
  std::vector<std::uint8_t> rec(activity.head.begin(), activity.head.end());
  for (auto& line : activity.comment) {
    line = comment_line(line);
    blank_controls(line);
    const std::string text = bytes::trimmed(line);
    rec.insert(rec.end(), text.begin(), text.end());
    rec.push_back(0);
  }
  const std::size_t used = rec.size();
  std::size_t length = (used + a::kLengthStep - 1) / a::kLengthStep * a::kLengthStep;
  length = std::max(length, minimum_length);
  length = std::min(length, maximum_length);
  if (length < used || length > 0xFFFF) return {{}, false};
  rec.resize(length, 0);
  bytes::set_record_length_word(rec, static_cast<std::uint16_t>(length));
  std::memcpy(activity.head.data(), rec.data(), 2);
  return {std::move(rec), true};
}

double shown_amount(double amount) {
  if (std::isnan(amount) || amount > 9999999.0 || amount < -9999999.0) return 0.0;
  return amount;
}

double stored_amount(const Activity& activity) { return bytes::get_f64(activity.bytes(), a::kAmount); }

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

bool nothing_to_save(const Activity& activity) {
  return bytes::blank_or_nul(bytes::raw_text(activity.bytes(), a::cleaned_block)) &&
         comment_line_blank(activity.comment[0]);
}

bool same_activity(const Activity& x, const Activity& y) {
  // The length word is the file's business, not the activity's.
  return std::equal(x.head.begin() + 2, x.head.end(), y.head.begin() + 2) && x.comment == y.comment;
}

}  // namespace records::activities
