// A selection block made ready for a run, and its evaluation for one set of current records.
//
// prepare_selection compiles the expression, resolves each criterion's field once (so that the
// records read during a run are not looked up again) and resolves the date values for the day of
// the run: a date pattern becomes a date relative to that day (date_rules.h), a value whose year
// part begins with "?" stays as typed and compares as text, and a blank date value is asked for
// through the callback (the screen's date entry on row 22; a test gives its own answer).
//
// evaluate_selection evaluates every defined criterion first, with no short cut, and then the
// operation string; "$" alone lets every record pass, however many criteria are filled in. A
// criterion whose field cannot be selected (number 0 with a test, beyond the dictionary, negative)
// does not hold. A record that is absent (no company, no activity) reads as blank fields.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "platform/bytes/record_bytes.h"
#include "reports/selection/expression_compiler.h"
#include "reports/selection/expression_evaluator.h"
#include "reports/selection/selection_block.h"
#include "reports/selection/selection_fields.h"
#include "screen/editor/date_rules.h"
#include "screen/output/dictionary.h"

namespace reports {

struct SelectionRecords {
  bytes::ConstBytes contact;
  bytes::ConstBytes company;
  bytes::ConstBytes activity;
};

struct PreparedCriterion {
  bool active = false;  // defined, with a field that can be selected
  int test = 0;         // letter sum
  SelectionField field;
  std::array<std::uint8_t, criterion_rec::kValueWidth> value{};
};

struct PreparedSelection {
  std::string operations;
  std::array<PreparedCriterion, selection_rec::kCriteria> criteria{};
};

// Asked for a blank date value: the field's name and the test; answers the 8 characters
// "YYYYMMDD" to use, or none to stop the run.
using AskDate = std::function<std::optional<std::string>(const SelectionField& field, std::string_view test)>;

// The dictionaries are those of the database (the company one may be null in a contact
// database). A compile error stops the preparation; a date the user declines to give answers
// CompileError number 0.
std::variant<PreparedSelection, CompileError> prepare_selection(const SelectionBlock& block,
                                                                const screen::Dictionary* contact_dictionary,
                                                                const screen::Dictionary* company_dictionary,
                                                                screen::Date today, const AskDate& ask_date);

// A date value for the day of the run: patterns resolved, "?" years kept, absolute dates kept.
std::string resolved_date_value(std::string_view value, screen::Date today);

bool criterion_holds(const PreparedCriterion& criterion, const SelectionRecords& records);
bool evaluate_selection(const PreparedSelection& selection, const SelectionRecords& records);

}  // namespace reports
