// One activity in memory, and its packing into and out of the record of P4.DAT.
//
// In memory an activity is its fixed part as bytes (the record's first 67, named in
// layouts/activity.h) and its comment as 60 lines of exactly 78 characters, blank-filled: the form
// the screen and the comment editor work on. On disk the comment is packed as 60 lines, each
// trimmed and NUL-terminated.
//
// Unpacking takes whatever a record holds without ever reading past it: a record shorter than its
// fixed part reads the missing fields as blanks, a comment without NULs ends at the record's end,
// a line longer than 78 characters is cut to the 78 a line can show, and lines past the 60th are
// not read. Packing replaces control characters by blanks (in the code and follow-up fields and in
// the comment) and gives the record the length the file takes: 67 plus the packed comment, rounded
// up to 64, within the file's least and greatest length. A comment that does not fit a file whose
// greatest length is smaller than a full activity is refused, never cut.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "layouts/activity.h"
#include "platform/bytes/record_bytes.h"

namespace records::activities {

using CommentLines = std::array<std::string, activity_rec::kCommentLines>;
using ActivityHead = std::array<std::uint8_t, activity_rec::kFixedLength>;

struct Activity {
  ActivityHead head{};
  CommentLines comment;

  bytes::Bytes bytes() { return head; }
  bytes::ConstBytes bytes() const { return head; }
};

// Fields blank, amount 0, sequence 0, comment 60 blank lines.
Activity blank_activity();

// Clears everything after the date (code through company, and the comment): a new activity.
void clear_after_date(Activity& activity);

Activity unpack_activity(bytes::ConstBytes record);
// The fixed part alone, as unpack_activity reads it (see packed_comment.h for the comment).
ActivityHead unpack_head(bytes::ConstBytes record);

struct PackedActivity {
  std::vector<std::uint8_t> record;  // length word set; empty when the comment does not fit
  bool fits = true;
};

// Cleans activity in place (control characters to blanks, comment lines trimmed of nothing: each
// stays 78 wide) and packs it for a file of the given least and greatest record lengths.
PackedActivity pack_activity(Activity& activity, std::size_t minimum_length,
                             std::size_t maximum_length = activity_rec::kMaxLength);

// A line made exactly 78 characters wide: cut, or padded with blanks.
std::string comment_line(std::string_view text);
bool comment_line_blank(std::string_view line);

// The amount as shown and printed: 0 for anything above 9,999,999, below -9,999,999 or not a number.
double shown_amount(double amount);
double stored_amount(const Activity& activity);

// Key 0 of an activity: contact number (10), date (8), sequence byte.
std::string activity_key(std::string_view contact_number, std::string_view date, std::uint8_t sequence);
std::string activity_key(const Activity& activity);

bool is_private(const Activity& activity);
// True when code, follow-up date, follow-up code and the first comment line are all blank: an
// activity with nothing in it, which is never written.
bool nothing_to_save(const Activity& activity);
// The stored record's fixed part and comment, compared after unpacking both: a save writes only
// what differs.
bool same_activity(const Activity& a, const Activity& b);

}  // namespace records::activities
