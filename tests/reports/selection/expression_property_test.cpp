// Random expressions against a plain recursive evaluator, and random texts against the check and
// the compiler.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <variant>

#include "reports/selection/expression_check.h"
#include "reports/selection/expression_compiler.h"
#include "reports/selection/expression_evaluator.h"

namespace {

// An expression over A to E as text, built from a grammar of operands joined by AND and OR and
// groups in parentheses, written with words or signs at random.
class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed) {}

  std::string expression(int max_words) {
    words_left_ = max_words;
    return group(0);
  }

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  std::string operand(int depth) {
    if (depth < 4 && words_left_ >= 3 && pick(4) == 0) return "(" + group(depth + 1) + ")";
    --words_left_;
    return std::string(1, static_cast<char>('A' + pick(5)));
  }

  std::string group(int depth) {
    std::string out = operand(depth);
    while (words_left_ >= 2 && pick(3) != 0) {
      static const char* const kOps[] = {" AND ", " OR ", " & ", " | "};
      --words_left_;
      out += kOps[pick(4)];
      out += operand(depth);
    }
    return out;
  }

  std::mt19937 rng_;
  int words_left_ = 0;
};

// The reference: operands joined from left to right, AND and OR of equal precedence.
class Reference {
 public:
  Reference(std::string_view text, const reports::CriterionResults& values) : text_(text), values_(values) {}
  bool run() { return group(); }

 private:
  void blanks() {
    while (at_ < text_.size() && text_[at_] == ' ') ++at_;
  }
  bool operand() {
    blanks();
    if (text_[at_] == '(') {
      ++at_;
      const bool v = group();
      blanks();
      ++at_;  // ')'
      return v;
    }
    return values_.test(static_cast<std::size_t>(text_[at_++] - 'A'));
  }
  bool group() {
    bool v = operand();
    for (;;) {
      blanks();
      if (at_ >= text_.size() || text_[at_] == ')') return v;
      bool is_and;
      if (text_.compare(at_, 3, "AND") == 0) {
        is_and = true;
        at_ += 3;
      } else if (text_.compare(at_, 2, "OR") == 0) {
        is_and = false;
        at_ += 2;
      } else {
        is_and = text_[at_] == '&';
        ++at_;
      }
      const bool rhs = operand();
      v = is_and ? (v && rhs) : (v || rhs);
    }
  }

  std::string_view text_;
  const reports::CriterionResults& values_;
  std::size_t at_ = 0;
};

TEST(ExpressionProperty, AgreesWithARecursiveLeftToRightEvaluator) {
  Generator gen(20261224);
  std::mt19937 truth(7);
  reports::DefinedCriteria ae;
  for (int i = 0; i < 5; ++i) ae.set(static_cast<std::size_t>(i));
  int compiled = 0;
  for (int n = 0; n < 3000; ++n) {
    const std::string text = gen.expression(1 + n % 20);
    if (text.size() > reports::kExpressionLength) continue;
    SCOPED_TRACE(text);
    std::string stored = text;
    stored.resize(reports::kExpressionLength, ' ');
    ASSERT_FALSE(reports::check_expression(stored, ae));
    auto result = reports::compile_expression(stored);
    ASSERT_TRUE(std::holds_alternative<std::string>(result)) << std::get<reports::CompileError>(result).number;
    ++compiled;
    for (int t = 0; t < 4; ++t) {
      reports::CriterionResults values(truth() & 0x1F);
      EXPECT_EQ(reports::evaluate_expression(std::get<std::string>(result), values), Reference(text, values).run());
    }
  }
  EXPECT_GT(compiled, 2500);
}

TEST(ExpressionProperty, RandomTextsNeverUpsetTheCheckOrTheCompiler) {
  std::mt19937 rng(134);
  // Bytes of any value, and the expression's own alphabet, which reaches deeper into the grammar.
  const std::string alphabet = "AB()&| ORND";
  reports::DefinedCriteria all;
  all.set();
  for (int n = 0; n < 5000; ++n) {
    std::string text(reports::kExpressionLength, ' ');
    for (char& c : text)
      c = n % 2 ? static_cast<char>(rng() & 0xFF) : alphabet[rng() % alphabet.size()];
    const auto fault = reports::check_expression(text, all);
    const auto result = reports::compile_expression(text);
    if (const auto* ops = std::get_if<std::string>(&result)) {
      // What compiles is made of the expression's own words, which the check accepts too.
      EXPECT_FALSE(fault) << text;
      EXPECT_EQ(ops->back(), reports::kOpEnd);
      reports::evaluate_expression(*ops, reports::CriterionResults(static_cast<unsigned long>(rng())));
    } else {
      const auto& e = std::get<reports::CompileError>(result);
      EXPECT_GE(e.number, 1);
      EXPECT_LE(e.number, 12);
      EXPECT_LE(e.position, text.size());
    }
  }
}

}  // namespace
