// The expression of a selection block: the word check, the compiler's errors and output, and the
// evaluation's precedence.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "reports/selection/expression_check.h"
#include "reports/selection/expression_compiler.h"
#include "reports/selection/expression_evaluator.h"

namespace {

using reports::CompileError;
using reports::compile_expression;
using reports::CriterionResults;

// The 134 characters as stored: two lines of 67, blank-padded.
std::string stored(std::string_view text) {
  std::string s(text);
  s.resize(134, ' ');
  return s;
}

reports::DefinedCriteria defined(std::string_view letters) {
  reports::DefinedCriteria d;
  for (char c : letters) d.set(static_cast<std::size_t>(c - 'A'));
  return d;
}

TEST(ExpressionCheck, FirstFaultFromTheLeft) {
  struct Case {
    const char* expression;
    int message;  // 0: valid
    const char* word;
  };
  const Case cases[] = {
      {"A OR B AND C", 0, ""},
      {"(A | B) & C", 0, ""},
      {"", 0, ""},
      {"A AND D", 77, "D"},       // D is not defined
      {"A NOT B", 76, "NOT"},
      {"A XOR B", 76, "XOR"},     // three letters that are not AND
      {"A AN B", 76, "AN"},
      {"A ANDOR B", 76, "ANDOR"},
      {"A and B", 78, "a"},       // lower case is not a letter of the expression
      {"A + B", 78, "+"},
      {"A OR 1", 78, "1"},
      {"(A OR B", 79, ""},
      {"A OR B)", 79, ""},
      {")A(", 79, ""},            // closes before it opens, although the count balances
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    auto fault = reports::check_expression(stored(c.expression), defined("ABC"));
    if (c.message == 0) {
      EXPECT_FALSE(fault);
    } else {
      ASSERT_TRUE(fault);
      EXPECT_EQ(fault->message, c.message);
      EXPECT_EQ(fault->word, c.word);
    }
  }
}

TEST(ExpressionCheck, NulCountsAsBlank) {
  std::string e = stored("A");
  e[1] = '\0';
  e[2] = 'B';
  EXPECT_FALSE(reports::check_expression(e, defined("AB")));
}

TEST(ExpressionCompiler, TwelveErrors) {
  struct Case {
    const char* expression;
    int number;
    const char* word;
  };
  const Case cases[] = {
      {"& A", 1, "&"},
      {"A AND AND B", 1, "AND"},
      {"OR A", 2, "OR"},
      {"A | | B", 2, "|"},
      {"A B", 3, "B"},
      {"A (B)", 3, "("},
      {"A OR BC", 3, "BC"},
      {"A)", 4, ")"},
      {"(A OR)", 5, "OR"},
      {"(A B)", 6, "B"},
      {"(A &)", 7, ")"},
      {"()", 7, ")"},
      {"AND(A)", 8, "AND"},
      {"A OR OR(B)", 9, "OR"},
      {"A(B)", 10, "A"},
      {"&(B)", 10, "&"},
      {"A OR ABCDEFGHIJKLMNOPQRSTU", 11, "ABCDEFGHIJKLMNOPQRSTU"},
      {"(A OR (B AND C)", 12, ")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    auto result = compile_expression(stored(c.expression));
    ASSERT_TRUE(std::holds_alternative<CompileError>(result));
    const CompileError& e = std::get<CompileError>(result);
    EXPECT_EQ(e.number, c.number);
    EXPECT_EQ(e.word, c.word);
    EXPECT_LE(e.context.size(), reports::kContextLength);
  }
}

TEST(ExpressionCompiler, ContextIsTheTenCharactersAroundTheError) {
  auto result = compile_expression(stored("A OR B AND C D OR E"));
  ASSERT_TRUE(std::holds_alternative<CompileError>(result));
  const CompileError& e = std::get<CompileError>(result);
  EXPECT_EQ(e.number, 3);
  EXPECT_EQ(e.position, 13u);
  EXPECT_EQ(e.context, "ND C D OR ");
}

TEST(ExpressionCompiler, OperationStrings) {
  struct Case {
    const char* expression;
    std::string operations;
  };
  const Case cases[] = {
      {"", "$"},
      {"A", std::string("\x00$", 2)},
      {"A OR B AND C", std::string("\x00|\x01&\x02$", 6)},
      {"A | B & C", std::string("\x00|\x01&\x02$", 6)},
      {"(A | B) & (Z)", std::string("+\x00|\x01-&+\x19-$", 10)},
      {"A &", std::string("\x00&$", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    auto result = compile_expression(stored(c.expression));
    ASSERT_TRUE(std::holds_alternative<std::string>(result));
    EXPECT_EQ(std::get<std::string>(result), c.operations);
  }
}

bool evaluate(std::string_view expression, std::string_view true_letters) {
  auto result = compile_expression(stored(expression));
  EXPECT_TRUE(std::holds_alternative<std::string>(result)) << expression;
  if (!std::holds_alternative<std::string>(result)) return false;
  CriterionResults r;
  for (char c : true_letters) r.set(static_cast<std::size_t>(c - 'A'));
  return reports::evaluate_expression(std::get<std::string>(result), r);
}

TEST(ExpressionEvaluation, OrThenAndIsLeftToRight) {
  // A OR B AND C is (A OR B) AND C, written with words or with signs: with A true and C false, a
  // precedence of AND over OR would give true.
  for (const char* e : {"A OR B AND C", "A | B & C", "A|B&C"}) {
    SCOPED_TRACE(e);
    if (std::string_view(e) == "A|B&C") {
      // Without blanks this is one word, which the check refuses; the compiler refuses it too.
      EXPECT_TRUE(std::holds_alternative<CompileError>(compile_expression(stored(e))));
      continue;
    }
    EXPECT_FALSE(evaluate(e, "A"));
    EXPECT_TRUE(evaluate(e, "AC"));
    EXPECT_TRUE(evaluate(e, "BC"));
    EXPECT_FALSE(evaluate(e, "C"));
  }
  EXPECT_TRUE(evaluate("A OR (B AND C)", "A"));
}

TEST(ExpressionEvaluation, BlankExpressionSelectsEveryRecord) {
  EXPECT_TRUE(evaluate("", ""));
  EXPECT_TRUE(reports::evaluate_expression("$", CriterionResults{}));
  EXPECT_TRUE(reports::evaluate_expression("", CriterionResults{}));
}

TEST(ExpressionEvaluation, AnyBytesAreEvaluatedWithoutHarm) {
  CriterionResults all;
  all.set();
  // Closing more than was opened, opening more than fits, bytes that mean nothing.
  EXPECT_TRUE(reports::evaluate_expression(std::string("--\x00$", 4), all));
  EXPECT_TRUE(reports::evaluate_expression(std::string(300, '+') + std::string("\x01", 1) + std::string(300, '-'), all));
  EXPECT_FALSE(reports::evaluate_expression(std::string("\x00&\x01\xFFQ", 5), CriterionResults{}));
}

}  // namespace
