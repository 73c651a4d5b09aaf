// The evaluation of a compiled selection expression.
//
// The operation string of expression_compiler.h is walked with a stack of levels, each holding a
// value and a pending operator. An operand sets the level's value when no operator is pending,
// and otherwise combines with it by AND or OR and clears the operator; '&' and '|' set the pending
// operator; '+' opens a new level; '-' closes the level and combines its value into the outer
// level by the outer level's pending operator (or sets the outer value when none is pending). The
// result is the outermost value: AND and OR have equal precedence and apply from left to right,
// and parentheses group. An empty string, or '$' alone, lets every record pass.
//
// The string is taken as it stands, so the evaluation is defined for any bytes: a byte that is
// neither an operand index (0-25) nor one of the signs is passed over, a ')' with no level open is
// passed over too, levels beyond the
// deepest a 134-character expression can open are not opened (their operands join the deepest
// level), and levels left open at the end are closed.
#pragma once

#include <bitset>
#include <string_view>

namespace reports {

// The results of the 26 criteria for the current record(s), true where a criterion holds.
using CriterionResults = std::bitset<26>;

bool evaluate_expression(std::string_view operations, const CriterionResults& results);

}  // namespace reports
