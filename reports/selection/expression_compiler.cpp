// The compiler of a selection expression.
//
// One pass over the characters. A word is gathered until a blank or a parenthesis ends it; the
// character that ends it decides which of the three sets of errors applies to it (a word before
// "(", before ")" or anywhere else), and then the parenthesis itself is judged. `last` says what
// the previous element was, which is all the grammar needs.
#include "reports/selection/expression_compiler.h"

#include <algorithm>

namespace reports {
namespace {

// Translates the expression into an operation string that keeps the order of the text, or stops
// with the first error. Each take step tests the previous element, then appends its sign and
// becomes the previous element itself; on a fault it fills the error and returns false, which the
// run passes straight out. Output, depth and previous element are not reset, so one compiler
// object serves one run.
enum class Last { start, operand, op, open, close };

// What ended the word: "(", ")", or a blank, NUL or the end of the text.
enum class Before { other, open, close };

// This and the next test are exact opposites: after each kind of element either an operand or an
// operator may come, not both.
bool operand_may_follow(Last last) { return last == Last::start || last == Last::op || last == Last::open; }
bool operator_may_follow(Last last) { return last == Last::operand || last == Last::close; }

bool is_letter(char c) { return c >= 'A' && c <= 'Z'; }

class Compiler {
 public:
  explicit Compiler(std::string_view text) : text_(text.substr(0, std::min(text.size(), kExpressionLength))) {}

  std::variant<std::string, CompileError> run() {
    std::size_t word_start = 0;
    std::string word;
    for (std::size_t i = 0; i < text_.size(); ++i) {
      const char c = text_[i];
      if (c == ' ' || c == '\0' || c == '(' || c == ')') {
        const Before before = c == '(' ? Before::open : c == ')' ? Before::close : Before::other;
        // The word goes before its parenthesis because the parenthesis is judged by it: in "A
        // AND(B)" the "AND" must be the previous element when "(" is tested.
        if (!word.empty() && !take_word(word, word_start, before)) return error_;
        word.clear();
        if (c == '(' && !take_open(i)) return error_;
        if (c == ')' && !take_close(i)) return error_;
        continue;
      }
      if (word.empty()) word_start = i;
      word += c;
    }
    // A word that runs up to the end has no separator to close it, as "B" in "A OR B".
    if (!word.empty() && !take_word(word, word_start, Before::other)) return error_;
    if (depth_ != 0) {
      fail(12, text_.size(), ")");
      return error_;
    }
    out_ += kOpEnd;
    return out_;
  }

 private:
  bool fail(int number, std::size_t position, std::string_view word) {
    error_.number = number;
    error_.word = std::string(word);
    error_.position = position;
    // The context starts five characters before the place, or at the start of the text: position
    // 20 shows characters 15 to 24, position 3 shows 0 to 9.
    const std::size_t from = position > kContextLength / 2 ? position - kContextLength / 2 : 0;
    error_.context = std::string(text_.substr(std::min(from, text_.size()), kContextLength));
    return false;
  }

  bool take_operator(char op, std::size_t at, std::string_view word, int error) {
    if (!operator_may_follow(last_)) return fail(error, at, word);
    out_ += op;
    last_ = Last::op;
    return true;
  }

  bool take_operand(char letter, std::size_t at, std::string_view word, int error) {
    if (!operand_may_follow(last_)) return fail(error, at, word);
    // "C" becomes byte 2. "A" becomes a NUL byte, so the result must be handled by its length, not
    // as a C string.
    out_ += static_cast<char>(letter - 'A');
    last_ = Last::operand;
    return true;
  }

  bool take_word(std::string_view word, std::size_t at, Before before) {
    // Tested first, so an overlong word gives 11 whatever follows it.
    if (word.size() > kLongestWord) return fail(11, at, word);
    const bool is_and = word == "AND" || word == "&";
    const bool is_or = word == "OR" || word == "|";
    switch (before) {
      // Only an operator can stand directly before "(", so "A(B)" gives error 10 for the "A".
      case Before::open:
        if (word == "AND") return take_operator(kOpAnd, at, word, 8);
        if (word == "OR") return take_operator(kOpOr, at, word, 9);
        if (word.size() == 1 && (is_and || is_or)) return take_operator(is_and ? kOpAnd : kOpOr, at, word, 10);
        if (word.size() == 1) return fail(10, at, word);
        return fail(3, at, word);
      case Before::close:
        // Length is tested before the operators, so "AND)" gives 5, while "A AND )" passes the
        // word and gives 7 at the parenthesis.
        if (word.size() > 1) return fail(5, at, word);
        if (is_and) return take_operator(kOpAnd, at, word, 1);
        if (is_or) return take_operator(kOpOr, at, word, 2);
        if (is_letter(word[0])) return take_operand(word[0], at, word, 6);
        return fail(3, at, word);
      case Before::other:
        if (is_and) return take_operator(kOpAnd, at, word, 1);
        if (is_or) return take_operator(kOpOr, at, word, 2);
        if (word.size() == 1 && is_letter(word[0])) return take_operand(word[0], at, word, 3);
        return fail(3, at, word);
    }
    return fail(3, at, word);
  }

  bool take_open(std::size_t at) {
    if (!operand_may_follow(last_)) return fail(3, at, "(");
    out_ += kOpOpen;
    ++depth_;
    last_ = Last::open;
    return true;
  }

  bool take_close(std::size_t at) {
    if (depth_ == 0) return fail(4, at, ")");
    // An empty group "()" fails here too, since "(" is not an operand.
    if (!operator_may_follow(last_)) return fail(7, at, ")");
    out_ += kOpClose;
    --depth_;
    last_ = Last::close;
    return true;
  }

  std::string_view text_;
  std::string out_;
  Last last_ = Last::start;
  int depth_ = 0;
  CompileError error_;
};

}  // namespace

std::variant<std::string, CompileError> compile_expression(std::string_view expression) {
  return Compiler(expression).run();
}

}  // namespace reports
