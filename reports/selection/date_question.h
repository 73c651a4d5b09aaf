// The question for a blank date value when a run starts: the criterion's field name and test on
// row 22, and a date entry beside them. Esc answers nothing, which stops the run.
#pragma once

#include "reports/selection/selection_evaluation.h"

namespace reports {

inline constexpr int kDateQuestionRow = 22;
inline constexpr int kDateQuestionColumn = 2;

// The AskDate of prepare_selection for a run on the screen.
AskDate ask_date_on_screen();

}  // namespace reports
