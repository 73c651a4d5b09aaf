// The comment of a stored activity record, read where it lies.
//
// A listing needs each comment line once, to test it for blanks and copy it into its work file;
// making the 60 blank-filled lines of an Activity for that costs more than reading the record.
// PackedComment walks the packed lines in the record's own bytes instead, by the same rules
// unpacking follows: the length word ends the comment unless it points outside the bytes read (or
// into the fixed part), a line ends at its NUL or at the record's end when the NUL is missing, a
// line longer than 78 characters is cut to 78, and lines past the 60th are not read. The views it
// gives point into the record: they live as long as its bytes.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/bytes/record_bytes.h"

namespace records::activities {

// Where the record's activity ends: its length word when that lies within the bytes read and
// past the fixed part, else the bytes read.
std::size_t stored_activity_end(bytes::ConstBytes record);

class PackedComment {
 public:
  explicit PackedComment(bytes::ConstBytes record);

  // The next line, cut to 78 characters and not padded; false after the 60th line or when the
  // record ends. A record that ends right after a line's NUL has no further lines.
  bool next(std::string_view& line);
  // Lines given so far.
  std::size_t lines_read() const { return lines_; }

 private:
  bytes::ConstBytes record_;
  std::size_t at_;
  std::size_t end_;
  std::size_t lines_ = 0;
};

}  // namespace records::activities
