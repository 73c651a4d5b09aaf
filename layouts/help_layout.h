// HELP.SYS: one record a help page.
//
//   OFFSET  SIZE  DESCRIPTION
//        0     2  record length word
//        2     6  help identifier, the key
//        8     6  identifier of the previous page, blank for none
//       14     6  identifier of the next page, blank for none
//       20     -  page text to the record's end, NUL-terminated: Esc, a column byte and a row byte
//                 before each line's first character, then the characters
//
// A page is drawn in the help area of the screen: rows kFirstRow to kFirstRow + kLines - 1,
// columns kFirstColumn to kFirstColumn + kLineWidth - 1. A record is at most kMaximumLength bytes.
#pragma once

#include <cstddef>

#include "platform/bytes/record_bytes.h"

namespace screen {

namespace help_rec {
inline constexpr bytes::Field id{2, 6};
inline constexpr bytes::Field previous{8, 6};
inline constexpr bytes::Field next{14, 6};
inline constexpr std::size_t kText = 20;
inline constexpr std::size_t kIdWidth = id.width;
inline constexpr int kFirstRow = 4;
inline constexpr int kLines = 17;
inline constexpr int kFirstColumn = 1;
inline constexpr int kLineWidth = 78;
inline constexpr int kMaximumLength = 2048;
}  // namespace help_rec

inline constexpr std::size_t kHelpIdWidth = help_rec::kIdWidth;

}  // namespace screen
