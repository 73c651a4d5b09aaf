// Small text helpers of the comparisons: NULs read as blanks, trailing blanks trimmed, ASCII upper
// case. Record bytes are code page 437; only a-z have an upper case here, as in the collating
// table the files are keyed with.
#pragma once

#include <string>
#include <string_view>

#include "platform/bytes/record_bytes.h"

namespace reports::detail {

// The bytes as text, every NUL turned into a blank ("a blank field is filled with blanks").
std::string blank_filled(bytes::ConstBytes field);
std::string blank_filled(std::string_view text);
std::string_view trim_right(std::string_view text);
std::string upper(std::string_view text);
// Text cut or blank-padded to exactly width characters.
std::string fitted(std::string_view text, std::size_t width);

}  // namespace reports::detail
