// The evaluation of a compiled selection expression.
#include "reports/selection/expression_evaluator.h"

#include <array>

#include "reports/selection/expression_compiler.h"

namespace reports {
namespace {

struct Level {
  bool value = false;
  char op = 0;  // 0, kOpAnd or kOpOr
};

// A level per "(" of the longest expression, and the outermost.
constexpr std::size_t kMaxLevels = kExpressionLength / 2 + 2;

void join(Level& level, bool value) {
  if (level.op == kOpAnd) {
    level.value = level.value && value;
  } else if (level.op == kOpOr) {
    level.value = level.value || value;
  } else {
    level.value = value;
  }
  level.op = 0;
}

}  // namespace

bool evaluate_expression(std::string_view operations, const CriterionResults& results) {
  if (operations.empty() || operations[0] == kOpEnd) return true;
  std::array<Level, kMaxLevels> levels{};
  std::size_t depth = 0;
  std::size_t overflow = 0;  // '(' not opened for want of room, whose ')' must be passed over
  for (char c : operations) {
    if (c == kOpEnd) break;
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 26) {
      join(levels[depth], results.test(byte));
    } else if (c == kOpAnd || c == kOpOr) {
      levels[depth].op = c;
    } else if (c == kOpOpen) {
      if (depth + 1 < kMaxLevels) {
        levels[++depth] = Level{};
      } else {
        ++overflow;
      }
    } else if (c == kOpClose) {
      if (overflow > 0) {
        --overflow;
      } else if (depth > 0) {
        const bool inner = levels[depth--].value;
        join(levels[depth], inner);
      }
    }
    // Any other byte means nothing and is passed over.
  }
  while (depth > 0) {
    const bool inner = levels[depth--].value;
    join(levels[depth], inner);
  }
  return levels[0].value;
}

}  // namespace reports
