// The check of a selection expression when its editor is left.
//
// The expression is 134 characters (two lines of 67) read as words separated by blanks and
// parentheses; a NUL counts as a blank. Words are looked at from left to right and the first
// fault found is answered:
//   - a character other than "A"-"Z", "&", "|", "(", ")" and blank: message 78 with the character;
//   - a one-character word must be "&", "|", or a letter whose criterion is defined (message 77
//     with the word);
//   - a two-letter word must be "OR" and a three-letter word "AND"; any longer word is refused
//     too (message 76 with the word);
//   - parentheses that close more than they opened, or stay open at the end: message 79.
// The check only looks at the words; where they stand is the compiler's business, when a run
// starts.
#pragma once

#include <bitset>
#include <optional>
#include <string>
#include <string_view>

namespace reports {

inline constexpr int kMsgNotAndOr = 76;            // %s: the word
inline constexpr int kMsgUndefinedCriterion = 77;  // %s: the letter
inline constexpr int kMsgBadCharacter = 78;        // %c: the character
inline constexpr int kMsgUnbalanced = 79;

// The criteria "A" to "Z" that are defined (field number not 0).
using DefinedCriteria = std::bitset<26>;

struct ExpressionFault {
  int message = 0;
  std::string word;  // the word or character the message names; empty for 79
};

std::optional<ExpressionFault> check_expression(std::string_view expression, const DefinedCriteria& defined);

}  // namespace reports
