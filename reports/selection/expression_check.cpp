// The word check of a selection expression.
#include "reports/selection/expression_check.h"

namespace reports {
namespace {

// Scans an expression once, counting parentheses and cutting out words, and stops at the first
// fault. The scan hands each word to the word check with the set of defined criteria; nothing is
// kept between calls.
bool separator(char c) { return c == ' ' || c == '\0' || c == '(' || c == ')'; }
bool allowed(char c) { return (c >= 'A' && c <= 'Z') || c == '&' || c == '|' || separator(c); }

std::optional<ExpressionFault> check_word(std::string_view word, const DefinedCriteria& defined) {
  if (word.size() == 1) {
    const char c = word[0];
    if (c == '&' || c == '|') return std::nullopt;
    if (c >= 'A' && c <= 'Z' && defined.test(static_cast<std::size_t>(c - 'A'))) return std::nullopt;
    return ExpressionFault{kMsgUndefinedCriterion, std::string(word)};
  }
  if ((word.size() == 2 && word == "OR") || (word.size() == 3 && word == "AND")) return std::nullopt;
  return ExpressionFault{kMsgNotAndOr, std::string(word)};
}

}  // namespace

std::optional<ExpressionFault> check_expression(std::string_view expression, const DefinedCriteria& defined) {
  int depth = 0;
  std::size_t i = 0;
  while (i < expression.size()) {
    const char c = expression[i];
    if (!allowed(c)) return ExpressionFault{kMsgBadCharacter, std::string(1, c)};
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      // Tested at each ")", so "A)(" is refused although its counts match at the end.
      if (--depth < 0) return ExpressionFault{kMsgUnbalanced, {}};
    }
    if (separator(c)) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < expression.size() && !separator(expression[end])) {
      // A bad character is reported ahead of its word: "XY1" gives message 78 with "1", not 76.
      if (!allowed(expression[end])) return ExpressionFault{kMsgBadCharacter, std::string(1, expression[end])};
      ++end;
    }
    if (auto fault = check_word(expression.substr(i, end - i), defined)) return fault;
    // Stops on the separator itself, so a ")" right after the word is still counted on the next
    // turn.
    i = end;
  }
  if (depth != 0) return ExpressionFault{kMsgUnbalanced, {}};
  return std::nullopt;
}

}  // namespace reports
