// PgDn and PgUp by record number: the next or previous record of a record screen's file, by key 0.
//
// The walk starts after the number given (blank: from the first or the last record). Records the
// see rule refuses are passed over; after nine of them message 119 says that the walk is still
// going, and a key pressed then is read: Esc, confirmed with Esc at message 18, stops the walk. A
// record that cannot be shown (another user holds it: the screen has said so) is passed over too.
// At the end of the file message 122 is shown.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/bytes/record_bytes.h"

namespace records {

struct NumberWalk {
  int file = 0;
  std::size_t record_size = 0;  // the largest record of the file
  bytes::Field number;          // key 0 in the record
  std::function<bool(bytes::ConstBytes record)> may_see;
  std::function<bool(const std::string& number)> show;  // locks and shows it; false: passed over
};

enum class WalkEnd { shown, end_of_file, stopped, failed };

WalkEnd walk_record_numbers(const NumberWalk& walk, std::string_view from, bool forward);

}  // namespace records
