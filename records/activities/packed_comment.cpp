// Reading a packed comment in place; see packed_comment.h.
#include "records/activities/packed_comment.h"

#include <algorithm>
#include <cstring>

#include "layouts/activity.h"

namespace records::activities {

namespace a = activity_rec;

std::size_t stored_activity_end(bytes::ConstBytes record) {
  const std::size_t end = bytes::record_length_word(record);
  return end < a::kFixedLength || end > record.size() ? record.size() : end;
}

PackedComment::PackedComment(bytes::ConstBytes record)
    : record_(record), at_(a::kComment), end_(stored_activity_end(record)) {}

bool PackedComment::next(std::string_view& line) {
  if (lines_ >= a::kCommentLines || at_ >= end_) return false;
  const auto* start = record_.data() + at_;
  if (*start == 0) {
    // An empty line: most of a comment's 60 are, and the search below costs more than the test.
    line = {};
    ++at_;
    ++lines_;
    return true;
  }
  const auto* stop = static_cast<const std::uint8_t*>(std::memchr(start, 0, end_ - at_));
  const std::size_t length = stop ? static_cast<std::size_t>(stop - start) : end_ - at_;
  line = {reinterpret_cast<const char*>(start), std::min(length, a::kCommentWidth)};
  at_ += length + 1;
  ++lines_;
  return true;
}

}  // namespace records::activities
