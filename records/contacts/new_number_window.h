// The window of F6 (copy to a new number) on the record screens: "Enter a new", the number's
// label ("Record Number:", "Company Number:") and "or press <F3>", with a 10-character entry.
//
// The window is drawn over a saved region and the region is put back before the answer, so the
// screen under it is as it was. Without memory for the region message 30 is shown and the answer
// is Esc.
#pragma once

#include <string>
#include <string_view>

#include "platform/terminal/keys.h"

namespace records {

inline constexpr std::string_view kRecordNumberLabel = "Record Number:";
inline constexpr std::string_view kCompanyNumberLabel = "Company Number:";

// Asks for the number; answers the key the entry ended with (F3: issue one), the text in typed.
terminal::Key ask_new_number(std::string_view number_label, std::string& typed);

}  // namespace records
