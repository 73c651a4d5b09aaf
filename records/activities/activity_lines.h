// The display lines of one activity, as the listings show them and the print repeats them.
//
// An activity gives an activity line (date, code and description, amount with 2 decimals), a
// follow-up line (date, code and description, rep 1 and name), a completion line (date, rep 2 and
// name) and, in the long form, its comment lines. Code descriptions come from the code tables
// through a CodeNames, so that tests can name codes without a code file.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "records/activities/activity_record.h"

namespace records::activities {

// The description of a code of a table ('0' activity, '1' follow-up, '2' account rep), or an empty
// text when there is none. A blank code is never asked for.
using CodeNames = std::function<std::string(char table, std::string_view code)>;

// The descriptions in the open code file P3.DAT; a code it does not hold has none.
CodeNames code_names_from_file(int codes_file);

inline constexpr char kActivityTable = '0';
inline constexpr char kFollowUpTable = '1';
inline constexpr char kRepTable = '2';

// The amount as every listing and print shows it: 2 decimals, width of a 7-digit number.
std::string amount_text(bytes::ConstBytes head);

// Each line from an activity's fixed part (Activity::head, or unpack_head of a stored record).
std::string activity_line(bytes::ConstBytes head, const CodeNames& names);
std::string follow_up_line(bytes::ConstBytes head, const CodeNames& names);
std::string completion_line(bytes::ConstBytes head, const CodeNames& names);

inline std::string amount_text(const Activity& activity) { return amount_text(activity.bytes()); }
inline std::string activity_line(const Activity& activity, const CodeNames& names) {
  return activity_line(activity.bytes(), names);
}
inline std::string follow_up_line(const Activity& activity, const CodeNames& names) {
  return follow_up_line(activity.bytes(), names);
}
inline std::string completion_line(const Activity& activity, const CodeNames& names) {
  return completion_line(activity.bytes(), names);
}
// 78 horizontal box lines (byte 196).
std::string separator_line();

}  // namespace records::activities
