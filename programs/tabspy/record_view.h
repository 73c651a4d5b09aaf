// Showing one record byte by byte.
//
// Row 5 says "key: %s record length: %4d error: %2d  " (the key, the record's length word and the
// status of its read); row 6 holds "offset    " and a ruler of 60 columns. The bytes after the
// length word follow 60 to a line from row 7, column 12, one column a byte, the lines two rows
// apart, each with the offset of its first byte at column 4. A letter, digit or blank is shown as
// itself, any other byte as its two hexadecimal digits written one above the other in its column;
// all in the highlight attribute. After six lines (360 bytes), when more follow, "<Return> to
// continue: " waits at row 20: Q (either case) stops, any other key clears rows 7 to 20 and the
// next six lines follow from row 8. At the end "<Return> to continue: " waits once more.
//
// The bytes shown are those the record holds: as many as its length word says, but never more than
// the buffer it was read into.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "programs/tabspy/browser.h"

namespace tabspy {

inline constexpr int kBytesPerLine = 60;
inline constexpr int kLinesPerPage = 6;

void show_record(const Browser& b, std::string_view key, std::span<const std::uint8_t> record, int status);

}  // namespace tabspy
