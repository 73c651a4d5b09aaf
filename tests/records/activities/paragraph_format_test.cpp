// Paragraph reformatting as before/after texts, and the last line's limit with nothing lost.
#include "records/activities/paragraph_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bytes/text.h"

namespace records::activities {
namespace {

// Runs reformat_paragraph on whole comments and checks both its answer and the comment it changes
// in place. A paragraph is the run of text lines around the cursor's line, ended by blank lines or
// by the edges of the comment. Layout is compared through text_of, while words ignores layout and
// shows whether any text was lost. When the result does not fit, the call must answer kNoRoom and
// leave the comment as it was.
CommentLines comment_of(const std::vector<std::string>& lines) {
  CommentLines comment;
  for (std::size_t i = 0; i < comment.size(); ++i) comment[i] = comment_line(i < lines.size() ? lines[i] : "");
  return comment;
}

// Blank lines between texts stay in the list, since they part the paragraphs and a case must show
// where they end up.
std::vector<std::string> text_of(const CommentLines& comment) {
  std::vector<std::string> lines;
  for (const auto& line : comment) lines.push_back(bytes::trimmed(line));
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// Every word of the comment, in order: what a reformat must keep.
std::string words(const CommentLines& comment) {
  // The bar after each word keeps "ab" and "a b" apart, while the number of blanks and the line
  // breaks leave no trace.
  std::string all;
  for (const auto& line : comment)
    for (std::size_t at = line.find_first_not_of(' '); at != std::string::npos;) {
      // A word that touches the end of its line has no blank after it; stop is then npos and
      // substr takes the rest of the line.
      std::size_t stop = line.find(' ', at);
      all += line.substr(at, stop - at) + "|";
      at = stop == std::string::npos ? stop : line.find_first_not_of(' ', stop);
    }
  return all;
}

// Leaves 8 columns free: " abc def" ends exactly at 78, while " abc defg" would need 79.
const std::string k70(70, 'a');
// One line of 78 that needs two once its sentence end gets its second blank.
const std::string kGrows = std::string(74, 'x') + ". Bb";

TEST(ParagraphFormat, BeforeAndAfter) {
  struct Case {
    const char* what;
    std::vector<std::string> before;
    std::size_t cursor;
    std::vector<std::string> after;
  };
  // A full stop gets its second blank unless two lower-case letters follow: "list. and" keeps one,
  // but "a. b" ends after a single letter and gets two. In the last case 73 + 1 + 2 + 3 makes 79,
  // so "Abc" moves down, though with one blank it would have fitted in 78.
  const std::vector<Case> cases{
      {"blanks between words become one",
       {"one    two", "three   four"}, 0, {"one two three four"}},
      {"sentence ends get two blanks",
       {"Called him. He", "agreed! Really? Yes"}, 1, {"Called him.  He agreed!  Really?  Yes"}},
      {"a full stop before two lower-case letters keeps one",
       {"see e.g. the list. and a. b"}, 0, {"see e.g. the list. and a.  b"}},
      {"indentation of the first line is kept",
       {"   indented", "  second"}, 0, {"   indented second"}},
      {"only the cursor's paragraph",
       {"first para", "", "second", "para"}, 3, {"first para", "", "second para"}},
      {"growing: lines below move down",
       {kGrows, "", "below"}, 0, {std::string(74, 'x') + ".", "Bb", "", "below"}},
      {"shrinking: lines below move up",
       {"a", "b", "c", "", "below"}, 1, {"a b c", "", "below"}},
      {"a word that would pass column 78 stays on the next line",
       {k70 + " abc", "defg"}, 0, {k70 + " abc", "defg"}},
      {"a word that ends exactly at column 78 joins the line",
       {k70 + " abc", "def"}, 1, {k70 + " abc def"}},
      {"the extra blank counts towards the width",
       {std::string(73, 'x') + ". Abc"}, 0, {std::string(73, 'x') + ".", "Abc"}},
  };
  for (const Case& c : cases) {
    CommentLines comment = comment_of(c.before);
    EXPECT_EQ(reformat_paragraph(comment, c.cursor), Reformat::kDone) << c.what;
    EXPECT_EQ(text_of(comment), c.after) << c.what;
    for (const auto& line : comment) EXPECT_EQ(line.size(), 78u) << c.what;
  }
}

TEST(ParagraphFormat, BlankLineHasNoParagraph) {
  CommentLines comment = comment_of({"text", "", "more"});
  const CommentLines before = comment;
  EXPECT_EQ(reformat_paragraph(comment, 1), Reformat::kBlankLine);
  // 60 is one past the last index. It is answered like a blank line, without touching the comment.
  EXPECT_EQ(reformat_paragraph(comment, 60), Reformat::kBlankLine);
  EXPECT_EQ(comment, before);
}

TEST(ParagraphFormat, GrowingPastTheLastLineLosesNothing) {
  struct Case {
    const char* what;
    std::size_t text_at;  // a line holding text this far down
    std::size_t paragraph_at;
    Reformat result;
  };
  // The paragraph of one line grows to two.
  for (const Case& c : {Case{"text on line 60 refuses", 59, 0, Reformat::kNoRoom},
                        Case{"line 60 free allows", 58, 0, Reformat::kDone},
                        Case{"paragraph on line 60 refuses", 59, 59, Reformat::kNoRoom},
                        Case{"paragraph on line 59 grows into 60", 58, 58, Reformat::kDone}}) {
    std::vector<std::string> lines(60, "");
    lines[c.text_at] = "keep me";
    // Written after the other text on purpose: where both indexes are the same, the paragraph
    // itself must stand on that line.
    lines[c.paragraph_at] = kGrows;
    if (c.paragraph_at != c.text_at) lines[c.text_at - 1] = "";
    CommentLines comment = comment_of(lines);
    const CommentLines before = comment;
    EXPECT_EQ(reformat_paragraph(comment, c.paragraph_at), c.result) << c.what;
    // Holds for both answers: kDone may move the words but must keep them all and in order.
    EXPECT_EQ(words(comment), words(before)) << c.what;
    if (c.result == Reformat::kNoRoom) {
      EXPECT_EQ(comment, before) << c.what;
    }
  }
}

TEST(ParagraphFormat, FullCommentOfShortLinesShrinksAndKeepsEveryWord) {
  std::vector<std::string> lines;
  for (int i = 0; i < 60; ++i) lines.push_back("Word" + std::to_string(i) + ".");
  CommentLines comment = comment_of(lines);
  const std::string before = words(comment);
  ASSERT_EQ(reformat_paragraph(comment, 30), Reformat::kDone);
  EXPECT_EQ(words(comment), before);
  EXPECT_EQ(text_of(comment)[0].substr(0, 14), "Word0.  Word1.");
  // Well above what is needed: ten words of 6 characters with two blanks between them fill the
  // first line exactly, 60 + 18 = 78, and the other fifty go 8 to a line, which makes 8 lines in
  // all.
  EXPECT_LT(text_of(comment).size(), 15u);
}

}  // namespace
}  // namespace records::activities
