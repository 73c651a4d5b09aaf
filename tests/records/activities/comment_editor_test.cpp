// The comment editor's keys on a comment, each checked by the lines and cursor it leaves.
#include "records/activities/comment_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bytes/text.h"

namespace records::activities {
namespace {

namespace k = terminal;

// Drives a CommentEditor key by key and judges it by the comment it was built on, which the editor
// changes in place, and by the cursor it reports. comment_of fills the lines a case leaves out
// with blank ones, and text_of takes that padding off again, so a case names just the lines that
// matter. The first test starts a new comment and editor for each case. The last one keeps a
// single editor throughout, so there each key starts from the cursor and window left by the keys
// before it.
CommentLines comment_of(const std::vector<std::string>& lines) {
  CommentLines comment;
  for (std::size_t i = 0; i < comment.size(); ++i) comment[i] = comment_line(i < lines.size() ? lines[i] : "");
  return comment;
}

// Blank lines are dropped from the end only: {"one", "", "two"} keeps its middle line, while a
// wholly blank comment gives an empty list.
std::vector<std::string> text_of(const CommentLines& comment) {
  std::vector<std::string> lines;
  for (const auto& line : comment) lines.push_back(bytes::trimmed(line));
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// A printable key has the value of its character, so a text converts to keys one for one.
std::vector<k::Key> typed(std::string_view text) { return {text.begin(), text.end()}; }

struct Case {
  const char* what;
  std::vector<std::string> before;
  // Lines and columns count from 0 here, while the case names count columns from 1: column 78 is
  // index 77.
  std::size_t line, column;  // where the cursor starts
  std::vector<k::Key> keys;
  std::vector<std::string> after;
  std::size_t end_line, end_column;
};

TEST(CommentEditor, Keys) {
  // One character short of a full line, so index 77 is the one free column and a single key there
  // reaches the line's end.
  const std::string full(77, 'x');
  // Typing "ing" from index 75 puts the g at index 77, the last column. That moves the whole word
  // "wording" down and leaves the cursor after its 7 letters.
  const std::string words76 = std::string(70, 'a') + " word";  // 75 characters
  // Some of the numbers traced: tabs from column 3 go to 5 and 10, then back to 5, 0 and 0 again.
  // F3 at 70 fills indexes 70 to 77, eight dashes. "centre me" has 9 characters, so (78 - 9) / 2
  // leaves 34 blanks before it, rounded down.
  const std::vector<Case> cases{
      {"typing overwrites", {"abcdef"}, 0, 1, typed("XY"), {"aXYdef"}, 0, 3},
      {"the word typed in column 78 wraps", {words76}, 0, 75, typed("ing"), {std::string(70, 'a'), "wording"}, 1, 7},
      {"a wrap onto a line of text inserts one", {words76, "next"}, 0, 75, typed("ing"),
       {std::string(70, 'a'), "wording", "next"}, 1, 7},
      {"a blank in column 78 goes to the next line", {full}, 0, 77, typed(" "), {full}, 1, 0},
      {"one word filling the line moves only the cursor", {full}, 0, 77, typed("y"), {full + "y"}, 1, 0},
      {"backspace blanks the one before", {"abc"}, 0, 2, {k::kBackspace}, {"a c"}, 0, 1},
      {"backspace from column 1 goes to the previous line's end", {full + "z", "b"}, 1, 0, {k::kBackspace},
       {full, "b"}, 0, 77},
      {"tab stops of 5", {""}, 0, 3, {k::kTab, k::kTab, k::kShiftTab, k::kShiftTab, k::kShiftTab}, {}, 0, 0},
      {"ins loses the last character", {full + "z"}, 0, 0, {k::kIns}, {" " + full}, 0, 0},
      {"del closes up", {"abcd"}, 0, 1, {k::kDel}, {"acd"}, 0, 1},
      {"F2 deletes the line", {"one", "two", "three"}, 1, 0, {k::kF2}, {"one", "three"}, 1, 0},
      {"F3 fills to the end", {"ab"}, 0, 70, {k::kF3, '-'}, {"ab" + std::string(68, ' ') + "--------"}, 0, 70},
      {"F4 inserts a blank line", {"one", "two"}, 1, 0, {k::kF4}, {"one", "", "two"}, 1, 0},
      {"Alt-S splits at the cursor", {"hello world", "next"}, 0, 6, {k::kAltS}, {"hello", "world", "next"}, 0, 6},
      {"Alt-C centres", {"  centre me  "}, 0, 0, {k::kAltC}, {std::string(34, ' ') + "centre me"}, 0, 0},
      {"Alt-C leaves a blank line", {"", "x"}, 0, 0, {k::kAltC}, {"", "x"}, 0, 0},
      {"enter goes to column 1 of the next line", {"a"}, 0, 5, {k::kEnter}, {"a"}, 1, 0},
      {"F6 reformats", {"one", "two"}, 0, 0, {k::kF6}, {"one two"}, 0, 0},
  };
  for (const Case& c : cases) {
    CommentLines comment = comment_of(c.before);
    CommentEditor editor(comment);
    editor.go_to(c.line, c.column);
    for (k::Key key : c.keys) EXPECT_EQ(editor.press(key).exit, CommentEditor::Exit::kNone) << c.what;
    EXPECT_EQ(text_of(comment), c.after) << c.what;
    EXPECT_EQ(editor.line(), c.end_line) << c.what;
    EXPECT_EQ(editor.column(), c.end_column) << c.what;
    // text_of trims the lines, so it would hide one that had become too short; the fixed width of
    // 78 needs its own check.
    for (const auto& line : comment) EXPECT_EQ(line.size(), 78u) << c.what;
  }
}

TEST(CommentEditor, RefusedWhenTheLastLineHoldsText) {
  std::vector<std::string> lines(60, "");
  lines[0] = "hello world";
  lines[59] = "the last line";
  for (k::Key key : {k::kF4, k::kAltS}) {
    CommentLines comment = comment_of(lines);
    const CommentLines before = comment;
    CommentEditor editor(comment);
    editor.go_to(0, 6);
    EXPECT_TRUE(editor.press(key).beep) << key;
    EXPECT_EQ(comment, before) << key;
  }
  // Alt-S on line 59 is refused even with line 60 free.
  CommentLines comment = comment_of({});
  comment[58] = comment_line("split me");
  CommentEditor editor(comment);
  editor.go_to(58, 3);
  EXPECT_TRUE(editor.press(k::kAltS).beep);
  EXPECT_EQ(bytes::trimmed(comment[58]), "split me");
}

TEST(CommentEditor, WindowAndExits) {
  CommentLines comment = comment_of({"top"});
  comment[40] = comment_line("last text");
  CommentEditor editor(comment);
  EXPECT_EQ(editor.press(k::kUp).exit, CommentEditor::Exit::kToTop);
  // The window shows 11 lines. Ten moves reach its bottom line, index 10, and the eleventh scrolls
  // it by one.
  for (int i = 0; i < 11; ++i) EXPECT_EQ(editor.press(k::kDown).exit, CommentEditor::Exit::kNone);
  EXPECT_EQ(editor.line(), 11u);
  EXPECT_EQ(editor.top(), 1u);  // the window scrolled by one
  // A page is 11 lines: the top goes from 1 to 12 and the cursor from 11 to 22, keeping its row in
  // the window.
  editor.press(k::kPgDn);
  EXPECT_EQ(editor.top(), 12u);
  EXPECT_EQ(editor.line(), 22u);
  // End goes to the bottom line of the window, 12 + 10 = 22, where the cursor already stands, and
  // not to the end of the comment.
  editor.press(k::kEnd);
  EXPECT_EQ(editor.line(), 22u);
  editor.press(k::kAltT);
  EXPECT_EQ(editor.line(), 12u);
  editor.press(k::kAltL);
  EXPECT_EQ(editor.line(), 40u);
  EXPECT_EQ(editor.top(), 33u);  // the eighth line shown
  // Pages from 33 would give 44 and then 55, but the top stops at 60 - 11 = 49 so that the window
  // stays full.
  for (int i = 0; i < 5; ++i) editor.press(k::kPgDn);
  EXPECT_EQ(editor.top(), 49u);
  editor.go_to(59);
  EXPECT_TRUE(editor.on_last_line());
  EXPECT_EQ(editor.press(k::kDown).exit, CommentEditor::Exit::kToDate);
  EXPECT_EQ(editor.press(k::kHome).exit, CommentEditor::Exit::kToDate);
  // Alt-F2 leaves the editor with its key, unlike the plain F2, which deletes a line.
  for (k::Key key : {k::kEsc, k::kF9, k::kF10, k::function_key(2, k::Shift::kAlt)})
    EXPECT_EQ(editor.press(key).exit, CommentEditor::Exit::kWithKey) << key;
  EXPECT_EQ(editor.press(k::kF8).exit, CommentEditor::Exit::kDial);
  EXPECT_EQ(editor.press(k::kShiftF1 + 0x300).exit, CommentEditor::Exit::kHelp);
}

}  // namespace
}  // namespace records::activities
