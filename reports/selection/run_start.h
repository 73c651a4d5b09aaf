// A selection block made ready when a run starts, on the screen: the expression compiled (an
// error shown with message 113: its number, the word, and 10 characters of the expression around
// it), the date patterns resolved for today, and a blank date value asked for on row 22.
#pragma once

#include <optional>

#include "reports/selection/selection_evaluation.h"

namespace reports {

// Nothing when the expression does not compile (message 113 was shown) or the user declined a
// date; the run does not start then.
std::optional<PreparedSelection> start_selection(const SelectionBlock& block,
                                                 const screen::Dictionary* contact_dictionary,
                                                 const screen::Dictionary* company_dictionary, screen::Date today);

}  // namespace reports
