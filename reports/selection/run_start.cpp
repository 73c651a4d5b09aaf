// Making a selection block ready for a run.
#include "reports/selection/run_start.h"

#include "reports/selection/date_question.h"
#include "screen/output/messages.h"

namespace reports {

std::optional<PreparedSelection> start_selection(const SelectionBlock& block,
                                                 const screen::Dictionary* contact_dictionary,
                                                 const screen::Dictionary* company_dictionary, screen::Date today) {
  auto prepared = prepare_selection(block, contact_dictionary, company_dictionary, today, ask_date_on_screen());
  if (auto* selection = std::get_if<PreparedSelection>(&prepared)) return std::move(*selection);
  const CompileError& error = std::get<CompileError>(prepared);
  // Number 0: a date the user declined, which needs no message.
  if (error.number != 0) screen::message_box(kMsgExpressionError, {error.number, error.word, error.context});
  return std::nullopt;
}

}  // namespace reports
