// The "Enter a new" dialog: a small framed window that asks for one name.
//
// The window stands over rows r + 1 to r + 3 (the region from column 13, row r, 44 columns by 5
// rows is saved and put back): "Enter a new" on its first line, the label on the second with the
// field after it (label length + 18), typed as type "A" (lower case raised). The field is cleared
// first. The answer is good when the field is not blank and the entry did not end with Esc.
#pragma once

#include <string_view>

#include "platform/bytes/record_bytes.h"

namespace core {

inline constexpr std::string_view kEnterANew = "Enter a new";

bool ask_new_name(bytes::Bytes record, bytes::Field field, std::string_view label, int row);

}  // namespace core
