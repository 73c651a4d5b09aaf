// A stored value in its display form by its field type, for the lines and values the selection
// screens show outside an entry: numbers in their width, dates, times and telephone numbers as
// the national settings show them, text as it stands (NULs as blanks), all cut or padded to width.
#pragma once

#include <cstddef>
#include <string>

#include "platform/bytes/record_bytes.h"

namespace reports {

// value: the stored bytes (integers 2 or 1, numbers 8, dates 8, times 4, phones 20, text its
// width); too few bytes show as blanks. length and decimals as the dictionary gives them.
std::string value_display(int type, int length, int decimals, bytes::ConstBytes value, std::size_t width);

}  // namespace reports
