// NULs read as blanks: some programs pad or terminate record texts with NULs, and a comparison
// treats "a blank field" the same either way.
#pragma once

#include <string>
#include <string_view>

#include "platform/bytes/record_bytes.h"

namespace reports::detail {

// The bytes as text, every NUL turned into a blank.
std::string blank_filled(bytes::ConstBytes field);
std::string blank_filled(std::string_view text);

}  // namespace reports::detail
