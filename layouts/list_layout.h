// The list layout and list heading records of a database (VOLUME.SYS), which the lookup lists
// show their lines by.
//
// Both are keyed by a two-digit code and the 10-character database name: "07" contact list layout
// ("37" the company list layout of a company database), "10" contact list heading ("40" company).
//
// List layout record:
//   OFFSET  SIZE  DESCRIPTION
//        0     2  record length word
//        2    12  key: code (2) and database name (10)
//       30    16  8 field offsets, 16 bits each, counted from the data record's first byte
//       46    16  8 widths, 16 bits each (0: the column is not used)
//       62    16  8 decimal counts, 16 bits each
//       78     8  8 field types, one byte each (dictionary types 0-14)
//
// List heading record:
//   OFFSET  SIZE  DESCRIPTION
//        0     2  record length word
//        2    12  key: code (2) and database name (10)
//       14    80  the heading line, shown above the list
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/bytes/record_bytes.h"

namespace reports {

namespace list_layout_rec {
inline constexpr std::string_view kContactCode = "07";
inline constexpr std::string_view kCompanyCode = "37";
inline constexpr int kColumns = 8;
inline constexpr std::size_t kOffsets = 30;
inline constexpr std::size_t kWidths = 46;
inline constexpr std::size_t kDecimals = 62;
inline constexpr std::size_t kTypes = 78;
inline constexpr std::size_t kEnd = 86;
}  // namespace list_layout_rec

namespace list_heading_rec {
inline constexpr std::string_view kContactCode = "10";
inline constexpr std::string_view kCompanyCode = "40";
inline constexpr bytes::Field heading{14, 80};
}  // namespace list_heading_rec

}  // namespace reports
