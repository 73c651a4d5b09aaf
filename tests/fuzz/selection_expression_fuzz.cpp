// A selection expression and a criterion from arbitrary bytes: the word check, the compiler and the
// evaluation take any 134 characters, and the field comparison and the key scan test any test,
// type, field and value, without reading outside what they were given.
// sources: reports/selection/expression_check.cpp reports/selection/expression_compiler.cpp reports/selection/expression_evaluator.cpp reports/selection/field_comparison.cpp reports/selection/lookup_criterion.cpp reports/selection/selection_text.cpp reports/selection/test_codes.cpp
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "reports/selection/expression_check.h"
#include "reports/selection/expression_compiler.h"
#include "reports/selection/expression_evaluator.h"
#include "reports/selection/field_comparison.h"
#include "reports/selection/lookup_criterion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  // The first 134 bytes as the expression.
  const std::string_view expression = input.substr(0, std::min<std::size_t>(size, reports::kExpressionLength));
  reports::DefinedCriteria defined;
  if (size > 0) defined = reports::DefinedCriteria(static_cast<unsigned long>(data[0]) * 0x01010101UL);
  (void)reports::check_expression(expression, defined);
  const auto compiled = reports::compile_expression(expression);
  if (const auto* ops = std::get_if<std::string>(&compiled)) {
    if (ops->empty() || ops->back() != reports::kOpEnd) std::abort();
    (void)reports::evaluate_expression(*ops, reports::CriterionResults(defined.to_ulong()));
  } else if (std::get<reports::CompileError>(compiled).number < 1 ||
             std::get<reports::CompileError>(compiled).number > 12) {
    std::abort();
  }
  // The whole input as an operation string too: the evaluator takes any bytes.
  (void)reports::evaluate_expression(input, reports::CriterionResults(defined.to_ulong()));

  // The rest as a criterion: test (2), type (1), field width (1), then field and value bytes.
  if (size < reports::kExpressionLength + 4) return 0;
  const std::string_view rest = input.substr(reports::kExpressionLength);
  const int test = static_cast<unsigned char>(rest[0]) + static_cast<unsigned char>(rest[1]);
  const int type = static_cast<unsigned char>(rest[2]) % 16;
  const std::size_t width = static_cast<unsigned char>(rest[3]);
  const std::string_view tail = rest.substr(4);
  const std::vector<std::uint8_t> field(tail.begin(), tail.begin() + static_cast<std::ptrdiff_t>(std::min(width, tail.size())));
  const std::string_view value_text = tail.substr(field.size());
  const std::vector<std::uint8_t> value(value_text.begin(), value_text.end());
  (void)reports::compare_field(test, type, field, value);

  reports::LookupCriterion criterion;
  criterion.key_test = static_cast<unsigned char>(rest[0]) % 10;
  criterion.value = std::string(value_text.substr(0, std::min<std::size_t>(value_text.size(), 40)));
  reports::prepare_start_key(criterion, width);
  criterion.second_field = rest[1] & 1 ? 22 : 0;
  criterion.second_test = test;
  criterion.second_type = type;
  criterion.second_width = static_cast<int>(width);
  criterion.second_offset = static_cast<unsigned char>(rest[1]);
  (void)reports::scan_test(criterion, std::string_view(reinterpret_cast<const char*>(field.data()), field.size()),
                           value);
  return 0;
}
