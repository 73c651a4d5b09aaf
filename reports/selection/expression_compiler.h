// The compiler of a selection expression, run when an output run starts.
//
// The 134 characters become an operation string: each criterion letter as its index (byte 0 to
// 25), '&' for AND (written "AND" or "&"), '|' for OR ("OR" or "|"), '+' for "(", '-' for ")",
// ended by '$'. An expression of blanks compiles to "$" alone, which lets every record pass.
//
// Grammar: an operand (a letter or a parenthesised group) may stand at the start, after an
// operator or after "("; AND and OR must follow an operand or ")". Words are separated by blanks
// (NUL counts as one) and parentheses, and the word just before a parenthesis is judged with it.
// Errors, reported with message 113 (number, word, and 10 characters of the expression around
// the place):
//    1  AND not after an operand              7  ")" not after an operand
//    2  OR not after an operand               8  AND before "(" not after an operand
//    3  operand not after an operator, "("    9  OR before "(" not after an operand
//       or the start (also any word that is  10  a one-character word before "(" that is not
//       neither a letter nor AND or OR)           "&" or "|", or not after an operand
//    4  ")" without "("                      11  a word longer than 20 characters
//    5  a word of more than one letter        12  parentheses not balanced at the end
//       before ")"
//    6  operand before ")" not after an operator or "("
// An operator at the very end is not an error: it has nothing to join, and the value stands.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace reports {

inline constexpr int kMsgExpressionError = 113;  // %d number, %s word, %s context
inline constexpr std::size_t kExpressionLength = 134;
inline constexpr std::size_t kLongestWord = 20;
inline constexpr std::size_t kContextLength = 10;

inline constexpr char kOpAnd = '&';
inline constexpr char kOpOr = '|';
inline constexpr char kOpOpen = '+';
inline constexpr char kOpClose = '-';
inline constexpr char kOpEnd = '$';

struct CompileError {
  int number = 0;         // 1-12
  std::string word;       // the word (or parenthesis) at fault
  std::string context;    // up to 10 characters of the expression around it
  std::size_t position = 0;
};

// The operation string, or the first error.
std::variant<std::string, CompileError> compile_expression(std::string_view expression);

}  // namespace reports
