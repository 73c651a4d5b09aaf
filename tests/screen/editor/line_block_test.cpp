// The block of a multi-line text and its edits: word wrap, split and reflow, and blocks whose bytes
// do not hold all their lines.
#include "screen/editor/line_block.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using screen::LineBlock;

// A block of lines given as texts, each padded to the width.
struct Text {
  Text(std::vector<std::string> rows, int width) : lines(static_cast<int>(rows.size())), width(width) {
    for (auto& r : rows) {
      r.resize(static_cast<std::size_t>(width), ' ');
      bytes.insert(bytes.end(), r.begin(), r.end());
    }
  }
  LineBlock block() { return LineBlock(bytes, lines, width); }
  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    for (int n = 0; n < lines; ++n) {
      std::string r(bytes.begin() + n * width, bytes.begin() + (n + 1) * width);
      r.erase(r.find_last_not_of(' ') + 1);
      out.push_back(r);
    }
    return out;
  }
  int lines;
  int width;
  std::vector<std::uint8_t> bytes;
};

using Rows = std::vector<std::string>;

TEST(LineBlockTest, WrapMovesTheWordBeforeTheLastColumnToABlankNextLine) {
  // The "h" in the last column is the character being typed over: it goes, and "t" moves down.
  Text text({"one two th", ""}, 10);
  LineBlock block = text.block();
  EXPECT_EQ(block.wrap_word(0), 1);  // the typed character goes after "t"
  EXPECT_EQ(text.rows(), (Rows{"one two", "t"}));

  Text long_word({"abcdefghiX", ""}, 10);  // one word from the line's start, over an old character
  LineBlock whole = long_word.block();
  EXPECT_EQ(whole.wrap_word(0), 9);
  EXPECT_EQ(long_word.rows(), (Rows{"", "abcdefghi"}));

  Text full_next({"one two th", "x"}, 10);
  EXPECT_EQ(full_next.block().wrap_word(0), -1);
  EXPECT_EQ(full_next.rows(), (Rows{"one two th", "x"}));
  Text last_line({"one two th"}, 10);
  EXPECT_EQ(last_line.block().wrap_word(0), -1);
}

TEST(LineBlockTest, SplitNeedsABlankLastLineAndKeepsTheColumns) {
  Text text({"hello world", "second", ""}, 12);
  EXPECT_TRUE(text.block().split(0, 6));
  EXPECT_EQ(text.rows(), (Rows{"hello", "      world", "second"}));

  Text full({"hello world", "second", "third"}, 12);
  EXPECT_FALSE(full.block().split(0, 6));
  EXPECT_EQ(full.rows(), (Rows{"hello world", "second", "third"}));
}

TEST(LineBlockTest, ReflowLaysTheParagraphOutAgain) {
  struct Case {
    const char* name;
    Rows before;
    int line;
    Rows after;
  };
  const Case cases[] = {
      {"joins short lines", {"a b", "c d e", "f"}, 1, {"a b c d e f", "", ""}},
      {"two blanks after a full stop before a capital", {"It ends.", "The next"}, 0, {"It ends.  The", "next"}},
      {"one blank after a full stop before lower case", {"e.g.", "this one"}, 0, {"e.g. this one", ""}},
      {"a capital second after the full stop", {"end.", "\"Yes\""}, 0, {"end.  \"Yes\"", ""}},
      {"two blanks after ! and ?", {"Yes! no? ok"}, 0, {"Yes!  no?  ok"}},
      {"a word that does not fit starts the next line", {"aa", "bbb ccccccccc"}, 0, {"aa bbb", "ccccccccc"}},
      {"stops at blank lines", {"x", "", "one", "two", "", "y"}, 3, {"x", "", "one two", "", "y", ""}},
      {"a reflowed paragraph reflows to itself", {"It ends.  The", "next"}, 1, {"It ends.  The", "next"}},
      {"a blank line is not a paragraph", {"", "x"}, 0, {"", "x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Text text(c.before, 13);
    text.block().reflow(c.line);
    EXPECT_EQ(text.rows(), c.after);
  }
}

TEST(LineBlockTest, ReflowThatGrowsUsesBlankLinesAtTheEndOrLeavesTheBlock) {
  Text grows({"a. B. C. D", "", "next", ""}, 10);
  EXPECT_TRUE(grows.block().reflow(0));
  EXPECT_EQ(grows.rows(), (Rows{"a.  B.  C.", "D", "", "next"}));

  // Without a blank line at the end the paragraph below would be overwritten: nothing changes.
  Text full({"a. B. C. D", "", "next", "last"}, 10);
  EXPECT_FALSE(full.block().reflow(0));
  EXPECT_EQ(full.rows(), (Rows{"a. B. C. D", "", "next", "last"}));
}

TEST(LineBlockTest, DeleteAndInsertStayWithinTheLine) {
  Text text({"abcdefghij", "klm"}, 10);
  LineBlock block = text.block();
  block.insert_blank(0, 2);
  EXPECT_EQ(text.rows()[0], "ab cdefghi");  // the last character is lost
  block.delete_at(0, 2);
  EXPECT_EQ(text.rows(), (Rows{"abcdefghi", "klm"}));  // nothing comes up from the next line
  block.insert_blank(0, 9);
  block.delete_at(1, 9);
  EXPECT_EQ(text.rows(), (Rows{"abcdefghi", "klm"}));
}

TEST(LineBlockTest, ABlockKeepsOnlyTheWholeLinesItsBytesHold) {
  std::vector<std::uint8_t> bytes(25, 'x');
  LineBlock block(bytes, 3, 10);
  EXPECT_EQ(block.lines(), 2);
  block.put(2, 0, 'y');
  block.put(1, 10, 'y');
  EXPECT_EQ(block.at(2, 0), ' ');
  EXPECT_FALSE(block.split(1, 0));
  block.reflow(1);  // cut words of a full block of x: nothing written past byte 20
  EXPECT_EQ(std::string(bytes.begin() + 20, bytes.end()), "xxxxx");

  EXPECT_TRUE(LineBlock(bytes, 3, 0).empty());
  EXPECT_TRUE(LineBlock(bytes, 3, 30).empty());
  EXPECT_TRUE(LineBlock({}, 3, 10).empty());
}

}  // namespace
