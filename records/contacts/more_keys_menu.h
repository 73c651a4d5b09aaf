// The menu of more functions (F9) on a record screen's function-key line.
//
// The labels of the record's function-key line are replaced by the menu's until a choice is made.
// F1 shows the help of the menu, Shift-F1..F10 the help of the key; a key whose label is blank
// does nothing; Esc and F9 bring back the record's line. The caller draws the page again after.
#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "platform/terminal/keys.h"

namespace records {

struct MoreKey {
  std::string_view label, help_id;
};
using MoreKeys = std::array<MoreKey, 10>;

// Runs the menu; choose is called with a labelled key from F2 to F10 other than F9 and answers
// whether it was a choice (the menu ends) or nothing (the menu stays).
void run_more_keys(const MoreKeys& keys, const std::function<bool(terminal::Key)>& choose);

}  // namespace records
